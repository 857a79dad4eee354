#pragma once
// The geometry of a three-bone jointed leg: where its hand should be during
// a step, and the joint angles that put it there (law of cosines over two
// triangles). Pure maths: no node, no scene.
#include "engine/math.hpp"

namespace legs {

// Closer targets are pushed out to this distance from the root, along the
// same direction, so the leg never folds into itself.
inline constexpr double MIN_DIST = 50.0;

struct TriangleAngles {
    double A = 0.0, B = 0.0, C = 0.0;
};

// The angles of a triangle with the sides a, b, c. A side c at or beyond
// a + b cannot close: all three are 0 (the leg lies straight). Cosines that
// rounding pushes past [-1, 1] are clamped, and a zero denominator counts as
// an acos of 0. `flipped` bends the other way (all three negated).
TriangleAngles triangleAngles(double a, double b, double c, bool flipped);

struct LegPose {
    double rotation = 0.0;  // the leg's world rotation
    double joint1 = 0.0;    // "Joint1" relative to the leg
    double joint2 = 0.0;    // "Joint2" relative to "Joint1"
};

struct Bones {
    double upper = 0.0, middle = 0.0, lower = 0.0;
    double total() const { return upper + middle + lower; }
};

// The pose that reaches `target` from a leg rooted at `root`. A target at
// the root has no direction: the leg reaches along `restAngle` (its own x
// axis) instead.
LegPose solve(const Bones& bones, eng::Vec2 root, eng::Vec2 target, bool flipped, double restAngle = 0.0);

// One step of the hand: from `start` up to the raised midpoint, then down
// to `goal`, over `rate` seconds.
struct Step {
    eng::Vec2 start, mid, goal;
    double time = 0.0;
    double rate = 0.5;
    double height = 0.0;

    // A forced step puts the hand at the goal at once.
    static Step toward(eng::Vec2 from, eng::Vec2 goal, bool force, double height = 0.0, double rate = 0.5);
    // Where the hand is `time` seconds into the step.
    eng::Vec2 handAt() const;
};

}  // namespace legs
