/*
 * Steps a flame through its frames and draws it as two circles that fade to nothing at the last
 * one.
 */
#include "world/traps/small_flame.hpp"

#include <algorithm>
#include <cmath>

#include "engine/draw_list.hpp"

namespace world {

void SmallFlame::playFromStart() {
    clock_ = 0.0;
    frame_ = 0;
}

void SmallFlame::_physics_process(double delta) {
    if (!visible || frame_ >= kLastFrame) return;
    clock_ += delta * speedScale * kFps;
    // Accumulated rounding could leave the clock at 0.9999999999 instead of 1; the 1e-9 still
    // makes that frame 1.
    frame_ = std::min(kLastFrame, int(std::floor(clock_ + 1e-9)));
}

void SmallFlame::draw(eng::DrawList& dl) {
    const float life = 1.0f - float(frame_) / float(kLastFrame);
    dl.circle({0, 0}, 10.0, {1.0f, 0.35f + 0.4f * life, 0.05f, 0.8f * life});
    dl.circle({0, -2}, 5.0, {1.0f, 0.95f, 0.6f, 0.9f * life});
}

}  // namespace world
