#pragma once
// Riding a monster or a wall platform: a dash aimed along its "stuck" area
// lands on it, the rider follows its "stuckPos" and turns with its body, and
// the next dash lets it go once he lands or dashes again.
#include <cstdint>
#include <optional>

#include "engine/math.hpp"
#include "engine/node2d.hpp"

namespace player {

class Player;
struct PlayerRig;

class MonsterRide {
public:
    MonsterRide(Player& player, PlayerRig& rig) : player_(player), rig_(rig) {}

    bool attached() const { return stuckTo_ || futureStuckTo_; }
    eng::Node2D* stuckTo() const { return stuckTo_.get(); }
    eng::Node2D* futureStuckTo() const { return futureStuckTo_.get(); }

    // A new dash: the monster he rides is let go for good at the landing or
    // the dash after.
    void leave();
    // The ride point of a rideable monster the aim meets from `from`
    // towards `aimedAt`, three times as far; it is held for the landing.
    std::optional<eng::Vec2> aim(eng::Vec2 from, eng::Vec2 aimedAt);
    // Monsters taken along by this dash learn its hash.
    void stampDash(uint64_t hash, bool freshRun) const;
    // Landing: the old rides end, the aimed one begins.
    void land();
    void follow();
    void resetLife() { stuckTo_.reset(); }

private:
    Player& player_;
    PlayerRig& rig_;
    eng::NodeRef<eng::Node2D> stuckTo_;
    eng::NodeRef<eng::Node2D> futureStuckTo_;
    eng::NodeRef<eng::Node2D> unstickOnLandOrDash_;
};

}  // namespace player
