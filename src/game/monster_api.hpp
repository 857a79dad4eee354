#pragma once
// The monster interface: what the level, the player, traps, props, bosses and
// characters call on an ordinary monster or a critter ("Monster"). Eggs
// answer part of it; bosses do not.
#include <cstdint>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "game/types.hpp"
#include "game/world_api.hpp"

namespace game {

// A level reset restores it (Resettable::reset).
struct MonsterApi : Resettable {

    // ---- fields the level's loops and the killers read ------------------------------------------
    bool dead = false;
    bool active = false;
    bool alerted = false;
    bool alertable = true;
    bool isEnemy = true;
    bool enemy = true;
    bool flying = false;
    bool protected_ = false;  // under a shaman's ring ("protected")
    bool inFlash = false;
    bool aboutToDie = false;  // the current dash will strike it
    bool doNothingOnKill = false;
    bool sanityBoost = false;
    bool moveWithParallax = false;
    bool turnsOnDeath = false;
    int ogHP = 1;  // starting hit points; only 1 may be executed
    int waves = 0;
    // The door out of the monster's room, whose count it holds.
    eng::NodeRef<eng::Node> door;
    bool callRemoveMonster = true;
    double timeSinceSlime = 0.0;
    bool dashMonitor = false;
    bool stuck = false;
    uint64_t stuckDashHash = 0;  // the dash whose strikes it ignores

    // ---- lifecycle -----------------------------------------------------------------------------------
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual void rebirth() {}
    virtual void stopPatroling() {}
    virtual void alert() = 0;
    virtual void facePlayer() {}
    virtual void die(const Kill& k = {}) = 0;
    // The player's dash ended: clears the dash's marks.
    virtual void dashDone() { aboutToDie = false; }
    virtual void spawnSouls(int /*count*/) {}
    virtual void gunShot(eng::Vec2 /*from*/) {}
    virtual void stick() {}
    virtual void unstuck() {}
    virtual void inLight() {}
    virtual bool getPatrolRotating() const { return false; }
    virtual bool is_fallen() const { return false; }
    virtual void findWall() {}
    virtual void gooDone() {}
    virtual void explode() {}
};

}  // namespace game
