#pragma once
// The player's names for the shared directions and corners.
#include "engine/exact_clock.hpp"
#include "game/types.hpp"

namespace player {

using game::CORNER;
using game::DIRECTION;
using game::ORIENTATION;
using game::POINTING;


}  // namespace player
