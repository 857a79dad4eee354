// The loading screen: one load step a frame, the dash replay, the continue
// button, adding the level beside itself, and a load that fails.
#include "engine/canvas_layer.hpp"
#include "engine/resource_loader.hpp"
#include "menus/loading_screen.hpp"
#include "menus/menu_fixture.hpp"
#include "menus/screen_overlay.hpp"
#include "player/dash_replay.hpp"

namespace menustest {
namespace {

using menus::LoadingScreen;

// The screen's replay, the player's kind registered by the game's set-up.
player::DashHistoryReplay* replayOf(const LoadingScreen* s) {
    return dynamic_cast<player::DashHistoryReplay*>(s->dashHistory());
}

// A level as the loader sees one: named "level", counting its start-ups.
struct StubLevel : eng::Node2D {
    StubLevel() : eng::Node2D("StubLevel") {}
    std::string get_name() const override { return "level"; }
    // Shared by every stub in the program, so SetUp zeroes it; a test that makes a stub of its own
    // zeroes it again before counting.
    static inline int readies = 0;
    void _ready() override { ++readies; }
};

// Runs the real loading screen on a stub level, a counted number of frames at a time. Load steps
// and dash history are put in place before openLoading(), since the replay starts with the screen.
class LoadingTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        StubLevel::readies = 0;
        eng::SceneRegistry::get().add("stublevel", [] { return std::unique_ptr<eng::Node>(new StubLevel()); });
        // Load steps are kept by scene name outside the fixture, so any left by an earlier test
        // are dropped before this test's screen opens.
        eng::clear_load_steps("stublevel");
    }
    // Opens a loading screen for the stub level (or another scene).
    LoadingScreen* openLoading(const std::string& levelScene = "stublevel") {
        // The scene name is captured by value because the factory outlives this call. It is set on
        // the screen before the tree receives it.
        eng::SceneRegistry::get().add("loading_for_test", [levelScene] {
            auto s = std::make_unique<LoadingScreen>();
            s->levelScene = levelScene;
            return std::unique_ptr<eng::Node>(s.release());
        });
        game->open("loading_for_test");
        auto* s = game->scene<LoadingScreen>();
        EXPECT_NE(s, nullptr);
        return s;
    }
    eng::Node* rootLevel() const {
        // A level queued for deletion can still hang under the root, so it is passed over;
        // otherwise a leftover could be taken for the new level.
        for (const auto& c : game->tree->root()->children())
            if (c->get_name() == "level" && !c->is_queued_for_deletion()) return c.get();
        return nullptr;
    }
    // Resets go between lives, not after the last: historyOf(2, 6) records twelve dashes and one
    // reset. The dash with l = 1 and d = 1 runs from (50, 30) to (90, 230).
    void historyOf(int lives, int dashesEach) {
        auto& g = game->game();
        g.clearDashHistory();
        for (int l = 0; l < lives; ++l) {
            if (l > 0) g.addDashReset();
            for (int d = 0; d < dashesEach; ++d) g.addDashPoint({d * 50.0, l * 30.0}, {d * 50.0 + 40, l * 30.0 + 200});
        }
    }
};

TEST_F(LoadingTest, EmptyHistoryAddsTheLevelTwoFramesAfterItIsReady) {
    LoadingScreen* s = openLoading();
    EXPECT_EQ(s->name(), "loading");
    EXPECT_TRUE(s->loader.has_value());
    game->steps(1);
    ASSERT_NE(s->level, nullptr) << "instanced off the tree in the first frame";
    EXPECT_EQ(rootLevel(), nullptr);
    EXPECT_FALSE(s->continueButton()->visible);
    game->steps(1);
    EXPECT_EQ(rootLevel(), nullptr);
    EXPECT_FALSE(s->continueButton()->visible) << "no replay to wait for";
    game->steps(1);
    ASSERT_NE(rootLevel(), nullptr);
    EXPECT_EQ(StubLevel::readies, 1);
    EXPECT_EQ(rootLevel()->get_parent(), game->tree->root()) << "beside the screen, not under it";
    EXPECT_EQ(game->tree->current_scene(), s) << "the screen stays the current scene";
    EXPECT_FALSE(s->is_processing());
    EXPECT_FALSE(s->canvas()->visible);
}

