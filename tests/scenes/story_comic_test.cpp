// The comic pages: the first-death comic's skip marks and its return to the
// entry where the player died; an ending's credits, its last tap and the
// story pointer back at the start.
#include "engine/animation_player.hpp"
#include "game/overlay_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "story/comic.hpp"
#include "story_fixture.hpp"

namespace storytest {
namespace {

using story::Comic;

class ComicTest : public StoryTest {
protected:
    Comic* openComic() {
        game->open("comic");
        Comic* c = game->scene<Comic>();
        EXPECT_NE(c, nullptr);
        return c;
    }
    eng::AnimationPlayer* pages(Comic* c) { return c->get_node_as<eng::AnimationPlayer>("anim"); }
    // Steps until the comic shows its continue button (the intro is over).
    void waitForButton(Comic* c) {
        auto* b = c->get_node_as<eng::Node2D>("screen/continue");
        ASSERT_GT(game->stepsUntil([&] { return b->visible; }, framesFor(3.0)), 0);
    }
    // Steps until page `p` plays.
    void waitForPage(Comic* c, int p) {
        ASSERT_GT(game->stepsUntil([&] { return c->page() == p && pages(c)->current_animation() == c->pageName(p); },
                                   framesFor(3.0)), 0);
    }
    void tapContinue(Comic* c) {
        game->tap(c->get_node_as<eng::Node2D>("screen/continue")->get_position());
    }
};

TEST_F(ComicTest, TheFirstDeathComicSkipsToItsMarksAndReturnsToTheSameEntry) {
    at(3);
    game->game().firstDeath = true;
    Comic* c = openComic();
    ASSERT_EQ(c->chapter(), "firstdeath");
    waitForButton(c);
    eng::AnimationPlayer* a = pages(c);
    a->seek(0.5, true);
    tapContinue(c);
    EXPECT_DOUBLE_EQ(a->get_current_animation_position(), 1.5);
    tapContinue(c);
    EXPECT_DOUBLE_EQ(a->get_current_animation_position(), 7.9);
    tapContinue(c);
    EXPECT_EQ(a->current_animation(), "fadeOut") << "past the last mark: the page turns";
    game->steps(5);
    tapContinue(c);  // during the fade-out: it runs on, no page is skipped
    EXPECT_EQ(a->current_animation(), "fadeOut");
    waitForPage(c, 2);

    // Pages 2 and 3: past every mark; page 4 has none, and one tap at its end leaves.
    for (int p = 2; p <= 3; ++p) {
        for (size_t i = 0; i <= story::comicSkipPoints("firstdeath", p).size(); ++i) tapContinue(c);
        waitForPage(c, p + 1);
    }
    eng::NodeRef<Comic> ref(c);
    game->stepsUntil([&] { return !a->is_playing(); }, framesFor(10.0));
    tapContinue(c);
    auto* overlay = game::api<game::OverlayApi>(c->get_node("static"));
    EXPECT_TRUE(overlay->dotsShowing());
    EXPECT_FALSE(c->get_node_as<eng::Node2D>("screen/continue")->visible);
    EXPECT_FALSE(c->sawCredits()) << "no credits after a first death";
    game->stepsUntil([&] { return !ref; }, kCoverSteps + 2);
    ASSERT_FALSE(ref);
    EXPECT_TRUE(game->game().firstDeathFinished);
    EXPECT_EQ(game->game().scriptPointer, 3) << "back to the entry where he died";
    EXPECT_EQ(game->sceneName(), state::nextLevel(game->game(), tables()));
}

TEST_F(ComicTest, AnEndingShowsTheCreditsThenLeavesWithThePointerAtTheStart) {
    const int last = int(tables().scripts.size()) - 1;
    at(last);
    game->game().firstDeath = true;
    game->game().firstDeathFinished = true;
    for (bool loyal : {false, true}) {
        SCOPED_TRACE(loyal ? "evilend" : "goodend");
        at(last);
        game->game().loyalToBlade = loyal;
        Comic* c = openComic();
        ASSERT_EQ(c->chapter(), loyal ? "evilend" : "goodend");
        waitForButton(c);
        for (int p = 1; p <= 3; ++p) {
            for (size_t i = 0; i <= story::comicSkipPoints(c->chapter(), p).size(); ++i) tapContinue(c);
            waitForPage(c, p + 1);
        }
        EXPECT_EQ(c->page(), 4);
        eng::NodeRef<Comic> ref(c);
        auto* credits = c->get_node_as<eng::Node2D>("screen/credits");
        tapContinue(c);  // the last page's end: the credits
        ASSERT_TRUE(c->sawCredits());
        auto* overlay = game::api<game::OverlayApi>(c->get_node("static"));
        EXPECT_FALSE(overlay->dotsShowing()) << "the tap that brings the credits does not leave";
        game->steps(30);
        EXPECT_NEAR(credits->modulate.a, 0.5, 1e-5) << "the credits fade in over a second";
        game->steps(40);
        EXPECT_FLOAT_EQ(credits->modulate.a, 1.0f);
        tapContinue(c);
        EXPECT_TRUE(overlay->dotsShowing()) << "the last tap covers the screen";
        game->stepsUntil([&] { return !ref; }, kCoverSteps + 2);
        ASSERT_FALSE(ref);
        EXPECT_EQ(game->sceneName(), "mainmenu");
        EXPECT_EQ(game->game().scriptPointer, 0);
        EXPECT_EQ(readRecord().scriptPointer, 0) << "the record holds the start";
    }
}

}  // namespace
}  // namespace storytest

