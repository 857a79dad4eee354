#pragma once
// His death: who is spared (a dying boss, a young life, a corrupted player
// with sanity left, a ghost), everything that stops, the animation of the
// cause with its sounds, the splatter of a saw or an explosion and the thud
// of the fall.
#include "engine/node2d.hpp"
#include "game/monster_api.hpp"

namespace player {

class Player;
struct PlayerRig;
class SanityMeter;
class Shield;
class GhostForm;
class DashController;
class SlowTime;

class PlayerDeath {
public:
    PlayerDeath(Player& player, PlayerRig& rig, SanityMeter& sanity, Shield& shield, GhostForm& ghost,
                DashController& dash, SlowTime& slowTime)
        : player_(player), rig_(rig), sanity_(sanity), shield_(shield), ghost_(ghost), dash_(dash), slowTime_(slowTime) {}

    bool dead() const { return dead_; }
    // Every non-burn death becomes an explosion.
    void explodeOnSanityDeath(bool on) { explodeOnSanityDeath_ = on; }

    void die(const game::Kill& k);
    void stepThud();
    // A restart: alive again, the splatter gone.
    void hideSplatter();
    void revive();

private:
    struct Cause {
        bool fall = false, burn = false, saw = false, explode = false;
        game::Kill::Cause cause = game::Kill::Cause::None;
    };
    bool spared(const Cause& c) const;
    void stopEverything();
    void showAnimation(const Cause& c);
    void leaveSplatter();

    Player& player_;
    PlayerRig& rig_;
    SanityMeter& sanity_;
    Shield& shield_;
    GhostForm& ghost_;
    DashController& dash_;
    SlowTime& slowTime_;
    bool dead_ = false;
    bool explodeOnSanityDeath_ = false;
    bool lastBodyFrame2_ = false;
    eng::NodeRef<eng::Node2D> splatter_;
};

}  // namespace player
