/*
 * Eases an aim point toward an idle sway or the last click, and while a click is pending drags the
 * line's tip after it. The tip drops breadcrumbs in local space, and the body points take their
 * places from that trail. Reaching the click clears it, which leaves the line still until the next
 * one.
 */
#include "world/ambience/sword_tendril.hpp"

#include <algorithm>
#include <cmath>

#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "world/ambience/ambience_common.hpp"

namespace world {

SwordTendril::SwordTendril() : eng::Line2D("swordtendril") {
    width = 6.0;
    default_color = {0.12f, 0.02f, 0.08f, 0.95f};
    gradient = eng::Gradient({0.25f, 0.02f, 0.1f, 1.0f}, {0.05f, 0.0f, 0.03f, 0.9f});
}

void SwordTendril::_ready() {
    points.assign(POINTS, eng::Vec2{0, 0});
    pointsHit = {eng::Vec2{0, 0}};
}

void SwordTendril::_input(const eng::InputEvent& e) {
    if (e.type != eng::InputEvent::Type::MouseButton) return;
    manualTarget = eng::view_to_world(get_tree(), e.position);
}

void SwordTendril::_physics_process(double delta) {
    if (int(points.size()) < POINTS) points.resize(POINTS, eng::Vec2{0, 0});
    length = std::min(length + delta, maxLength);
    const double clock = amb::nowMsec();
    if (!manualTarget) {
        const eng::Vec2 idle{std::sin(clock / xTime) * xDist, length * lengthMult + std::sin(clock / yTime) * yDist};
        target = target.lerp(idle, delta);
        return;
    }
    target = target.lerp(*manualTarget, 0.5 * delta);
    if (target.distance_to(*manualTarget) < SNAP) target = *manualTarget;
    // maxLength has two uses: the cap on length above and the distance in px between crumbs below.
    maxLength = 3.0;

    // Runs from the tip down because the tip decides whether a crumb fell this step; a
    // distanceTraveled of exactly 0 tells the body to move up.
    for (int p = POINTS - 1; p >= 0 && manualTarget; --p) {
        eng::Vec2& pt = points[size_t(p)];
        if (p == POINTS - 1) {
            const eng::Vec2 goal = to_local(*manualTarget);
            if (pt.distance_to(goal) > TIP_REACHED) {
                pt = pt.lerp(to_local(target), delta);
                distanceTraveled = pt.distance_to(pointsHit.back());
                if (distanceTraveled > maxLength) {
                    distanceTraveled = 0.0;
                    pointsHit.push_back(pt);
                    if (int(pointsHit.size()) > MAX_CRUMBS) pointsHit.pop_front();
                }
            } else {
                pt = goal;
                manualTarget.reset();
            }
            continue;
        }
        const int j = POINTS - 1 - p;
        // Point 98 takes the crumb before the newest, point 97 the one before that; point 0 stays
        // put as the root.
        if (distanceTraveled == 0.0 && int(pointsHit.size()) > j + 1 && p != 0)
            pt = pointsHit[pointsHit.size() - 1 - size_t(j)];
        // The waver grows from 0 at the root to its full strength at point 10.
        const double k = std::min(double(p), maxSinMult);
        pt.x += (std::sin(p * sinXMult + clock / sinXDiv) * k + std::cos(double(p / 10)) * k) / 7.0;
    }
}

}  // namespace world
