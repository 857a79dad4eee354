#pragma once
// What a save spot keeps for the restart: the monsters dead and awake there,
// the doors open and unlocked, the traps armed, where the player faced and
// how the camera looked, and whether the exit stood open.
#include "engine/math.hpp"
#include "game/level_api.hpp"

namespace eng {
class Node;
class Node2D;
}  // namespace eng

namespace lvl {

class RoomRegistry;

class SaveSnapshot {
public:
    using NodeList = game::NodeList;

    void take(RoomRegistry& rooms, const eng::Node2D* body, eng::Node* cam, bool endOpen);
    bool endOpened() const { return endOpened_; }
    // Doors closed and covered again unless open at the save spot; those
    // unlocked there unlocked again.
    void restoreDoors(RoomRegistry& rooms) const;
    // Monsters back unless dead at the save spot; those awake there wake.
    void restoreMonsters(RoomRegistry& rooms) const;
    // Critters, traps, switches and boxes back; the player's traps unless armed at the save spot.
    void restoreTraps(RoomRegistry& rooms) const;
    // A monster awake at the save spot is a live enemy.
    bool enemyAwake() const;
    // The player and camera as the save spot found them, the player at the tub.
    void putBack(eng::Node2D* body, eng::Node* cam, eng::Vec2 tub) const;

private:
    NodeList deadMonsters_, activeMonsters_, openedDoors_, unlockedDoors_, activeTraps_;
    double playerSavedRot_ = 0.0;
    double cameraSavedVertical_ = 0.0;
    eng::Vec2 cameraSavedZoom_{1.0, 1.0};
    eng::Vec2 cameraSavedDefZoom_{1.0, 1.0};
    bool endOpened_ = false;
};

}  // namespace lvl
