/*
 * Plays one puff as six discs that spread and fade with the animation frame, then hides the node.
 */
#include "world/props/dust_cloud.hpp"

namespace world {

void DustCloud::reset() {
    anim_.play("default", kFrames, kFps, false);
    z_index = -2;
    z_as_relative = false;
    modulate = {1, 1, 1, 1};
    visible = true;
}

void DustCloud::_physics_process(double delta) {
    if (anim_.advance(delta) && anim_.finished) visible = false;
}

void DustCloud::draw(eng::DrawList& list) {
    // Frame 0 gives t = 1/12; frame 11 gives t = 1, where alpha is 0.
    double t = double(anim_.frame() + 1) / kFrames;
    float a = float(0.7 * (1.0 - t));
    for (int i = 0; i < 6; ++i) {
        eng::Vec2 p = eng::Vec2::from_angle(i * eng::TAU / 6) * (30.0 * t);
        list.circle(p, 8 + 10 * t, {0.65f, 0.58f, 0.48f, a});
    }
}

}  // namespace world
