#include "bosses/mother_arm_angles.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math.hpp"

namespace bosses {

namespace {
// The arm bends less the more it is stretched; at this reach not at all.
constexpr double kFullReach = 55.0;
constexpr int kMostBend = 12;
}  // namespace

int wholeDegrees(double radians) { return int(std::trunc(eng::rad2deg(radians))); }

int armTargetDegrees(ArmSide side, int a, double reach) {
    const bool left = side == ArmSide::Left;
    const int rest = left ? 270 : 90;
    double offset = std::min(kMostBend, a % 360 - rest) * (kFullReach - reach) / kFullReach;
    if (left) offset = std::clamp(offset, -315.0, -270.0);
    const int target = int(std::fabs(a + offset)) % 360;
    return left ? std::clamp(target, 220, 330) : std::clamp(target, 40, 150);
}

}  // namespace bosses
