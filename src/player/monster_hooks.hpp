#pragma once
// What the player reads and calls on the monsters, beyond what the level
// does with them: kill pay, execution, riding, the dash's marks and the
// turn at the player's death. A monster kind implements this (it is also the
// level's MonsterApi); the player leaves alone a node that lacks it.
#include <cstdint>

#include "level/world_api.hpp"

namespace player {

struct MonsterHooks : lvl::MonsterApi {
    bool doNothingOnKill = false;   // its kill pays nothing
    bool sanityBoost = false;       // its kill pays 10
    bool moveWithParallax = false;  // it moves with a stretched wall map
    bool turnsOnDeath = false;      // it turns to the player when he dies
    bool aboutToDie = false;        // the current dash will strike it
    int ogHP = 1;                   // starting hit points; only 1 may be executed
    uint64_t stuckDashHash = 0;     // the dash whose strikes it ignores

    // Souls fly from it to the player (count = the sanity gain).
    virtual void spawnSouls(int /*count*/) {}
    // Ridden and let go.
    virtual void stick() {}
    virtual void unstuck() {}
    // The landing clears the dash's marks.
    virtual void dashDone() { aboutToDie = false; }
    virtual void facePlayer() {}
};

}  // namespace player
