/*
 * Splits the aim line into dashes and draws them in the parent's frame, or draws nothing until a
 * start point is set.
 */
#include "player/line_harness.hpp"

#include <cmath>

#include "engine/draw_list.hpp"

namespace player {

std::vector<std::pair<eng::Vec2, eng::Vec2>> LineHarness::segments() const {
    std::vector<std::pair<eng::Vec2, eng::Vec2>> out;
    if (!from) return out;
    eng::Vec2 f = *from;
    double dist = f.distance_to(to);
    // Returning here also keeps the division below from meeting a zero length.
    if (dist < DASH) {
        out.push_back({f, to});
        return out;
    }
    eng::Vec2 dir = (to - f) / dist;
    int n = int(std::floor(dist / DASH)) + 1;
    // Every second stretch is skipped as a gap: 35 px gives n = 4, with dashes at 0-10 and 20-30.
    for (int i = 0; i < n; i += 2) {
        out.push_back({f + dir * (DASH * i), f + dir * (DASH * (i + 1))});
    }
    return out;
}

void LineHarness::draw(eng::DrawList& list) {
    // Points are in the parent's frame: undo this node's own transform.
    list.set_transform(list.transform() * get_transform().affine_inverse());
    for (auto& [a, b] : segments()) list.line(a, b, {1.0f, 1.0f, 1.0f, 1.0f}, 3.0);
}

}  // namespace player