TEST_F(LoadingTest, OneLoadStepAFrame) {
    int ran = 0;
    for (int i = 0; i < 4; ++i) eng::add_load_step("stublevel", [&ran] { ++ran; return true; });
    LoadingScreen* s = openLoading();
    for (int f = 1; f <= 4; ++f) {
        game->steps(1);
        // Frame 1 runs none of the added steps, so the count after frame f is f - 1: 0 after the
        // first, 3 after the fourth. The fifth frame runs the last step and also instances the
        // level.
        EXPECT_EQ(ran, f - 1) << "frame " << f;
        EXPECT_EQ(s->level, nullptr);
    }
    game->steps(1);
    EXPECT_EQ(ran, 4);
    EXPECT_NE(s->level, nullptr);
    EXPECT_TRUE(s->loadingAnimation()->visible);
    game->steps(1);
    EXPECT_FALSE(s->loadingAnimation()->visible);
    // The steps hold a reference to the local ran, so they must leave the registry before this
    // function returns.
    eng::clear_load_steps("stublevel");
}

TEST_F(LoadingTest, TappingContinueCutsTheReplayShort) {
    historyOf(2, 6);
    // Starting away from 0 dB lets the test tell the replay's raising of the bus from its return
    // to the old volume on the tap.
    menus::setMasterDb(-30.0);
    LoadingScreen* s = openLoading();
    EXPECT_EQ(s->busVolume, -30.0);
    EXPECT_FALSE(replayOf(s)->done()) << "the replay starts with the screen";
    game->steps(3);
    ASSERT_TRUE(s->continueButton()->visible) << "the level is ready while the replay runs";
    EXPECT_EQ(menus::masterDb(), 0.0) << "the replay turns the bus up for its scratches";
    // It pulses.
    double s0 = s->continueButton()->get_scale().x;
    game->steps(10);
    EXPECT_NE(s->continueButton()->get_scale().x, s0);
    // The pulse stays within a fifteenth of full size, about 0.933 to 1.067; the 1e-9 allows for
    // rounding.
    EXPECT_NEAR(s->continueButton()->get_scale().x, 1.0, 1.0 / 15.0 + 1e-9);

    game->tap(s->continueButton());
    EXPECT_EQ(menus::masterDb(), -30.0);
    EXPECT_TRUE(game->game().dashHistory.empty());
    EXPECT_FALSE(s->dashHistory()->visible);
    EXPECT_FALSE(s->continueButton()->visible);
    game->steps(1);
    EXPECT_NE(rootLevel(), nullptr);
    EXPECT_EQ(StubLevel::readies, 1);
}

TEST_F(LoadingTest, WithoutATapTheLevelComesFourAndAHalfSecondsAfterTheReplay) {
    historyOf(1, 3);
    LoadingScreen* s = openLoading();
    int ended = game->stepsUntil([&] { return replayOf(s)->done(); }, 600);
    ASSERT_GT(ended, 0);
    EXPECT_NEAR(ended, 3 * 7, 2) << "7 frames a dash";
    EXPECT_TRUE(s->continueButton()->visible);
    EXPECT_EQ(rootLevel(), nullptr);
    // Counting starts afresh on the step the replay ended, so this is the wait alone, not the time
    // since the screen opened.
    int added = game->stepsUntil([&] { return rootLevel() != nullptr; }, 600);
    EXPECT_NEAR(added, framesFor(4.5), 2);
}

TEST_F(LoadingTest, AReadyLevelIsAddedAfterAHundredSecondsWhateverTheReplayDoes) {
    // At 7 frames a dash, 1000 dashes take 7000 frames, some 117 s at 60 a second. That outlasts
    // the 100 s limit, so it is the limit that adds the level, not the end of the replay.
    historyOf(1, 1000);  // about two minutes of replay
    LoadingScreen* s = openLoading();
    int added = game->stepsUntil([&] { return rootLevel() != nullptr; }, framesFor(130.0));
    ASSERT_GT(added, 0);
    // Not on the step that reaches 100 s, but on the one past it.
    EXPECT_EQ(added, framesFor(100.0) + 1);
    EXPECT_FALSE(replayOf(s)->done());
}

