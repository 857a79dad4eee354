// Death, end, victory, countdowns and the hit-stop of a running level.
#include "level_fixture.hpp"
#include "support/fake_services.hpp"
#include "game/trap_api.hpp"

namespace lvltest {
namespace {

constexpr double kStep = 1.0 / 60.0;
// Adds a half before cutting to an integer, so a quotient that lands just below a whole number
// still gives that number: 5 s is 300 steps, 0.25 s is 15.
int stepsFor(double seconds) { return int(seconds / kStep + 0.5); }

using Lifecycle = LevelFixture;

TEST_F(Lifecycle, CountdownsHoldIdleUntilStarted) {
    build();
    steps(30);
    EXPECT_EQ(level->countdowns().winScreen(), lvl::Countdowns::IDLE);
    EXPECT_EQ(level->countdowns().victoryScreen(), lvl::Countdowns::IDLE);
    EXPECT_EQ(level->countdowns().gameoverScreen(), lvl::Countdowns::IDLE);
    EXPECT_EQ(level->countdowns().pausedTime(), lvl::Countdowns::IDLE);
    EXPECT_EQ(level->countdowns().untripTime(), lvl::Countdowns::IDLE);
    // The boss death rests at 0, unlike the other countdowns, which rest at IDLE.
    EXPECT_EQ(level->countdowns().bossDeath(), 0.0);
}

// A tap in the first half second of the death screen does nothing, nor one
// at exactly half a second; a later one resets at once; with no tap the reset
// comes on the step after the screen has run out (301).
struct TapCase {
    const char* name;
    int tapStep;  // the step before which the tap comes (tapStep - 1 steps have run), < 0 for none
    bool resetsAtTap;
};

class DeathTap : public LevelFixture, public ::testing::WithParamInterface<TapCase> {};

// Taps before a chosen step and notes the step on which the reset shows. The loop runs 360 steps,
// enough to pass the untapped reset on step 301.
TEST_P(DeathTap, TapRules) {
    const TapCase& c = GetParam();
    build();
    steps(5);
    level->playerCaught();
    ASSERT_EQ(level->countdowns().gameoverScreen(), lvl::Countdowns::DEATH_TIME);
    EXPECT_TRUE(shown(lvl::Part::DeathScreen));
    int resetAt = -1;
    for (int i = 1; i <= stepsFor(6.0); ++i) {
        // The tap comes before step i, when i - 1 steps have run: 16 means 0.25 s, 31 exactly 0.5
        // s, and 32 one step past it, the earliest tap here that counts.
        if (i == c.tapStep) level->reload();
        tree.step();
        if (level->resetCount() == 1) {
            resetAt = i;
            break;
        }
    }
    ASSERT_GT(resetAt, 0) << c.name;
    // A tap that is ignored must not shift the countdown either, so those cases expect the same
    // step 301 as no tap at all.
    EXPECT_EQ(resetAt, c.resetsAtTap ? c.tapStep : stepsFor(lvl::Countdowns::DEATH_TIME) + 1) << c.name;
    EXPECT_EQ(level->countdowns().gameoverScreen(), lvl::Countdowns::IDLE);
    EXPECT_FALSE(shown(lvl::Part::DeathScreen));
    EXPECT_FALSE(player->dead);
}

INSTANTIATE_TEST_SUITE_P(Death, DeathTap,
                         ::testing::Values(TapCase{"tap too early", 16, false},
                                           TapCase{"tap at half a second", 31, false},
                                           TapCase{"tap just after half a second", 32, true},
                                           TapCase{"tap after", 60, true}, TapCase{"no tap", -1, false}),
                         [](const auto& i) {
                             std::string s = i.param.name;
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, so the spaces have to go.
                             for (char& ch : s)
                                 if (ch == ' ') ch = '_';
                             return s;
                         });

TEST_F(Lifecycle, FirstStoryDeathOpensComicAndIsSaved) {
    build();
    game::services().game().mode = state::Mode::Story;
    steps(2);
    level->playerCaught();
    steps(stepsFor(1.0));
    level->reload();
    // The flag is set within reload() itself, while the change of scene shows after the next step.
    EXPECT_TRUE(game::services().game().firstDeath);
    steps(1);
    ASSERT_NE(tree.current_scene(), nullptr);
    EXPECT_EQ(tree.current_scene_name(), "comic");
}

TEST_F(Lifecycle, LaterDeathsAndOtherModesResetInPlace) {
    // Each pair breaks one condition for the comic: a story run that has already had its first
    // death, and an arcade run that has not.
    for (auto [mode, first] : {std::pair{state::Mode::Story, true}, std::pair{state::Mode::Arcade, false}}) {
        SCOPED_TRACE(int(mode));
        build();
        game::services().game().mode = mode;
        game::services().game().firstDeath = first;
        steps(2);
        level->playerCaught();
        // 330 steps are past the untapped reset on step 301, and too few for a second death screen
        // to run out.
        steps(stepsFor(5.5));
        EXPECT_EQ(level->resetCount(), 1);
        EXPECT_NE(tree.current_scene_name(), "comic");
        // The next round builds another level in the same tree, so this one is freed first and
        // given a step to go. build() then replaces the fixture's pointers.
        level->queue_free();
        steps(1);
    }
}

// The restart remark blames an explosion only for the death that was one.
TEST_F(Lifecycle, RestartRemarkNamesTheCauseOfThatDeath) {
    build();
    FakeServices fake;
    fake.root = level;
    game::ScopedServices use(fake);
    // Searches from the newest event back for the last restart and gives its second key. The index
    // is tested before it is lowered, so entry 0 is looked at and the unsigned counter is never
    // used after wrapping.
    auto restartKey = [&] {
        for (size_t i = fake.events.size(); i-- > 0;)
            if (fake.events[i] == "restart") return fake.eventSecondKeys[i];
        return state::EventKey{};
    };
    steps(2);
    level->playerCaught(game::Kill::by(nullptr).blasting());
    steps(stepsFor(5.5));
    ASSERT_EQ(level->resetCount(), 1);
    EXPECT_EQ(restartKey(), state::EventKey{std::string("explosion")});
    // If this death sent no restart event, the search would find the first one and its "explosion"
    // key, so the empty key expected below cannot come from a missing event.
    level->playerCaught();  // caught by sight: no cause
    steps(stepsFor(5.5));
    ASSERT_EQ(level->resetCount(), 2);
    EXPECT_EQ(restartKey(), state::EventKey{});
}

TEST_F(Lifecycle, SecondCatchDoesNotRestartTheScreen) {
    build();
    steps(2);
    level->playerCaught();
    // Half a second in, the time left differs from a fresh countdown, so a restart would show. No
    // step runs between the two readings, hence the exact comparison.
    steps(30);
    double left = level->countdowns().gameoverScreen();
    level->playerCaught();
    EXPECT_EQ(level->countdowns().gameoverScreen(), left);
}

TEST_F(Lifecycle, NoCatchDuringABossDeath) {
    build();
    steps(2);
    level->bossDefeated();
    level->playerCaught();
    EXPECT_EQ(level->countdowns().gameoverScreen(), lvl::Countdowns::IDLE);
}

TEST_F(Lifecycle, DeathScreenTextsAndBoundedTint) {
    build();
    steps(2);
    level->playerCaught();
    // stepsUntil() counts from where it is called, so the second number starts after the first:
    // 181 steps to the title, then 60 more to the line, 241 in all.
    int voz = stepsUntil([&] { return shown(lvl::Part::DeathTitle); });
    int zav = stepsUntil([&] { return shown(lvl::Part::DeathLine); });
    // Below 2 s and 1 s left: the steps after 3 s and 4 s.
    EXPECT_EQ(voz, stepsFor(3.0) + 1);
    EXPECT_EQ(voz + zav, stepsFor(4.0) + 1);
    // Up to the last step the player's compensating tint stays finite.
    while (level->countdowns().gameoverScreen() != lvl::Countdowns::IDLE && level->countdowns().gameoverScreen() > 0.0) {
        tree.step();
        EXPECT_TRUE(std::isfinite(player->modulate.g));
        EXPECT_LE(player->modulate.g, 20.0f + 1e-3f);
    }
}

TEST_F(Lifecycle, HandMadeResetPutsThePlayerWhereTheLevelPlacedHim) {
    build([](lvl::Level&) {});
    // Read after build(), so it is the place he holds once the level has started. Moving him away
    // afterwards makes sure the reset has something to undo.
    eng::Vec2 start = player->get_position();
    steps(2);
    player->set_position({300, 600});
    level->playerCaught();
    steps(stepsFor(5.5));
    EXPECT_EQ(level->resetCount(), 1);
    EXPECT_EQ(player->get_position(), start);
}

TEST_F(Lifecycle, StopMusicFlagIsClearedByStartAndReset) {
    game::services().game().stopMusic = true;
    build();
    // No step has run yet: entering the tree is enough to clear the flag. The second half sets it
    // again and calls the reset directly.
    EXPECT_FALSE(game::services().game().stopMusic);
    game::services().game().stopMusic = true;
    level->resetDeferred();
    EXPECT_FALSE(game::services().game().stopMusic);
}

TEST_F(Lifecycle, EndCountdownLeavesForTheNextStoryEntry) {
    build();
    auto& g = game::services().game();
    // Set after build(), so the level starts in the default state and the values are there when it
    // leaves.
    g.mode = state::Mode::Story;
    g.scriptPointer = 3;
    g.currentLevel = 2;
    steps(2);
    level->end();
    int left = stepsUntil([&] { return hasLeft(); });
    // Counted down to 0, it leaves on the next step.
    EXPECT_EQ(left, stepsFor(lvl::Countdowns::WIN_TIME) + 1);
    EXPECT_EQ(g.scriptPointer, 4);
    // No loading scene beside the level: the level counter stays.
    EXPECT_EQ(g.currentLevel.value_or(-1), 2);
}

TEST_F(Lifecycle, SlowtimeChapterNotPassedReplaysTheEntry) {
    build();
    auto& g = game::services().game();
    g.mode = state::Mode::Story;
    g.chapter = "slowtime";
    g.scriptPointer = 3;
    // Slow time was used but the five-hit combo was not made, so the chapter counts as not passed
    // and the pointer stays at 3 where it would otherwise move to 4.
    g.usedTimeSlow = true;
    g.did5HitCombo = false;
    steps(2);
    level->end();
    stepsUntil([&] { return hasLeft(); });
    EXPECT_EQ(g.scriptPointer, 3);
}

TEST_F(Lifecycle, ArcadeEndGoesToScoreAndClearsTheSeed) {
    build();
    auto& g = game::services().game();
    g.mode = state::Mode::Arcade;
    g.currentSeed = 1234;
    steps(2);
    // Given before the end, since the level hands the player's sanity over to the game state when
    // it leaves.
    player->sanity_ = 42;
    level->end();
    stepsUntil([&] { return hasLeft(); });
    EXPECT_FALSE(g.currentSeed.has_value());
    EXPECT_EQ(g.endingSanity, 42);
    steps(1);
    EXPECT_EQ(tree.current_scene_name(), "score");
}

TEST_F(Lifecycle, ExitFromThePausedTreeStillReachesTheMenu) {
    build();
    steps(2);
    // The tree stays paused from here on, so reaching the menu shows that the way out does not
    // depend on the game running. The limit of 400 steps keeps a stuck exit from hanging the test.
    tree.set_paused(true);
    level->exit();
    int n = stepsUntil([&] { return tree.current_scene_name() == "mainmenu"; }, 400);
    EXPECT_GT(n, 0);
}

TEST_F(Lifecycle, DotsShowOnceInTheLastSecondsOfTheCountdown) {
    // With no extra delay the dots come on the first step; with 0.25 s more they wait out those 15
    // steps and come on the 16th.
    for (double add : {0.0, 0.25}) {
        SCOPED_TRACE(add);
        build();
        steps(2);
        level->end(add, true);
        int first = -1;
        for (int i = 1; i <= 200 && !hasLeft(); ++i) {
            // Compares the dots before and after a step to catch the moment they turn on. A second
            // such moment fails the test, while dots that merely stay on do not.
            bool before = overlay->dotsShowing();
            tree.step();
            // Once the level has left, its overlay may be gone too, so this must come before the
            // overlay is read again.
            if (hasLeft()) break;
            if (!before && overlay->dotsShowing()) {
                EXPECT_EQ(first, -1) << "dots shown twice";
                first = i;
            }
        }
        EXPECT_EQ(first, add == 0.0 ? 1 : stepsFor(add) + 1);
        if (lvl::Level* l = levelRef.get()) l->queue_free();
        steps(1);
    }
}

TEST_F(Lifecycle, VictoryScreenFadesInAndEnds) {
    build();
    steps(2);
    level->victory();
    double first = level->countdowns().victoryScreen();
    // A repeated call while the screen runs must not start its countdown over.
    level->victory();
    EXPECT_EQ(level->countdowns().victoryScreen(), first);
    int conquered = stepsUntil([&] { return shown(lvl::Part::Conquered); });
    EXPECT_EQ(conquered, stepsFor(1.0) + 1);  // more than 1 s
    int opaque = stepsUntil([&] { return level->overlayPart(lvl::Part::VictoryScreen)->modulate.a >= 1.0f; });
    // The waits are added up because each starts where the last one stopped: conquered on step 61,
    // opaque on step 210, ended on step 421.
    EXPECT_EQ(conquered + opaque, stepsFor(3.5));
    int ended = stepsUntil([&] { return level->countdowns().winScreen() != lvl::Countdowns::IDLE; });
    EXPECT_EQ(conquered + opaque + ended, stepsFor(lvl::Countdowns::VICTORY_TIME) + 1);
    EXPECT_EQ(level->countdowns().victoryScreen(), lvl::Countdowns::IDLE);
}

TEST_F(Lifecycle, AlertWakesOnlyAlertableActiveMonsters) {
    build();
    FakeMonster* a = addMonster(nullptr, nullptr, {100, 100});
    FakeMonster* b = addMonster(nullptr, nullptr, {120, 100});
    steps(1);
    level->alert();
    // Neither monster is active yet, so nobody wakes and the chase music does not begin to fade
    // in. Once `a` is active, one alert wakes it alone and sets the fade to 1 s.
    EXPECT_EQ(a->alerts + b->alerts, 0);
    EXPECT_EQ(level->fadeInStealth(), 0.0);
    a->activate();
    level->alert();
    EXPECT_EQ(a->alerts, 1);
    EXPECT_EQ(b->alerts, 0);
    EXPECT_EQ(level->fadeInStealth(), 1.0);
}

}  // namespace
}  // namespace lvltest

