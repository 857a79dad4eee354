// The story from first to last, headless: a new game walked entry by entry
// to each ending, every entry opening the scene its row names; what the
// menu offers after an ending; and a quit in the middle of the story that
// Continue takes up again.
#include "app/story_walk.hpp"
#include "engine/renderer.hpp"
#include "engine/view_scaler.hpp"
#include "menus/main_menu.hpp"
#include "story_fixture.hpp"

namespace storytest {
namespace {

using cling::StoryWalk;

class StoryWalkTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        frame = eng::Renderer::create_headless(eng::ViewScaler::kBaseWidth, eng::ViewScaler::kBaseHeight);
    }
    StoryWalk::Picture picture() {
        return [this] {
            frame->render(*game->tree);
            return frame->read_pixels();
        };
    }
    // Steps the walk until `until` holds or the walk ends; false on a stall.
    template <typename F>
    bool walkUntil(StoryWalk& walk, F&& until) {
        for (long i = 0; i < long(framesFor(60.0 * 60.0)); ++i) {
            if (walk.finished() || until()) return true;
            walk.step();
            game->tree->step();
        }
        return false;
    }
    bool walkToTheEnd(StoryWalk& walk) {
        return walkUntil(walk, [] { return false; }) && walk.finished();
    }
    menus::MainMenu* waitForMenuTitle() {
        auto* m = game->scene<menus::MainMenu>();
        if (!m) return nullptr;
        game->stepsUntil([&] { return m->button("newgame")->takesPresses(); }, framesFor(8.0));
        return m;
    }
    std::unique_ptr<eng::Renderer> frame;
};

class StoryWalkEndingTest : public StoryWalkTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StoryWalkEndingTest, EveryEntryOpensItsSceneInOrderToTheEnding) {
    const bool loyal = GetParam();
    StoryWalk walk(*game->tree, *game->global, loyal, picture());
    walk.start();
    ASSERT_TRUE(walkToTheEnd(walk)) << "the walk stalled at entry "
                                    << (walk.entries().empty() ? -1 : walk.entries().back().entry);
    for (const std::string& f : walk.faults()) ADD_FAILURE() << f;

    const auto& seen = walk.entries();
    const int size = int(tables().scripts.size());
    ASSERT_EQ(int(seen.size()), size) << "the pointer visits every entry";
    state::GameState row;
    row.mode = state::Mode::Story;
    for (int i = 0; i < size; ++i) {
        const cling::WalkedEntry& e = seen[size_t(i)];
        SCOPED_TRACE(StoryWalk::line(e));
        ASSERT_EQ(e.entry, i) << "in order";
        row.scriptPointer = i;
        EXPECT_EQ(e.expected, state::nextLevel(row, tables()));
        if (cling::kEntriesStillMissing.count(i)) {
            EXPECT_FALSE(e.ok()) << "a scene still listed as missing has come: take it off the list";
            continue;
        }
        EXPECT_EQ(e.scene, e.expected);
        EXPECT_TRUE(e.ok());
    }
    // The four entries that name a memory of the blade go there and come back.
    for (auto [entry, vision] : {std::pair{17, "subway"}, {34, "forest"}, {92, "library"}, {104, "office"}})
        EXPECT_EQ(seen[size_t(entry)].sideTrips, std::vector<std::string>{vision}) << entry;

    EXPECT_EQ(walk.ending(), loyal ? "evilend" : "goodend");
    EXPECT_EQ(game->sceneName(), "mainmenu");
    EXPECT_EQ(game->game().scriptPointer, 0);
    EXPECT_EQ(readRecord().scriptPointer, 0) << "the record starts the story again";

    // A finished story is not continued: the menu offers a new game, which
    // starts from the first entry with the story's flags reset.
    menus::MainMenu* m = waitForMenuTitle();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->button("continue")->visible);
    game->tap(m->button("newgame"));
    game->tap(m->button("Yes"));
    ASSERT_GT(game->stepsUntil([&] { return game->sceneName() == "intro"; }, framesFor(4.0)), 0);
    EXPECT_EQ(game->game().scriptPointer, 0);
    EXPECT_FALSE(game->game().firstDeath);
    EXPECT_TRUE(game->game().loyalToBlade);
    EXPECT_EQ(game->global->nextLevel(), "loading");
}

INSTANTIATE_TEST_SUITE_P(BothEndings, StoryWalkEndingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Loyal" : "Disloyal"; });

TEST_F(StoryWalkTest, AOneColourScreenFailsTheEntry) {
    StoryWalk walk(*game->tree, *game->global, false, [] {
        eng::Image black;
        black.w = black.h = 4;
        black.pixels.assign(16, 0xFF000000u);
        return black;
    });
    walk.start();
    ASSERT_TRUE(walkUntil(walk, [&] { return walk.entries().size() >= 2; }));
    const cling::WalkedEntry& first = walk.entries().front();
    EXPECT_FALSE(first.ok());
    EXPECT_GT(walk.failures(), 0);
    EXPECT_NE(StoryWalk::line(first).find("FAILED"), std::string::npos) << StoryWalk::line(first);
}

// A quit in the middle of the story, then a new start of the program:
// Continue opens the entry the player left, with its scene, and the story
// walks on from there to the next quit.
TEST_F(StoryWalkTest, ContinueAfterAQuitResumesTheSameEntry) {
    std::unique_ptr<StoryWalk> walk;
    // A travel map, the hub, the lab, a level, an arena, the cult hub, the
    // nightmare and the ending.
    for (int entry : {11, 12, 13, 15, 23, 25, 26, 111}) {
        SCOPED_TRACE(entry);
        if (!walk) {
            walk = std::make_unique<StoryWalk>(*game->tree, *game->global, false);
            walk->start();
        }
        ASSERT_TRUE(walkUntil(*walk, [&] { return game->game().scriptPointer == entry; }));
        const std::string scene = game->sceneName();
        game->steps(framesFor(1.0));  // long enough for the entry's own save
        ASSERT_EQ(game->game().scriptPointer, entry);

        walk.reset();
        restart();
        cling::add_global_nodes(*game->tree);
        game->open("mainmenu");
        menus::MainMenu* m = waitForMenuTitle();
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(m->button("continue")->visible);
        game->tap(m->button("continue"));
        ASSERT_GT(game->stepsUntil([&] { return game->sceneName() != "mainmenu"; }, framesFor(6.0)), 0);
        EXPECT_EQ(game->game().scriptPointer, entry);
        EXPECT_EQ(game->sceneName(), scene);
        EXPECT_EQ(game->game().mode, state::Mode::Story);
        walk = std::make_unique<StoryWalk>(*game->tree, *game->global, false);
        walk->join();
    }
}

}  // namespace
}  // namespace storytest
