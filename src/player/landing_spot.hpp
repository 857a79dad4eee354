#pragma once
// Where a dash lands on the wall tile it hit: 1 px off the tile's face,
// turned with his x axis into the wall; a corner tile or the end of a wall
// steps to a neighbouring cell, a bounded number of times, and sets the way
// he points after landing.
#include <optional>

#include "engine/math.hpp"
#include "player/player_types.hpp"

namespace player {

struct PlayerRig;
class WallWalker;

class LandingSpot {
public:
    LandingSpot(PlayerRig& rig, WallWalker& walker) : rig_(rig), walker_(walker) {}

    double finalRot() const { return finalRot_; }
    POINTING afterDashPoint() const { return afterDashPoint_; }
    int cornerSteps() const { return steps_; }

    // A new look-up: its corner steps count afresh.
    void freshLookUp() { steps_ = 0; }
    std::optional<eng::Vec2> landingOn(eng::Vec2 tile);
    // The point the aim ray hit: an outside corner steps toward its side.
    void lastChecked(eng::Vec2 hit) { lastCheckedTile_ = hit; }
    void pointAfter(POINTING way) { afterDashPoint_ = way; }
    std::optional<eng::Vec2> get_player_pos_from_tile_pos(eng::Vec2 pos, POINTING point = POINTING::None,
                                                          double offset = PLAYER_WALL_OFFSET);
    void resetLife();

private:
    struct Walls {
        bool left, right, above, below;
    };
    std::optional<eng::Vec2> get_player_pos_from_tile_pos2(eng::Vec2 pos, POINTING point, double offset);
    std::optional<eng::Vec2> besideCorner(eng::Vec2 pos, ORIENTATION ns, ORIENTATION ew, Walls w);
    eng::Vec2 onFace(eng::Vec2 pos, bool horizontal, ORIENTATION ns, ORIENTATION ew, double offset);

    PlayerRig& rig_;
    WallWalker& walker_;
    double finalRot_ = 0.0;
    POINTING afterDashPoint_ = POINTING::None;
    int steps_ = 0;
    std::optional<eng::Vec2> lastCheckedTile_;
};

}  // namespace player
