// Scene tree behaviour that breaks easily: walk order while the tree changes
// under it, pause with nodes that keep running, time scale against real-time
// counters, the tree's own timers, the kind flags that stand in for casts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/area.hpp"
#include "engine/camera.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/collision_shape.hpp"
#include "engine/kinematic_body.hpp"
#include "engine/node2d.hpp"
#include "engine/rigid_body.hpp"
#include "engine/scene_tree.hpp"
#include "engine/static_body.hpp"

using namespace eng;

namespace {

struct Probe : Node {
    std::vector<std::string>* log;
    std::function<void(Probe*)> on_physics;
    std::function<void(Probe*)> on_process;
    Probe(std::string n, std::vector<std::string>* l) : Node(std::move(n)), log(l) {}
    void _physics_process(double) override {
        log->push_back("phys:" + name());
        if (on_physics) on_physics(this);
    }
    void _process(double) override {
        log->push_back("proc:" + name());
        if (on_process) on_process(this);
    }
};

}  // namespace

TEST(CoreTree, StepRunsPhysicsForAllThenProcessForAll) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* a = tree.root()->make_child<Probe>("a", &log);
    a->make_child<Probe>("a1", &log);
    tree.root()->make_child<Probe>("b", &log);
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:a", "phys:a1", "phys:b", "proc:a", "proc:a1", "proc:b"}));
}

TEST(CoreTree, DetachingAndDestroyingDuringTheWalkIsSafe) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* a = tree.root()->make_child<Probe>("a", &log);
    auto* b = tree.root()->make_child<Probe>("b", &log);
    b->make_child<Probe>("b1", &log);
    tree.root()->make_child<Probe>("c", &log);
    // a takes b out of the tree and drops it outright, mid-walk.
    a->on_physics = [&](Probe*) {
        if (Node* bb = tree.root()->get_node("b")) tree.root()->remove_child(bb).reset();
    };
    NodeRef<Node> bref(b);
    tree.step();
    EXPECT_FALSE(bref);
    // b and its child are skipped; c, after them, still runs (no index shift skips it).
    EXPECT_EQ(log, (std::vector<std::string>{"phys:a", "phys:c", "proc:a", "proc:c"}));
}

TEST(CoreTree, ChildFreeingItsParentStopsTheRestOfTheBranch) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* p = tree.root()->make_child<Probe>("p", &log);
    auto* c1 = p->make_child<Probe>("c1", &log);
    p->make_child<Probe>("c2", &log);
    tree.root()->make_child<Probe>("q", &log);
    c1->on_physics = [p](Probe*) { p->queue_free(); };
    NodeRef<Node> pref(p);
    tree.step();
    // c2 was already inside the walk; the process pass skips the freed branch whole.
    EXPECT_EQ(log, (std::vector<std::string>{"phys:p", "phys:c1", "phys:c2", "phys:q", "proc:q"}));
    EXPECT_FALSE(pref);
}

TEST(CoreTree, ReparentDuringWalkRunsTheNodeOncePerPass) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* a = tree.root()->make_child<Probe>("a", &log);
    auto* b = tree.root()->make_child<Probe>("b", &log);
    auto* m = a->make_child<Probe>("m", &log);
    // a moves its child m under b before the walk reaches m.
    a->on_physics = [&](Probe*) {
        if (m->get_parent() == a) m->reparent(b);
    };
    tree.step();
    EXPECT_EQ(std::count(log.begin(), log.end(), "phys:m"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "proc:m"), 1);
    EXPECT_EQ(m->get_path(), "/root/b/m");
    EXPECT_TRUE(m->is_ready());
}

TEST(CoreTree, NestedStepIsRefused) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* a = tree.root()->make_child<Probe>("a", &log);
    a->on_physics = [&](Probe*) { tree.step(); };
    tree.step();
    EXPECT_EQ(tree.frames(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"phys:a", "proc:a"}));
}

