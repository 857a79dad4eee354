// The intro: the "intro" chapter talked line by line, then the first story
// entry's scene.
#include "engine/canvas_layer.hpp"
#include "engine/label.hpp"
#include "engine/timer.hpp"
#include "menu_fixture.hpp"
#include "menus/intro_scene.hpp"
#include "menus/menu_overlay.hpp"

namespace menustest {
namespace {

using menus::IntroScene;

class IntroTest : public MenuTest {
protected:
    // Uses EXPECT because gtest's ASSERT macros need a void function. On failure the null pointer
    // still goes back to the test.
    IntroScene* openIntro() {
        game->open("intro");
        IntroScene* s = game->scene<IntroScene>();
        EXPECT_NE(s, nullptr);
        return s;
    }
};

TEST_F(IntroTest, TalksTheIntroChapterAsVisibleText) {
    IntroScene* s = openIntro();
    const auto& lines = s->dialogue()->lines();
    // Fatal on purpose: the next line reads lines[0], which an empty list does not have.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Cold stone under my hands. Water somewhere, dripping.");
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find('@'), std::string::npos) << l;
        EXPECT_EQ(l.find('#'), std::string::npos) << l;
        EXPECT_EQ(l.find('_'), std::string::npos) << l;
        EXPECT_EQ(l.find('+'), std::string::npos) << l;
    }
    EXPECT_FALSE(s->dialogue()->talking());
    // The start timer sets it talking, and the first line types out.
    game->stepsUntil([&] { return s->dialogue()->talking(); }, framesFor(3.0));
    EXPECT_EQ(s->dialogue()->lineIndex(), 0);
    EXPECT_FALSE(s->dialogue()->lineWhole());
    game->steps(framesFor(0.3));
    // The first line has 53 characters, so 6 to 52 of them may show after 0.3 s. The wide range
    // proves that typing is under way without fixing its speed.
    int shown = s->dialogue()->textLabel()->get_visible_characters();
    EXPECT_GT(shown, 5);
    EXPECT_LT(shown, int(lines[0].size()));
}

TEST_F(IntroTest, TapsFinishALineThenMoveOn) {
    IntroScene* s = openIntro();
    game->stepsUntil([&] { return s->dialogue()->talking(); }, framesFor(3.0));
    // Two steps leave the line partly typed. On a whole line the first tap would already move on
    // to index 1.
    game->steps(2);
    game->tap({200, 400});
    EXPECT_TRUE(s->dialogue()->lineWhole()) << "the first tap shows the whole line";
    EXPECT_EQ(s->dialogue()->lineIndex(), 0);
    game->tap({200, 400});
    EXPECT_EQ(s->dialogue()->lineIndex(), 1);
}

TEST_F(IntroTest, WholeLinesMoveOnByThemselves) {
    IntroScene* s = openIntro();
    int n = game->stepsUntil([&] { return s->dialogue()->finished(); }, framesFor(60.0));
    // Above 12 s for six lines means more than 2 s a line on average, the wait for the start timer
    // included.
    ASSERT_GT(n, 0);
    // 6 lines typed and held: well under a minute, and not instantly.
    EXPECT_GT(n, framesFor(12.0));
}

TEST_F(IntroTest, TheEndCoversTheScreenThenOpensTheFirstStoryEntrysScene) {
    game->game().mode = state::Mode::Story;
    game->game().scriptPointer = 0;
    IntroScene* s = openIntro();
    EXPECT_EQ(game->global->getLevel(), s) << "the intro stands where a level would";
    EXPECT_NE(s->get_node("static"), nullptr);
    game->stepsUntil([&] { return s->dialogue()->talking(); }, framesFor(3.0));
    int taps = 0;
    // A line takes up to two taps, one to complete it and one to move on, so six lines need about
    // 12. The cap of 50 ends the loop if the talk hangs, and the assert after it reports that.
    while (!s->dialogue()->finished() && taps < 50) {
        game->steps(1);
        game->tap({200, 400});
        ++taps;
    }
    ASSERT_TRUE(s->dialogue()->finished());
    EXPECT_FALSE(s->endTimer()->is_stopped()) << "doneSpeaking starts the end timer";

    // The end timer, to the step; then the cover, to the step; then the change.
    int waited = game->stepsUntil([&] { return s->leaving(); }, framesFor(5.0));
    EXPECT_EQ(waited, framesFor(IntroScene::END_DELAY));
    EXPECT_TRUE(s->menuOverlay()->dotsShowing);
    // Read on the step that starts the cover, so that busCovering counts its k steps from the same
    // point as the scene.
    double from = menus::masterDb();
    // The scene change removes the intro, after which s must not be touched. The reference turns
    // false instead and can still be asked.
    eng::NodeRef<IntroScene> ref(s);
    // Stops one step short of the full cover, so that the single step after the loop has to be the
    // one that changes the scene.
    for (int k = 1; k < kCoverSteps; ++k) {
        if (k == 60) {
            // A late end of talk or a tap in the cover starts nothing again.
            s->doneSpeaking();
            game->tap({200, 400});
            s->endTimer_timeout();
        }
        game->steps(1);
        ASSERT_EQ(game->sceneName(), "intro") << "step " << k;
        EXPECT_NEAR(menus::masterDb(), busCovering(from, k), kDbExact) << "step " << k;
    }
    EXPECT_TRUE(s->endTimer()->is_stopped());
    game->steps(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(game->sceneName(), "loading");
    EXPECT_NEAR(menus::masterDb(), busCovering(from, kCoverSteps), kDbExact);
}

TEST_F(IntroTest, AChapterThatIsMissingEndsTheTalkAtOnce) {
    IntroScene* s = openIntro();
    s->dialogue()->loadChapter("no such chapter");
    EXPECT_TRUE(s->dialogue()->lines().empty());
    // With no lines there is nothing to tap through, so talk() itself has to finish and start the
    // end timer, or the intro would never leave.
    s->dialogue()->talk();
    EXPECT_TRUE(s->dialogue()->finished());
    EXPECT_FALSE(s->endTimer()->is_stopped());
}

TEST_F(IntroTest, AWiderViewCentresTheFigureAndTheTalk) {
    IntroScene* s = openIntro();
    s->layoutFor(600.0, 825.0);
    auto* back = s->get_node_as<eng::CanvasLayer>("back");
    ASSERT_NE(back, nullptr);
    // Half of the extra width: (600 - 416) / 2 = 92.
    EXPECT_EQ(back->offset, (eng::Vec2{92.0, 0.0}));
    EXPECT_EQ(s->dialogue()->offset, (eng::Vec2{92.0, 0.0}));
    // The wall still covers the whole view.
    auto* wall = back->get_node_as<eng::Node2D>("wall");
    EXPECT_LE(back->offset.x + wall->get_position().x, 0.0);
    // The wall is 416 wide at scale 1. Moved along with the layer by 92, it must start at -92 or
    // further left and be scaled to at least 600 / 416, about 1.44, to reach both edges.
    EXPECT_GE(back->offset.x + wall->get_position().x + 416.0 * wall->get_scale().x, 600.0);
    // Going back to the base size must give exact zeros and ones, so layoutFor may not add to the
    // values of an earlier call.
    s->layoutFor(416.0, 825.0);
    EXPECT_EQ(back->offset, (eng::Vec2{0.0, 0.0}));
    EXPECT_EQ(wall->get_scale(), (eng::Vec2{1.0, 1.0}));
}

}  // namespace
}  // namespace menustest
