// Rigid pieces: impulses, damping, bounces off wall cells, sleep and pins.
#include <gtest/gtest.h>

#include "engine/pin_joint.hpp"
#include "engine/rigid_body.hpp"
#include "physics_fixture.hpp"

using namespace eng;

namespace {

struct Rigid : physics_test::Room {
    RigidBody2D* piece(Vec2 at, double r = 4) { return make<RigidBody2D>("piece", at, Shape2D::circle(r)); }
};

TEST_F(Rigid, ImpulseDampingAndNoGravity) {
    auto* p = piece({100, 100});
    p->linear_damp = 1.0;
    p->apply_central_impulse({120, 0});
    EXPECT_EQ(p->linear_velocity, Vec2(120, 0));
    tree.step();
    EXPECT_GT(p->get_position().x, 100);
    EXPECT_NEAR(p->get_position().y, 100, 1e-12);  // top-down: nothing pulls it
    double v1 = p->linear_velocity.x;
    EXPECT_LT(v1, 120);
    for (int i = 0; i < 30; ++i) tree.step();
    EXPECT_LT(p->linear_velocity.x, v1);
    // Mass scales the impulse.
    auto* heavy = piece({100, 300});
    heavy->mass = 4;
    heavy->apply_central_impulse({120, 0});
    EXPECT_EQ(heavy->linear_velocity, Vec2(30, 0));
    // An off-centre impulse spins it.
    heavy->apply_impulse({0, 5}, {100, 0});
    EXPECT_NE(heavy->angular_velocity, 0.0);
}

TEST_F(Rigid, BouncesOffWallCellsAndStaysInside) {
    auto* p = piece({350, 100});
    p->bounce = 0.5;
    p->friction = 0.0;
    p->linear_damp = 0.0;
    p->apply_central_impulse({600, 0});
    for (int i = 0; i < 10; ++i) {
        tree.step();
        ASSERT_LT(p->get_position().x, 384 - 4 + 1e-6);
    }
    EXPECT_NEAR(p->linear_velocity.x, -300, 1e-6);
    // Very fast debris does not leave the room either.
    auto* q = piece({200, 200}, 2);
    q->apply_central_impulse({1e5, 3e4});
    for (int i = 0; i < 60; ++i) {
        tree.step();
        ASSERT_GT(q->get_position().x, 0);
        ASSERT_LT(q->get_position().x, 384);
        ASSERT_GT(q->get_position().y, 0);
        ASSERT_LT(q->get_position().y, physics_test::kRows * 32);
    }
}

TEST_F(Rigid, SleepsWhenStillAndWakesOnImpulse) {
    auto* p = piece({100, 100});
    p->linear_damp = 3.0;
    world->sleep_time = 0.5;
    p->apply_central_impulse({10, 0});
    int steps = 0;
    while (!p->is_sleeping() && steps < 600) {
        tree.step();
        ++steps;
    }
    EXPECT_TRUE(p->is_sleeping());
    Vec2 at = p->get_position();
    tree.step();
    EXPECT_EQ(p->get_position(), at);
    p->apply_central_impulse({50, 0});
    EXPECT_FALSE(p->is_sleeping());
    tree.step();
    EXPECT_GT(p->get_position().x, at.x);
    p->can_sleep = false;
    p->linear_velocity = {};
    for (int i = 0; i < 120; ++i) tree.step();
    EXPECT_FALSE(p->is_sleeping());
}

TEST_F(Rigid, IntegrateForcesSeesAndSetsTheState) {
    struct Mover : RigidBody2D {
        int calls = 0;
        Mover() : RigidBody2D("mover") { custom_integrator = true; }
        void _integrate_forces(RigidBodyState& s) override {
            ++calls;
            s.linear_velocity = {60, 0};
        }
    };
    auto* m = static_cast<Mover*>(tree.root()->add_child(std::make_unique<Mover>()));
    m->set_position({100, 100});
    for (int i = 0; i < 6; ++i) tree.step();
    EXPECT_EQ(m->calls, 6);
    EXPECT_NEAR(m->get_position().x, 106, 1e-9);
    EXPECT_EQ(m->linear_velocity, Vec2(60, 0));
    // A reset placed in the callback (a pooled gore chunk jumping to its spot).
    struct Jumper : RigidBody2D {
        bool jump = true;
        Jumper() : RigidBody2D("jumper") {}
        void _integrate_forces(RigidBodyState& s) override {
            if (jump) s.transform = Transform2D::make({300, 300}, 0.0);
            jump = false;
        }
    };
    auto* j = static_cast<Jumper*>(tree.root()->add_child(std::make_unique<Jumper>()));
    j->set_position({50, 50});
    j->set_rotation(1.0);
    j->apply_central_impulse({60, 0});
    tree.step();
    EXPECT_NEAR(j->get_position().x, 301, 0.1);
    EXPECT_NEAR(j->get_position().y, 300, 1e-9);
}

TEST_F(Rigid, PinnedChainFollowsItsHead) {
    // A steered head and five segments hanging behind it on pins.
    auto* head = make<KinematicBody2D>("Head", {100, 300}, Shape2D::circle(10), 0, 0);
    Node2D* prev = head;
    std::vector<RigidBody2D*> segs;
    std::vector<PinJoint2D*> pins;
    for (int i = 0; i < 5; ++i) {
        auto* s = make<RigidBody2D>("segment" + std::to_string(i + 1), {100, 300.0 + 20 * (i + 1)}, Shape2D::circle(6), 0, 0);
        s->linear_damp = 2.0;
        auto* pin = tree.root()->make_child<PinJoint2D>("pin" + std::to_string(i));
        pin->set_position({100, 300.0 + 20 * i + 10});
        pin->set_node_a(prev);
        pin->set_node_b(s);
        segs.push_back(s);
        pins.push_back(pin);
        prev = s;
    }
    for (int i = 0; i < 120; ++i) {
        head->set_position({head->get_position().x + 2, head->get_position().y});  // 120 px/s to the right
        tree.step();
    }
    EXPECT_NEAR(head->get_position().x, 340, 1e-9);
    // Each pin holds: its two anchor points stay together (within a little give).
    for (auto* pin : pins) {
        ASSERT_TRUE(pin->is_bound());
        Vec2 pa = pin->node_a()->to_global(pin->anchor_a());
        Vec2 pb = pin->node_b()->to_global(pin->anchor_b());
        EXPECT_LT(pa.distance_to(pb), 0.5);
    }
    // Dragged behind: the tail trails to the left of the head.
    EXPECT_LT(segs.back()->get_position().x, head->get_position().x - 20);
    // The head is not a rigid piece: the chain never moves it.
    EXPECT_NEAR(head->get_position().y, 300, 1e-9);
    // Asleep segments hold still (a boss keeps them so for its first seconds).
    for (auto* s : segs) s->set_sleeping(true);
    Vec2 tail = segs.back()->get_position();
    for (int i = 0; i < 10; ++i) {
        head->set_position({head->get_position().x - 2, head->get_position().y});
        tree.step();
    }
    EXPECT_EQ(segs.back()->get_position(), tail);
}

TEST_F(Rigid, PinByPathsAndFreedEnds) {
    auto* a = piece({100, 100});
    auto* b = piece({120, 100});
    a->set_name("a");
    b->set_name("b");
    auto* pin = tree.root()->make_child<PinJoint2D>("pin");
    pin->set_position({110, 100});
    pin->node_a_path = "../a";
    pin->node_b_path = "../b";
    tree.step();
    EXPECT_TRUE(pin->is_bound());
    b->apply_central_impulse({300, 0});
    for (int i = 0; i < 20; ++i) tree.step();
    EXPECT_NEAR(a->get_position().distance_to(b->get_position()), 20, 1.0);
    EXPECT_GT(a->get_position().x, 100);  // pulled along
    b->queue_free();
    for (int i = 0; i < 5; ++i) tree.step();  // a joint with a freed end does nothing
    SUCCEED();
}

}  // namespace
