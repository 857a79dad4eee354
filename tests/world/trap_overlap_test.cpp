// The engine's overlap re-check: detection or layers switched back on
// report the partners still overlapping as entering again.
#include "engine/area.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "gtest/gtest.h"

namespace {

// Two circles of radius 10 share one spot, and only a watches: its mask 2 matches b's layer 2,
// while b has mask 0 and monitoring off, so the counters hear one side of the pair. SetUp's step
// uses up the first entry. The tests then zero the counters, change something and step the tree,
// separating changes that part the pair, even for a moment, from one that leaves it meeting.
struct Pair : ::testing::Test {
    eng::SceneTree tree;
    eng::Area2D* a = nullptr;
    eng::Area2D* b = nullptr;
    int enters = 0, exits = 0;
    void SetUp() override {
        a = tree.root()->make_child<eng::Area2D>("a");
        b = tree.root()->make_child<eng::Area2D>("b");
        a->add_shape(eng::Shape2D::circle(10));
        b->add_shape(eng::Shape2D::circle(10));
        a->set_collision_layer(1);
        a->set_collision_mask(2);
        b->set_collision_layer(2);
        b->set_collision_mask(0);
        b->set_monitoring(false);
        a->area_entered.connect([this](eng::Area2D*) { ++enters; });
        a->area_exited.connect([this](eng::Area2D*) { ++exits; });
        tree.step();
        // A fatal failure here keeps the test body from running, so the bodies can count on a pair
        // that has already met.
        ASSERT_EQ(enters, 1);
    }
};

TEST_F(Pair, ChangesUndoneWithinOneStepReportThePartnerAgain) {
    struct Case {
        const char* what;
        std::function<void(eng::Area2D*, eng::Area2D*)> off, on;
    };
    // x is a and y is b. The cases share one pair, so each "on" has to bring back a state in which
    // the two meet, or the next case would start without a partner.
    const Case cases[] = {
        {"detection", [](eng::Area2D* x, eng::Area2D*) { x->set_monitoring(false); },
         [](eng::Area2D* x, eng::Area2D*) { x->set_monitoring(true); }},
        {"mask", [](eng::Area2D* x, eng::Area2D*) { x->set_collision_mask(0); },
         [](eng::Area2D* x, eng::Area2D*) { x->set_collision_mask(2); }},
        {"partner's layer", [](eng::Area2D*, eng::Area2D* y) { y->set_collision_layer(0); },
         [](eng::Area2D*, eng::Area2D* y) { y->set_collision_layer(2); }},
        {"partner detectable", [](eng::Area2D*, eng::Area2D* y) { y->set_monitorable(false); },
         [](eng::Area2D*, eng::Area2D* y) { y->set_monitorable(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enters = exits = 0;
        // No step runs between off and on, so the settings end as they began; the exit and the
        // entry must both still come out of the single step that follows.
        c.off(a, b);
        c.on(a, b);
        tree.step();
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(enters, 1);
        tree.step();
        EXPECT_EQ(enters, 1) << "once";
    }
}

TEST_F(Pair, AChangeThatKeepsThePairMeetingReportsNothing) {
    enters = exits = 0;
    // 2 | 8 is 10, and 10 & 2 is still non-zero: the mask's value changes but b's layer stays in
    // it.
    a->set_collision_mask(2 | 8);
    tree.step();
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(exits, 0);
}

TEST_F(Pair, SwitchedOffForAStepItLeavesThenEnters) {
    enters = exits = 0;
    b->set_collision_layer(0);
    tree.step();
    EXPECT_EQ(exits, 1);
    b->set_collision_layer(2);
    tree.step();
    EXPECT_EQ(enters, 1);
}

TEST_F(Pair, ARecheckAfterPlacingANodeAnewReportsItAgain) {
    enters = exits = 0;
    // Circles of radius 10 overlap until their centres are 20 apart, so at 5 the pair still meets
    // and the expected exit is owed to the recheck, not to the move.
    b->set_position({5, 0});
    b->recheck_overlaps();
    tree.step();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 1);
}

TEST_F(Pair, AChangeInsideACallbackIsCheckedAfterTheStep) {
    enters = exits = 0;
    int round = 0;
    a->area_exited.connect([&](eng::Area2D*) { ++round; });
    b->set_collision_layer(0);
    // This puts the layer back while the step is still reporting the exit; the test looks for the
    // new entry after the next step.
    a->area_exited.connect([&](eng::Area2D* other) { other->set_collision_layer(2); });
    tree.step();
    EXPECT_EQ(exits, 1);
    tree.step();
    EXPECT_EQ(enters, 1);
}

}  // namespace
