/*
 * Runs a one-shot burst held in a plain list of flecks: restart refills it, the physics step moves
 * and ages the flecks until none is left, and draw colours each by its age.
 */
#include "overlay/confetti.hpp"

#include <algorithm>
#include <cmath>

#include "game/services.hpp"

namespace overlay {

void Confetti::restart(eng::Vec2 at) {
    eng::Rng& r = game::services().rng(game::Stream::Cosmetic);
    flecks_.clear();
    for (int i = 0; i < AMOUNT; ++i) {
        // Since y grows downward, angles from -PI to 0 point upward or level: -PI/2 gives (0, -s),
        // straight up.
        double a = r.randf_range(-eng::PI, 0.0);
        double s = r.randf_range(180.0, 520.0);
        flecks_.push_back({at, {std::cos(a) * s, std::sin(a) * s}, 0.0, r.randf_range(2.0, 5.0)});
    }
    emitting = true;
}

void Confetti::_physics_process(double) {
    if (flecks_.empty()) return;
    // Real steps: the burst plays out in slow time too.
    const double dt = 1.0 / 60.0;
    for (Fleck& f : flecks_) {
        f.age += dt;
        f.v.y += 700.0 * dt;
        f.p += f.v * dt;
    }
    flecks_.erase(std::remove_if(flecks_.begin(), flecks_.end(), [](const Fleck& f) { return f.age >= LIFETIME; }),
                  flecks_.end());
    if (flecks_.empty()) emitting = false;
}

void Confetti::draw(eng::DrawList& list) {
    for (const Fleck& f : flecks_) {
        eng::Color c = rampFrom.lerp(rampTo, float(f.age / LIFETIME));
        list.rect({f.p.x - f.size / 2, f.p.y - f.size / 2, f.size, f.size}, c);
    }
}

}  // namespace overlay
