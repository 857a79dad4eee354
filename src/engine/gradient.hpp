#pragma once
// A colour ramp: stops at offsets 0..1, sampled with linear blending.
// Used by particle colour ramps and line gradients.
#include <vector>

#include "engine/math.hpp"

namespace eng {

struct Gradient {
    struct Stop {
        float offset = 0.0f;
        Color color;
    };
    std::vector<Stop> stops;  // kept sorted by offset by add()

    Gradient() = default;
    Gradient(Color from, Color to) { add(0.0f, from); add(1.0f, to); }

    void add(float offset, Color c);
    bool empty() const { return stops.empty(); }
    // White when empty; the end stops hold beyond their offsets.
    Color sample(double t) const;
};

}  // namespace eng
