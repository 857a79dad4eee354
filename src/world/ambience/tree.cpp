/*
 * Draws seven branches fanned evenly from the origin, each with two twigs, and ends with a trunk
 * disc that covers the point where they meet.
 */
#include "world/ambience/tree.hpp"

#include <cmath>

namespace world {

void Tree::draw(eng::DrawList& list) {
    const eng::Color bark{0.16f, 0.12f, 0.1f, 1}, twig{0.22f, 0.17f, 0.13f, 0.9f};
    list.circle({0, 0}, REACH * 1.05, {0, 0, 0, 0.35f}, 20);  // its shadow
    for (int i = 0; i < 7; ++i) {
        const double a = i * eng::TAU / 7 + 0.3;
        // Lengths run from 39 px (i = 0, where the sine is 0) to at most REACH, the same on each
        // draw.
        const double len = REACH * (0.65 + 0.35 * std::fabs(std::sin(i * 2.1)));
        const eng::Vec2 tip = eng::Vec2::from_angle(a) * len;
        list.line({0, 0}, tip, bark, 4.0);
        list.line(tip * 0.6, tip * 0.6 + eng::Vec2::from_angle(a + 0.6) * (len * 0.35), twig, 2.0);
        list.line(tip * 0.8, tip * 0.8 + eng::Vec2::from_angle(a - 0.5) * (len * 0.3), twig, 1.5);
    }
    list.circle({0, 0}, 10, bark, 12);
}

}  // namespace world
