// The tree's passes walk only the nodes whose class has a pass callback,
// and transforms keep their basis between changes: what could go wrong is
// a node that works being left out, or a stale transform.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas_layer.hpp"
#include "engine/node2d.hpp"
#include "engine/particles.hpp"
#include "engine/scene_tree.hpp"

using namespace eng;

namespace {

std::vector<std::string>* g_log = nullptr;

struct PhysicsOnly : Node2D {
    using Node2D::Node2D;
    void _physics_process(double) override { g_log->push_back("phys:" + name()); }
};
struct ProcessOnly : Node {
    using Node::Node;
    void _process(double) override { g_log->push_back("proc:" + name()); }
};
// A kind that adds nothing of its own: it works as its base does.
struct PhysicsHeir : PhysicsOnly {
    using PhysicsOnly::PhysicsOnly;
};
// An override that calls the base's empty callback, as several kinds do.
struct CallsBase : Node2D {
    using Node2D::Node2D;
    void _physics_process(double d) override {
        Node2D::_physics_process(d);
        g_log->push_back("phys:" + name());
    }
};

struct WorkListTest : ::testing::Test {
    std::vector<std::string> log;
    SceneTree tree;
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
};

}  // namespace

TEST_F(WorkListTest, EveryWorkingKindRunsInTreeOrderAmongIdleNodes) {
    // Working nodes deep under idle ones, beside idle ones, and built off
    // the tree before being attached.
    auto* idle = tree.root()->make_child<Node2D>("idle");
    auto* deep = idle->make_child<Node>("n")->make_child<Node2D>("m");
    deep->make_child<PhysicsOnly>("a");
    idle->make_child<ProcessOnly>("b");
    auto branch = std::make_unique<Node2D>("branch");
    branch->make_child<Node>("x")->make_child<PhysicsHeir>("c");
    branch->make_child<CallsBase>("d");
    tree.root()->add_child(std::move(branch));
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:a", "phys:c", "phys:d", "proc:b"}));
}

TEST_F(WorkListTest, MovedDetachedAndSwitchedOffNodesFollowAtOnce) {
    auto* left = tree.root()->make_child<Node2D>("left");
    auto* right = tree.root()->make_child<Node2D>("right");
    auto* a = left->make_child<PhysicsOnly>("a");
    right->make_child<PhysicsOnly>("b");
    tree.step();
    ASSERT_EQ(log, (std::vector<std::string>{"phys:a", "phys:b"}));

    log.clear();
    a->reparent(right);  // now after b
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:b", "phys:a"}));

    log.clear();
    std::unique_ptr<Node> held = right->remove_child(a);
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:b"}));

    log.clear();
    left->add_child(std::move(held));
    a->set_physics_process(false);
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:b"}));
    a->set_physics_process(true);
    log.clear();
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:a", "phys:b"}));
}

// Switched off, a node leaves the walk; switched on by a node the walk
// reaches first, it runs in the same pass wherever it lies ahead, and from
// the next pass when the walk has passed it.
TEST_F(WorkListTest, SwitchedOffNodesLeaveTheWalkAndWokenOnesRunWhereTheyStand) {
    struct Waker : Node {
        std::vector<Node*> wake;
        using Node::Node;
        void _physics_process(double) override {
            g_log->push_back("phys:" + name());
            for (Node* n : wake) n->set_physics_process(true);
            wake.clear();
        }
    };
    auto* early = tree.root()->make_child<Node2D>("early")->make_child<PhysicsOnly>("e");
    auto* waker = tree.root()->make_child<Waker>("w");
    auto* branch = tree.root()->make_child<Node2D>("branch");
    auto* late = branch->make_child<Node>("n")->make_child<PhysicsOnly>("l");
    auto* last = tree.root()->make_child<PhysicsOnly>("z");
    for (Node* n : {static_cast<Node*>(early), static_cast<Node*>(late), static_cast<Node*>(last)})
        n->set_physics_process(false);
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:w"}));
    EXPECT_EQ(tree.pass_list_size(), 1u);  // only the waker is walked

    log.clear();
    waker->wake = {last, early, late};
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:w", "phys:l", "phys:z"}));
    log.clear();
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:e", "phys:w", "phys:l", "phys:z"}));

    // Off and on again inside one pass: it runs once, where it stands.
    struct Flipper : Node {
        Node* target = nullptr;
        using Node::Node;
        void _physics_process(double) override {
            if (!target) return;
            target->set_physics_process(false);
            target->set_physics_process(true);
        }
    };
    tree.root()->move_child(waker, 0);
    auto* flip = tree.root()->make_child<Flipper>("f");
    tree.root()->move_child(flip, 0);
    flip->target = late;
    log.clear();
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:w", "phys:e", "phys:l", "phys:z"}));
}

