// Kills, combos, the drain, the shield, ghost form and death.
#include "engine/animated_sprite.hpp"
#include "fixture.hpp"

using fixture::FakeMonster;

namespace {

class Sanity : public fixture::Room {};

// Kills in one flight build on each other, and each monster is told the souls for its own kill.
// Landing clears the dasher's combo, while the game's comboCount keeps the 3. The slow drain is
// not on, so the sum is exact.
TEST_F(Sanity, OneDashThroughThreeMonstersPaysTheCombo) {
    giveInput();
    setSanity(50.0);
    auto* a = addMonster({100.0, 400.0});
    auto* b = addMonster({200.0, 400.0});
    auto* c = addMonster({300.0, 400.0});
    steps(1);
    player->dash({383.0, 400.0});
    ASSERT_TRUE(player->is_dashing());
    stepUntil([&] { return !player->is_dashing(); }, 120);
    EXPECT_TRUE(a->dead() && b->dead() && c->dead());
    // 1 for the first kill, 3 x floor(n^2 / 2) for the n-th: 6, then 12.
    EXPECT_DOUBLE_EQ(player->sanity(), 50.0 + 1 + 6 + 12 - 0.0);
    EXPECT_EQ(a->souls, 1);
    EXPECT_EQ(b->souls, 6);
    EXPECT_EQ(c->souls, 12);
    EXPECT_EQ(game::services().game().comboCount, 3);
    EXPECT_EQ(player->dasher().combo(), 0);
    EXPECT_EQ(overlay->combos, 2);  // from the second kill on
    EXPECT_EQ(a->dashDones, 1);
}

// The kills are reported directly, with no step in between, so the flight can't land and all six
// belong to one combo.
TEST_F(Sanity, ComboGainsFollowTheWorkedValues) {
    player->dash({383.0, 400.0});  // a flight in progress
    ASSERT_TRUE(player->is_dashing());
    // The gains add up to 133. The usual maximum of 100 would cap them, so it is raised first.
    player->resetSanity(1000.0);
    setSanity(0.0);
    const double expected[] = {1, 6, 12, 24, 36, 54};
    double before = 0.0;
    for (double gain : expected) {
        FakeMonster m;
        player->killed(&m);
        EXPECT_DOUBLE_EQ(player->sanity() - before, gain);
        before = player->sanity();
    }
}

// The boosted monster pays 10 outside a dash and as the first kill of one, giving 20. The second
// kill pays the combo gain of 6 and no boost, giving 26. With doNothingOnKill set, a kill pays
// nothing.
TEST_F(Sanity, BoostedKillPaysTenOnlyAsTheFirstOfADash) {
    setSanity(0.0);
    FakeMonster m;
    m.sanityBoost_ = true;
    player->killed(&m);
    EXPECT_DOUBLE_EQ(player->sanity(), 10.0);
    player->dash({383.0, 400.0});
    ASSERT_TRUE(player->is_dashing());
    player->killed(&m);  // first of the dash
    EXPECT_DOUBLE_EQ(player->sanity(), 20.0);
    player->killed(&m);  // second: the combo gain replaces the boost
    EXPECT_DOUBLE_EQ(player->sanity(), 26.0);
    player->doNothingOnKill(true);
    player->killed(&m);
    EXPECT_DOUBLE_EQ(player->sanity(), 26.0);
}

// The kill is worth 1, and 99.5 + 1 is cut to 100.
TEST_F(Sanity, KillsNeverRaiseSanityPastTheMaximum) {
    setSanity(99.5);
    FakeMonster m;
    player->killed(&m);
    EXPECT_DOUBLE_EQ(player->sanity(), 100.0);
}

// The states switched on for one run, and the sanity they should cost per second together.
struct DrainCase {
    const char* name;
    bool slowDrain, spectral, gas, corrupted;
    double perSecond;
};

class Drain : public fixture::Room, public ::testing::WithParamInterface<DrainCase> {};

// Sanity is set last, so nothing done in the setup counts. 30 steps are half a second: even gas
// takes just 20 of the 90, which keeps him well clear of zero, where the loss would be cut short.
TEST_P(Drain, RatePerSecond) {
    const DrainCase c = GetParam();
    giveInput();
    player->slowDrainSanity(c.slowDrain);
    if (c.corrupted) player->corrupt();
    if (c.gas) player->inGas();
    if (c.spectral) {
        player->enterSpectralMode();
        player->finishSpectralMode();
    }
    setSanity(90.0);
    steps(30);
    EXPECT_NEAR(90.0 - player->sanity(), c.perSecond * 0.5, 1e-6) << c.name;
}

// The rates do not simply add up. Gas costs 40 whether or not the slow drain is on, and corruption
// holds the rate at 5 even in gas.
INSTANTIATE_TEST_SUITE_P(Table, Drain,
                         ::testing::Values(DrainCase{"asleep", false, false, false, false, 0.0},
                                           DrainCase{"awake", true, false, false, false, 1.0},
                                           DrainCase{"ghost", false, true, false, false, 5.0},
                                           DrainCase{"gas", false, false, true, false, 40.0},
                                           DrainCase{"gas awake", true, false, true, false, 40.0},
                                           DrainCase{"corrupted", true, false, false, true, 5.0},
                                           DrainCase{"corrupted in gas", true, false, true, true, 5.0}),
                         [](const auto& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // so "gas awake" becomes "gas_awake".
                             std::string n = info.param.name;
                             for (auto& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(Sanity, GasAndSmokeAreCountedUntilTheLastLetsGo) {
    // Overlapping gas (two clouds, or a cloud over corner darkness) drains
    // until the last one lets him go; a stray second exit does not go below none.
    player->inGas();
    player->inGas();
    player->outGas();
    EXPECT_DOUBLE_EQ(player->sanityMeter().drainMultiplier(), 40.0);
    player->outGas();
    EXPECT_DOUBLE_EQ(player->sanityMeter().drainMultiplier(), 1.0);
    // This exit has no gas left to leave. If the count fell to -1, the next cloud would bring it
    // back to 0 and drain nothing.
    player->outGas();
    player->inGas();
    EXPECT_DOUBLE_EQ(player->sanityMeter().drainMultiplier(), 40.0);
    player->outGas();
    EXPECT_DOUBLE_EQ(player->sanityMeter().drainMultiplier(), 1.0);
    // Smoke is counted the same way: after two entries and one exit he is still invisible.
    player->inSmoke();
    player->inSmoke();
    player->outSmoke();
    EXPECT_TRUE(player->is_invisible());
    player->outSmoke();
    EXPECT_FALSE(player->is_invisible());
}

TEST_F(Sanity, GasTurnsTheLevelRedderAsSanityFalls) {
    giveInput();
    player->inGas();
    setSanity(50.0);
    steps(1);
    // Compared with the current sanity and not with 50, because the step itself drains some: 40 /
    // 60, about 0.67, leaves roughly 49.3.
    EXPECT_NEAR(level->modulate.g, player->sanity() / 100.0, 1e-6);
    EXPECT_FLOAT_EQ(level->modulate.r, 1.0f);
    player->outGas();
    steps(1);
    EXPECT_FLOAT_EQ(level->modulate.g, 1.0f);
}

TEST_F(Sanity, CatchesThatDoNothing) {
    giveInput();
    steps(40);  // past the first 0.5 s
    level->bossDeath = 1.0;
    player->drainSanity();
    EXPECT_GT(player->sanity(), 0.0);
    level->bossDeath = 0.0;
    player->liveFor(0.2);
    player->drainSanity();
    EXPECT_GT(player->sanity(), 0.0);
    player->liveFor(1.0);
    player->corrupt();
    player->drainSanity();
    EXPECT_GT(player->sanity(), 0.0);
}

// The counterpart of the test above: same start, none of the three reasons, and the catch takes
// everything.
TEST_F(Sanity, ACatchTakesAllHisSanity) {
    giveInput();
    steps(40);
    player->drainSanity();
    EXPECT_DOUBLE_EQ(player->sanity(), 0.0);
}

TEST_F(Sanity, ShieldAbsorbsACatchAndTheNextSecondsCatches) {
    giveInput();
    steps(40);
    player->shieldUp();
    player->drainSanity();
    EXPECT_GT(player->sanity(), 0.0);
    // The absorbed catch doesn't end the shield at once but starts a countdown of one second.
    EXPECT_DOUBLE_EQ(player->shield().countDown(), 1.0);
    // Catches inside the last second are absorbed too; the highlight blinks off twice.
    int offRuns = 0;
    bool wasOn = true;
    // A catch in every step must not restart the countdown, or the shield would not fall on the
    // 60th step.
    for (int i = 0; i < 55; ++i) {
        steps(1);
        player->drainSanity();
        EXPECT_GT(player->sanity(), 0.0);
        bool on = player->body()->material->get_double("enabled") > 0.5;
        // Counts changes from on to off, not the steps spent off, so a blink lasting several steps
        // counts once.
        if (wasOn && !on) ++offRuns;
        wasOn = on;
    }
    EXPECT_EQ(offRuns, 2);
    // It holds exactly one second: 59 steps up, down on the 60th.
    steps(4);
    EXPECT_TRUE(player->is_shielded());
    steps(1);
    EXPECT_FALSE(player->is_shielded());
    player->drainSanity();
    EXPECT_DOUBLE_EQ(player->sanity(), 0.0);
}

// The shield serves as the detector: its countdown leaves 0 only when a catch has been absorbed,
// and without it the catch would take all his sanity. Seven steps in sight bring no catch, the
// eighth does.
TEST_F(Sanity, StayingInSightCatchesEveryTenthOfASecond) {
    giveInput();
    steps(40);
    player->shieldUp();
    player->heldInSight();
    steps(7);  // 0.1 s gathered: not more yet
    EXPECT_DOUBLE_EQ(player->shield().countDown(), 0.0);
    steps(1);
    EXPECT_DOUBLE_EQ(player->shield().countDown(), 1.0);  // set after this step's countdown ran
    EXPECT_FALSE(player->inSight());  // the absorbed catch clears it
    EXPECT_GT(player->sanity(), 90.0);  // nothing drains while seen
}

// As a ghost he survives the very kill that burns him in the next test.
TEST_F(Sanity, GhostDrainsAndCannotDieByDie) {
    giveInput();
    steps(40);
    player->enterSpectralMode();
    player->finishSpectralMode();
    player->die(game::Kill{true, false, nullptr, true});
    EXPECT_FALSE(player->is_dead());
}

// explodeOnSanityDeath is set, yet this kill must still play "burn": the flag does not take over a
// burning death.
TEST_F(Sanity, BurnNeverBecomesAnExplosion) {
    giveInput();
    steps(40);
    player->explodeOnSanityDeath(true);
    player->die(game::Kill{true, false, nullptr, true});
    EXPECT_TRUE(player->is_dead());
    EXPECT_EQ(player->body()->get_animation(), "burn");
}

TEST_F(Sanity, PlainDeathPlaysPredieThenDie) {
    giveInput();
    steps(40);
    player->die();
    EXPECT_TRUE(player->is_dead());
    EXPECT_EQ(player->body()->get_animation(), "predie");
    stepUntil([&] { return player->body()->get_animation() == "die"; }, 120);
    // stepUntil() also returns when its 120 steps run out, so the animation is checked again here.
    EXPECT_EQ(player->body()->get_animation(), "die");
    EXPECT_FALSE(player->joystickNode()->visible);
}

// Dying in mid-flight has to close the dash: the part flown so far is recorded as one segment, and
// the strike area leaves all collision layers so that a dead player hits nothing more.
TEST_F(Sanity, DeathDuringADashRecordsTheSegment) {
    giveInput();
    steps(40);
    player->dash({383.0, 400.0});
    steps(5);
    ASSERT_TRUE(player->is_dashing());
    player->die(game::Kill{false, false, nullptr, true});
    EXPECT_FALSE(player->is_dashing());
    // back() on an empty history would be undefined behaviour, so the test stops here if nothing
    // was recorded.
    ASSERT_FALSE(game::services().game().dashHistory.empty());
    EXPECT_EQ(game::services().game().dashHistory.back().size(), 1u);
    EXPECT_EQ(player->strikeArea()->collision_layer(), 0u);
}

TEST_F(Sanity, RemarksComeOncePerLife) {
    player->slowDrainSanity(true);
    giveInput();
    // One step of the slow drain takes 1 / 60, which brings sanity to about 29.98, just under the
    // mark.
    setSanity(30.0);
    steps(1);
    EXPECT_TRUE(player->sanityMeter().saidBelow30());
    setSanity(30.0);
    player->reset();
    EXPECT_FALSE(player->sanityMeter().saidBelow30());
}

// Corruption survives a restart, and the red flash that came with it is shown again, so the count
// goes from 1 to 2.
TEST_F(Sanity, RestartOfACorruptedPlayerFlashesAgain) {
    player->corrupt();
    EXPECT_EQ(overlay->redflashes, 1);
    player->reset();
    EXPECT_EQ(overlay->redflashes, 2);
    EXPECT_TRUE(player->is_corrupted());
}

}  // namespace
