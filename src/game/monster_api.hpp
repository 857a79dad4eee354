#pragma once
// The monster interface: what the level, the player, traps, props, bosses and
// characters call on an ordinary monster or a critter ("Monster"). Eggs
// answer part of it; bosses do not.
#include <cstdint>
#include <string>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "engine/scene_tree.hpp"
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
    bool shockable = false;  // a flash ripple freezes it (else it is alerted)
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
    // Drawn to a point (a noise marker).
    virtual void alertAt(eng::Vec2 /*point*/) { alert(); }
    // Its hit area (what dashes and thrown items strike); null: the area on
    // the monster-hit layer that is neither "scream" nor "bumper".
    virtual const eng::Node* hitArea() const { return nullptr; }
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

// Every live monster joins this group, also those no level list holds
// (spawned, hatched, released, made by a boss).
inline constexpr const char* kMonsterGroup = "monsters";

// The end of a dash reaches every monster of the tree, listed or not.
inline void dashDoneAll(eng::SceneTree& tree) {
    for (eng::Node* n : tree.get_nodes_in_group(kMonsterGroup))
        if (auto* m = dynamic_cast<MonsterApi*>(n)) m->dashDone();
}

// Every child of the level's "container" that is a monster gets alert().
inline void alertContainer(eng::Node* level) {
    eng::Node* c = level ? level->get_node("container") : nullptr;
    if (!c) return;
    for (const auto& n : c->children())
        if (n->get_class() == "Monster")
            if (auto* m = dynamic_cast<MonsterApi*>(n.get())) m->alert();
}

// The player's steps on a grate: every 0.8 s of walking on one, the whole
// container hears him. Counted in whole steps, so the beat never drifts.
class GrateSteps {
public:
    static constexpr int kBeatSteps = 48;  // 0.8 s at 60 Hz
    // One frame; true when the container is to be alerted this frame.
    bool step(bool walkingOnGrate) {
        if (!walkingOnGrate) {
            steps_ = 0;
            return false;
        }
        if (++steps_ < kBeatSteps) return false;
        steps_ = 0;
        return true;
    }

private:
    int steps_ = 0;
};

// A blob of a monster's slime trail ("Scenes/slime").
struct SlimeBlobApi {
    virtual ~SlimeBlobApi() = default;
    eng::NodeRef<eng::Node> monster;  // whose trail it is
};

// A monster's spit hole ("hole" .. "hole5"): shoots a goo at the player.
struct SpitHoleApi {
    virtual ~SpitHoleApi() = default;
    bool gooing = false;             // a shot is under way
    eng::NodeRef<eng::Node> owner;   // the monster it spits for
    virtual void shootGoo() = 0;
    virtual void reset() {}
};

// The wave spawner a dying monster leaves at its placed spot while waves
// remain ("Scenes/enemySpawner").
struct SpawnerApi {
    virtual ~SpawnerApi() = default;
    std::string monPath;  // the monster scene it makes again
    int waves = 1;
    double speed = 0.0;   // the dead monster's speed, already jittered
    // The dead monster's door: the spawner counts itself on it and hands it
    // to the monster it brings, so the room stays locked for the wave.
    eng::NodeRef<eng::Node> door;
    virtual void createEnemy() = 0;
};

}  // namespace game