TEST(CoreTree, PauseModesInheritAndOverride) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* keep = tree.root()->make_child<Probe>("keep", &log);
    keep->set_pause_mode(PauseMode::Process);
    auto* inner = keep->make_child<Probe>("inner", &log);  // inherits Process
    auto* halt = keep->make_child<Probe>("halt", &log);
    halt->set_pause_mode(PauseMode::Stop);
    halt->make_child<Probe>("deep", &log);  // inherits Stop from halt
    tree.root()->make_child<Probe>("plain", &log);
    tree.set_paused(true);
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:keep", "phys:inner", "proc:keep", "proc:inner"}));
    (void)inner;
    log.clear();
    tree.set_paused(false);
    tree.step();
    EXPECT_EQ(log.size(), 10u);  // everyone, both passes
}

TEST(CoreTree, RealTimeCounterKeepsPaceUnderSlowTime) {
    // Slow time 0.01: a counter that divides by the time scale runs in real
    // time; one that adds the plain delta crawls.
    SceneTree tree;
    struct Counter : Node {
        double game = 0, real_div = 0, real_unscaled = 0;
        Counter() : Node("c") {}
        void _process(double d) override {
            game += d;
            real_div += d / get_tree()->time_scale();
            real_unscaled += get_tree()->unscaled_delta();
        }
    };
    auto* c = tree.root()->make_child<Counter>();
    tree.set_time_scale(0.01);
    for (int i = 0; i < 120; ++i) tree.step();
    EXPECT_NEAR(c->real_div, 2.0, 1e-9);
    EXPECT_NEAR(c->real_unscaled, 2.0, 1e-9);
    EXPECT_NEAR(c->game, 0.02, 1e-9);
    EXPECT_EQ(tree.get_ticks_msec(), 2000u);
    // Negative scales are held at 0: nothing moves, real time still passes.
    tree.set_time_scale(-3);
    tree.step();
    EXPECT_EQ(tree.time_scale(), 0.0);
    EXPECT_NEAR(c->game, 0.02, 1e-9);
}

TEST(CoreTree, TreeTimersCountGameTimeAndWaitInPause) {
    SceneTree tree;
    int fired = 0, always = 0;
    auto t = tree.create_timer(0.5);
    t->timeout.connect([&] { ++fired; });
    auto t2 = tree.create_timer(0.5, /*process_always=*/true);
    t2->timeout.connect([&] { ++always; });
    for (int i = 0; i < 15; ++i) tree.step();  // 0.25 s
    tree.set_paused(true);
    for (int i = 0; i < 30; ++i) tree.step();  // 0.5 s paused
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(always, 1);
    tree.set_paused(false);
    for (int i = 0; i < 14; ++i) tree.step();
    EXPECT_EQ(fired, 0);
    tree.step();
    tree.step();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(t->is_done());
    for (int i = 0; i < 60; ++i) tree.step();
    EXPECT_EQ(fired, 1);  // one-shot
}

TEST(CoreTree, TreeTimerDiesWithItsOwner) {
    SceneTree tree;
    auto* owner = tree.root()->make_child<Node>("owner");
    int fired = 0;
    tree.create_timer(0.1, false, owner)->timeout.connect([&] { ++fired; });
    owner->queue_free();
    for (int i = 0; i < 20; ++i) tree.step();
    EXPECT_EQ(fired, 0);
}

TEST(CoreTree, TreeTimerOfARunningOwnerCountsInPause) {
    SceneTree tree;
    auto* overlay = tree.root()->make_child<Node>("overlay");
    overlay->set_pause_mode(PauseMode::Process);
    int fired = 0;
    tree.create_timer(0.1, false, overlay)->timeout.connect([&] { ++fired; });
    tree.set_paused(true);
    for (int i = 0; i < 7; ++i) tree.step();
    EXPECT_EQ(fired, 1);
}

