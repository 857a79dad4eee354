#pragma once
// The player's names for the shared directions and corners.
#include "engine/exact_clock.hpp"
#include "game/types.hpp"

namespace player {

using game::CORNER;
using game::DIRECTION;
using game::ORIENTATION;
using game::POINTING;

// The player's origin sits on a wall face, PLAYER_WALL_OFFSET (-1 px) off the
// wall; its local x axis points into the wall, so rotation 0 means the wall
// lies east of the player.
inline constexpr double PLAYER_WALL_OFFSET = -1.0;

}  // namespace player