namespace lvltest {
namespace {

// Records whether it is on and leaves the rest to the level. It has no id until a test gives it
// one, and does not switch itself off: with untrips_ set, that is the level's work.
struct FakeTrap : eng::Node2D, lvl::TrapApi {
    FakeTrap() : eng::Node2D("trap") {}
    std::string get_class() const override { return "Trap"; }
    void activate() override { on_ = true; }
    void unactivate() override { on_ = false; }
    void reset() override { on_ = false; }
    bool active() const override { return on_; }
    bool untrips() const override { return untrips_; }
    int trapID() const override { return trapID_; }
    bool on_ = false, untrips_ = false;
    int trapID_ = kNoTrapId;
};

struct FakeSwitch : eng::Node2D, lvl::SwitchApi {
    FakeSwitch() : eng::Node2D("switch") {}
    void activate() override { on_ = true; }
    void unactivate() override { on_ = false; }
    void reset() override { on_ = false; }
    bool active() const override { return on_; }
    int trapID() const override { return trapID_; }
    bool on_ = false;
    int trapID_ = lvl::TrapApi::kNoTrapId;
};

TEST_F(LevelFixture, StoryEndThroughTheLoaderCountsTheLevel) {
    build();
    auto& g = game::services().game();
    g.mode = state::Mode::Story;
    g.scriptPointer = 3;
    g.currentLevel = 2;
    // A node named "loading" beside the level is what makes the level counter go from 2 to 3;
    // without it the counter stays, as EndCountdownLeavesForTheNextStoryEntry shows.
    tree.root()->make_child<eng::Node>("loading");
    steps(2);
    level->end();
    stepsUntil([&] { return hasLeft(); });
    EXPECT_EQ(g.currentLevel.value_or(-1), 3);
    EXPECT_EQ(g.scriptPointer, 4);
}

TEST_F(LevelFixture, SelfResettingTrapGoesOffASecondLater) {
    build();
    auto* trap = level->make_child<FakeTrap>();
    trap->untrips_ = true;
    trap->trapID_ = 7;
    auto* other = level->make_child<FakeTrap>();
    // A different id, so this trap shows that the switch works just those that share its own.
    other->trapID_ = 8;
    auto* sw = level->make_child<FakeSwitch>();
    sw->trapID_ = 7;  // no list of its own: works the level's traps of its id
    steps(2);
    level->byTrapSwitch(sw);
    EXPECT_EQ(lvl::calls::getText(level->overlayPart(lvl::Part::ActionLabel)), "ACTIVATE");
    level->actionButton();
    EXPECT_TRUE(sw->active());
    EXPECT_TRUE(trap->active());
    EXPECT_FALSE(other->active());
    EXPECT_EQ(lvl::calls::getText(level->overlayPart(lvl::Part::ActionLabel)), "DEACTIVATE");
    level->leftSwitch();  // walked away: his switch stays on, the trap goes off
    int n = stepsUntil([&] { return !trap->active(); });
    EXPECT_EQ(n, 60);
    EXPECT_TRUE(sw->active());
}

// The crusher and the lever both hold kNoTrapId, so comparing ids alone would match them. The
// grate's 0 is a real id and must not be taken for a missing one.
TEST_F(LevelFixture, ALeverWithNoTrapIdDrivesNoTrapWithoutOne) {
    build();
    auto* crusher = level->make_child<FakeTrap>();  // a crusher or plate: no id of its own
    auto* grate = level->make_child<FakeTrap>();
    grate->trapID_ = 0;
    auto* sw = level->make_child<FakeSwitch>();
    sw->trapID_ = lvl::TrapApi::kNoTrapId;
    steps(2);
    level->byTrapSwitch(sw);
    level->actionButton();
    EXPECT_TRUE(sw->active());
    EXPECT_FALSE(crusher->active());
    EXPECT_FALSE(grate->active());
}

TEST_F(LevelFixture, BossDeathRunsFiveSecondsThenVictory) {
    build();
    auto boss = std::make_unique<eng::Node2D>("boss");
    boss->set_position({200, 300});
    level->add_child(std::move(boss));
    steps(2);
    level->bossDefeated();
    EXPECT_TRUE(player->noMovement_);
    // A catch during the boss's death must not open the death screen, or victory and defeat would
    // run side by side.
    level->playerCaught();
    EXPECT_EQ(level->countdowns().gameoverScreen(), lvl::Countdowns::IDLE);
    int n = stepsUntil([&] { return level->countdowns().victoryScreen() != lvl::Countdowns::IDLE; });
    EXPECT_EQ(n, 300);
    // After 300 steps the boss is hidden but still in the tree, so it can be looked up by name.
    EXPECT_FALSE(level->get_node_as<eng::Node2D>("boss")->visible);
}

}  // namespace
}  // namespace lvltest
