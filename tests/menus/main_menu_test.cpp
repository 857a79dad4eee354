// The main menu: what the save record shows, the choices and where they
// lead, the sound option, the background layout and the logo.
#include <algorithm>
#include <functional>

#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "engine/sprite.hpp"
#include "menu_fixture.hpp"
#include "menus/intro_scene.hpp"
#include "menus/main_menu.hpp"
#include "menus/menu_overlay.hpp"
#include "state/story_progress.hpp"
#include "state/story_road.hpp"

namespace menustest {
namespace {

using menus::MainMenu;
using menus::MenuButton;

class MainMenuTest : public MenuTest {
protected:
    // Opens the menu and waits for its title to be up (buttons opaque).
    MainMenu* openMenu() {
        // The step after opening counts: tests that measure time from the opening have to include
        // it.
        game->open("mainmenu");
        game->steps(1);
        MainMenu* m = game->scene<MainMenu>();
        EXPECT_NE(m, nullptr);
        return m;
    }
    // A void function, as ASSERT needs. A failure here ends only this helper, and the calling test
    // runs on. The title counts as up when the "lightning" animation plays, after "studio" and
    // "start".
    void waitForTitle(MainMenu* m) {
        int n = game->stepsUntil([&] { return m->animations()->current_animation() == "lightning"; }, 600);
        ASSERT_GT(n, 0) << "the title never came up";
    }
    // Asks for visibility in the tree, so a part under a hidden parent counts as hidden. The tests
    // that read a button's own visible flag do not see its parents.
    bool shown(MainMenu* m, const std::string& part) { return m->part(part)->is_visible_in_tree(); }
    // Covers the screen and answers the scene it opened: the change comes
    // on the step the cover ends, 2 s after the choice.
    std::string leave() {
        // Call this straight after the choice: a step taken in between would make the count fall
        // short of kCoverSteps. The menu has been replaced when it returns, so its pointer must
        // not be used any more.
        int n = game->stepsUntil([&] { return game->sceneName() != "mainmenu"; }, 300);
        EXPECT_EQ(n, kCoverSteps) << "the menu left on the wrong step";
        return game->sceneName();
    }
};

TEST_F(MainMenuTest, FirstStartWithoutRecordHidesContinueAndArcadeAndStartsAtOnce) {
    MainMenu* m = openMenu();
    EXPECT_TRUE(game->game().fresh);
    EXPECT_EQ(game->game().mode, state::Mode::MainMenu);
    EXPECT_FALSE(m->button("continue")->visible);
    EXPECT_FALSE(m->button("arcade")->visible);
    EXPECT_TRUE(m->button("newgame")->visible);
    waitForTitle(m);

    game->tap(m->button("newgame"));
    EXPECT_FALSE(shown(m, "prompt")) << "a fresh start asks nothing";
    // The choice sets the target at once, while the scene itself changes only when the cover ends.
    EXPECT_EQ(m->target, "intro");
    EXPECT_TRUE(m->button("arcade")->disabled);
    EXPECT_EQ(game->game().mode, state::Mode::Story);
    ASSERT_TRUE(recordExists()) << "new game writes the record";
    EXPECT_EQ(readRecord().scriptPointer, 0);
    EXPECT_EQ(leave(), "intro");
}

TEST_F(MainMenuTest, PressesWaitForTheFadeIn) {
    state::GameState g;
    g.scriptPointer = 3;
    // Written before the menu opens, because opening it is what brings the record into the game
    // state.
    writeRecord(g);
    MainMenu* m = openMenu();
    ASSERT_TRUE(m->button("continue")->visible);
    // Through the splash and into the title's entrance: the buttons are fading in.
    game->stepsUntil([&] { return m->animations()->current_animation() == "start"; }, 600);
    // 1.2 s into the entrance the button is visible but does not take presses yet. These are two
    // separate states, and the tap below must be lost and not kept for later.
    game->steps(framesFor(1.2));
    ASSERT_FALSE(m->button("continue")->takesPresses());
    game->tap(m->button("continue"));
    EXPECT_TRUE(m->target.empty()) << "a press before the fade-in ended counts";
    waitForTitle(m);
    EXPECT_TRUE(m->button("continue")->takesPresses());
    game->tap(m->button("continue"));
    EXPECT_FALSE(m->target.empty());
}

TEST_F(MainMenuTest, ContinueReopensTheSavedEntry) {
    state::GameState g;
    g.scriptPointer = 3;
    g.currentLevel = 3;
    g.gameSeed = 777;
    g.seenAreas = {0};
    writeRecord(g);
    MainMenu* m = openMenu();
    EXPECT_FALSE(game->game().fresh);
    EXPECT_TRUE(m->button("continue")->visible);
    EXPECT_TRUE(m->button("arcade")->visible);
    waitForTitle(m);

    game->tap(m->button("continue"));
    EXPECT_EQ(game->game().mode, state::Mode::Story);
    EXPECT_EQ(game->game().scriptPointer, 3);
    EXPECT_EQ(game->game().gameSeed, 777);
    EXPECT_EQ(m->target, game->global->nextLevel());
    EXPECT_TRUE(m->button("newgame")->disabled);
    EXPECT_FALSE(m->button("newgame")->picture);
    EXPECT_TRUE(m->button("arcade")->disabled);
    // A second choice while the exit plays changes nothing.
    std::string chosen = m->target;
    // Called directly because the arcade button is disabled by now. A tap would only test the
    // button, not the menu's own refusal of a second choice.
    m->onArcade();
    EXPECT_EQ(m->target, chosen);
    EXPECT_EQ(leave(), "loading");
}

TEST_F(MainMenuTest, ContinueOnAnEntryWhoseSceneIsNotBuiltGoesOnToTheNextThatIs) {
    // Entries 11 to 14 are the travel map, the hub, the lab and the map again.
    state::GameState g;
    g.scriptPointer = 11;
    writeRecord(g);
    MainMenu* m = openMenu();
    waitForTitle(m);
    // The expected jump from 11 to 15 depends on this. Once the map has a scene, the test stops
    // here and its numbers have to be chosen anew.
    ASSERT_FALSE(state::sceneBuilt("map"));
    game->tap(m->button("continue"));
    EXPECT_EQ(m->target, "loading");
    EXPECT_EQ(game->game().scriptPointer, 15);
}

TEST_F(MainMenuTest, PointerZeroHidesContinueWhateverTheFlags) {
    state::GameState g;
    g.scriptPointer = 0;
    // Signs of progress that must not count: only a pointer above 0 brings up Continue. A record
    // exists, so the game is not fresh even though the button is hidden.
    g.firstDeath = true;
    g.rescuedPrisoner1 = true;
    g.currentLevel = 2;
    writeRecord(g);
    MainMenu* m = openMenu();
    EXPECT_FALSE(game->game().fresh);
    EXPECT_FALSE(m->button("continue")->visible);
}

TEST_F(MainMenuTest, NewGameOverARecordAsksFirstAndNoGoesBack) {
    state::GameState g;
    g.scriptPointer = 20;
    writeRecord(g);
    MainMenu* m = openMenu();
    waitForTitle(m);
    game->tap(m->button("newgame"));
    EXPECT_TRUE(shown(m, "new"));
    EXPECT_TRUE(shown(m, "prompt"));
    EXPECT_FALSE(shown(m, "main"));
    EXPECT_TRUE(m->target.empty());
    game->tap(m->button("No"));
    EXPECT_TRUE(shown(m, "main"));
    EXPECT_FALSE(shown(m, "new"));
    EXPECT_FALSE(shown(m, "prompt"));
    // Read from the disk, since a reset that was written too early would not show in the menu.
    EXPECT_EQ(readRecord().scriptPointer, 20) << "nothing was reset";
}

TEST_F(MainMenuTest, YesResetsTheStoryAndKeepsOptionsAndArcadeRecords) {
    // The fields get values that differ from what a reset gives, so that one left out of the reset
    // is noticed. That is why loyalToBlade is false here: its reset value is true.
    state::GameState g;
    g.scriptPointer = 40;
    g.currentLevel = 12;
    g.gameSeed = 99;
    g.firstDeath = g.firstDeathFinished = true;
    g.hasSpectralSkill = g.rescuedPrisoner1 = g.rescuedPrisoner2 = true;
    g.loyalToBlade = false;
    g.cultistsSlaughtered = 4;
    g.seenPlayerMessages = {1, 5};
    g.currentPlayTime = 999.0;
    g.highScore = 4321;
    g.bestRun = 7;
    g.seenAreas = {0, 2, 4};
    g.currentSeed = 1234;
    g.soundMode = false;
    g.playerLight = false;
    g.joystickSide = "left";
    g.invertControls = true;
    writeRecord(g);
    MainMenu* m = openMenu();
    // Set in memory after the menu has opened, so they are true when Yes is pressed, whatever the
    // opening loaded.
    game->game().sawMother = game->game().did5HitCombo = game->game().usedTimeSlow = true;
    game->game().chapter = "foundartifact";
    waitForTitle(m);
    game->tap(m->button("newgame"));
    game->tap(m->button("Yes"));
    EXPECT_EQ(m->target, "intro");
    EXPECT_TRUE(m->button("No")->disabled);

    const state::GameState& now = game->game();
    EXPECT_EQ(now.mode, state::Mode::Story);
    EXPECT_EQ(now.scriptPointer, 0);
    EXPECT_EQ(now.currentLevel, 0);
    // The seed is an optional: a reset leaves it without a value, which is not the same as a seed
    // of 0.
    EXPECT_FALSE(now.gameSeed.has_value());
    EXPECT_EQ(now.chapter, "");
    EXPECT_FALSE(now.firstDeath || now.firstDeathFinished || now.hasSpectralSkill || now.rescuedPrisoner1 ||
                 now.rescuedPrisoner2 || now.sawMother || now.did5HitCombo);
    EXPECT_TRUE(now.loyalToBlade);
    EXPECT_EQ(now.cultistsSlaughtered, 0);
    EXPECT_TRUE(now.seenPlayerMessages.empty());
    EXPECT_EQ(now.currentPlayTime, 0.0);
    // What stays.
    EXPECT_EQ(now.highScore, 4321);
    EXPECT_EQ(now.bestRun, 7);
    EXPECT_EQ(now.seenAreas, (std::vector<int>{0, 2, 4}));
    // The arcade seed outlives a new story. Starting a biome is what clears it.
    EXPECT_EQ(now.currentSeed, 1234);
    // Set together with sawMother and did5HitCombo above, but unlike those two it is kept.
    EXPECT_TRUE(now.usedTimeSlow);
    EXPECT_FALSE(now.soundMode);
    EXPECT_FALSE(now.playerLight);
    EXPECT_EQ(now.joystickSide, "left");
    EXPECT_TRUE(now.invertControls);

    // The reset must be on the disk already, before the cover has ended, so that closing the game
    // now does not bring the old story back.
    state::GameState disk = readRecord();
    EXPECT_EQ(disk.scriptPointer, 0);
    EXPECT_FALSE(disk.firstDeath);
    EXPECT_EQ(disk.highScore, 4321);
    EXPECT_EQ(disk.seenAreas, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(leave(), "intro");
}

TEST_F(MainMenuTest, ArcadeOffersOnlyTheBiomesSeen) {
    state::GameState g;
    g.scriptPointer = 5;
    // These are biome numbers counted from 0, while the buttons count from 1: 0 and 2 bring up
    // Area1 and Area3.
    g.seenAreas = {0, 2};
    writeRecord(g);
    MainMenu* m = openMenu();
    waitForTitle(m);
    game->tap(m->button("arcade"));
    EXPECT_TRUE(shown(m, "biomes"));
    EXPECT_FALSE(shown(m, "main"));
    EXPECT_TRUE(m->button("Area1")->visible);
    EXPECT_FALSE(m->button("Area2")->visible);
    EXPECT_TRUE(m->button("Area3")->visible);
    EXPECT_FALSE(m->button("Area4")->visible);
    EXPECT_FALSE(m->button("DEBUGJungle")->visible);

    game->tap(m->button("back"));
    EXPECT_TRUE(shown(m, "main"));
    EXPECT_FALSE(shown(m, "biomes"));
}

TEST_F(MainMenuTest, ABiomeStartsArcadeOnAFreshSeed) {
    state::GameState g;
    g.scriptPointer = 5;
    // Covers the biomes of all five buttons, so the four not chosen are offered too and have
    // something to lose when Area3 is pressed.
    g.seenAreas = {0, 1, 2, 3, 5};
    g.currentSeed = 31337;
    writeRecord(g);
    MainMenu* m = openMenu();
    waitForTitle(m);
    game->tap(m->button("arcade"));
    game->tap(m->button("Area3"));
    EXPECT_EQ(game->game().mode, state::Mode::Arcade);
    EXPECT_EQ(game->game().theme, 2);
    // With the old seed 31337 still in place, the new run could repeat the last one.
    EXPECT_FALSE(game->game().currentSeed.has_value());
    EXPECT_EQ(m->target, "loading");
    for (const char* other : {"Area1", "Area2", "Area4", "DEBUGJungle"}) {
        EXPECT_TRUE(m->button(other)->disabled) << other;
        EXPECT_EQ(m->button(other)->modulate.a, 0.0f) << other;
    }
    EXPECT_FALSE(m->button("Area3")->disabled);
    EXPECT_EQ(leave(), "loading");
}

TEST(MainMenuRules, BiomeButtons) {
    EXPECT_EQ(MainMenu::biomeOfButton("Area1"), 0);
    EXPECT_EQ(MainMenu::biomeOfButton("Area2"), 1);
    EXPECT_EQ(MainMenu::biomeOfButton("Area3"), 2);
    EXPECT_EQ(MainMenu::biomeOfButton("Area4"), 3);
    // The numbers are not consecutive: the jungle is 5, and none of the buttons here gives 4. A
    // name that is not a biome gives -1.
    EXPECT_EQ(MainMenu::biomeOfButton("DEBUGJungle"), 5);
    EXPECT_EQ(MainMenu::biomeOfButton("back"), -1);
}

TEST_F(MainMenuTest, SoundOffMutesTheBusWhileItStillFadesIn) {
    state::GameState g;
    g.soundMode = false;
    writeRecord(g);
    menus::setMasterDb(-60.0);
    openMenu();
    EXPECT_TRUE(menus::masterMuted());
    // One step was taken in openMenu, so this completes the first second, in which the bus rises
    // 20 dB, from -60 to -40. At that rate it reaches 0 after 3 s, and the steps below go on to 4
    // s to show that it stays there.
    game->steps(framesFor(1.0) - 1);
    EXPECT_NEAR(menus::masterDb(), -40.0, 0.5);
    game->steps(framesFor(3.0));
    EXPECT_DOUBLE_EQ(menus::masterDb(), 0.0) << "held at 0 dB";
    EXPECT_TRUE(menus::masterMuted());
}

TEST_F(MainMenuTest, TheSoundOptionSurvivesARestart) {
    openMenu();
    EXPECT_FALSE(menus::masterMuted());
    // The pause panel's option, written at once.
    game->game().soundMode = false;
    ASSERT_TRUE(game->global->save().ok);

    restart();
    // A restart alone does not mute: the saved option takes effect when the menu opens.
    EXPECT_FALSE(menus::masterMuted());
    openMenu();
    EXPECT_FALSE(game->game().soundMode);
    EXPECT_TRUE(menus::masterMuted());

    // Sound turned back on and saved: the next start is heard.
    game->game().soundMode = true;
    ASSERT_TRUE(game->global->save().ok);
    restart();
    // Muted by hand first, so that the menu has to lift the mute itself and does not just find it
    // off.
    menus::setMasterMute(true);
    openMenu();
    EXPECT_FALSE(menus::masterMuted());
}

TEST_F(MainMenuTest, OpeningClearsTheDashHistoryAndUnpauses) {
    // Both the history and the pause are set before the opening, so the checks below cannot pass
    // on a state that was clear anyway.
    game->game().addDashPoint({0, 0}, {10, 10});
    game->tree->set_paused(true);
    MainMenu* m = openMenu();
    EXPECT_TRUE(game->game().dashHistory.empty());
    EXPECT_FALSE(game->tree->is_paused());
    EXPECT_EQ(m->animations()->current_animation(), "studio");
    EXPECT_TRUE(m->music()->is_playing());
}

TEST_F(MainMenuTest, TheWayOutCoversTheMenuAndTheIntroUncovers) {
    MainMenu* m = openMenu();
    waitForTitle(m);
    ASSERT_EQ(menus::masterDb(), 0.0) << "faded in before the buttons take presses";
    EXPECT_EQ(m->overlayNode(), nullptr) << "no overlay while the menu is chosen from";
    game->tap(m->button("newgame"));
    // The cast gives null for a missing overlay as well as for one of another type, and the assert
    // below catches both.
    auto* cover = dynamic_cast<menus::MenuOverlay*>(m->overlayNode());
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->dotsShowing);
    EXPECT_EQ(m->animations()->current_animation(), "exit");

    // The bus falls 40 dB over the 2 s; the intro opens on the step the cover ends.
    for (int k = 1; k <= kCoverSteps; ++k) {
        if (k == 40) {
            // A tap in the cover starts nothing new: same target, same cover.
            game->tap(m->button("newgame"));
            m->onYes();
            m->onContinue();
            EXPECT_EQ(m->target, "intro");
            // The pointer must be the same: a second cover would start the 2 s over and shift the
            // step of the change.
            EXPECT_EQ(m->overlayNode(), cover);
        }
        game->steps(1);
        // On the last step the menu is replaced and its cover goes with it, so cover may be read
        // only before that.
        if (k < kCoverSteps) {
            ASSERT_EQ(game->sceneName(), "mainmenu") << "step " << k;
            EXPECT_TRUE(cover->dotsShowing) << "step " << k;
            EXPECT_NEAR(menus::masterDb(), busCovering(0.0, k), kDbExact) << "step " << k;
        }
    }
    ASSERT_EQ(game->sceneName(), "intro");
    EXPECT_NEAR(menus::masterDb(), -40.0, kDbExact);

    // The intro uncovers and the bus is whole again on its last step.
    auto* intro = game->scene<menus::IntroScene>();
    ASSERT_NE(intro, nullptr);
    eng::NodeRef<menus::IntroScene> introRef(intro);
    ASSERT_NE(intro->menuOverlay(), nullptr);
    EXPECT_TRUE(intro->menuOverlay()->dotsHiding);
    for (int k = 1; k <= kCoverSteps; ++k) {
        game->steps(1);
        EXPECT_NEAR(menus::masterDb(), busUncovering(-40.0, k), kDbExact) << "step " << k;
        // Uncovering takes as many steps as covering. The flag must hold through step kCoverSteps
        // - 1 and drop on the last one.
        EXPECT_EQ(intro->menuOverlay()->dotsHiding, k < kCoverSteps) << "step " << k;
    }
    EXPECT_EQ(menus::masterDb(), 0.0);
    game->steps(5);
    // The scene name could not tell a second opening, as it would be "intro" again. The reference
    // turns false if this first intro is replaced.
    EXPECT_TRUE(introRef) << "the intro was opened once";
    EXPECT_EQ(game->sceneName(), "intro");
}

TEST_F(MainMenuTest, EveryWayOutIsCovered) {
    state::GameState g;
    g.scriptPointer = 5;
    g.seenAreas = {0};
    writeRecord(g);
    struct Way {
        const char* name;
        std::function<void(MainMenu*)> choose;
    };
    // The order matters because the record lasts over the restarts. "continue" needs the pointer
    // at 5 and so comes before "yes", which sets it to 0. "biome" still works afterwards, since
    // the reset keeps seenAreas.
    const Way ways[] = {
        {"continue", [this](MainMenu* m) { game->tap(m->button("continue")); }},
        {"yes", [this](MainMenu* m) {
             game->tap(m->button("newgame"));
             game->tap(m->button("Yes"));
         }},
        {"biome", [this](MainMenu* m) {
             game->tap(m->button("arcade"));
             game->tap(m->button("Area1"));
         }},
        {"debug jump", [](MainMenu* m) {
             m->debugField()->text = "0";
             m->onDebugJump();
         }},
    };
    for (const Way& w : ways) {
        restart();
        MainMenu* m = openMenu();
        waitForTitle(m);
        w.choose(m);
        ASSERT_TRUE(m->leaving()) << w.name;
        // Copied now, because the menu that holds it is gone when the names are compared.
        std::string target = m->target;
        int n = game->stepsUntil([&] { return game->sceneName() != "mainmenu"; }, 300);
        EXPECT_EQ(n, kCoverSteps) << w.name;
        EXPECT_NEAR(menus::masterDb(), -40.0, kDbExact) << w.name;
        EXPECT_EQ(game->sceneName(), target) << w.name;
    }
}

TEST_F(MainMenuTest, ACoverCutShortStillLetsTheMenuGo) {
    MainMenu* m = openMenu();
    waitForTitle(m);
    game->tap(m->button("newgame"));
    auto* cover = dynamic_cast<menus::MenuOverlay*>(m->overlayNode());
    ASSERT_NE(cover, nullptr);
    game->steps(30);
    // Something uncovers the menu mid-way: no dotsShown will come, yet the
    // menu must not wait for it for good.
    cover->hideDots();
    game->steps(1);
    // One step after the uncovering, 31 steps after the tap, and not at the end of the full 2 s.
    EXPECT_EQ(game->sceneName(), "intro");
}

TEST_F(MainMenuTest, GrainJumpsOnEveryFifthStep) {
    MainMenu* m = openMenu();
    eng::Node2D* grain = m->part("grain");
    ASSERT_NE(grain, nullptr);
    std::vector<int> jumps;
    double last = grain->material->get_double("randx");
    // openMenu took the first step.
    for (int step = 2; step <= 31; ++step) {
        game->steps(1);
        double now = grain->material->get_double("randx");
        // A jump shows only as a changed value, so each step is compared with the one before it
        // and the step number is kept.
        if (now != last) jumps.push_back(step);
        last = now;
    }
    // More than 0.08 s since the last jump: 5 steps (4 are 0.0667 s).
    EXPECT_EQ(jumps, (std::vector<int>{5, 10, 15, 20, 25, 30}));
}

TEST_F(MainMenuTest, BackgroundLayout) {
    MainMenu* m = openMenu();
    eng::Node2D* bg = m->part("bg");
    m->layoutFor(500, 1000);
    EXPECT_DOUBLE_EQ(bg->get_scale().x, 500.0 / 416.0);
    EXPECT_DOUBLE_EQ(bg->get_scale().y, 500.0 / 416.0);
    EXPECT_DOUBLE_EQ(bg->get_position().x, 0.0);
    // The picture is 900 high and scaled to the width: 900 * 500 / 416 is about 1081.7, so 81.7
    // stick out of a view of 1000, half of them above, and y is about -40.9.
    EXPECT_DOUBLE_EQ(bg->get_position().y, -(900.0 * 500.0 / 416.0 - 1000.0) / 2.0);
    m->layoutFor(416, 825);
    EXPECT_DOUBLE_EQ(bg->get_scale().x, 1.0);
    EXPECT_DOUBLE_EQ(bg->get_position().y, -(900.0 - 825.0) / 2.0);
    // Narrower than the 416 of the picture: it is not shrunk but stays at scale 1, and the height
    // alone decides y, with (900 - 700) / 2 = 100 above the view.
    m->layoutFor(400, 700);
    EXPECT_DOUBLE_EQ(bg->get_scale().x, 1.0);
    EXPECT_DOUBLE_EQ(bg->get_position().y, -100.0);
}

TEST_F(MainMenuTest, TheStudioCardKeepsItsNameAboveItsLineInEveryView) {
    MainMenu* m = openMenu();
    eng::Node2D* studio = m->part("studio");
    ASSERT_NE(studio, nullptr);
    auto* presents = studio->get_node_as<eng::Node2D>("presents");
    ASSERT_NE(presents, nullptr);
    struct View {
        double w, h, top;
    };
    // top is half the difference from a height of 825, rounded away from zero: 175 / 2 = 87.5
    // gives 88, and -125 / 2 = -62.5 gives -63. Name and line both move by it and stay 58 apart.
    for (View v : {View{416, 825, 0}, View{500, 1000, 88}, View{416, 700, -63}}) {
        m->layoutFor(v.w, v.h);
        double name = studio->get_global_position().y, line = presents->get_global_position().y;
        EXPECT_DOUBLE_EQ(name, v.top + 360.0) << v.w << "x" << v.h;
        EXPECT_DOUBLE_EQ(line, v.top + 418.0) << v.w << "x" << v.h;
    }
}

TEST_F(MainMenuTest, LogoFramesComeEveryEightyMillisecondsAndStopAtForty) {
    MainMenu* m = openMenu();
    std::vector<std::string> seen;
    std::vector<int> at;
    std::string last;
    // Forty frames of 5 steps need about 200 of these 600 steps. The rest of the time shows that
    // the logo stops and does not begin again, which would add to seen.
    for (int i = 0; i < framesFor(10.0); ++i) {
        game->tree->step();
        if (m->logo()->texture != last) {
            last = m->logo()->texture;
            seen.push_back(last);
            at.push_back(i);
        }
    }
    ASSERT_EQ(seen.size(), 40u);
    for (int f = 1; f <= 40; ++f) EXPECT_EQ(seen[size_t(f - 1)], MainMenu::logoTexture(f));
    for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 5) << "frame " << i + 1;
    // The counter ends one past the last frame while the texture stays at frame 40.
    EXPECT_EQ(m->logoFrame, 41);
    EXPECT_EQ(MainMenu::logoTexture(9), "Assets/UI/logo_anim/logo_animation_0009.png");
    // The zeros are a fixed prefix and not padding to a width, so the name grows by one character
    // from frame 10 on.
    EXPECT_EQ(MainMenu::logoTexture(10), "Assets/UI/logo_anim/logo_animation_00010.png");
    EXPECT_EQ(MainMenu::logoTexture(40), "Assets/UI/logo_anim/logo_animation_00040.png");
}

TEST(MainMenuRules, DebugFieldReadsAWholeNumberOrZero) {
    struct Case {
        const char* text;
        // Spaces and a sign may lead, and reading stops at the first character that is not a
        // digit: "42x" gives 42. No digits at all give 0, and a number too large is held at
        // LLONG_MAX.
        long long n;
    } cases[] = {{"", 0}, {"abc", 0}, {"12", 12}, {" 7", 7}, {"42x", 42}, {"-3", -3}, {"+5", 5}, {"-", 0},
                 {"99999999999999999999999", LLONG_MAX}};
    for (const Case& c : cases) EXPECT_EQ(MainMenu::parseWholeNumber(c.text), c.n) << '"' << c.text << '"';
}

TEST_F(MainMenuTest, DebugJumpOpensTheTypedEntry) {
    game->game().debug = true;
    MainMenu* m = openMenu();
    EXPECT_TRUE(m->button("debug2")->visible);
    waitForTitle(m);
    m->onDebug();
    EXPECT_TRUE(shown(m, "debug"));
    EXPECT_FALSE(shown(m, "main"));
    m->debugField()->text = "22";
    game->tap(m->button("DEBUGJump"));
    EXPECT_EQ(game->game().mode, state::Mode::Story);
    // A jump into the story also marks the first death as done, although nothing was played.
    EXPECT_TRUE(game->game().firstDeath);
    EXPECT_TRUE(game->game().firstDeathFinished);
    // 22 is the first boss's arena, not built yet: the story moves on.
    EXPECT_GE(game->game().scriptPointer, 22);
    // Asked again from where the story now stands, the answer must be the scene the menu chose.
    EXPECT_EQ(m->target, state::nextLevel(game->game(), game->global->tables));
}

TEST_F(MainMenuTest, DebugJumpOutsideTheStoryStaysInsideIt) {
    game->game().debug = true;
    MainMenu* m = openMenu();
    waitForTitle(m);
    m->onDebug();
    // The field does read this as -5. The jump then has to raise it to 0, the first entry, before
    // it is used as a pointer.
    m->debugField()->text = "-5";
    m->onDebugJump();
    EXPECT_EQ(game->game().scriptPointer, 0);
}

}  // namespace
}  // namespace menustest
