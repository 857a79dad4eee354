// The tree's passes walk only the nodes whose class has a pass callback,
// and transforms keep their basis between changes: what could go wrong is
// a node that works being left out, or a stale transform.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/node2d.hpp"
#include "engine/particles.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "engine/timer.hpp"
#include "support/physics_act.hpp"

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

// Runs once each time it is woken.
struct Blinker : Node2D {
    using Node2D::Node2D;
    void _physics_process(double) override {
        g_log->push_back("phys:" + name());
        set_physics_process(false);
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

TEST_F(WorkListTest, ABranchQueuedWithNoWorkerStopsWhatLaterWorksInIt) {
    // Queued while nothing in it works; then, in the same pass, a node in it
    // is switched on, or a working node is moved into it: that node does not
    // run in the frame pass.
    auto* mover = tree.root()->make_child<ProcessOnly>("mover");
    tree.root()->make_child<ProcessOnly>("c");
    auto* freer = tree.root()->make_child<support::PhysicsAct>("freer");
    for (bool move : {false, true}) {
        auto* doomed = tree.root()->make_child<Node2D>("doomed");
        auto* sleeper = doomed->make_child<ProcessOnly>("sleeper");
        sleeper->set_process(false);
        tree.step();
        log.clear();
        freer->act = [&] {
            doomed->queue_free();
            if (move) mover->reparent(doomed);
            else sleeper->set_process(true);
        };
        tree.step();
        if (move) EXPECT_EQ(log, (std::vector<std::string>{"proc:c"}));
        else EXPECT_EQ(log, (std::vector<std::string>{"proc:mover", "proc:c"}));
    }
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
    b->set_position({10, 0});
    const auto expect = [&](Vec2 want) {
        Vec2 got = b->get_global_position();
        EXPECT_NEAR(got.x, want.x, 1e-9);
        EXPECT_NEAR(got.y, want.y, 1e-9);
    };
    expect({10, 0});
    a->set_rotation(PI / 2);
    expect({0, 10});
    a->set_scale({2, 2});
    expect({0, 20});
    a->set_rotation(0);
    a->set_position({1, 1});
    expect({21, 1});
    b->set_rotation(PI);
    EXPECT_NEAR(b->get_global_rotation(), PI, 1e-12);
    // Back to a value seen before: the kept basis must not be reused wrongly.
    a->set_scale({1, 1});
    expect({11, 1});
}

TEST(Node2DTransformCache, SignedZerosGiveTheirOwnBasis) {
    // atan2 tells -0 from 0, so a basis kept from 0 must not serve -0.
    Node2D n;
    n.set_rotation(PI);
    n.set_scale({1, 0.0});
    const double before = n.get_transform().rotation();
    n.set_scale({1, -0.0});
    EXPECT_EQ(std::signbit(n.get_transform().y.y), std::signbit(Transform2D::make({}, PI, {1, -0.0}).y.y));
    n.set_rotation(-0.0);
    n.set_scale({-1, 1});
    EXPECT_EQ(n.get_transform().rotation(), Transform2D::make({}, -0.0, {-1, 1}).rotation());
    n.set_rotation(0.0);
    EXPECT_EQ(n.get_transform().rotation(), Transform2D::make({}, 0.0, {-1, 1}).rotation());
    EXPECT_EQ(before, Transform2D::make({}, PI, {1, 0.0}).rotation());
}

TEST(ParticlesIdle, FinishedBurstRestsAndRestartsAsAFreshOne) {
    // Two bursts alike, one left to finish and rest for a while: restarted
    // on the same step, both must draw and move their particles the same.
    SceneTree tree;
    auto make = [&](const char* name) {
        auto* p = tree.root()->make_child<Particles2D>(name);
        p->amount = 4;
        p->lifetime = 0.1;
        p->one_shot = true;
        p->explosiveness = 1.0;
        p->initial_velocity = 30;
        p->spread = 180;
        return p;
    };
    auto* rested = make("rested");
    rested->restart();
    tree.step();
    EXPECT_EQ(rested->get_alive_count(), 4);
    for (int i = 0; i < 12; ++i) tree.step();
    EXPECT_EQ(rested->get_alive_count(), 0);
    EXPECT_FALSE(rested->is_emitting());
    EXPECT_EQ(tree.pass_list_size(), 0u);  // done and empty: out of the walk
    for (int i = 0; i < 30; ++i) tree.step();

    auto* fresh = make("fresh");
    fresh->set_emitting(false);
    tree.step();  // one empty step, as a system that is not emitting has
    EXPECT_EQ(tree.pass_list_size(), 0u);
    const uint64_t seed = cosmetic_rng().get_seed();
    auto run = [&](Particles2D* p) {
        cosmetic_rng().seed(seed);
        p->restart();
        EXPECT_EQ(tree.pass_list_size(), 1u);
        tree.step();
        tree.step();
        std::vector<double> out;
        for (const auto& q : p->particles()) out.insert(out.end(), {q.pos.x, q.pos.y, q.age, double(q.alive)});
        for (int i = 0; i < 12; ++i) tree.step();
        return out;
    };
    EXPECT_EQ(run(rested), run(fresh));
    EXPECT_EQ(fresh->get_alive_count(), 0);

    // A new amount and emitting again must both be honoured.
    rested->amount = 6;
    tree.step();
    rested->set_emitting(true);
    tree.step();
    EXPECT_EQ(rested->get_alive_count(), 6);

    // Switched off while particles live, it stays until the last one dies.
    rested->set_emitting(false);
    tree.step();
    EXPECT_EQ(tree.pass_list_size(), 1u);
    for (int i = 0; i < 12; ++i) tree.step();
    EXPECT_EQ(tree.pass_list_size(), 0u);
    rested->resume_emitting();
    EXPECT_EQ(tree.pass_list_size(), 1u);
}

// Kinds that rest while stopped leave the walk and come back on the step
// after they are started, counting from the same place as if they had never
// left.
TEST(RestingKinds, StoppedTimersPlayersAndSpritesLeaveTheWalkAndReturnOnTime) {
    SceneTree tree;
    auto* timer = tree.root()->make_child<Timer>("t");
    auto* player = tree.root()->make_child<AnimationPlayer>("p");
    auto* sprite = tree.root()->make_child<AnimatedSprite>("s");
    sprite->frames = std::make_shared<SpriteFrames>();
    sprite->frames->add_animation("once", 10.0, false);
    for (int i = 0; i < 3; ++i) sprite->frames->add_frame("once", "tex");
    double value = -1;
    auto& clip = player->add_animation("fade", 0.5);
    clip.add_track([&](double v) { value = v; }, {{0.0, 0.0}, {0.5, 1.0}});
    tree.step();
    EXPECT_EQ(tree.pass_list_size(), 0u);

    int fired = 0;
    timer->timeout.connect([&] { ++fired; });
    timer->one_shot = true;
    timer->start(0.25);
    player->play("fade");
    sprite->play("once");
    EXPECT_EQ(tree.pass_list_size(), 3u);
    for (int i = 0; i < 14; ++i) tree.step();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(sprite->get_frame(), 2);  // 3 frames at 10 a second: the last is shown at 0.2 s
    tree.step();  // 15 steps: 0.25 s
    EXPECT_EQ(fired, 1);
    // The timer is done; the sprite's last frame has its time till 0.3 s.
    EXPECT_EQ(tree.pass_list_size(), 2u);
    for (int i = 0; i < 15; ++i) tree.step();
    EXPECT_EQ(value, 1.0);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(tree.pass_list_size(), 0u);

    // A paused timer rests too, and keeps its time left.
    timer->start(0.5);
    tree.step();
    timer->set_paused(true);
    EXPECT_EQ(tree.pass_list_size(), 0u);
    for (int i = 0; i < 60; ++i) tree.step();
    timer->set_paused(false);
    for (int i = 0; i < 28; ++i) tree.step();
    EXPECT_EQ(fired, 1);
    tree.step();  // 30 counted steps: 0.5 s
    EXPECT_EQ(fired, 2);
}

TEST_F(WorkListTest, AWokenNodeRunsInItsPlaceInTheSamePassOnlyWhenTheWalkHasNotPassedIt) {
    // A timer of no wait fires in the first step that walks it: woken ahead
    // of the walk, that is this step; woken behind it, the next.
    struct Starter : Node {
        Timer* target = nullptr;
        using Node::Node;
        void _physics_process(double) override {
            g_log->push_back("phys:" + name());
            if (target) target->start();
            target = nullptr;
        }
    };
    auto* first = tree.root()->make_child<Starter>("first");
    auto* timer = tree.root()->make_child<Node2D>("mid")->make_child<Timer>("timer");
    timer->one_shot = true;
    timer->wait_time = 0.0;
    timer->process_callback = ProcessCallback::Physics;
    timer->timeout.connect([&] { log.push_back("fire"); });
    auto* last = tree.root()->make_child<Starter>("last");
    tree.step();
    log.clear();

    first->target = timer;
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:first", "fire", "phys:last"}));
    log.clear();
    last->target = timer;
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:first", "phys:last"}));
    log.clear();
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:first", "fire", "phys:last"}));
}

TEST_F(WorkListTest, TheKeptListMatchesTheTreeThroughRandomChanges) {
    // Switches, moves, detaches and idle branches, outside the passes and
    // from a node at the front: every pass must walk exactly the switched-on
    // nodes in the tree's order.
    std::vector<ProcessOnly*> nodes;
    std::vector<Node*> all{tree.root()};
    struct Front : Node {
        std::function<void()> act;
        using Node::Node;
        void _process(double) override {
            if (act) act();
        }
    };
    auto* front = tree.root()->make_child<Front>("front");
    Rng rng(7);
    for (int i = 0; i < 60; ++i) {
        Node* parent = all[size_t(rng.randi_range(0, int64_t(all.size()) - 1))];
        Node* n;
        if (i % 3 == 0) {
            n = parent->make_child<Node2D>("idle" + std::to_string(i));
        } else {
            auto* w = parent->make_child<ProcessOnly>("w" + std::to_string(i));
            nodes.push_back(w);
            n = w;
        }
        all.push_back(n);
    }
    std::vector<std::unique_ptr<Node>> held;
    auto expected = [&] {
        std::vector<std::string> out;
        tree.walk([&](Node* n) {
            if (auto* w = dynamic_cast<ProcessOnly*>(n); w && w->is_processing()) out.push_back("proc:" + w->name());
        });
        return out;
    };
    auto pick = [&] { return nodes[size_t(rng.randi_range(0, int64_t(nodes.size()) - 1))]; };
    for (int round = 0; round < 300; ++round) {
        const int op = int(rng.randi_range(0, 6));
        ProcessOnly* w = pick();
        if (op <= 1) {
            w->set_process(!w->is_processing());
        } else if (op == 2 && w->is_inside_tree()) {
            Node* to = all[size_t(rng.randi_range(0, int64_t(all.size()) - 1))];
            if (to->is_inside_tree()) w->reparent(to);
        } else if (op == 3 && w->get_parent()) {
            w->get_parent()->move_child(w, int(rng.randi_range(0, w->get_parent()->get_child_count() - 1)));
        } else if (op == 4) {
            if (held.empty() && w->get_parent()) {
                held.push_back(w->get_parent()->remove_child(w));
            } else if (!held.empty()) {
                Node* to = all[size_t(rng.randi_range(0, int64_t(all.size()) - 1))];
                if (to->is_inside_tree() && !held[0]->is_ancestor_of(to) && to != held[0].get()) {
                    to->add_child(std::move(held[0]));
                    held.clear();
                }
            }
        } else if (op == 5) {
            // An idle leaf comes and goes.
            Node* to = all[size_t(rng.randi_range(0, int64_t(all.size()) - 1))];
            if (to->is_inside_tree()) to->remove_child(to->make_child<Node2D>("leaf")).reset();
        } else if (op == 6) {
            ProcessOnly* a = pick();
            ProcessOnly* b = pick();
            front->act = [a, b] {
                a->set_process(!a->is_processing());
                b->set_process(!b->is_processing());
            };
        }
        log.clear();
        // The front node's switches happen before the walk reaches anything
        // else, so this pass already follows them.
        const std::vector<std::string> want = [&] {
            if (op == 6) front->act();
            auto e = expected();
            if (op == 6) front->act();  // undone, for the walk to do again
            return e;
        }();
        tree.step();
        front->act = nullptr;
        ASSERT_EQ(log, want) << "round " << round << " op " << op;
    }
}

// A node that stops working keeps its entry, so that one which rests and
// wakes every step costs no search of the list; the entry must still follow
// when its branch (holding no worker) moves, small or large.
TEST_F(WorkListTest, AnIdleEntryFollowsItsBranchWhenItMovesWithoutAWorker) {
    struct Case {
        const char* name;
        int filler;  // idle nodes in the branch beside the sleeper
        int move;    // 0: among siblings, 1: to another parent, 2: out and back in elsewhere
    };
    const Case cases[] = {{"small, moved", 0, 0},     {"small, reparented", 0, 1}, {"small, re-added", 0, 2},
                          {"large, moved", 100, 0},   {"large, reparented", 100, 1}, {"large, re-added", 100, 2}};
    for (const Case& c : cases) {
        SceneTree t;
        log.clear();
        auto* holder = t.root()->make_child<Node2D>("holder");
        t.root()->make_child<PhysicsOnly>("a");
        auto* branch = t.root()->make_child<Node2D>("branch");
        auto* sleeper = branch->make_child<PhysicsOnly>("s");
        for (int i = 0; i < c.filler; ++i) branch->make_child<Node2D>("idle" + std::to_string(i));
        t.step();
        ASSERT_EQ(log, (std::vector<std::string>{"phys:a", "phys:s"})) << c.name;
        sleeper->set_physics_process(false);
        t.step();
        EXPECT_EQ(t.pass_list_size(), 1u) << c.name;
        // The branch now goes before `a`.
        if (c.move == 0) t.root()->move_child(branch, 0);
        if (c.move == 1) branch->reparent(holder);
        if (c.move == 2) {
            std::unique_ptr<Node> out = t.root()->remove_child(branch);
            holder->add_child(std::move(out));
        }
        sleeper->set_physics_process(true);
        log.clear();
        t.step();
        EXPECT_EQ(log, (std::vector<std::string>{"phys:s", "phys:a"})) << c.name;
        EXPECT_EQ(t.pass_list_size(), 2u) << c.name;
    }
}

TEST_F(WorkListTest, NodesThatRestAndWakeEveryStepKeepTheListAsTheTreeHasIt) {
    // Each pass the flipper wakes its targets and they go idle again; then
    // most of the list goes idle for good and is swept out.
    struct Waker : Node {
        std::vector<Node*> targets;
        bool on = true;
        using Node::Node;
        void _physics_process(double) override {
            if (on)
                for (Node* n : targets) n->set_physics_process(true);
        }
    };
    auto* waker = tree.root()->make_child<Waker>("w");
    std::vector<std::string> want;
    for (int i = 0; i < 300; ++i) {
        waker->targets.push_back(tree.root()->make_child<Blinker>("b" + std::to_string(i)));
        want.push_back("phys:b" + std::to_string(i));
    }
    auto* tail = tree.root()->make_child<PhysicsOnly>("z");
    want.push_back("phys:z");
    // Idle once and woken again: a sweep must keep it.
    tree.step();
    tail->set_physics_process(false);
    tail->set_physics_process(true);
    for (int step = 0; step < 3; ++step) {
        log.clear();
        tree.step();
        EXPECT_EQ(log, want) << "step " << step;
        EXPECT_EQ(tree.pass_list_size(), 2u);
    }
    waker->on = false;
    tree.step();
    log.clear();
    tree.step();
    EXPECT_EQ(log, (std::vector<std::string>{"phys:z"}));
    EXPECT_EQ(tree.pass_list_size(), 2u);
    // Woken after the sweep, they come back in their places.
    waker->on = true;
    tail->set_physics_process(false);
    log.clear();
    tree.step();
    want.pop_back();
    EXPECT_EQ(log, want);
}

TEST_F(WorkListTest, NodesAsleepForLongLeaveTheListWhileThoseWokenNowAndThenKeepTheirPlaces) {
    // Every other node wakes every few steps (a ray cast now and then);
    // the rest sleep on. Then all wake at once: each runs once, in tree order.
    struct Waker : Node {
        std::vector<Node*> targets;
        int steps = 0;
        bool all = false;
        using Node::Node;
        void _physics_process(double) override {
            ++steps;
            for (size_t i = 0; i < targets.size(); ++i)
                if (all || (i % 2 == 0 && steps % 7 == 0)) targets[i]->set_physics_process(true);
        }
    };
    auto* waker = tree.root()->make_child<Waker>("w");
    std::vector<std::string> every, blinking;
    for (int i = 0; i < 400; ++i) {
        waker->targets.push_back(tree.root()->make_child<Blinker>("b" + std::to_string(i)));
        every.push_back("phys:b" + std::to_string(i));
        if (i % 2 == 0) blinking.push_back(every.back());
    }
    tree.step();
    for (int step = 0; step < 300; ++step) {
        log.clear();
        tree.step();
        EXPECT_EQ(log, waker->steps % 7 == 0 ? blinking : std::vector<std::string>{}) << "step " << step;
        EXPECT_EQ(tree.pass_list_size(), 1u) << "step " << step;
    }
    waker->all = true;
    log.clear();
    tree.step();
    EXPECT_EQ(log, every);
    log.clear();
    tree.step();
    EXPECT_EQ(log, every);
}
