// The whole road, headless: a new game through the intro and the loading
// screen into the first generated level, the level ended by the debug skip,
// and on to the next level; an arcade win through the score screen.
#include "engine/input.hpp"
#include "level/level.hpp"
#include "level/level_scene.hpp"
#include "menus/intro_scene.hpp"
#include "menus/loading_screen.hpp"
#include "menus/main_menu.hpp"
#include "menus/menu_fixture.hpp"
#include "menus/score_screen.hpp"

namespace menustest {
namespace {

// Plays through whole runs of the game by tapping menus and stepping frames, with levels started
// by the game itself. Each test opens the main menu, waits for scene changes by name, finds the
// new level under the tree's root and ends it with the debug skip. Progress is checked both in the
// live game state and in the record read back from disk. The level scenes must be registered
// before a test runs, since the loading screen has to bring one up.
class RoadTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        lvl::registerLevelScenes();
    }
    void TearDown() override {
        eng::Input::get().reset_state();
        MenuTest::TearDown();
    }
    lvl::Level* rootLevel() const {
        // A level queued for deletion is passed over, so a wait begun while the old one is going
        // away can't return it in place of its successor.
        for (const auto& c : game->tree->root()->children())
            if (auto* l = dynamic_cast<lvl::Level*>(c.get()); l && !l->is_queued_for_deletion()) return l;
        return nullptr;
    }
    // Waits for a level to be added beside the loading screen and to start.
    lvl::Level* waitForLevel() {
        int n = game->stepsUntil([&] { return rootLevel() != nullptr; }, framesFor(10.0));
        EXPECT_GT(n, 0) << "no level was added";
        lvl::Level* l = rootLevel();
        EXPECT_TRUE(l && l->is_ready());
        return l;
    }
    // Holds the debug skip for a frame, as a developer's key would.
    void debugSkip() {
        // The debug flag and the action are up together for exactly one frame; both drop at once,
        // so the skip doesn't carry over into the next level.
        game->game().debug = true;
        eng::Input::get().inject_action("Skip", true);
        game->steps(1);
        eng::Input::get().inject_action("Skip", false);
        game->game().debug = false;
    }
};

TEST_F(RoadTest, NewGameToTheSecondLevel) {
    game->open("mainmenu");
    auto* menu = game->scene<menus::MainMenu>();
    ASSERT_NE(menu, nullptr);
    game->stepsUntil([&] { return menu->button("newgame")->takesPresses(); }, framesFor(8.0));
    game->tap(menu->button("newgame"));

    ASSERT_GT(game->stepsUntil([&] { return game->sceneName() == "intro"; }, framesFor(3.0)), 0);
    auto* intro = game->scene<menus::IntroScene>();
    // The scene name is tested before each pass uses intro, because that pointer is good only
    // while the intro is the current scene. A tap falls on every twentieth frame, and only if a
    // line is being spoken.
    for (int i = 0; i < framesFor(40.0) && game->sceneName() == "intro"; ++i) {
        if (i % 20 == 0 && intro->dialogue()->talking()) game->tap({208, 400});
        game->tree->step();
    }
    ASSERT_EQ(game->sceneName(), "loading");

    lvl::Level* first = waitForLevel();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->procgen());
    ASSERT_TRUE(recordExists()) << "a level start writes the record";
    state::GameState disk = readRecord();
    EXPECT_EQ(disk.scriptPointer, 0);
    EXPECT_EQ(disk.currentLevel.value_or(0), 0);
    ASSERT_TRUE(disk.gameSeed.has_value()) << "the first generated level drew the story's seed";
    // Copied out because disk is overwritten by the second level's record, which must still hold
    // this value.
    int64_t seed = *disk.gameSeed;
    EXPECT_FALSE(disk.seenAreas.empty());

    // Let the opening fade end, then skip to the end.
    game->steps(framesFor(2.5));
    // The reference turns false when the level is freed, which the plain pointer can't show; first
    // must not be used after that.
    eng::NodeRef<eng::Node> firstRef(first);
    debugSkip();
    int left = game->stepsUntil([&] { return !firstRef; }, framesFor(6.0));
    ASSERT_GT(left, 0) << "the level never ended";
    EXPECT_EQ(game->game().scriptPointer, 1);
    EXPECT_EQ(game->game().currentLevel, 1);

    lvl::Level* second = waitForLevel();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(game->sceneName(), "loading");
    disk = readRecord();
    EXPECT_EQ(disk.scriptPointer, 1) << "the second level's start wrote the record again";
    EXPECT_EQ(disk.currentLevel, 1);
    EXPECT_EQ(disk.gameSeed, seed) << "one story, one seed";
}

TEST_F(RoadTest, AnArcadeWinGoesThroughTheScoreScreenToANewLevel) {
    state::GameState g;
    // The record has to be on disk before the menu opens, so that the arcade is entered with story
    // progress and area 0 already seen.
    g.scriptPointer = 5;
    g.seenAreas = {0};
    writeRecord(g);
    game->open("mainmenu");
    auto* menu = game->scene<menus::MainMenu>();
    game->stepsUntil([&] { return menu->button("arcade")->takesPresses(); }, framesFor(8.0));
    game->tap(menu->button("arcade"));
    game->tap(menu->button("Area1"));
    ASSERT_GT(game->stepsUntil([&] { return game->sceneName() == "loading"; }, framesFor(3.0)), 0);

    lvl::Level* l = waitForLevel();
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(game->game().currentSeed.has_value());
    // Kept by value, since winning clears the optional in the game state and the next level draws
    // another.
    int64_t firstSeed = *game->game().currentSeed;
    game->steps(framesFor(2.5));
    debugSkip();
    ASSERT_GT(game->stepsUntil([&] { return game->sceneName() == "score"; }, framesFor(6.0)), 0);
    auto* score = game->scene<menus::ScoreScreen>();
    ASSERT_NE(score, nullptr);
    EXPECT_FALSE(game->game().currentSeed.has_value());
    EXPECT_FALSE(readRecord().currentSeed.has_value());
    EXPECT_EQ(score->targets.sanity, 100) << "the player's sanity at the end";

    // The continue button is tapped only after the total is shown, or after 30 seconds' worth of
    // frames at most.
    game->stepsUntil([&] { return score->totalShown; }, framesFor(30.0));
    game->tap(score->continueButton());
    ASSERT_GT(game->stepsUntil([&] { return game->sceneName() == "loading"; }, framesFor(4.0)), 0);
    ASSERT_NE(waitForLevel(), nullptr);
    ASSERT_TRUE(game->game().currentSeed.has_value());
    EXPECT_NE(*game->game().currentSeed, firstSeed) << "a new arcade level";
    // The theme picked with the Area1 button is still in force for the second level.
    EXPECT_EQ(game->game().theme, 0);
}

}  // namespace
}  // namespace menustest
