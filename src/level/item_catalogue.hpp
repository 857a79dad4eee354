#pragma once
// Which pickup scene an item id stands for, and the weighted draws of the
// level's item odds (gameplay stream) and of the premium items.
#include <string>

namespace lvl {

class ItemCatalogue {
public:
    // An id's pickup scene, or a weighted pick from the level's item odds
    // (id < 0); "" for an id without a scene.
    static std::string itemSceneFromRand(int id = -1);
    static std::string premiumItemSceneFromRand(int index = -1);
};

}  // namespace lvl
