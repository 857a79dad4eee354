#pragma once
// Aiming a held item: the aim cone in place of the light, the aim line and
// marker, and a throw a fifth of a second after the tap that asks for it,
// refused beyond reach or behind a wall.
#include <cstdint>

#include "engine/math.hpp"

namespace player {

class Player;
struct PlayerRig;
class GhostForm;
class WallWalker;

class ItemAim {
public:
    ItemAim(Player& player, PlayerRig& rig, GhostForm& ghost, WallWalker& walker);

    static constexpr double THROW_DELAY = 0.2;
    static constexpr double THROW_RANGE = 920.0;

    bool throwing() const { return throwing_; }
    eng::Vec2 throwPos() const { return throwEventPos_; }

    void enter(bool place);
    void exit();
    void setAimPoint();
    // A tap at `at` on the view while aiming throws toward it.
    void press(eng::Vec2 at);
    void throwNow();

private:
    void refuseThrow();
    Player& player_;
    PlayerRig& rig_;
    GhostForm& ghost_;
    WallWalker& walker_;
    bool throwing_ = false;
    eng::Vec2 throwEventPos_;
    uint64_t lastThrewItemTimestamp_ = 0;
    bool placeTrap_ = false;
};

}  // namespace player
