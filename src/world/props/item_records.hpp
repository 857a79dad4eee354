#pragma once
// The record of every item scene under "Scenes/items/": what the slot and
// the shop show, what a throw carries, and the item id the scene holds.
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace world {

struct ItemRecord {
    int itemId = 0;
    const char* scene = "";
    const char* itemName = "";
    const char* desc = "";
    const char* itemTex = "";
    const char* throwTex = "";
    int cost = 25;
    int count = 1;
    bool collidable = false;
    bool homing = false;
    const char* soundEffect = "";
    bool makeSound = true;
    bool throwInPlace = false;
    bool dontStop = false;
    bool endLevelItem = false;
    eng::Color colour;  // the stand-in's colour
};

// All fifteen, in id order.
const std::vector<ItemRecord>& itemRecords();
// The record of an id, or null.
const ItemRecord* itemRecord(int itemId);

}  // namespace world
