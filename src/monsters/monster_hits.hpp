#pragma once
// Hits and death: at most one hit point a dash, the stun and its flicker,
// knock-downs, executions, gun bullets, the dash kill with its knockback,
// the death effects, the room counts, the reward and the corpse.
#include <cstdint>
#include <vector>

#include "engine/area.hpp"
#include "engine/node.hpp"
#include "game/types.hpp"

namespace game {
struct PlayerApi;
}

namespace monsters {

class Monster;

class MonsterHits {
public:
    static constexpr double kKnockbackSpeed = 2000.0;
    static constexpr double kExecuteDistance = 80.0;
    static constexpr double kHitGrace = 0.3;  // a blow inside this after the last costs nothing
    static constexpr double kStun = 1.0;
    static constexpr double kGunStun = 0.15;
    static constexpr double kFallen = 10.0;

    MonsterHits(Monster& m, int hp, int bulletHP);

    int hp() const { return hp_; }
    int ogHP() const { return ogHP_; }
    int bulletHP() const { return bulletHP_; }
    double hitting() const {
        settle();
        return hitting_;
    }
    double timeSinceLastHit() const {
        settle();
        return timeSinceLastHit_;
    }
    double fallenTime() const { return fallenTime_; }
    double knockBackTime() const { return knockBackTime_; }
    bool aboutToDie() const { return aboutToDie_; }
    bool dashMonitor() const { return dashMonitor_; }
    void dashMonitor(bool on) { dashMonitor_ = on; }
    bool stuck() const { return stuck_; }
    void stuck(bool on) { stuck_ = on; }
    uint64_t stuckDashHash() const { return stuckDashHash_; }
    void stuckDashHash(uint64_t dash) { stuckDashHash_ = dash; }
    bool doNothingOnKill() const { return doNothingOnKill_; }
    void doNothingOnKill(bool on) { doNothingOnKill_ = on; }

    void entered();
    void reset();
    // The hit clocks run on and off screen.
    void tickClocks(double delta);

    void hit();
    void die(const game::Kill& k);
    void gunShot();
    void dashDone();
    void hitAreaOn(bool on);
    void setAliveCollision(bool alive);
    // The stun's look; false while a one-hit monster stands stunned.
    bool hitDisplay(double delta);
    void knockback(double delta);
    // Counts the knock-down down; true once it stands again.
    bool knockDownClock(double delta);
    void executionCheck(double d);
    void contact(eng::Area2D* other);
    void spikesContact(eng::Area2D* other, bool split);
    void corpse();
    // Its body's fall ended: up again.
    void getUp();

private:
    // Brings the clocks up to now when the monster naps off screen.
    void settle() const;
    void deathEffects(const game::Kill& k, game::PlayerApi* p, bool dashKill);

    Monster& m_;
    int hp_ = 1;
    int ogHP_ = 1;
    int bulletHP_ = 3;
    double hitting_ = 0.0;
    double timeSinceLastHit_ = 0.0;
    uint64_t lastHitDashHash_ = 0;
    double fallenTime_ = 0.0;
    uint64_t fallenDashHash_ = 0;
    double knockBackTime_ = 0.0;
    double flickerClock_ = 0.0;
    int corpseZ_ = 0;
    bool itemDropped_ = false;
    bool aboutToDie_ = false;
    bool dashMonitor_ = false;
    bool stuck_ = false;
    uint64_t stuckDashHash_ = 0;
    bool doNothingOnKill_ = false;
    std::vector<eng::NodeRef<eng::Node>> gunBlood_;
};

}  // namespace monsters
