// The arcade score screen: the three scores, the count-up, the high score
// and the way on.
#include "engine/animation_player.hpp"
#include "engine/label.hpp"
#include "engine/view_scaler.hpp"
#include "menu_fixture.hpp"
#include "menus/menu_overlay.hpp"
#include "menus/score_screen.hpp"

namespace menustest {
namespace {

using menus::ScoreScreen;

TEST(Scores, FromTheLevelsFigures) {
    struct Case {
        double time, combos, sanity;
        int64_t t, c, s;
    } cases[] = {
        {120.7, 5, 64.9, 179, 350, 64},  // the worked example: total 593
        {301.0, 2, 50.0, 0, 140, 50},    // over 300 s: no time score
        {300.0, 0, 0.0, 0, 0, 0},
        {0.0, 0, 100.0, 300, 0, 100},
        {299.99, 1.9, 99.99, 0, 70, 99},  // cut toward zero, not rounded
        {-5.0, -1, -3.0, 305, 0, 0},      // nonsense in: nothing negative out
    };
    for (const Case& c : cases) {
        menus::LevelScores s = menus::scoresFor(c.time, c.combos, c.sanity);
        EXPECT_EQ(s.time, c.t) << c.time;
        EXPECT_EQ(s.combo, c.c) << c.combos;
        EXPECT_EQ(s.sanity, c.s) << c.sanity;
    }
    // 179 + 350 + 64, the sum that the screen tests below use as their target.
    EXPECT_EQ(menus::scoresFor(120.7, 5, 64.9).total(), 593);
}

// The loop ends only once the value reaches 179, and every value on the way is kept, so a step
// that overshoots or repeats shows up in the list. Going from 0 takes one step of 100, seven of 10
// and nine of 1, which is 17 in all.
TEST(Scores, CountStepsTo179) {
    std::vector<int64_t> seen;
    for (int64_t v = 0; v < 179;) seen.push_back(v = menus::countStep(v, 179));
    std::vector<int64_t> want = {100, 110, 120, 130, 140, 150, 160, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179};
    EXPECT_EQ(seen, want);
    // At the target the step stays put, so calling it once more does no harm.
    EXPECT_EQ(menus::countStep(179, 179), 179);
}

class ScoreTest : public MenuTest {
protected:
    // Puts a finished arcade level into the game state and opens the screen on it. The figures
    // must be set before the scene opens, because the tests read the targets and the high score
    // straight after, without a step between. The null check is an EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    ScoreScreen* openScore(double time, int combos, double sanity) {
        auto& g = game->game();
        g.mode = state::Mode::Arcade;
        g.levelTime = time;
        g.comboCount = combos;
        g.endingSanity = sanity;
        game->open("score");
        auto* s = game->scene<ScoreScreen>();
        EXPECT_NE(s, nullptr);
        return s;
    }
    std::string text(ScoreScreen* s, const char* label) { return s->label(label)->get_text(); }
};

TEST_F(ScoreTest, CountsUpTimeThenCombosThenSanityInSteps) {
    ScoreScreen* s = openScore(120.7, 5, 64.9);
    EXPECT_EQ(s->targets.total(), 593);
    EXPECT_FALSE(s->counting) << "the count waits for the fade-in";
    for (const char* p : menus::kScoreHiddenParts) EXPECT_FALSE(s->overlay()->partVisible(p)) << p;
    EXPECT_TRUE(s->overlay()->dotsHiding);

    int started = game->stepsUntil([&] { return s->counting; }, framesFor(3.0));
    // The fade-in is the 2 s uncovering, 120 steps of 1/60 s. The limit of 180 steps leaves room
    // for a late start to show as a wrong number; only a longer wait gives -1.
    EXPECT_EQ(started, kCoverSteps);

    // Record each label's values as they change.
    std::vector<std::string> time{text(s, "time")}, combo{text(s, "combo")}, sanity{text(s, "sanity")},
        total{text(s, "score")};
    // Adds a text only when it differs from the last one, so each list holds the distinct values
    // in order, however many steps a value stayed up.
    auto note = [](std::vector<std::string>& v, const std::string& t) {
        if (v.empty() || v.back() != t) v.push_back(t);
    };
    int lastBeep = 0;
    std::vector<int> beepFrames;
    // With 44 count steps set 7 frames apart, the last falls at frame 43 * 7 = 301, well inside
    // the limit of 600.
    for (int f = 0; f < framesFor(10.0) && !s->totalShown; ++f) {
        game->steps(1);
        note(time, text(s, "time"));
        note(combo, text(s, "combo"));
        note(sanity, text(s, "sanity"));
        note(total, text(s, "score"));
        // One label at a time: time, then combos, then sanity.
        if (text(s, "combo") != "0") {
            EXPECT_EQ(text(s, "time"), "179");
        }
        if (text(s, "sanity") != "0") {
            EXPECT_EQ(text(s, "combo"), "350");
        }
        if (s->beeps != lastBeep) {
            beepFrames.push_back(f);
            lastBeep = s->beeps;
        }
    }
    ASSERT_TRUE(s->totalShown);
    // One beep for each count step: 17 to reach 179, 17 to reach 350 and 10 to reach 64.
    EXPECT_EQ(s->beeps, 17 + 17 + 10);
    ASSERT_FALSE(beepFrames.empty());
    EXPECT_EQ(beepFrames.front(), 0) << "the first step on the step after the fade-in";
    EXPECT_EQ(time.front(), "0");
    EXPECT_EQ(time.back(), "179");
    // The "0" shown before the count, plus the 17 steps.
    EXPECT_EQ(time.size(), 18u);
    // From 340 the count goes on by ones although exactly 10 is left: a step of 10 is taken only
    // while more than 10 remains. Hence ten single steps at the end here, against nine for 179.
    EXPECT_EQ(combo, (std::vector<std::string>{"0", "100", "200", "300", "310", "320", "330", "340", "341", "342", "343",
                                               "344", "345", "346", "347", "348", "349", "350"}));
    EXPECT_EQ(sanity, (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60", "61", "62", "63", "64"}));
    EXPECT_EQ(total.back(), "593");
    for (size_t i = 1; i < beepFrames.size(); ++i) {
        int gap = beepFrames[i] - beepFrames[i - 1];
        // Six steps of 1/60 s only reach 0.1 s, so the seventh is the first to pass it. The same
        // gap holds where the count moves from one label to the next.
        EXPECT_EQ(gap, 7) << "a step once more than 0.1 s has passed";
    }
    EXPECT_EQ(s->animations()->current_animation(), "total");
    // "total" plays once.
    game->steps(framesFor(3.0));
    EXPECT_EQ(s->animations()->current_animation(), "");
    EXPECT_EQ(s->beeps, 44);
}

// 400 s is past the 300 s limit, so the time target is 0, and one combo gives 70. The combo label
// already shows "10" two steps after the count starts, so a row with nothing to count does not use
// up a 0.1 s wait.
TEST_F(ScoreTest, ALongLevelKeepsTheTimeLabelAtZero) {
    ScoreScreen* s = openScore(400.0, 1, 0.0);
    game->stepsUntil([&] { return s->counting; }, framesFor(3.0));
    game->steps(2);
    EXPECT_EQ(text(s, "time"), "0");
    EXPECT_EQ(text(s, "combo"), "10");
    game->stepsUntil([&] { return s->totalShown; }, framesFor(10.0));
    EXPECT_EQ(text(s, "time"), "0");
    EXPECT_EQ(text(s, "combo"), "70");
    EXPECT_EQ(text(s, "score"), "70");
}

TEST_F(ScoreTest, TheFadeInLeavesTheRowsClearAndTheWayOutShowsTheEmbers) {
    ScoreScreen* s = openScore(120.7, 5, 64.9);
    game->steps(1);
    ASSERT_TRUE(s->overlay()->dotsHiding);
    EXPECT_GT(s->overlay()->dotsAlpha(), 0.5);
    EXPECT_FALSE(s->overlay()->embersShown()) << "no marks across the table while it fades in";
    game->stepsUntil([&] { return s->counting; }, framesFor(3.0));
    s->onContinue();
    game->steps(1);
    EXPECT_TRUE(s->overlay()->embersShown());
}

// The game tree is already up when the record is written, and the test never puts 9 or the seen
// areas into its memory. Finding them on disk afterwards shows that the screen changes the stored
// record rather than writing out the state in memory. The file is read back without a step, so the
// save happens as the scene opens.
TEST_F(ScoreTest, ANewHighScoreIsGreenAndSavedWithoutTheArcadeSeed) {
    state::GameState g;
    g.highScore = 500;
    g.scriptPointer = 9;
    g.currentSeed = 4242;
    g.seenAreas = {0, 2};
    writeRecord(g);
    game->game().currentSeed = 4242;
    ScoreScreen* s = openScore(120.7, 5, 64.9);
    EXPECT_TRUE(s->newHighScore);
    EXPECT_EQ(s->label("score")->get_color(), (eng::Color{0.0f, 1.0f, 0.58f, 1}));
    EXPECT_EQ(text(s, "highScore"), "593");
    state::GameState disk = readRecord();
    EXPECT_EQ(disk.highScore, 593);
    EXPECT_FALSE(disk.currentSeed.has_value());
    EXPECT_EQ(disk.scriptPointer, 9) << "the rest of the record is kept";
    EXPECT_EQ(disk.seenAreas, (std::vector<int>{0, 2}));
    // The seed's key stays in the file with an explicit null; reading the record back would not
    // tell that from a key left out.
    EXPECT_EQ(recordText().find("\"currentSeed\":null") != std::string::npos, true);
}

// 593 against a stored 593: the comparison has to include equality.
TEST_F(ScoreTest, ATotalEqualToTheHighScoreCountsAsNew) {
    state::GameState g;
    g.highScore = 593;
    writeRecord(g);
    ScoreScreen* s = openScore(120.7, 5, 64.9);
    EXPECT_TRUE(s->newHighScore);
    EXPECT_EQ(s->label("score")->get_color(), (eng::Color{0.0f, 1.0f, 0.58f, 1}));
    EXPECT_EQ(game->game().highScore, 593);
    EXPECT_EQ(readRecord().highScore, 593);
}

TEST_F(ScoreTest, ALowerTotalIsRedAndLeavesTheHighScore) {
    state::GameState g;
    g.highScore = 2000;
    writeRecord(g);
    // A high score in memory that was never saved does not count.
    game->game().highScore = 100;
    // 593 would beat the 100 in memory but not the 2000 on disk, so a red total shows which of the
    // two was compared.
    ScoreScreen* s = openScore(120.7, 5, 64.9);
    EXPECT_FALSE(s->newHighScore);
    EXPECT_EQ(s->label("score")->get_color(), (eng::Color{1.0f, 0.0f, 0.0f, 1}));
    EXPECT_EQ(text(s, "highScore"), "2000");
    EXPECT_EQ(readRecord().highScore, 2000);
}

TEST_F(ScoreTest, ContinueFadesToTheDotsThenOpensTheLoadingScreen) {
    ScoreScreen* s = openScore(120.7, 5, 64.9);
    // Pressed at once, while the screen is still fading in: it works from the start.
    game->steps(5);
    // The fade-in moves the bus too, so it is set to 0 dB here to give the fade-out a known start.
    // At 20 dB a second for 2 s it must end at -40.
    menus::setMasterDb(0.0);
    game->tap(s->continueButton());
    EXPECT_TRUE(s->overlay()->dotsShowing);
    EXPECT_TRUE(s->highlight()->visible);
    EXPECT_FALSE(s->continueButton()->picture);
    // A second press while the dots are showing is ignored.
    game->tap(s->continueButton());
    // The 120 steps run from the first press, not from the end of the fade-in. The condition asks
    // the tree for the scene's name, and s is not used after this, as the score scene is then no
    // longer the current one.
    int n = game->stepsUntil([&] { return game->sceneName() != "score"; }, framesFor(4.0));
    EXPECT_EQ(n, kCoverSteps);
    EXPECT_EQ(game->sceneName(), "loading");
    EXPECT_NEAR(menus::masterDb(), -40.0, kDbExact) << "the fade-out muted the sound";
    EXPECT_EQ(game->game().mode, state::Mode::Arcade);
    EXPECT_FALSE(game->game().currentSeed.has_value());
}

// Here the dots are started directly, with no press before them, so the screen is not yet leaving.
// It is the showing dots alone that must block the tap.
TEST_F(ScoreTest, APressWhileTheDotsShowIsIgnored) {
    ScoreScreen* s = openScore(10.0, 0, 10.0);
    s->overlay()->showDots(false);
    game->tap(s->continueButton());
    EXPECT_FALSE(s->leaving);
    EXPECT_FALSE(s->highlight()->visible);
}

}  // namespace
}  // namespace menustest

namespace menustest {
namespace {

// In a view wider or taller than the base one the scores stand in its
// middle on a wall that fills it, as the main menu's do; a view that
// changes while the screen shows is followed.
TEST_F(ScoreTest, TheScoresStandInTheMiddleOfAnyView) {
    struct Size {
        int w, h;
    };
    // The base size comes first, then three windows that are wider in proportion: 0.80, 1.71 and
    // 0.69 against 0.50. The scene is opened afresh for each one.
    for (Size window : {Size{416, 825}, Size{800, 1000}, Size{1200, 700}, Size{416, 600}}) {
        eng::view_scaler().set_window_size(window.w, window.h);
        ScoreScreen* s = openScore(120.7, 5, 64.9);
        ASSERT_NE(s, nullptr);
        game->steps(1);
        const eng::Vec2 view = eng::view_scaler().view_size_f();
        SCOPED_TRACE(std::to_string(window.w) + "x" + std::to_string(window.h));
        const eng::Rect2 button = s->continueButton()->viewRect();
        EXPECT_NEAR(button.center().x, view.x / 2.0, 1.0);
        // In the base view the button's centre lies at y 700, which is 287.5 below the middle at
        // 412.5. That distance from the middle must hold at any view height.
        EXPECT_NEAR(button.center().y - view.y / 2.0, 700.0 - 825.0 / 2.0, 1.0);
        auto* wall = dynamic_cast<eng::Node2D*>(s->find_child("bg", true));
        ASSERT_NE(wall, nullptr);
        const eng::Transform2D t = wall->get_global_transform();
        // Two opposite corners of a 416 by 900 area of the wall, taken to view coordinates. The
        // wall covers the view when the first is at or above and left of the origin and the second
        // at or beyond the far corner.
        const eng::Vec2 a = t.xform({0, 0}), b = t.xform({416, 900});
        EXPECT_LE(a.x, 0.0);
        EXPECT_LE(a.y, 0.0);
        EXPECT_GE(b.x, view.x);
        EXPECT_GE(b.y, view.y) << "the wall leaves the view's edges black";
    }
    // The scaler is shared by the whole program and the fixture does not reset it, so the base
    // size is put back for the tests that follow.
    eng::view_scaler().set_window_size(416, 825);
}

}  // namespace
}  // namespace menustest
