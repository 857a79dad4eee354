/*
 * Plays a growing, fading star once per reset() and hides the node when the animation finishes.
 */
#include "world/props/contact_burst.hpp"

#include <cmath>

namespace world {

void ContactBurst::reset() {
    anim_.play("default", kFrames, kFps, false);
    visible = true;
}

void ContactBurst::_physics_process(double delta) {
    if (anim_.advance(delta) && anim_.finished) visible = false;
}

void ContactBurst::draw(eng::DrawList& list) {
    // t runs from 1/8 to 1: the star's points start at 3.5 px with alpha 0.875, and the last frame
    // is fully transparent.
    double t = double(anim_.frame() + 1) / kFrames;
    float a = float(1.0 - t);
    std::vector<eng::Vec2> star;
    for (int i = 0; i < 16; ++i) {
        double r = (i % 2 ? 10.0 : 28.0) * t;
        star.push_back(eng::Vec2::from_angle(i * eng::TAU / 16) * r);
    }
    list.polygon(star, {1.0f, 0.85f, 0.6f, a});
}

}  // namespace world
