// The dash history replay of the loading screen.
#include <gtest/gtest.h>

#include "engine/particles.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/polygon_node.hpp"
#include "player/dash_replay.hpp"
#include "player/trail_glow.hpp"

namespace {

using History = player::DashHistoryReplay::History;

// Fixture that runs one replay in its own tree. The tree owns the replay, replay is a plain
// pointer to it, and reports counts the calls of the done callback.
class Replay : public ::testing::Test {
protected:
    // The history and the callback are set before the node enters the tree, and the view size
    // before fit(), since the scale depends on it. The fixed 416 by 825 view keeps the expected
    // numbers independent of any window.
    player::DashHistoryReplay* make(History h) {
        auto r = std::make_unique<player::DashHistoryReplay>();
        replay = r.get();
        replay->setHistory(std::move(h));
        replay->onDone([this] { ++reports; });
        tree.root()->add_child(std::move(r));
        replay->viewSize = {416.0, 825.0};
        replay->fit();
        replay->start();
        return replay;
    }
    // Steps until the replay is done and returns the number of frames. The limit keeps a replay
    // that never finishes from hanging the test run.
    int frames(int limit = 10000) {
        int n = 0;
        while (!replay->done() && n < limit) {
            tree.step();
            ++n;
        }
        return n;
    }
    bool red(const player::TrailGlow* g) const {
        // Red in the material and in the colour the streak is drawn with.
        const eng::Color r{1.0f, 0.0f, 0.0f, 1.0f};
        return g->shader().get_color("brighter_color") == r && g->streak()->color == r;
    }
    eng::SceneTree tree;
    player::DashHistoryReplay* replay = nullptr;
    int reports = 0;
};

// done() and the callback are separate: the replay is over after one frame, but the report comes
// 4.5 x 60 = 270 steps later. The 269th step must not bring it, the 270th must, and 400 more must
// not bring a second.
TEST_F(Replay, EmptyHistoryEndsAtOnceAndReportsLater) {
    make({});
    EXPECT_EQ(frames(), 1);
    EXPECT_TRUE(replay->trails.empty());
    EXPECT_FALSE(replay->shockwave()->visible);
    for (int i = 0; i < 269; ++i) tree.step();  // 4.5 s at 60 steps
    EXPECT_EQ(reports, 0);
    tree.step();
    EXPECT_EQ(reports, 1);
    for (int i = 0; i < 400; ++i) tree.step();
    EXPECT_EQ(reports, 1);
}

// The second life has a dash, yet nothing is drawn: an empty first life ends the replay as an
// empty history does.
TEST_F(Replay, FirstSequenceWithoutADashIsNotReplayed) {
    make({{}, {{{0, 0}, {100, 0}}}});
    EXPECT_EQ(frames(), 1);
    EXPECT_TRUE(replay->trails.empty());
}

// Three lives with two, no and one dash. When the last life is drawn, both streaks of the first
// have turned red, and the last one keeps its colour.
TEST_F(Replay, EachDashTakesSevenFramesAndEarlierLivesTurnRed) {
    make({{{{0, 0}, {100, 0}}, {{100, 0}, {100, 100}}}, {}, {{{100, 100}, {0, 100}}}});
    int n = frames();
    // 3 dashes of 7 frames, an empty life of one frame; the end comes in the
    // frame that finishes the last dash.
    EXPECT_EQ(n, 7 * 3 + 1);
    ASSERT_EQ(replay->trails.size(), 3u);
    EXPECT_TRUE(red(replay->trails[0].get()));
    EXPECT_TRUE(red(replay->trails[1].get()));
    EXPECT_FALSE(red(replay->trails[2].get()));
    EXPECT_TRUE(replay->shockwave()->visible);
}

TEST_F(Replay, OneLifeDrawsNoRedStreak) {
    make({{{{0, 0}, {100, 50}}, {{100, 50}, {0, 0}}}});
    frames();
    ASSERT_EQ(replay->trails.size(), 2u);
    for (auto& t : replay->trails) EXPECT_FALSE(red(t.get()));
}

// Width and height of the recorded path, and the size it should have once fitted.
struct FitCase {
    double w, h;
    double drawnW, drawnH;
};
class Fit : public Replay, public ::testing::WithParamInterface<FitCase> {};

// One scale, the smaller of 400 / w and 600 / h, serves both axes so the path keeps its shape. 800
// by 400 gets min(0.5, 1.5) and is drawn 400 by 200; 400 by 800 gets min(1, 0.75) and is drawn 300
// by 600. A side of 0 sets no limit.
TEST_P(Fit, OneUniformScaleCentredInTheView) {
    const FitCase c = GetParam();
    // The path starts at (10, 20) and not at the origin, so the fit must also take out the offset.
    make({{{{10, 20}, {10 + c.w, 20 + c.h}}}});
    EXPECT_NEAR(replay->horizScale, c.drawnW, 1e-9);
    EXPECT_NEAR(replay->vertScale, c.drawnH, 1e-9);
    eng::Vec2 a = replay->fitted({10, 20}), b = replay->fitted({10 + c.w, 20 + c.h});
    // With the middle at x 205, the widest drawing spans 5 to 405.
    EXPECT_NEAR((a.x + b.x) / 2.0, 205.0, 1e-9);
    EXPECT_NEAR((a.y + b.y) / 2.0, 825.0 / 2.0, 1e-9);
    for (eng::Vec2 p : {a, b}) {
        EXPECT_GE(p.x, 0.0);
        EXPECT_LE(p.x, 416.0);
        EXPECT_GE(p.y, 0.0);
        EXPECT_LE(p.y, 825.0);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Fit,
                         ::testing::Values(FitCase{800, 400, 400, 200},   // wide
                                           FitCase{400, 800, 300, 600},   // tall
                                           FitCase{500, 500, 400, 400},   // square: kept inside the view
                                           FitCase{300, 0, 400, 0},       // flat: no division by zero
                                           FitCase{0, 300, 0, 600},
                                           FitCase{0, 0, 0, 0}));

TEST_F(Replay, StreakGrowsOverATenthOfASecond) {
    make({{{{0, 0}, {400, 0}}}});
    tree.step();
    ASSERT_EQ(replay->trails.size(), 1u);
    player::TrailGlow* g = replay->trails[0].get();
    EXPECT_DOUBLE_EQ(g->length, 0.0);
    EXPECT_EQ(g->particles()->amount, 1);  // a glow sized 0 has one particle
    tree.step();
    // The 400 px path is drawn at scale 1, so after two frames the streak is 400 x 0.0333 / 0.1,
    // about 133 px.
    EXPECT_NEAR(g->length, 400.0 * (2.0 / 60.0) / 0.1, 1e-6);  // two frames in
    frames();
    EXPECT_GE(g->length, 400.0);
    // Growth has to stop at the dash's end: a seventh frame is past 0.1 s, and unchecked it would
    // reach about 467 px, beyond the view.
    EXPECT_LE(g->get_global_position().x + g->length, 416.0 + 1e-9);
}

}  // namespace
