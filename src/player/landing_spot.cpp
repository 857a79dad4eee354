/*
 * Turns the wall tile a dash hit into the point and rotation the player lands with. Corner tiles
 * hand over to a neighbour, regular walls are solved from their flip flags, and the rest is judged
 * from the surrounding cells and the side his body is on. The rotation and pointing are left in
 * finalRot_ and afterDashPoint_, which describe a landing only when a point was returned.
 */
#include "player/landing_spot.hpp"

#include <cmath>

#include "engine/tile_map.hpp"
#include "game/level_api.hpp"
#include "player/player_rig.hpp"
#include "player/wall_walker.hpp"

namespace player {

namespace {
// Three steps pass and the fourth fails; corner steps and neighbour-based fallbacks draw on the
// same steps_ count.
constexpr int RECURSION_LIMIT = 3;
}  // namespace

std::optional<eng::Vec2> LandingSpot::landingOn(eng::Vec2 tile) {
    freshLookUp();
    return get_player_pos_from_tile_pos(tile);
}

// Goes on from the current steps_, so a caller that begins a new look-up has to call freshLookUp()
// first, as landingOn() does. Without a level the result is empty, though afterDashPoint_ is
// already overwritten.
std::optional<eng::Vec2> LandingSpot::get_player_pos_from_tile_pos(eng::Vec2 pos, POINTING point, double offset) {
    afterDashPoint_ = point;
    game::LevelApi* lv = rig_.level();
    if (!lv) return std::nullopt;
    const gen::ThemeRecord& th = lv->getTheme();
    uint8_t flags = 0;
    int id = rig_.cellIdAt(pos + eng::Vec2{1.0, 1.0}, &flags);

    // Corner tiles step to a neighbour; each step counts against the same
    // bound as the fallback, so thick blocks of corners cannot loop.
    auto step = [&](eng::Vec2 to) -> std::optional<eng::Vec2> {
        if (++steps_ > RECURSION_LIMIT) return std::nullopt;
        return get_player_pos_from_tile_pos(to, POINTING::None, offset);
    };
    if (id >= 0) {
        if (id == th.INSIDE_UP_LEFT || id == th.INSIDE_DOWN_LEFT) return step(pos + eng::Vec2{32.0, 0.0});
        if (id == th.INSIDE_UP_RIGHT || id == th.INSIDE_DOWN_RIGHT) return step(pos + eng::Vec2{-32.0, 0.0});
        // True when the hit lies past the middle of the 32 px cell: with pos.x 64, a hit at x 90
        // gives 26 and counts, one at 80 gives 16 and does not. With no hit recorded it is false.
        bool right = lastCheckedTile_ && lastCheckedTile_->x - pos.x > 16.0;
        if (id == th.OUTSIDE_UP_LEFT) return step(pos + (right ? eng::Vec2{32, 0} : eng::Vec2{0, 32}));
        if (id == th.OUTSIDE_UP_RIGHT) return step(pos + (right ? eng::Vec2{0, 32} : eng::Vec2{-32, 0}));
        if (id == th.OUTSIDE_DOWN_LEFT) return step(pos + (right ? eng::Vec2{32, 0} : eng::Vec2{0, -32}));
        if (id == th.OUTSIDE_DOWN_RIGHT) return step(pos + (right ? eng::Vec2{0, -32} : eng::Vec2{-32, 0}));
        if (th.isRegularWall(id)) {
            // With pos.x 64 and offset 1, a tile flipped only in x puts him at x 95 with his x
            // axis pointing left, and an unflipped one at x 65 with it pointing right.
            // Combinations not listed, such as x and y together, fall through to the neighbour
            // check.
            bool T = flags & eng::TILE_TRANSPOSE, Y = flags & eng::TILE_FLIP_Y, X = flags & eng::TILE_FLIP_X;
            if (X && !Y && !T) {
                finalRot_ = eng::PI;
                return eng::Vec2{pos.x + 32.0 - offset, pos.y};
            }
            if (!X && !T) {
                finalRot_ = 0.0;
                return eng::Vec2{pos.x + offset, pos.y};
            }
            if (T && Y && !X) {
                finalRot_ = -eng::PI / 2.0;
                return eng::Vec2{pos.x, pos.y + 32.0 - offset};
            }
            if (T && !Y && !X) {
                finalRot_ = eng::PI / 2.0;
                return eng::Vec2{pos.x, pos.y + offset};
            }
        }
    }
    return get_player_pos_from_tile_pos2(pos, point, offset);
}

std::optional<eng::Vec2> LandingSpot::get_player_pos_from_tile_pos2(eng::Vec2 pos, POINTING point, double offset) {
    if (++steps_ > RECURSION_LIMIT) return std::nullopt;
    afterDashPoint_ = point;
    eng::Vec2 bp = PlayerRig::at(rig_.bodyPointer());
    // Sides are measured from the cell's top-left corner; equal coordinates count as North and
    // West.
    ORIENTATION ns = bp.y > pos.y ? ORIENTATION::South : ORIENTATION::North;
    ORIENTATION ew = bp.x > pos.x ? ORIENTATION::East : ORIENTATION::West;
    double x = pos.x, y = pos.y;
    bool left = rig_.tileAt({x - 16.0, y + 5.0});
    bool right = rig_.tileAt({x + 33.0, y + 5.0});
    bool above = rig_.tileAt({x + 5.0, y - 16.0});
    bool below = rig_.tileAt({x + 5.0, y + 33.0});

    bool horizontal = left && right;
    // Walls on two opposite sides mean the middle of a run, which lands directly. So does a cell
    // with no neighbours, because besideCorner() then returns nothing.
    if (!horizontal && !(above && below)) {
        if (std::optional<eng::Vec2> next = besideCorner(pos, ns, ew, {left, right, above, below}))
            return get_player_pos_from_tile_pos(*next, afterDashPoint_, offset);
    }

    return onFace(pos, horizontal, ns, ew, offset);
}

// At the end of a wall: the way he points after landing, and the
// neighbouring wall cell the landing is looked up on again.
std::optional<eng::Vec2> LandingSpot::besideCorner(eng::Vec2 pos, ORIENTATION ns, ORIENTATION ew, Walls w) {
    const double x = pos.x, y = pos.y;
    const bool left = w.left, right = w.right, above = w.above, below = w.below;
    // Example: walls below and right of a cell at (64, 64), body at (40, 100). That is South and
    // West, so he points Up and the look-up moves to (64, 96). With a single neighbour no branch
    // matches and afterDashPoint_ keeps the value passed in.
    bool vertical = false;
    if (below && right) {
        vertical = ns == ORIENTATION::South && ew == ORIENTATION::West;
        afterDashPoint_ = vertical ? POINTING::Up : POINTING::Left;
    } else if (below && left) {
        vertical = ns == ORIENTATION::South && ew == ORIENTATION::East;
        afterDashPoint_ = vertical ? POINTING::Up : POINTING::Right;
    } else if (above && right) {
        vertical = ns == ORIENTATION::North && ew == ORIENTATION::West;
        afterDashPoint_ = vertical ? POINTING::Down : POINTING::Left;
    } else if (above && left) {
        vertical = ns == ORIENTATION::North && ew == ORIENTATION::East;
        afterDashPoint_ = vertical ? POINTING::Down : POINTING::Right;
    }
    struct Try {
        bool holds;
        eng::Vec2 at;
    };
    const Try across[2] = {{left, {x - 32.0, y}}, {right, {x + 32.0, y}}};
    const Try along[2] = {{above, {x, y - 32.0}}, {below, {x, y + 32.0}}};
    const Try* first = vertical ? along : across;
    const Try* second = vertical ? across : along;
    // The caller has ruled out opposite pairs, so each half holds at most one wall and the order
    // inside it does not matter.
    for (const Try* half : {first, second})
        for (int i = 0; i < 2; ++i)
            if (half[i].holds) return half[i].at;
    return std::nullopt;
}

// On a face: 1 px (or `offset`) off it, turned with his x axis into the wall.
eng::Vec2 LandingSpot::onFace(eng::Vec2 pos, bool horizontal, ORIENTATION ns, ORIENTATION ew, double offset) {
    const double x = pos.x, y = pos.y;
    double xo = 0.0, yo = 0.0;
    if (horizontal) {
        xo = afterDashPoint_ == POINTING::Right ? 32.0 : 0.0;
        walker_.setOrientation(ns);
        if (ns == ORIENTATION::North) {
            yo = offset;
            finalRot_ = eng::PI / 2.0;
        } else {
            yo = 32.0 - offset;
            finalRot_ = -eng::PI / 2.0;
        }
    } else {
        yo = afterDashPoint_ == POINTING::Down ? 32.0 : 0.0;
        walker_.setOrientation(ew);
        if (ew == ORIENTATION::East) {
            xo = 32.0 - offset;
            finalRot_ = eng::PI;
        } else {
            xo = offset;
            finalRot_ = 0.0;
        }
    }
    // Snaps to the 32 px grid before adding the offset: pos.y 70 with South and offset 1 gives 64
    // + 31 = 95.
    return eng::Vec2{std::round(x / 32.0) * 32.0 + xo, std::round(y / 32.0) * 32.0 + yo};
}

void LandingSpot::resetLife() {
    afterDashPoint_ = POINTING::None;
    finalRot_ = 0.0;
    steps_ = 0;
}

}  // namespace player
