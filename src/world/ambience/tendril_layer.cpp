/*
 * Draws a seeded fan of three tapering fingers whose sway is driven by an accumulated phase.
 */
#include "world/ambience/tendril_layer.hpp"

#include <cmath>
#include <vector>

namespace world {

TendrilLayer::TendrilLayer(std::string name, double speed, double scaleBase, int seed)
    : eng::Node2D(std::move(name)), baseSpeed(speed), baseScale(scaleBase), seed_(seed) {
    speed_scale = speed;
    set_scale({scaleBase, scaleBase});
}

// Adding up steps instead of multiplying a clock lets speed_scale change without a jump in the
// pose.
void TendrilLayer::_process(double delta) { phase += delta * speed_scale * 2.0; }

void TendrilLayer::draw(eng::DrawList& list) {
    // The shadow pooled in the corner, then the fingers reaching out of it.
    const float a = 0.55f;
    list.circle({LENGTH * 0.18, LENGTH * 0.18}, LENGTH * 0.3, {0.9f, 0.9f, 0.9f, a}, 16);
    for (int t = 0; t < TENDRILS; ++t) {
        // Centres the fingers at 15, 45 and 75 degrees.
        const double spread = (t + 0.5) / TENDRILS * eng::PI / 2;  // into the room
        const double wob = 0.6 + 0.4 * std::sin(seed_ * 1.7 + t * 2.3);
        std::vector<eng::Vec2> left, right;
        for (int s = 0; s <= SEGMENTS; ++s) {
            const double f = double(s) / SEGMENTS;
            // The factor f pins the root and lets the tip swing up to 0.35 rad.
            const double sway = std::sin(phase + f * 4.0 + t * 1.9 + seed_) * 0.35 * f;
            const eng::Vec2 dir = eng::Vec2::from_angle(spread + sway);
            const eng::Vec2 side = dir.tangent();
            const eng::Vec2 c = dir * (LENGTH * wob * f);
            // Half the width: 36 px at the root, 1 px at the tip.
            const double w = ROOT_WIDTH * (1.0 - f) * 0.5 + 1.0;
            left.push_back(c + side * w);
            right.push_back(c - side * w);
        }
        std::vector<eng::Vec2> outline(left.begin(), left.end());
        // The right side is added backwards, so the outline runs round the finger without crossing
        // itself.
        outline.insert(outline.end(), right.rbegin(), right.rend());
        list.polygon(outline, {0.85f, 0.85f, 0.85f, a});
    }
}

}  // namespace world
