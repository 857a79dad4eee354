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
#include "game/object_api.hpp"

namespace game {

// A level reset restores it (Resettable::reset).
struct MonsterApi : Resettable {

    // ---- what the level's loops and the killers ask -----------------------------------------------
    bool dead() const { return dead_; }
    bool active() const { return active_; }
    bool alerted() const { return alerted_; }
    bool alertable() const { return alertable_; }
    bool isEnemy() const { return isEnemy_; }
    bool enemy() const { return enemy_; }
    bool flying() const { return flying_; }
    bool isProtected() const { return protected_; }  // under a shaman's ring ("protected")
    bool inFlash() const { return inFlash_; }
    bool shockable() const { return shockable_; }  // a flash ripple freezes it (else it is alerted)
    bool aboutToDie() const { return aboutToDie_; }  // the current dash will strike it
    bool doNothingOnKill() const { return doNothingOnKill_; }
    bool sanityBoost() const { return sanityBoost_; }
    bool moveWithParallax() const { return moveWithParallax_; }
    bool turnsOnDeath() const { return turnsOnDeath_; }
    int ogHP() const { return ogHP_; }  // starting hit points; only 1 may be executed
    int waves() const { return waves_; }
    // The door out of the monster's room, whose count it holds.
    const eng::NodeRef<eng::Node>& door() const { return door_; }
    bool callRemoveMonster() const { return callRemoveMonster_; }
    double timeSinceSlime() const { return timeSinceSlime_; }
    bool dashMonitor() const { return dashMonitor_; }
    bool stuck() const { return stuck_; }
    uint64_t stuckDashHash() const { return stuckDashHash_; }  // the dash whose strikes it ignores

    // ---- what others set ------------------------------------------------------------------------------
    // The level hands each placed monster its room's door.
    void door(eng::NodeRef<eng::Node> d) { door_ = d; }
    // Off for monsters the level's count does not hold (a released prisoner's).
    void callRemoveMonster(bool on) { callRemoveMonster_ = on; }
    void doNothingOnKill(bool on) { doNothingOnKill_ = on; }
    // A flash ripple holds it while the ripple touches it.
    void inFlash(bool on) { inFlash_ = on; }
    // Its cone watches the player's dash for a strike on it.
    void dashMonitor(bool on) { dashMonitor_ = on; }
    // The dash that rides it must not strike it.
    void stuckDashHash(uint64_t dash) { stuckDashHash_ = dash; }
    // A wave spawner hands the monster it brings the waves still to come.
    void waves(int left) { waves_ = left; }
    // Its slime just caught the player: the trail's clock starts over.
    void timeSinceSlime(double t) { timeSinceSlime_ = t; }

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
    virtual void dashDone() { aboutToDie_ = false; }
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

protected:
    // Kept by the kind behind the interface.
    bool dead_ = false;
    bool active_ = false;
    bool alerted_ = false;
    bool alertable_ = true;
    bool isEnemy_ = true;
    bool enemy_ = true;
    bool flying_ = false;
    bool protected_ = false;
    bool inFlash_ = false;
    bool shockable_ = false;
    bool aboutToDie_ = false;
    bool doNothingOnKill_ = false;
    bool sanityBoost_ = false;
    bool moveWithParallax_ = false;
    bool turnsOnDeath_ = false;
    int ogHP_ = 1;
    int waves_ = 0;
    eng::NodeRef<eng::Node> door_;
    bool callRemoveMonster_ = true;
    double timeSinceSlime_ = 0.0;
    bool dashMonitor_ = false;
    bool stuck_ = false;
    uint64_t stuckDashHash_ = 0;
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

// A pooled soul: rises, then flies to the player.
struct SoulApi {
    virtual ~SoulApi() = default;
    bool dead = false;
    bool playSound = false;
    virtual void reset() = 0;
    // Flies to this world point instead of the player, and goes quietly.
    virtual void seek(eng::Vec2 /*point*/) {}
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
    // Lays an egg instead, where the hole can.
    virtual void shootEgg() {}
    virtual void reset() {}
    // Slow time over the Mother's fight: her goo crawls meanwhile.
    virtual void pause() {}
    virtual void unpause() {}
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
