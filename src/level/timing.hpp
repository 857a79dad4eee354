#pragma once
// Strict comparisons of the level's clocks against a mark, through the one
// tolerance of the exact clock, so that "below 2 s left" or "past 3 s" falls
// on the step the times give and not a step early or late from drift.
#include "engine/exact_clock.hpp"

namespace lvl {

// t lies below the mark (a clock that has fallen under it).
inline bool timeBelow(double t, double mark) { return eng::withinWindow(t, mark); }
// t lies beyond the mark (a clock that has passed it).
inline bool timeAbove(double t, double mark) { return eng::withinWindow(mark, t); }

}  // namespace lvl
