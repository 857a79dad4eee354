/*
 * Moves six glowing dots along looping paths, all worked out from the one phase that the "Fly"
 * animation drives.
 */
#include "world/ambience/fireflies.hpp"

#include <cmath>

namespace world {

Fireflies::Fireflies() : eng::Node2D("fireflies") {
    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    eng::Animation& a = anim_->add_animation("Fly", LOOP, true);
    a.add_track([this](double v) { phase = v; }, {{0.0, 0.0}, {LOOP, 1.0}}, false, this);
}

void Fireflies::_ready() { anim_->play("Fly"); }

void Fireflies::draw(eng::DrawList& list) {
    for (int i = 0; i < COUNT; ++i) {
        const double a = (phase + i / double(COUNT)) * eng::TAU;
        // The angle is multiplied by whole numbers, so each path closes and no dot jumps when
        // phase goes from 1 back to 0.
        const eng::Vec2 p{std::cos(a * (1 + i % 3)) * 30, std::sin(a * (2 - i % 2)) * 20};
        const float glow = float(0.5 + 0.5 * std::sin(a * 3 + i));
        list.circle(p, 4, {0.5f, 1.0f, 0.4f, 0.15f * glow}, 8);
        list.circle(p, 1.5, {0.8f, 1.0f, 0.6f, 0.6f + 0.4f * glow}, 6);
    }
}

}  // namespace world
