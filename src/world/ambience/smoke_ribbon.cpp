/*
 * Lays points at a source, drops the oldest beyond particleCount, and lets the rest rise with
 * random sideways jitter set by their place in the line. Index 0 is the oldest point.
 */
#include "world/ambience/smoke_ribbon.hpp"

#include <cmath>

#include "world/ambience/ambience_common.hpp"

namespace world {

SmokeRibbon::SmokeRibbon(std::string name) : eng::Line2D(std::move(name)) {
    width = 3.0;
    default_color = {0.75f, 0.75f, 0.78f, 0.35f};
    // The oldest end has thinned to nothing.
    gradient = eng::Gradient({0.7f, 0.7f, 0.72f, 0.0f}, {0.8f, 0.8f, 0.82f, 0.45f});
}

std::pair<double, double> SmokeRibbon::band(int i) const {
    const double N = particleCount;
    double q = N / 4, h = N / 2;
    if (wholeBands()) {
        q = double(int64_t(N) / 4);
        h = double(int64_t(N) / 2);
    }
    // The halves of the whole amplitudes are whole-number divisions.
    auto half = [](double a) { return double(int64_t(a) / 2); };
    // With N 20 in whole bands, q is 5 and h is 10: points 1 to 4 use speed1, 7 to 9 speed2, 12 to
    // 14 speed3, and the others, 0 and the seams included, speed4.
    if (i > 0 && i < q) return {-half(speed1), speed1};
    if (i > q + 1 && i < h) return {-half(speed2), speed2};
    if (i > h + 1 && i < 0.75 * N) return {-half(speed3), speed3};
    return {-speed4 / 1.5, speed4};
}

void SmokeRibbon::_physics_process(double delta) {
    // Undoes inherited rotation, so that the points' local -y stays up in the world.
    set_global_rotation(0.0);
    if (frameCount % LAY_EVERY == 0 || filling()) {
        add_point(source());
        frameCount = 0;
        ++pointsAdded;
    }
    while (double(points.size()) > particleCount && !points.empty()) points.erase(points.begin());
    eng::Rng& rng = amb::cosmetic();
    for (size_t i = 0; i < points.size(); ++i) {
        const auto [lo, hi] = band(int(i));
        points[i] += eng::Vec2{rng.randf_range(lo, hi) * delta, -speedY * delta};
    }
    ++frameCount;
}

}  // namespace world
