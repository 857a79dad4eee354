/*
 * Turns hit points, positions and elapsed times into the boss's next choice or movement. No
 * function here keeps state: the caller holds the rotation, the position and the timers and
 * applies what comes back. faceStep and followStep return flags beside the new value, which tell
 * the caller which timer to reset or when to hide.
 */
#include "bosses/bohl_rules.hpp"

#include <algorithm>
#include <cmath>

#include "engine/exact_clock.hpp"

namespace bosses::bohl {

// With MAXHP at 12 this is hp / 4.8, so 2.5 at full health and 1.25 at 6 hit points.
double attackInterval(double hp) { return hp / (MAXHP / 2.5); }

// The cast cuts after the division: 12 hit points give 4 / 2.4, cut to 1, so 5 patterns; 1 hit
// point gives 15 / 2.4, cut to 6 and capped at 5, so 9, the whole of IgniteMode.
int patternCount(double hp) { return 4 + std::min(int(std::ceil(16.0 - hp) / 2.4), 5); }

double minionsAllowed(double hp) { return (MAXHP + 1.0 - hp) / (MAXHP / 5.0); }

bool opensRampage(double hp) { return hp == 9.0 || hp == 6.0 || hp == 3.0 || hp == 1.0; }

std::vector<GrateRef> patternTraps(IgniteMode m, const GrateGroups& g) {
    std::vector<GrateRef> out;
    auto all = [&](Group which, int n) {
        for (int i = 0; i < n; ++i) out.push_back({which, i});
    };
    auto every = [&](int from) {
        // The alternate patterns walk the groups top, bottom, left, right.
        for (auto [which, n] : {std::pair{Group::Top, g.top}, std::pair{Group::Bottom, g.bottom},
                                std::pair{Group::Left, g.left}, std::pair{Group::Right, g.right}})
            for (int i = from; i < n; i += 2) out.push_back({which, i});
    };
    switch (m) {
        case IgniteMode::Left: all(Group::Left, g.left); break;
        case IgniteMode::Right: all(Group::Right, g.right); break;
        case IgniteMode::Top: all(Group::Top, g.top); break;
        case IgniteMode::Bottom: all(Group::Bottom, g.bottom); break;
        case IgniteMode::LeftRight:
            all(Group::Left, g.left);
            all(Group::Right, g.right);
            break;
        case IgniteMode::TopBottom:
            all(Group::Top, g.top);
            all(Group::Bottom, g.bottom);
            break;
        case IgniteMode::AlternateEven: every(0); break;
        case IgniteMode::AlternateOdd: every(1); break;
        case IgniteMode::All:
            all(Group::Left, g.left);
            all(Group::Right, g.right);
            all(Group::Top, g.top);
            all(Group::Bottom, g.bottom);
            break;
    }
    return out;
}

std::optional<int> nearestHole(const std::vector<eng::Vec2>& holes, eng::Vec2 to) {
    std::optional<int> best;
    double bestD = 0.0;
    for (int i = 0; i < int(holes.size()); ++i) {
        double d = holes[size_t(i)].distance_to(to);
        if (!best || d < bestD) {
            best = i;
            bestD = d;
        }
    }
    return best;
}

Turn faceStep(double rotation, eng::Vec2 boss, eng::Vec2 player, double sinceLeft, double sinceRight, double delta) {
    // The quarter turn makes rotation 0 mean that the player is straight below, since y grows
    // downward.
    const double wanted = (player - boss).angle() - eng::PI / 2.0;
    if (boss.distance_to(player) >= FACE_REACH)
        return {eng::lerp_angle(rotation, 0.0, 1.0 * delta), false, false, false};
    const double r = eng::rad2deg(rotation);
    double l = eng::rad2deg(wanted);
    // The quarter turn can push the angle down to almost -270; -225, for one, becomes 135 here, so
    // that it compares properly with r.
    if (std::abs(l) > 180.0) l += l > 0 ? -360.0 : 360.0;
    if (std::abs(r - l) < TURN_DEADBAND_DEG) return {rotation, false, false, false};
    // A step with falling rotation asks for sinceLeft to be zeroed, and the rising branch below
    // waits on sinceLeft, so the boss can't jitter between the two directions.
    if (r > l && r > -TURN_LIMIT_DEG && eng::timePast(sinceRight, TURN_SWITCH_WAIT))
        return {rotation - TURN_RATE * delta, true, true, false};
    if (r < l && r < TURN_LIMIT_DEG && eng::timePast(sinceLeft, TURN_SWITCH_WAIT))
        return {rotation + TURN_RATE * delta, true, false, true};
    return {rotation, false, false, false};
}

Follow followStep(double bossY, double playerY, bool reverse, double delta) {
    if (std::abs(playerY - bossY) <= FOLLOW_SLACK) return {0.0, false, false};
    const bool above = playerY < bossY;
    if (!((above && bossY > TOP_LIMIT) || (!above && bossY < BOTTOM_LIMIT))) return {0.0, false, false};
    double dir = above ? -1.0 : 1.0;
    if (reverse) {
        dir = -dir;
        // Fleeing from a player above means moving down; once the boss stands at 820 there is no
        // room left, so it is told to hide instead of moving.
        if ((dir > 0 && bossY >= BOTTOM_LIMIT) || (dir < 0 && bossY <= TOP_LIMIT)) return {0.0, false, true};
    }
    return {dir * FOLLOW_SPEED * delta, true, false};
}

}  // namespace bosses::bohl
