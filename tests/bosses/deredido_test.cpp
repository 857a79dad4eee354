// The boss of the first arena: its health, the spikes and the regrowth on
// their exact steps, the eyes by health and their odds, the intro on a first
// meeting and the first eye turn on a revisit.
#include "boss_fixture.hpp"

#include "bosses/eye_turns.hpp"
#include "bosses/roar_wave.hpp"
#include "engine/animated_sprite.hpp"
#include "game/effect_api.hpp"

namespace bosstest {
namespace {

using bosses::Deredido;
using bosses::EyeTurns;

TEST_F(ArenaTest, EnteringHoldsTheRoomAndClosesEveryEye) {
    addBoss();
    EXPECT_EQ(level->roomHeld, 1);
    EXPECT_EQ(boss->tentacles().size(), size_t(Deredido::TENTACLES));
    EXPECT_GE(boss->eyes().size(), size_t(4));
    EXPECT_EQ(openEyes(), 0);
    EXPECT_TRUE(boss->spikesDeadly());
    EXPECT_FALSE(boss->hitboxOn());
    EXPECT_DOUBLE_EQ(player->sanity(), 100.0);
    // The arena's bright light, and no slow drain for the whole fight.
    EXPECT_DOUBLE_EQ(player->lightReach, 600.0);
    EXPECT_DOUBLE_EQ(player->lightBoost, 4.0);
    EXPECT_EQ(player->slowDrainStops, 1);
    boss->doneSpeaking();
    EXPECT_EQ(player->slowDrainStops, 2) << "the end of the talk stops it again";
}

TEST_F(ArenaTest, EveryMonsterDeathCostsAPointAndFiveStartTheWindow) {
    addBoss();
    steps(1);
    for (int i = 0; i < 4; ++i) boss->childDied(boss->tentacles()[size_t(i)]);
    EXPECT_DOUBLE_EQ(boss->hp(), 126.0);
    EXPECT_GE(boss->lastChildDied(), Deredido::IDLE);
    boss->childDied(boss->tentacles()[4]);
    EXPECT_DOUBLE_EQ(boss->hp(), 125.0);
    EXPECT_EQ(boss->spawnDead(), 5);
    EXPECT_EQ(boss->lastChildDied(), 0.0);
    // A death beyond the count (reported twice) does not restart the window.
    steps(10);
    boss->childDied(boss->tentacles()[0]);
    EXPECT_DOUBLE_EQ(boss->hp(), 124.0);
    EXPECT_GT(boss->lastChildDied(), 0.0);
}

TEST_F(ArenaTest, SpikesBreakASecondAfterTheLastDeathAndGrowBackAfterFive) {
    addBoss();
    steps(1);
    killTentacles();
    // The clock passes 1 s on the 61st step: 60 steps make exactly 1.
    EXPECT_EQ(stepsUntil([&] { return boss->spikesGone(); }), 61);
    EXPECT_FALSE(boss->spikesDeadly());
    EXPECT_TRUE(boss->hitboxOn());
    // The crown is seen to crumble, not only to stop killing.
    auto* thorns = boss->get_node_as<eng::Node2D>("spikes/thorns");
    ASSERT_NE(thorns, nullptr);
    steps(60);
    EXPECT_LT(thorns->modulate.a, 0.5f);
    // Past 5 s the tentacles are reborn, areas off until the roar ends.
    EXPECT_EQ(stepsUntil([&] { return boss->resetting(); }), 180);
    for (auto* t : boss->tentacles()) {
        EXPECT_EQ(static_cast<Tentacle*>(t)->rebirths, 1);
        EXPECT_EQ(static_cast<Tentacle*>(t)->blood.resets, 1);
        EXPECT_EQ(static_cast<Tentacle*>(t)->area_->collision_layer(), 0u);
    }
    EXPECT_EQ(boss->spawnDead(), 0);
    EXPECT_FALSE(boss->spikesGone());
    EXPECT_TRUE(boss->hitboxOn()) << "the hitbox stays on until the growback ends";
    EXPECT_GT(stepsUntil([&] { return !boss->resetting(); }), 0);
    for (auto* t : boss->tentacles()) EXPECT_EQ(static_cast<Tentacle*>(t)->area_->collision_layer(), 2u);
    EXPECT_GT(stepsUntil([&] { return boss->spikesDeadly(); }), 0);
    EXPECT_FALSE(boss->hitboxOn());
    EXPECT_FLOAT_EQ(thorns->modulate.a, 1.0f) << "grown back whole";
    // A reborn tentacle killed again counts again.
    killTentacles();
    EXPECT_DOUBLE_EQ(boss->hp(), 120.0);
    EXPECT_EQ(boss->lastChildDied(), 0.0);
}

TEST_F(ArenaTest, EveryPlayerAreaEnteringTheHitboxCostsTen) {
    addBoss();
    steps(1);
    killTentacles();
    steps(61);
    ASSERT_TRUE(boss->hitboxOn());
    auto* hitbox = boss->get_node_as<eng::Area2D>("hitbox");
    // Two of the player's areas in one dash: both count; a stranger's does not.
    auto* body = player->make_child<eng::Area2D>("hitBox");
    body->set_owner(player);
    auto* detect = player->make_child<eng::Area2D>("detectable");
    detect->set_owner(player);
    auto* stranger = level->make_child<eng::Area2D>("rock");
    const double before = boss->hp();
    hitbox->area_entered.emit(body);
    hitbox->area_entered.emit(detect);
    hitbox->area_entered.emit(stranger);
    EXPECT_DOUBLE_EQ(boss->hp(), before - 20.0);
    EXPECT_EQ(player->hitMarks, 2);
}

// The arena's roar wave: the sprite and a ring that counts its starts.
struct Ring : eng::Node2D, game::ShockWaveApi {
    Ring() : eng::Node2D("wave") {}
    std::vector<eng::Node2D*> sources;
    void activate(eng::Node2D* source) override { sources.push_back(source); }
};

TEST_F(ArenaTest, EveryRoarSendsTheArenasShockWaveFromTheBoss) {
    auto* sprite = level->make_child<eng::AnimatedSprite>("shockwave");
    auto frames = std::make_shared<eng::SpriteFrames>();
    frames->add_animation("default", 30.0, false);
    for (int i = 0; i < 16; ++i) frames->add_frame("default", "");
    sprite->frames = frames;
    sprite->set_animation("default");
    auto* ring = sprite->make_child<Ring>();
    addBoss();
    sprite->set_frame(15);  // at rest after the arena's opening wave
    steps(30);
    EXPECT_TRUE(ring->sources.empty()) << "a sprite at rest sends nothing";
    killTentacles();
    // A second later the spikes break with a roar: the sprite starts over and
    // the ring is sent at once, then on every step of its first frames.
    steps(60);
    EXPECT_TRUE(ring->sources.empty());
    steps(1);
    ASSERT_TRUE(boss->spikesGone());
    EXPECT_EQ(sprite->get_frame(), 0);
    ASSERT_GE(ring->sources.size(), 1u);
    EXPECT_EQ(ring->sources.front(), boss);
    const size_t afterRoar = ring->sources.size();
    steps(30);
    EXPECT_GT(ring->sources.size(), afterRoar);
    EXPECT_GE(sprite->get_frame(), bosses::roar_wave::SEND_FRAMES);
    const size_t settled = ring->sources.size();
    steps(30);
    EXPECT_EQ(ring->sources.size(), settled) << "past its first frames the sprite sends no more";
}

TEST_F(ArenaTest, TheSpikesKillThePlayerWithTheExplosionDeath) {
    addBoss();
    steps(1);
    auto* spikes = boss->get_node("spikes")->get_node_as<eng::Area2D>("area");
    auto* body = player->make_child<eng::Area2D>("hitBox");
    body->set_owner(player);
    spikes->area_entered.emit(body);
    EXPECT_EQ(player->deaths, 1);
}

TEST(EyeTurnsTable, EyesByHealth) {
    struct Case { double hp; int eyes; };
    for (Case c : {Case{130, 1}, Case{111, 1}, Case{110, 2}, Case{91, 2}, Case{90, 3}, Case{70, 4}, Case{5, 4}})
        EXPECT_EQ(EyeTurns::eyesFor(c.hp), c.eyes) << c.hp;
    struct Odds { double hp; int oneIn; };
    for (Odds o : {Odds{130, 0}, Odds{65.1, 0}, Odds{65, 3}, Odds{33, 3}, Odds{32.5, 2}, Odds{1, 2}})
        EXPECT_EQ(EyeTurns::allEyesOdds(o.hp, 130.0), o.oneIn) << o.hp;
}

TEST_F(ArenaTest, AWeakerBossOpensMoreEyesAndSometimesAll) {
    addBoss();
    steps(1);
    const std::vector<bosses::BossEye*>& eyes = boss->eyes();
    struct Case { double hp; double allShare; };
    for (Case c : {Case{100, 0.0}, Case{60, 1.0 / 3.0}, Case{30, 0.5}}) {
        const int want = EyeTurns::eyesFor(c.hp);
        int all = 0;
        const int turns = 3000;
        for (int i = 0; i < turns; ++i) {
            bool special = EyeTurns::turn(eyes, c.hp, 130.0, want, boss->draws());
            int open = openEyes();
            if (special) {
                ++all;
                EXPECT_EQ(open, int(eyes.size()));
            } else {
                EXPECT_EQ(open, want);
            }
        }
        EXPECT_NEAR(double(all) / turns, c.allShare, 0.03) << "hp " << c.hp;
    }
    // Never more eyes than the head holds.
    EyeTurns::turn({eyes[0], eyes[1]}, 100, 130, 4, boss->draws());
    EXPECT_TRUE(eyes[0]->opening() && eyes[1]->opening());
}

TEST_F(ArenaTest, ARevisitFightsAtOnceAndTheFirstTurnComesASecondIn) {
    addBoss(true);
    EXPECT_EQ(boss->introAnimTime(), Deredido::IDLE);
    EXPECT_DOUBLE_EQ(camera->zoom, 2.0);
    // The turn clock starts at 4, is checked before it grows and turns once
    // past 5: on the 62nd step.
    EXPECT_EQ(stepsUntil([&] { return openEyes() > 0; }), 62);
    EXPECT_EQ(openEyes(), 1);
    EXPECT_EQ(boss->maxEyes(), 1);
    // Then each time the clock passes five seconds again.
    EXPECT_EQ(stepsUntil([&] { return boss->eyeOpenTime() < 0.02; }), 301);
}

TEST_F(ArenaTest, AFirstMeetingPlaysTheIntroOnItsSteps) {
    addBoss(false);
    EXPECT_TRUE(player->is_frozen());
    EXPECT_DOUBLE_EQ(camera->zoom, 1.0);
    // Steps 61 to 299 pan from y 900 toward y 420.
    steps(60);
    EXPECT_TRUE(camera->pans.empty());
    steps(1);
    ASSERT_EQ(camera->pans.size(), 1u);
    EXPECT_NEAR(camera->pans[0].y, 900.0 - 120.0 * (61.0 / 60.0 - 1.0), 1e-9);
    steps(238);
    EXPECT_EQ(camera->pans.size(), 239u);
    steps(61);
    EXPECT_EQ(camera->pans.size(), 239u);
    // The roar and the name just past 6 s, the eyes open without their cones.
    EXPECT_EQ(openEyes(), 0);
    steps(1);
    EXPECT_EQ(boss->animationPlayer()->current_animation(), "roar");
    for (auto* e : boss->eyes()) {
        EXPECT_TRUE(e->eyeball()->visible);
        EXPECT_FALSE(e->vision()->active);
    }
    EXPECT_FALSE(fake.game().sawDeredido);
    // Reaching 9 s ends it: zoom 2, the player let go, the flag set.
    steps(178);
    EXPECT_FALSE(fake.game().sawDeredido);
    steps(1);
    EXPECT_TRUE(fake.game().sawDeredido);
    EXPECT_DOUBLE_EQ(camera->zoom, 2.0);
    EXPECT_EQ(player->unfreezes, 1) << "let go, then held again by the talk";
}

TEST_F(ArenaTest, AKillDuringTheRegrowthLeavesTheSpikesDown) {
    addBoss();
    steps(1);
    boss->hit(110.0);
    killTentacles();  // 15 left
    ASSERT_GT(stepsUntil([&] { return boss->resetting(); }), 0);
    boss->hit(20.0);
    steps(1);
    EXPECT_TRUE(boss->dead());
    EXPECT_FALSE(boss->resetting());
    EXPECT_EQ(level->bossDefeats, 1);
    steps(600);
    EXPECT_FALSE(boss->spikesDeadly());
    EXPECT_FALSE(boss->hitboxOn());
    EXPECT_NE(boss->animationPlayer()->current_animation(), "growback");
    EXPECT_EQ(openEyes(), 0);
    for (auto* t : boss->tentacles()) EXPECT_TRUE(static_cast<Tentacle*>(t)->dead());
}

TEST_F(ArenaTest, FinFlashesAndAsksForVictory) {
    addBoss();
    boss->callMethod("fin");
    EXPECT_EQ(level->victories, 1);
}

}  // namespace
}  // namespace bosstest
