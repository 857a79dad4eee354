/*
 * Draws a pulsing glow with four circling sparks and, over it, the one-shot ring of the pickup
 * animation, both timed by step counts.
 */
#include "world/props/pickup_background.hpp"

#include <cmath>

namespace world {

void PickupBackground::draw(eng::DrawList& list) {
    if (particlesVisible) {
        float pulse = float(0.25 + 0.1 * std::sin(ticks_ * 0.1));
        list.circle({0, 0}, 22, {1.0f, 0.95f, 0.7f, pulse});
        for (int i = 0; i < 4; ++i) {
            eng::Vec2 p = eng::Vec2::from_angle(ticks_ * 0.03 + i * eng::PI / 2) * 18.0;
            list.circle(p, 1.5, {1.0f, 1.0f, 0.8f, 0.8f});
        }
    }
    if (anim_.is("pickup") && (anim_.playing || !anim_.finished)) {
        // t goes from 0.1 to 1: the ring widens from 13 to 40 while its alpha falls from 0.9 to 0.
        double t = double(anim_.frame() + 1) / kPickupFrames;
        std::vector<eng::Vec2> ring;
        for (int i = 0; i < 20; ++i) ring.push_back(eng::Vec2::from_angle(i * eng::TAU / 20) * (10 + 30 * t));
        list.polyline(ring, {1.0f, 1.0f, 0.85f, float(1.0 - t)}, 3.0, true);
    }
}

}  // namespace world
