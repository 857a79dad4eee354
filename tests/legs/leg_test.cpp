#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene_tree.hpp"
#include "legs/leg_solver.hpp"
#include "legs/spider_arm.hpp"

namespace {

using eng::Vec2;

// Where the bones put the hand for a pose.
Vec2 handOf(const legs::Bones& b, Vec2 root, const legs::LegPose& p) {
    const double a0 = p.rotation, a1 = a0 + p.joint1, a2 = a1 + p.joint2;
    return root + Vec2::from_angle(a0) * b.upper + Vec2::from_angle(a1) * b.middle + Vec2::from_angle(a2) * b.lower;
}

TEST(LegSolver, ReachesWhatItCanAndStraightensTowardWhatItCannot) {
    const legs::Bones bones{60.0, 50.0, 40.0};
    const Vec2 root{200.0, 300.0};
    struct Case {
        const char* what;
        Vec2 target;
        Vec2 hand;  // where the solved leg puts it
    } cases[] = {
        {"within reach", {300.0, 300.0}, {300.0, 300.0}},
        {"within reach, below", {200.0, 420.0}, {200.0, 420.0}},
        {"within reach, slanted", {280.0, 360.0}, {280.0, 360.0}},
        {"nearly stretched", {340.0, 310.0}, {340.0, 310.0}},
        // Closer than 50 px: pushed out to 50 px along the same direction.
        {"too near", {210.0, 305.0}, {200.0 + 44.72136, 300.0 + 22.36068}},
        // Farther than the three bones: straight toward it, as long as they are.
        {"beyond reach", {500.0, 300.0}, {350.0, 300.0}},
    };
    for (bool flipped : {true, false}) {
        for (const auto& c : cases) {
            const legs::LegPose p = legs::solve(bones, root, c.target, flipped);
            const Vec2 h = handOf(bones, root, p);
            EXPECT_NEAR(h.x, c.hand.x, 1e-4) << c.what << (flipped ? " flipped" : "");
            EXPECT_NEAR(h.y, c.hand.y, 1e-4) << c.what << (flipped ? " flipped" : "");
        }
    }
}

TEST(LegSolver, BeyondReachBothTrianglesLieFlat) {
    const legs::LegPose p = legs::solve({60.0, 50.0, 40.0}, {0.0, 0.0}, {0.0, 400.0}, true);
    EXPECT_DOUBLE_EQ(p.joint1, 0.0);
    EXPECT_DOUBLE_EQ(p.joint2, 0.0);
    EXPECT_NEAR(p.rotation, M_PI / 2.0, 1e-12);
}

TEST(LegSolver, ATargetAtTheRootReachesAlongTheLegsOwnAxis) {
    const legs::Bones bones{60.0, 50.0, 40.0};
    const legs::LegPose p = legs::solve(bones, {10.0, 10.0}, {10.0, 10.0}, true, M_PI);
    const Vec2 h = handOf(bones, {10.0, 10.0}, p);
    EXPECT_NEAR(h.x, 10.0 - 50.0, 1e-6);
    EXPECT_NEAR(h.y, 10.0, 1e-6);
    EXPECT_FALSE(std::isnan(p.rotation) || std::isnan(p.joint1) || std::isnan(p.joint2));
}

TEST(LegSolver, TriangleAnglesNeverLeaveTheRealLine) {
    // Sides that cannot close give zeros; a degenerate side gives no NaN.
    struct Case {
        double a, b, c;
        bool flat;
    } cases[] = {
        {3.0, 4.0, 7.0, true}, {3.0, 4.0, 9.0, true}, {0.0, 4.0, 3.0, false},
        {3.0, 0.0, 2.0, false}, {1.0, 1.0, 1.9999999999, false}, {5.0, 5.0, 0.0, false},
    };
    for (const auto& c : cases) {
        const legs::TriangleAngles t = legs::triangleAngles(c.a, c.b, c.c, false);
        EXPECT_FALSE(std::isnan(t.A) || std::isnan(t.B) || std::isnan(t.C)) << c.a << " " << c.b << " " << c.c;
        if (c.flat) {
            EXPECT_EQ(t.A, 0.0);
            EXPECT_EQ(t.B, 0.0);
            EXPECT_EQ(t.C, 0.0);
        }
    }
    const legs::TriangleAngles t = legs::triangleAngles(3.0, 4.0, 5.0, false);
    const legs::TriangleAngles f = legs::triangleAngles(3.0, 4.0, 5.0, true);
    EXPECT_DOUBLE_EQ(f.A, -t.A);
    EXPECT_DOUBLE_EQ(f.B, -t.B);
    EXPECT_DOUBLE_EQ(f.C, -t.C);
}

TEST(LegStep, TheHandRisesToTheHigherPointAndLandsOnTime) {
    eng::SceneTree tree;
    auto built = legs::SpiderArm::make("leg", 60.0, 50.0, 40.0);
    legs::SpiderArm* leg = built.get();
    leg->set_position({100.0, 100.0});
    tree.root()->add_child(std::move(built));
    tree.ready_pending();
    EXPECT_DOUBLE_EQ(leg->bones.total(), 150.0);

    const Vec2 start = leg->handPosition();
    const Vec2 goal{180.0, 60.0};
    leg->step(goal);
    EXPECT_EQ(leg->int_pos, Vec2((goal.x + start.x) / 2.0, std::min(goal.y, start.y)));
    // 0.25 s (15 steps at 60 Hz) is half the step: the hand is at the raised midpoint.
    for (int i = 0; i < 15; ++i) tree.step();
    EXPECT_NEAR(leg->handPosition().x, leg->int_pos.x, 1e-6);
    EXPECT_NEAR(leg->handPosition().y, leg->int_pos.y, 1e-6);
    // 0.5 s: on the goal, and it stays there.
    for (int i = 0; i < 15; ++i) tree.step();
    EXPECT_NEAR(leg->handPosition().x, goal.x, 1e-6);
    EXPECT_NEAR(leg->handPosition().y, goal.y, 1e-6);

    // A forced step lands on the next physics step; the same goal again is ignored.
    const Vec2 goal2{150.0, 190.0};
    leg->step(goal2, true);
    tree.step();
    EXPECT_NEAR(leg->handPosition().x, goal2.x, 1e-6);
    EXPECT_NEAR(leg->handPosition().y, goal2.y, 1e-6);
    const double t = leg->step_time;
    leg->step(goal2);
    EXPECT_EQ(leg->step_time, t);
}

}  // namespace
