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

// A level reset restores it (Resettable::reset). Each kind keeps its own
// state; the answers below are those of a plain, asleep monster.
struct MonsterApi : Resettable {

    // ---- what the level's loops and the killers ask -----------------------------------------------
    virtual bool dead() const { return false; }
    virtual bool active() const { return false; }
    virtual bool alerted() const { return false; }
    virtual bool alertable() const { return true; }
    virtual bool isEnemy() const { return true; }
    virtual bool flying() const { return false; }
    virtual bool isProtected() const { return false; }  // under a shaman's ring ("protected")
    virtual bool inFlash() const { return false; }
    virtual bool shockable() const { return false; }  // a flash ripple freezes it (else it is alerted)
    virtual bool aboutToDie() const { return false; }  // the current dash will strike it
    virtual bool doNothingOnKill() const { return false; }
    virtual bool sanityBoost() const { return false; }
    virtual bool moveWithParallax() const { return false; }
    virtual bool turnsOnDeath() const { return false; }
    virtual int ogHP() const { return 1; }  // starting hit points; only 1 may be executed
    // The door out of the monster's room, whose count it holds.
    virtual eng::NodeRef<eng::Node> door() const { return {}; }
    virtual bool callRemoveMonster() const { return true; }
    virtual bool dashMonitor() const { return false; }
    virtual bool stuck() const { return false; }
    virtual uint64_t stuckDashHash() const { return 0; }  // the dash whose strikes it ignores

    // ---- what others set ------------------------------------------------------------------------------
    // The level hands each placed monster its room's door.
    virtual void door(eng::NodeRef<eng::Node> /*d*/) {}
    // Off for monsters the level's count does not hold (a released prisoner's).
    virtual void callRemoveMonster(bool /*on*/) {}
    virtual void doNothingOnKill(bool /*on*/) {}
    // A flash ripple holds it while the ripple touches it.
    virtual void inFlash(bool /*on*/) {}
    // Its cone watches the player's dash for a strike on it.
    virtual void dashMonitor(bool /*on*/) {}

    // ---- lifecycle -----------------------------------------------------------------------------------
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual void rebirth() {}
    virtual void stopPatroling() {}
    // Sent out to hunt, before it enters the scene: it patrols and takes a
    // random side at each bump.
    virtual void patrolRandomly() {}
    // Climbs out of a hole (its animation "rise").
    virtual void rise() {}
    virtual void alert() = 0;
    // Drawn to a point (a noise marker).
    virtual void alertAt(eng::Vec2 /*point*/) { alert(); }
    // Its hit area (what dashes and thrown items strike); null: the area on
    // the monster-hit layer that is neither "scream" nor "bumper".
    virtual const eng::Node* hitArea() const { return nullptr; }
    // Puts its hit area on or off the monster-hit layers (a boss's limb
    // that is struck only while it shows).
    virtual void hitAreaOn(bool /*on*/) {}
    // Its own occluder: blocks other cones, never its own (null: none).
    virtual eng::Node* sightOccluder() const { return nullptr; }
    // Its gun cone just shot the player: the muzzle flash and the shot pose.
    virtual void gunFired() {}
    // Its body plays that animation (a boss's rider bows while its mount eats).
    virtual void playBody(const std::string& /*anim*/) {}
    virtual void facePlayer() {}
    virtual void die(const Kill& k = {}) = 0;
    // The player's dash ended: clears the dash's marks.
    virtual void dashDone() {}
    virtual void spawnSouls(int /*count*/) {}
    virtual void gunShot(eng::Vec2 /*from*/) {}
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

// The end of a dash reaches every monster of the tree, listed or not; each
// clears its own marks, so the order they hear it in does not matter.
inline void dashDoneAll(eng::SceneTree& tree) {
    tree.each_in_group(kMonsterGroup, [](eng::Node* n) {
        if (auto* m = dynamic_cast<MonsterApi*>(n)) m->dashDone();
    });
}

// Every child of a scene's container that is a monster gets alert().
inline void alertContainer(eng::Node* c) {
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
    virtual bool dead() const = 0;
    // A level reset takes back every soul still flying.
    virtual void dead(bool on) = 0;
    virtual bool playSound() const = 0;
    // Only the first souls of a batch sigh.
    virtual void playSound(bool on) = 0;
    virtual void reset() = 0;
    // Flies to this world point instead of the player, and goes quietly.
    virtual void seek(eng::Vec2 /*point*/) {}
};

// A blob of a monster's slime trail ("Scenes/slime").
struct SlimeBlobApi {
    virtual ~SlimeBlobApi() = default;
    // Whose trail it is.
    virtual void monster(eng::NodeRef<eng::Node> m) = 0;
};

// Whatever lays slime, spits goo and owns spit holes: a monster or a boss.
struct SlimeMakerApi {
    virtual ~SlimeMakerApi() = default;
    // A dead maker's blobs catch no one.
    virtual bool dead() const { return false; }
    // Seconds since its blobs last caught the player; they pause a second
    // between two catches. A maker that never counts it never catches.
    virtual double timeSinceSlime() const { return 0.0; }
    // Its blob just caught the player: the clock starts over.
    virtual void timeSinceSlime(double /*t*/) {}
    // The cone its blobs catch through (its "vision"); none where it has none.
    virtual eng::Node* slimeVision() const { return nullptr; }
    // One of its holes spits: its slime and gas sounds play.
    virtual void playSpitSounds() {}
};

// A monster's spit hole ("hole" .. "hole5"): shoots a goo at the player.
struct SpitHoleApi {
    virtual ~SpitHoleApi() = default;
    virtual bool gooing() const = 0;  // a shot is under way
    virtual eng::NodeRef<eng::Node> owner() const = 0;
    // The monster it spits for.
    virtual void owner(eng::NodeRef<eng::Node> o) = 0;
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
    // The monster scene it makes again.
    virtual void monPath(const std::string& scene) = 0;
    virtual void waves(int left) = 0;
    // The dead monster's speed, already jittered.
    virtual void speed(double s) = 0;
    // The dead monster's door: the spawner counts itself on it and hands it
    // to the monster it brings, so the room stays locked for the wave.
    virtual void door(eng::NodeRef<eng::Node> d) = 0;
    virtual void createEnemy() = 0;
};

}  // namespace game
