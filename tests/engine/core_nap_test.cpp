// A napping node leaves the walk, and the steps it missed reach it when it
// catches up: it must hold just what a twin that never naps holds, on the
// same step, whatever wakes it, from wherever in the walk.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animated_sprite.hpp"
#include "engine/scene_tree.hpp"
#include "support/physics_act.hpp"

using namespace eng;

namespace {

// Sums its steps; the napping one naps after each step it runs.
struct Clock : Node {
    bool naps = false;
    double sum = 0.0;
    int runs = 0;
    Clock(std::string name, bool n) : Node(std::move(name)), naps(n) {}
    void _physics_process(double d) final {
        sum += d;
        ++runs;
        if (naps) nap();
    }
    void missed_step(double d) override { sum += d; }
    double read() const {
        catch_up_nap();
        return sum;
    }
    void wake() { wake_from_nap(); }
    bool napping() const { return is_napping(); }
};

using Poker = support::PhysicsAct;

// A poker, the napping clock and its twin, the poker before or after them.
struct Pair {
    SceneTree tree;
    Node* holder;
    Clock* napper;
    Clock* twin;
    Poker* poker;
    explicit Pair(bool poker_first) {
        if (poker_first) poker = tree.root()->make_child<Poker>("poker");
        holder = tree.root()->make_child<Node>("holder");
        napper = holder->make_child<Clock>("napper", true);
        twin = holder->make_child<Clock>("twin", false);
        if (!poker_first) poker = tree.root()->make_child<Poker>("poker");
    }
    void expect_same(const char* when) const {
        // Exact: both summed the same steps in the same order.
        EXPECT_EQ(napper->read(), twin->read()) << when;
    }
};

}  // namespace

TEST(Napping, MissedStepsReachItWithTheirOwnDeltas) {
    Pair p(true);
    p.tree.step();
    EXPECT_TRUE(p.napper->napping());
    EXPECT_EQ(p.tree.pass_list_size(), 2u);  // the poker and the twin
    for (int i = 0; i < 7; ++i) p.tree.step();
    p.expect_same("after steps");
    p.tree.set_time_scale(0.37);
    for (int i = 0; i < 5; ++i) p.tree.step(1.0 / 60.0);
    p.tree.step(0.05);
    p.expect_same("after new deltas");
    EXPECT_EQ(p.napper->runs, 1);  // reading kept it napping
    EXPECT_TRUE(p.napper->napping());
}

TEST(Napping, WokenInsideTheWalkItRunsOnlyIfTheWalkHasNotPassedIt) {
    struct Case {
        bool poker_first;
        int runs_after;  // the napper's runs once woken in the third step
    };
    for (const Case c : {Case{true, 2}, Case{false, 1}}) {
        Pair p(c.poker_first);
        p.tree.step();
        p.tree.step();
        double seen_napper = 0, seen_twin = 0;
        p.poker->act = [&] {
            seen_napper = p.napper->read();
            seen_twin = p.twin->read();
            p.napper->wake();
        };
        p.tree.step();
        EXPECT_EQ(seen_napper, seen_twin) << c.poker_first;
        EXPECT_EQ(p.napper->runs, c.runs_after) << c.poker_first;
        p.expect_same("after the wake");
    }
}

TEST(Napping, PausesMovesAndFreesWakeItCaughtUp) {
    Pair p(true);
    p.tree.step();
    p.tree.step();
    // Paused, neither runs; the napper woke before the pause.
    p.poker->act = [&] { p.tree.set_paused(true); };
    p.tree.step();
    EXPECT_FALSE(p.napper->napping());
    for (int i = 0; i < 3; ++i) p.tree.step();
    p.expect_same("paused");
    p.tree.set_paused(false);
    p.tree.step();
    p.tree.step();
    ASSERT_TRUE(p.napper->napping());
    p.expect_same("unpaused");

    // Moved behind the poker inside the walk: caught up where it stood.
    p.poker->act = [&] {
        p.napper->reparent(p.tree.root());
        p.twin->reparent(p.tree.root());
    };
    p.tree.step();
    p.tree.step();
    p.expect_same("moved");

    // Detached, neither counts on.
    std::unique_ptr<Node> napper = p.tree.root()->remove_child(p.napper);
    std::unique_ptr<Node> twin = p.tree.root()->remove_child(p.twin);
    p.tree.step();
    p.expect_same("detached");
    EXPECT_FALSE(p.napper->napping());

    // Back in, then their holder queued for freeing from the walk ahead of them.
    p.holder->add_child(std::move(napper));
    p.holder->add_child(std::move(twin));
    p.tree.step();
    ASSERT_TRUE(p.napper->napping());
    double at_free_napper = 0, at_free_twin = 0;
    p.poker->act = [&] { p.holder->queue_free(); };
    auto* reader = p.tree.root()->make_child<Poker>("reader");
    reader->act = [&] {
        at_free_napper = p.napper->read();
        at_free_twin = p.twin->read();
    };
    p.tree.step();
    EXPECT_EQ(at_free_napper, at_free_twin);
}

namespace {

// Reads two sprites' frames from its place in the frame walk.
struct FrameReader : Node {
    std::vector<std::pair<int, int>> seen;
    AnimatedSprite* a = nullptr;
    AnimatedSprite* b = nullptr;
    using Node::Node;
    void _process(double) override { seen.emplace_back(a->get_frame(), b->get_frame()); }
};

}  // namespace

TEST(Napping, ADozingSpriteShowsAndReportsWhatItsTwinDoes) {
    for (const bool reader_first : {true, false}) {
        SceneTree tree;
        auto frames = std::make_shared<SpriteFrames>();
        frames->add_animation("run", 7.0, true);
        for (int i = 0; i < 4; ++i) frames->add_frame("run", "f" + std::to_string(i) + ".png");
        FrameReader* reader = reader_first ? tree.root()->make_child<FrameReader>("reader") : nullptr;
        auto* dozer = tree.root()->make_child<AnimatedSprite>("dozer");
        auto* twin = tree.root()->make_child<AnimatedSprite>("twin");
        if (!reader) reader = tree.root()->make_child<FrameReader>("reader");
        reader->a = dozer;
        reader->b = twin;
        int reports[2] = {0, 0};
        for (AnimatedSprite* s : {dozer, twin}) {
            s->frames = frames;
            s->play("run");
        }
        dozer->frame_changed.connect([&] { ++reports[0]; });
        twin->frame_changed.connect([&] { ++reports[1]; });
        tree.step();
        dozer->doze();
        ASSERT_TRUE(dozer->is_dozing());
        for (int i = 0; i < 40; ++i) {
            if (i == 20) tree.set_time_scale(0.3);
            tree.step();
        }
        EXPECT_TRUE(dozer->is_dozing()) << reader_first;  // reading only caught it up
        for (const auto& [a, b] : reader->seen) EXPECT_EQ(a, b) << reader_first;
        EXPECT_EQ(dozer->get_frame(), twin->get_frame()) << reader_first;
        EXPECT_EQ(reports[0], reports[1]) << reader_first;
        // A change wakes it where it stands.
        dozer->play("run", true);
        twin->play("run", true);
        EXPECT_FALSE(dozer->is_dozing());
        for (int i = 0; i < 10; ++i) tree.step();
        EXPECT_EQ(dozer->get_frame(), twin->get_frame()) << reader_first;
        EXPECT_EQ(reports[0], reports[1]) << reader_first;
    }
}