TEST(CoreTree, GroupsFollowTreeOrderAndSkipFreedNodes) {
    SceneTree tree;
    auto* a = tree.root()->make_child<Node>("a");
    auto* b = a->make_child<Node>("b");
    auto* c = tree.root()->make_child<Node>("c");
    for (Node* n : {static_cast<Node*>(c), b, a}) n->add_to_group("lit");
    EXPECT_EQ(tree.get_nodes_in_group("lit"), (std::vector<Node*>{a, b, c}));
    std::vector<std::string> seen;
    // A handler that frees a later member: the later one is not called.
    tree.call_group("lit", [&](Node* n) {
        seen.push_back(n->name());
        if (n == a) c->queue_free();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    b->remove_from_group("lit");
    EXPECT_EQ(tree.get_nodes_in_group("lit"), (std::vector<Node*>{a}));
}

TEST(CoreTree, GroupsFollowNodesInAndOutOfTheTreeAndAcrossMoves) {
    SceneTree tree;
    auto* a = tree.root()->make_child<Node>("a");
    auto* b = tree.root()->make_child<Node>("b");
    auto* c = b->make_child<Node>("c");
    for (Node* n : {static_cast<Node*>(a), b, c}) n->add_to_group("g");
    using V = std::vector<Node*>;
    tree.root()->move_child(b, 0);
    EXPECT_EQ(tree.get_nodes_in_group("g"), (V{b, c, a}));
    c->reparent(a);
    EXPECT_EQ(tree.get_nodes_in_group("g"), (V{b, a, c}));
    // Out of the tree, a node is no member the tree knows; back in, it is.
    std::unique_ptr<Node> held = tree.root()->remove_child(a);
    EXPECT_EQ(tree.get_nodes_in_group("g"), (V{b}));
    auto* d = held->make_child<Node>("d");
    d->add_to_group("g");
    EXPECT_EQ(tree.get_nodes_in_group("g"), (V{b}));
    b->add_child(std::move(held));
    EXPECT_EQ(tree.get_nodes_in_group("g"), (V{b, a, c, d}));
    // Destroyed with its branch, and a second tree keeps its own members.
    b->remove_child(a).reset();
    SceneTree other;
    other.root()->make_child<Node>("e")->add_to_group("g");
    EXPECT_EQ(tree.get_nodes_in_group("g"), (V{b}));
    EXPECT_EQ(other.get_nodes_in_group("g").size(), 1u);
    EXPECT_TRUE(tree.get_nodes_in_group("none").empty());
}

TEST(CoreTree, QuitIsARequestReadByTheApp) {
    SceneTree tree;
    EXPECT_FALSE(tree.quit_requested());
    tree.quit(3);
    EXPECT_TRUE(tree.quit_requested());
    EXPECT_EQ(tree.exit_code(), 3);
}

TEST(CoreTree, ReloadCurrentSceneMakesAFreshInstance) {
    int built = 0;
    SceneRegistry::get().add("core_reload", [&built] {
        ++built;
        return std::make_unique<Node>("core_reload");
    });
    SceneTree tree;
    EXPECT_FALSE(tree.reload_current_scene());  // nothing to reload yet
    ASSERT_TRUE(tree.change_scene("core_reload"));
    NodeRef<Node> first(tree.current_scene());
    ASSERT_TRUE(tree.reload_current_scene());
    EXPECT_FALSE(first);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(tree.current_scene()->name(), "core_reload");
    EXPECT_EQ(tree.root()->get_child_count(), 1);
}

TEST(CoreTree, OrderChangesBetweenStepsAreSeenByTheNextStep) {
    SceneTree tree;
    std::vector<std::string> log;
    auto* a = tree.root()->make_child<Probe>("a", &log);
    auto* b = tree.root()->make_child<Probe>("b", &log);
    tree.step();
    log.clear();
    tree.root()->move_child(b, 0);
    auto* c = a->make_child<Probe>("c", &log);
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:b", "phys:a", "phys:c", "proc:b", "proc:a", "proc:c"}));
    log.clear();
    auto keep = a->remove_child(c);  // detached but alive: not walked
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:b", "phys:a", "proc:b", "proc:a"}));
    EXPECT_FALSE(keep->is_inside_tree());
}

// The kind flags stand in for casts on the hot paths: each must answer
// exactly what the cast would, for every engine kind and a subclass of one.
TEST(KindFlags, AnswerAsTheCastWould) {
    struct Shape : CollisionShape2D {};
    std::vector<std::unique_ptr<Node>> nodes;
    nodes.push_back(std::make_unique<Node>());
    nodes.push_back(std::make_unique<Node2D>());
    nodes.push_back(std::make_unique<CanvasLayer>());
    nodes.push_back(std::make_unique<Camera2D>());
    nodes.push_back(std::make_unique<Area2D>());
    nodes.push_back(std::make_unique<StaticBody2D>());
    nodes.push_back(std::make_unique<KinematicBody2D>());
    nodes.push_back(std::make_unique<RigidBody2D>());
    nodes.push_back(std::make_unique<CollisionShape2D>("shape", Shape2D{}));
    nodes.push_back(std::make_unique<Shape>());
    for (const auto& n : nodes) {
        SCOPED_TRACE(n->get_class());
        EXPECT_EQ(as_node2d(n.get()), dynamic_cast<Node2D*>(n.get()));
        EXPECT_EQ(n->is_canvas_layer(), dynamic_cast<CanvasLayer*>(n.get()) != nullptr);
        EXPECT_EQ(as_camera2d(n.get()), dynamic_cast<Camera2D*>(n.get()));
        EXPECT_EQ(as_collision_object(n.get()), dynamic_cast<CollisionObject2D*>(n.get()));
        EXPECT_EQ(as_collision_shape(n.get()), dynamic_cast<CollisionShape2D*>(n.get()));
    }
}

// A watched node is listed once for any number of changes since the last
// take; a write of the same bits, an unwatched node, a node that left the
// tree or was freed while listed are not.
TEST(CoreTree, WatchedNodesAreListedOnceWhenTheyChange) {
    SceneTree tree;
    auto* a = tree.root()->make_child<Node2D>("a");
    auto* b = tree.root()->make_child<Node2D>("b");
    auto* quiet = tree.root()->make_child<Node2D>("quiet");
    auto* shape = a->make_child<CollisionShape2D>("shape", Shape2D::circle(4));
    for (Node2D* n : {a, b, static_cast<Node2D*>(shape)}) n->watch_placement();
    auto take = [&] {
        std::vector<std::string> names;
        tree.take_moved([&](Node* n) { names.push_back(n->name()); });
        return names;
    };
    using V = std::vector<std::string>;

    b->set_rotation(0.5);
    a->set_position({1, 2});
    a->set_scale({2, 2});
    quiet->set_position({9, 9});
    EXPECT_EQ(take(), (V{"b", "a"}));
    EXPECT_EQ(take(), V{});

    a->set_position({1, 2});  // the same bits
    b->set_rotation(0.5);
    EXPECT_EQ(take(), V{});
    b->set_rotation(-0.0);  // 0 and -0 differ
    EXPECT_EQ(take(), V{"b"});

    // Queued for freeing inside a step, it stays until the step ends: a
    // reader in between must see it queued.
    struct Runner : Node {
        std::function<void()> fn;
        void _physics_process(double) override { fn(); }
    };
    auto* runner = tree.root()->make_child<Runner>();
    V seen;
    runner->fn = [&] {
        shape->set_disabled(true);
        b->queue_free();
        seen = take();
    };
    tree.step();
    EXPECT_EQ(seen, (V{"shape", "b"}));

    a->set_position({5, 5});
    b = tree.root()->make_child<Node2D>("b2");
    b->watch_placement();
    b->set_position({5, 5});
    b->queue_free();  // outside a step: freed at once, while listed
    EXPECT_EQ(take(), V{"a"});

    a->set_position({6, 6});
    std::unique_ptr<Node> out = tree.root()->remove_child(a);
    EXPECT_EQ(take(), V{});
    static_cast<Node2D*>(out.get())->set_position({7, 7});  // outside a tree nothing is listed
    tree.root()->add_child(std::move(out));
    EXPECT_EQ(take(), V{});
}