#include "level/level.hpp"

namespace storytest {
namespace {

// A story level of the entry, opened and run a little, whose player is then caught.
class ComicDeathTest : public ComicTest {
protected:
    lvl::Level* level() const {
        for (const auto& c : game->tree->root()->children())
            if (auto* l = dynamic_cast<lvl::Level*>(c.get()); l && !l->is_queued_for_deletion()) return l;
        return nullptr;
    }
    eng::NodeRef<lvl::Level> caughtIn(int entry) {
        at(entry);
        game->game().forcedLevelSeed = 9;
        game->open(state::nextLevel(game->game(), tables()));
        EXPECT_GT(game->stepsUntil([&] { return level() != nullptr; }, framesFor(10.0)), 0);
        return caughtAgain();
    }
    eng::NodeRef<lvl::Level> caughtAgain() {
        game->steps(framesFor(3.0));
        eng::NodeRef<lvl::Level> died(level());
        if (lvl::Level* l = died.get()) l->playerCaught();
        return died;
    }
};

// The first death of a story run in a generated level: the comic, with the
// level gone, then back to the same entry, where a second death resets in place.
TEST_F(ComicDeathTest, TheFirstDeathInALevelOpensTheComicAndComesBack) {
    eng::NodeRef<lvl::Level> died = caughtIn(0);
    ASSERT_TRUE(died);
    ASSERT_GT(game->stepsUntil([&] { return game->sceneName() == "comic"; }, framesFor(7.0)), 0);
    EXPECT_TRUE(game->game().firstDeath);
    EXPECT_FALSE(died) << "the level left with its scene";
    EXPECT_EQ(level(), nullptr);
    Comic* c = game->scene<Comic>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(game::services().getLevel(), c) << "the comic is the scene root the others reach";
    EXPECT_EQ(c->chapter(), "firstdeath");

    // Straight to the end of its last page, then out.
    eng::NodeRef<Comic> ref(c);
    game->stepsUntil([&] { return c->get_node_as<eng::Node2D>("screen/continue")->visible; }, framesFor(3.0));
    for (int guard = 0; guard < 40 && c->page() < 4; ++guard) {
        tapContinue(c);
        game->steps(framesFor(0.7));
    }
    game->stepsUntil([&] { return !pages(c)->is_playing(); }, framesFor(10.0));
    tapContinue(c);
    game->stepsUntil([&] { return !ref; }, kCoverSteps + 2);
    EXPECT_EQ(game->game().scriptPointer, 0);
    EXPECT_TRUE(game->game().firstDeathFinished);
    ASSERT_GT(game->stepsUntil([&] { return level() != nullptr; }, framesFor(10.0)), 0);
    EXPECT_TRUE(readRecord().firstDeathFinished) << "the level's start wrote it";

    // Once only: the next death resets the level where it stands.
    eng::NodeRef<lvl::Level> again = caughtAgain();
    ASSERT_TRUE(again);
    for (int i = 0; i < framesFor(7.0); ++i) {
        game->steps(1);
        ASSERT_NE(game->sceneName(), "comic") << "the comic came twice";
    }
    EXPECT_TRUE(again) << "a second death keeps the level";
    EXPECT_EQ(game->game().scriptPointer, 0);
}

// A death in a level that reloads itself whole is no first death: the level
// comes back, and the comic waits for a death elsewhere.
TEST_F(ComicDeathTest, AHardReloadDeathIsNotTheFirstDeath) {
    const int turrets = 97;
    eng::NodeRef<lvl::Level> died = caughtIn(turrets);
    ASSERT_TRUE(died);
    for (int i = 0; i < framesFor(7.0); ++i) {
        game->steps(1);
        ASSERT_NE(game->sceneName(), "comic");
    }
    EXPECT_FALSE(game->game().firstDeath);
    EXPECT_FALSE(died) << "the level was built anew";
    EXPECT_NE(level(), nullptr);
    EXPECT_EQ(game->game().scriptPointer, turrets);
}

}  // namespace
}  // namespace storytest
