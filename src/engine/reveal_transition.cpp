/*
 * Holds the named transitions that change a glyph's colour and offset as t runs from 0 to 1. The
 * constructor fills the table with the built-in ones, which add() can replace or extend.
 */
#include "engine/reveal_transition.hpp"

#include <algorithm>
#include <cmath>

#include "engine/label.hpp"

namespace eng {

RevealTransitions& RevealTransitions::get() {
    static RevealTransitions r;
    return r;
}

RevealTransitions::RevealTransitions() {
    // There is no function here to call: calling an empty std::function throws.
    table_["none"] = {0.0, nullptr};
    table_["fade"] = {0.25, [](GlyphRecord& g, double t) { g.color.a *= float(t); }};
    table_["embers"] = {0.45, [](GlyphRecord& g, double t) {
                            // k is what is left of the transition. At t = 0.5, w is 0.25, so a
                            // quarter of the ember colour remains and y is offset by 1.25; alpha
                            // is full from t = 0.625.
                            const double k = 1.0 - t;
                            const Color ember{1.0f, 0.42f, 0.08f, g.color.a};
                            const float w = float(k * k);
                            g.color = {g.color.r + (ember.r - g.color.r) * w, g.color.g + (ember.g - g.color.g) * w,
                                       g.color.b + (ember.b - g.color.b) * w, g.color.a * float(std::min(1.0, t * 1.6))};
                            g.offset.y += 5.0 * k * k;
                            g.offset.x += std::sin(g.index * 12.9898 + t * 18.0) * 1.2 * k;
                        }};
}

void RevealTransitions::add(const std::string& name, RevealTransition t) { table_[name] = std::move(t); }

const RevealTransition* RevealTransitions::find(const std::string& name) const {
    auto it = table_.find(name);
    return it == table_.end() ? nullptr : &it->second;
}

}  // namespace eng
