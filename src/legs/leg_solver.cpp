/*
 * Places a leg's hand along a step and finds the joint angles that reach a point. solve() splits
 * three bones into two triangles sharing a side and asks triangleAngles() for each; Step's two
 * methods supply points to aim at. Nothing is kept between calls.
 */
#include "legs/leg_solver.hpp"

#include <algorithm>
#include <cmath>

namespace legs {

namespace {
constexpr double kPi = 3.14159265358979323846;

double safeAcos(double num, double den) {
    if (den == 0.0) return 0.0;
    return std::acos(std::clamp(num / den, -1.0, 1.0));
}
}  // namespace

// B carries an extra half turn, and C is the turn at the joint, not the inner angle: sides 3, 4, 5
// give A 36.9, B 233.1 and C -90 degrees.
TriangleAngles triangleAngles(double a, double b, double c, bool flipped) {
    TriangleAngles t;
    if (c >= a + b) return t;
    t.A = safeAcos(b * b + c * c - a * a, 2.0 * b * c);
    t.B = safeAcos(c * c + a * a - b * b, 2.0 * c * a) + kPi;
    t.C = kPi - t.A - t.B;
    if (flipped) {
        t.A = -t.A;
        t.B = -t.B;
        t.C = -t.C;
    }
    return t;
}

LegPose solve(const Bones& bones, eng::Vec2 root, eng::Vec2 target, bool flipped, double restAngle) {
    eng::Vec2 offset = target - root;
    double d = offset.length();
    if (d < MIN_DIST) {
        offset = d > 0.0 ? offset * (MIN_DIST / d) : eng::Vec2::from_angle(restAngle) * MIN_DIST;
        d = MIN_DIST;
    }
    const double r = offset.angle();
    const double total = bones.total();
    // The upper two bones act as one shortened side: bones 40, 30, 30 and d 50 give s = 70 * 0.5 =
    // 35. At full reach both triangles answer zeros, so the leg points straight along r.
    const double s = (bones.upper + bones.middle) * (total > 0.0 ? std::clamp(d / total, 0.0, 1.0) : 0.0);
    const TriangleAngles base = triangleAngles(s, bones.lower, d, flipped);
    const TriangleAngles inner = triangleAngles(bones.upper, bones.middle, s, flipped);
    LegPose p;
    p.rotation = base.B + inner.B + r;
    p.joint1 = inner.C;
    p.joint2 = base.C + inner.A;
    return p;
}

Step Step::toward(eng::Vec2 from, eng::Vec2 goal, bool force, double height, double rate) {
    Step s;
    s.start = from;
    s.goal = goal;
    s.height = height;
    s.rate = rate;
    // The hand rises to the higher of the two points (screen y grows downward).
    s.mid = {(goal.x + from.x) / 2.0, std::min(goal.y, from.y) - height};
    // At the default rate 99 is far past the end, so handAt() answers goal.
    s.time = force ? 99.0 : 0.0;
    return s;
}

eng::Vec2 Step::handAt() const {
    const double t = rate > 0.0 ? time / rate : 1.0;
    if (t < 0.5) return start.lerp(mid, t / 0.5);
    if (t < 1.0) return mid.lerp(goal, (t - 0.5) / 0.5);
    return goal;
}

}  // namespace legs
