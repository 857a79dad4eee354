#pragma once
// The player's names for the shared directions and corners.
#include "engine/exact_clock.hpp"
#include "game/types.hpp"

namespace player {

using game::CORNER;
using game::DIRECTION;
using game::ORIENTATION;
using game::POINTING;

// elapsed is more than limit: the step that only reaches it does not count.
inline bool timePast(double elapsed, double limit) { return elapsed > limit + eng::kTimeTolerance; }

}  // namespace player