TEST_F(WorkListTest, BranchesQueuedForFreeingStopAcrossPasses) {
    // Freed in the physics pass by an idle ancestor's queue: its workers skip
    // the frame pass of the same step.
    auto* idle = tree.root()->make_child<Node2D>("idle");
    idle->make_child<Node>("n")->make_child<ProcessOnly>("b");
    tree.root()->make_child<ProcessOnly>("c");
    struct Freer : Node {
        Node* victim;
        explicit Freer(Node* v) : Node("freer"), victim(v) {}
        void _physics_process(double) override {
            if (victim) victim->queue_free();
            victim = nullptr;  // gone at the end of this step
        }
    };
    tree.root()->make_child<Freer>(idle);
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"proc:c"}));
    EXPECT_EQ(tree.root()->get_node("idle"), nullptr);

    // A node queued for freeing outside a tree never runs once it enters.
    log.clear();
    auto stray = std::make_unique<Node2D>("stray");
    stray->make_child<ProcessOnly>("s");
    stray->queue_free();
    tree.root()->add_child(std::move(stray));
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"proc:c"}));
}

TEST_F(WorkListTest, PausedWorkersRunByTheNearestPauseMode) {
    auto* keeps = tree.root()->make_child<Node2D>("keeps");
    keeps->set_pause_mode(PauseMode::Process);
    keeps->make_child<Node>("n")->make_child<PhysicsOnly>("a");
    auto* stops = keeps->make_child<Node2D>("stops");
    stops->set_pause_mode(PauseMode::Stop);
    stops->make_child<PhysicsOnly>("b");
    tree.root()->make_child<PhysicsOnly>("c");
    tree.set_paused(true);
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:a"}));
}

TEST(Node2DTransformCache, FollowsEveryChangeOfTheNodeAndItsAncestors) {
    SceneTree tree;
    auto* a = tree.root()->make_child<Node2D>("a");
    auto* b = a->make_child<Node>("plain")->make_child<Node2D>("b");
    b->position = {10, 0};
    const auto expect = [&](Vec2 want) {
        Vec2 got = b->get_global_position();
        EXPECT_NEAR(got.x, want.x, 1e-9);
        EXPECT_NEAR(got.y, want.y, 1e-9);
    };
    expect({10, 0});
    a->rotation = PI / 2;
    expect({0, 10});
    a->scale = {2, 2};
    expect({0, 20});
    a->rotation = 0;
    a->position = {1, 1};
    expect({21, 1});
    b->rotation = PI;
    EXPECT_NEAR(b->get_global_rotation(), PI, 1e-12);
    // Back to a value seen before: the kept basis must not be reused wrongly.
    a->scale = {1, 1};
    expect({11, 1});
}

TEST(Node2DTransformCache, SignedZerosGiveTheirOwnBasis) {
    // atan2 tells -0 from 0, so a basis kept from 0 must not serve -0.
    Node2D n;
    n.rotation = PI;
    n.scale = {1, 0.0};
    const double before = n.get_transform().rotation();
    n.scale = {1, -0.0};
    EXPECT_EQ(std::signbit(n.get_transform().y.y), std::signbit(Transform2D::make({}, PI, {1, -0.0}).y.y));
    n.rotation = -0.0;
    n.scale = {-1, 1};
    EXPECT_EQ(n.get_transform().rotation(), Transform2D::make({}, -0.0, {-1, 1}).rotation());
    n.rotation = 0.0;
    EXPECT_EQ(n.get_transform().rotation(), Transform2D::make({}, 0.0, {-1, 1}).rotation());
    EXPECT_EQ(before, Transform2D::make({}, PI, {1, 0.0}).rotation());
}

TEST(ParticlesIdle, FinishedBurstRestartsAsAFreshOne) {
    SceneTree tree;
    auto* p = tree.root()->make_child<Particles2D>("burst");
    p->amount = 4;
    p->lifetime = 0.1;
    p->one_shot = true;
    p->explosiveness = 1.0;
    p->restart();
    tree.step();
    EXPECT_EQ(p->get_alive_count(), 4);
    for (int i = 0; i < 12; ++i) tree.step();
    EXPECT_EQ(p->get_alive_count(), 0);
    EXPECT_FALSE(p->is_emitting());
    // Idle now; a new amount and emitting again must both be honoured.
    p->amount = 6;
    tree.step();
    p->set_emitting(true);
    tree.step();
    EXPECT_EQ(p->get_alive_count(), 6);
}