TEST_F(LoadingTest, ALeftoverLevelIsFreedFirst) {
    auto* old = game->tree->root()->make_child<StubLevel>();
    eng::NodeRef<eng::Node> oldRef(old);
    StubLevel::readies = 0;
    openLoading();
    game->steps(1);
    EXPECT_FALSE(oldRef) << "gone before the new one is ready";
    game->steps(2);
    ASSERT_NE(rootLevel(), nullptr);
    EXPECT_EQ(StubLevel::readies, 1);
    int levels = 0;
    // Unlike rootLevel(), this also counts levels queued for deletion, so a leftover merely marked
    // for removal would make it 2.
    for (const auto& c : game->tree->root()->children()) levels += c->get_name() == "level";
    EXPECT_EQ(levels, 1);
}

// A load that fails: the screen covers itself on the step it fails and the
// menu opens on the step the cover ends.
TEST_F(LoadingTest, ALoadThatFailsGoesBackToTheMenuUnderTheCover) {
    // A missing scene fails on frame 1. An added step first runs on frame 2, so its failure shows
    // one frame later.
    struct Case {
        const char* name;
        std::string scene;
        bool failingStep;
        int failsOn;  // the frame whose load step fails
    } cases[] = {{"no such scene", "no_such_level_scene", false, 1}, {"a failing load step", "stublevel", true, 2}};
    for (const Case& c : cases) {
        restart();
        StubLevel::readies = 0;
        eng::clear_load_steps("stublevel");
        if (c.failingStep) eng::add_load_step("stublevel", [] { return false; });
        menus::setMasterDb(-40.0);  // as the last scene's cover left it
        LoadingScreen* s = openLoading(c.scene);
        EXPECT_EQ(s->overlayNode(), nullptr) << c.name;
        eng::NodeRef<LoadingScreen> ref(s);
        EXPECT_EQ(game->stepsUntil([&] { return s->failed; }, 10), c.failsOn) << c.name;
        ASSERT_TRUE(s->failed) << c.name;
        ASSERT_TRUE(menus::screenCovering(s->overlayNode())) << c.name;
        // Stops one step short of the cover's length. Up to there the screen must survive and taps
        // on continue must not disturb the cover; the last step, taken after the loop, frees the
        // screen and opens the menu.
        for (int k = 1; k < kCoverSteps; ++k) {
            game->tap(s->continueButton());
            game->steps(1);
            ASSERT_TRUE(ref) << c.name << " step " << k;
            EXPECT_NEAR(menus::masterDb(), busCovering(-40.0, k), kDbExact) << c.name << " step " << k;
        }
        game->steps(1);
        EXPECT_FALSE(ref) << c.name;
        EXPECT_EQ(game->sceneName(), "mainmenu") << c.name;
        // The cover takes 40 dB off the bus, so from -40 it ends at -80.
        EXPECT_NEAR(menus::masterDb(), -80.0, kDbExact) << c.name;
        EXPECT_EQ(StubLevel::readies, 0) << c.name;
        eng::clear_load_steps("stublevel");
    }
}

// A level that loads is added with no cover of the screen's own over it.
TEST_F(LoadingTest, AnAddedLevelHasNoCoverOfTheScreensOverIt) {
    menus::setMasterDb(-40.0);
    LoadingScreen* s = openLoading();
    game->steps(3);
    ASSERT_NE(rootLevel(), nullptr);
    // The cover is looked for both through the screen's own accessor and as a child named
    // "static", the name overlays go by in these scenes.
    EXPECT_EQ(s->overlayNode(), nullptr);
    EXPECT_EQ(s->get_node("static"), nullptr);
    EXPECT_EQ(menus::masterDb(), -40.0) << "the level's own uncovering brings the sound back";
}

}  // namespace
}  // namespace menustest
