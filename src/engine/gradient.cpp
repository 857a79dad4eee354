/*
 * Keeps colour stops ordered as they are inserted, which sample() relies on to find the pair
 * around a position and blend between them.
 */
#include "engine/gradient.hpp"

#include <algorithm>

namespace eng {

void Gradient::add(float offset, Color c) {
    Stop s{offset, c};
    // An equal offset goes after those already present, so insertion order decides which colour
    // lies on which side.
    auto it = std::upper_bound(stops.begin(), stops.end(), offset,
                               [](float o, const Stop& st) { return o < st.offset; });
    stops.insert(it, s);
}

Color Gradient::sample(double t) const {
    if (stops.empty()) return Color{};
    if (t <= stops.front().offset) return stops.front().color;
    if (t >= stops.back().offset) return stops.back().color;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].offset) {
            const Stop& a = stops[i - 1];
            const Stop& b = stops[i];
            float span = b.offset - a.offset;
            // Between stops at 0.25 and 0.75, t = 0.375 gives f = 0.25.
            float f = span > 0.0f ? float((t - a.offset) / span) : 1.0f;
            return a.color.lerp(b.color, f);
        }
    }
    return stops.back().color;
}

}  // namespace eng
