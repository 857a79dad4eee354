// The Mother: her hit points and the one cost of a dash, her wounds, her
// steering, her freezes and pauses, and the timing of her attacks.
#include "mother_fixture.hpp"

#include "engine/audio_player.hpp"
#include "engine/exact_clock.hpp"
#include "engine/pin_joint.hpp"

namespace mothertest {

using bosses::Mother;
using bosses::MotherAttacks;

TEST_F(MotherTest, OneDashCostsOneHitPointWhateverItTouches) {
    enter();
    step(1);
    ASSERT_EQ(arms->armCount(), 5);
    EXPECT_EQ(boss->hp(), 24);
    player->dashHash_ = 1000;
    boss->hit(player->body);                 // the body
    boss->hit(player->body);                 // the same dash, again
    boss->hit(player->body);                 // and two arm pairs, as their areas report it
    EXPECT_EQ(boss->hp(), 23);
    player->dashHash_ = 2000;
    boss->hit(player->body);
    EXPECT_EQ(boss->hp(), 22);
    // The look-ahead only marks the touch; another's area is no hit at all.
    player->dashHash_ = 3000;
    boss->hit(player->look);
    EXPECT_EQ(boss->hp(), 22);
    EXPECT_EQ(boss->timeSinceHit(), 0.0);
    eng::Area2D stranger("detectable");
    boss->hit(&stranger);
    EXPECT_EQ(boss->hp(), 22);
    // A dash that ended without a counted touch still costs one when she walks into him.
    player->dashing = false;
    boss->hit(player->body);
    EXPECT_EQ(boss->hp(), 21);
}

TEST_F(MotherTest, WoundsGrowWithEachHitAndTheLastOneKills) {
    enter();
    step(1);
    for (int seg = 0; seg < 5; ++seg) EXPECT_EQ(wounds(seg), 0.0);
    for (int h = 1; h <= 23; ++h) {
        player->dashHash_ = uint64_t(h);
        boss->hit(player->body);
        EXPECT_DOUBLE_EQ(wounds(4), h / 24.0 * 16.0) << h;
    }
    EXPECT_FALSE(boss->dead());
    EXPECT_FALSE(boss->spent());
    EXPECT_EQ(level->bossDefeats, 0);
    player->dashHash_ = 99;
    boss->hit(player->body);
    EXPECT_TRUE(boss->dead());
    EXPECT_FALSE(boss->active());
    EXPECT_TRUE(boss->spent());  // her goo goes dark
    for (int seg = 0; seg < 5; ++seg) EXPECT_EQ(wounds(seg), 16.0);
    EXPECT_EQ(level->bossDefeats, 1);
    EXPECT_FALSE(arms->shown);
    for (bosses::BossEye* e : parts().eyes) EXPECT_FALSE(e->visible);
    // Dead, she takes no more.
    player->dashHash_ = 100;
    boss->hit(player->body);
    EXPECT_EQ(level->bossDefeats, 1);
}

TEST(MotherTurn, TheTurnRateGrowsSlowlyAndIsLimited) {
    struct Case {
        double old;
        int side;
        bool gooing;
        double next;
    };
    const Case cases[] = {
        {0.0, 1, false, 0.003},              // from rest: a small start toward the side
        {0.0, -1, false, -0.003},
        {0.00005, -1, false, -0.00295},      // all but still: the start, within a step's change
        {0.01, 1, false, 0.0105},            // growing by 5 %
        {0.05, 1, false, 0.0505},            // past 0.025 only by 1 %
        {0.0699, 1, false, 0.07},            // never beyond 0.07
        {-0.0699, -1, false, -0.07},
        {0.07, -1, false, 0.067},            // turning back: halved, but 0.003 a step at most
        {-0.004, 1, false, -0.002},
        {0.03, 1, true, 0.02},               // vomiting: 0.02 at most
        {-0.019, -1, true, -0.01995},
    };
    for (const Case& c : cases) EXPECT_NEAR(Mother::nextTurn(c.old, c.side, c.gooing), c.next, 1e-12) << c.old;
}

TEST(MotherTurn, TheWantedSideFollowsTheShorterArc) {
    EXPECT_EQ(Mother::wantedSide(0.0, 1.0, 3.0, 1.0 / 60), 1);
    EXPECT_EQ(Mother::wantedSide(0.0, -1.0, 3.0, 1.0 / 60), -1);
    EXPECT_EQ(Mother::wantedSide(3.0, -3.0, 3.0, 1.0 / 60), 1);   // across the back: the short way
    EXPECT_EQ(Mother::wantedSide(-3.0, 3.0, 3.0, 1.0 / 60), -1);
}

TEST_F(MotherTest, TheChaseRampsUpOverTwoSecondsToItsSpeed) {
    enter();
    pastFirstSlam();
    // The first chasing step: a sixtieth of the way up the two-second ramp.
    for (int k = 1; k <= 120; ++k) {
        step(1);
        EXPECT_NEAR(boss->velocity().length(), 275.0 * k / 120.0, 1e-9) << k;
    }
    EXPECT_NEAR(boss->velocity().length(), 275.0, 1e-9);
    for (int k = 0; k < 20; ++k) {
        const double before = boss->turnRate();
        step(1);
        EXPECT_LE(std::abs(boss->turnRate() - before), 0.003 + 1e-12);
        EXPECT_LE(std::abs(boss->turnRate()), 0.07);
    }
}

TEST_F(MotherTest, AHitStopFreezesHerAndTheTimersWaitForIt) {
    enter();
    pastFirstSlam();
    step(30);
    const eng::Vec2 at = boss->get_global_position();
    const double alive = boss->timeAlive();
    const double slam = boss->attacks()->timeSinceShockwave();
    const double eyes = boss->attacks()->timeSinceVisionAttack();
    fake.scale = 0.01;
    step(45);
    EXPECT_EQ(boss->get_global_position(), at);
    EXPECT_EQ(boss->timeAlive(), alive);
    EXPECT_EQ(boss->attacks()->timeSinceShockwave(), slam);
    EXPECT_EQ(boss->attacks()->timeSinceVisionAttack(), eyes);
    fake.scale = 1.0;
    step(1);
    EXPECT_NE(boss->get_global_position(), at);
    EXPECT_DOUBLE_EQ(boss->timeAlive(), alive + DT);
    EXPECT_DOUBLE_EQ(boss->attacks()->timeSinceShockwave(), slam + DT);
}

TEST_F(MotherTest, InALevelSlowTimeLetsHerCoastOutAndStopsHerClocks) {
    enter(true);
    EXPECT_EQ(boss->collision_mask(), 32u);
    EXPECT_EQ(level->arenaHeld, 0);  // the level's rooms still count
    pastFirstSlam();
    EXPECT_FALSE(camera->centred);  // the level frames its own rooms
    EXPECT_FALSE(camera->noZoom);
    step(90);
    const eng::Vec2 v = boss->velocity();
    const double turn = boss->turnRate();
    const double alive = boss->timeAlive();
    ASSERT_GT(v.length(), 100.0);
    boss->pause();
    boss->pause();  // already paused: nothing more
    EXPECT_EQ(hole()->pauses, 1);
    EXPECT_EQ(parts().anim->playback_speed, 0.0);
    eng::Vec2 at = boss->get_global_position();
    eng::Vec2 expect = v;
    double rot = boss->get_rotation(), expectTurn = turn;
    for (int k = 0; k < 10; ++k) {
        step(1);
        expect *= 0.92;
        if (std::abs(expectTurn) > 0.001) {
            rot += expectTurn;
            expectTurn *= 0.92;
        }
        EXPECT_NEAR(boss->get_global_position().distance_to(at), expect.length() * DT, 1e-9) << k;
        EXPECT_NEAR(boss->get_rotation(), rot, 1e-12) << k;
        at = boss->get_global_position();
    }
    EXPECT_EQ(boss->timeAlive(), alive);
    boss->unpause();
    EXPECT_EQ(hole()->unpauses, 1);
    EXPECT_EQ(parts().anim->playback_speed, 1.0);
    for (bosses::BossEye* e : parts().eyes) EXPECT_EQ(e->animationPlayer()->playback_speed, 1.5);
    step(1);
    EXPECT_DOUBLE_EQ(boss->timeAlive(), alive + DT);
}

TEST_F(MotherTest, TheFirstSlamComesOnTheFirstStepPastFiveSeconds) {
    enter();
    playerAway();
    ASSERT_GT(stepsUntil([&] { return slamming(); }), 0);
    // Her clock had passed 5 s when the step began, and not a step earlier.
    EXPECT_TRUE(eng::timePast(boss->timeAlive() - DT, 5.0));
    EXPECT_FALSE(eng::timePast(boss->timeAlive() - 2 * DT, 5.0));
    EXPECT_FALSE(parts().body->visible);
    EXPECT_FALSE(boss->chasing());
    EXPECT_EQ(boss->attacks()->timeSinceShockwave(), DT);
    // Frame 10 (a third of a second in at 30 frames a second) brings the hammer's sound, frame 46 the wave.
    const int sound = stepsUntil([&] { return parts().hammer->get_frame() == MotherAttacks::HAMMER_SOUND_FRAME; });
    EXPECT_GT(sound, 0);
    EXPECT_TRUE(parts().hammerSound->is_playing());
    EXPECT_FALSE(boss->attacks()->shockwaveLive());
    ASSERT_GT(stepsUntil([&] { return parts().hammer->get_frame() == MotherAttacks::HAMMER_WAVE_FRAME; }), 0);
    EXPECT_EQ(fake.sounds.back(), "smash");
    EXPECT_EQ(playing(), "shockWave");
    EXPECT_EQ(parts().anim->playback_speed, 2.0);
    EXPECT_TRUE(boss->attacks()->shockwaveLive());
    // The wave spares a dashing player and kills one standing.
    player->dashing = true;
    parts().shockwaveArea->area_entered.emit(player->body);
    EXPECT_EQ(player->deaths, 0);
    parts().shockwaveArea->area_entered.emit(player->look);
    EXPECT_EQ(player->deaths, 0);
    player->dashing = false;
    parts().shockwaveArea->area_entered.emit(player->body);
    EXPECT_EQ(player->deaths, 1);
    EXPECT_TRUE(player->lastKill.explode);
    // The slam's end: she shows again and chases.
    ASSERT_GT(stepsUntil([&] { return !slamming(); }), 0);
    EXPECT_TRUE(parts().body->visible);
    EXPECT_TRUE(boss->chasing());
    EXPECT_FALSE(boss->attacks()->shockwaveLive());
}

TEST_F(MotherTest, TheNextSlamIsDueTwentyFiveSecondsAfterTheLastAndWaitsForTheEyes) {
    enter();
    playerAway();
    ASSERT_GT(stepsUntil([&] { return slamming(); }), 0);
    ASSERT_GT(stepsUntil([&] { return !slamming(); }), 0);
    // The second eye attack (every 15 s) has just begun when the slam comes due.
    ASSERT_GT(stepsUntil([&] { return boss->attacks()->queued(); }, 3000), 0);
    const double since = boss->attacks()->timeSinceShockwave();
    EXPECT_TRUE(eng::timePast(since - DT, 25.0));
    EXPECT_FALSE(eng::timePast(since - 2 * DT, 25.0));
    EXPECT_GE(boss->attacks()->timeVisionAttacking(), 0.0);
    EXPECT_FALSE(slamming());
    ASSERT_GT(stepsUntil([&] { return slamming(); }), 0);
    EXPECT_EQ(boss->attacks()->timeVisionAttacking(), -1.0);
    EXPECT_FALSE(boss->attacks()->queued());
    EXPECT_EQ(boss->attacks()->timeSinceShockwave(), DT);
}

TEST_F(MotherTest, TheEyesOpenHalfASecondInAndCatchOnlyFromTheEndOfTheirOpeningToFourSeconds) {
    enter();
    playerAway();
    ASSERT_GT(stepsUntil([&] { return boss->attacks()->timeVisionAttacking() >= 0.0; }), 0);
    // Fifteen seconds after she entered, and the chase stops for it.
    EXPECT_TRUE(eng::timePast(boss->timeAlive() - DT, 15.0));
    EXPECT_FALSE(eng::timePast(boss->timeAlive() - 2 * DT, 15.0));
    EXPECT_FALSE(boss->chasing());
    bosses::BossEye* eye = parts().eyes.front();
    const int opened = stepsUntil([&] { return eye->opening(); });
    EXPECT_EQ(opened, 32);  // the first step with more than half a second behind it
    EXPECT_TRUE(eye->telegraphing());
    // The opening at one and a half times its speed: 0.6 s of animation in 0.4 s.
    // The opening step is the first of its 24.
    const int catching = stepsUntil([&] { return !eye->telegraphing(); });
    EXPECT_EQ(catching, 23);
    for (bosses::BossEye* e : parts().eyes) EXPECT_TRUE(e->vision()->active);
    const int closed = stepsUntil([&] { return !eye->opening(); });
    EXPECT_EQ(opened + catching + closed, 241);
    EXPECT_EQ(boss->attacks()->timeVisionAttacking(), -1.0);
    for (bosses::BossEye* e : parts().eyes) EXPECT_FALSE(e->vision()->active);
    EXPECT_TRUE(boss->chasing());
}

TEST_F(MotherTest, AnEyeAttackDueDuringTheSlamWaitsAndHoldsTheBladesBack) {
    enter();
    playerAway();
    // A slow hammer: the slam still runs when the eyes come due at 15 s.
    parts().hammer->speed_scale = 0.1;
    ASSERT_GT(stepsUntil([&] { return slamming(); }), 0);
    ASSERT_GT(stepsUntil([&] { return boss->attacks()->queued(); }), 0);
    EXPECT_TRUE(eng::timePast(boss->attacks()->timeSinceVisionAttack(), 15.0));
    EXPECT_EQ(boss->attacks()->timeVisionAttacking(), -1.0);
    // Near and not dashing, he would draw a strike; the queue holds it.
    player->set_position(boss->get_global_position() + eng::Vec2{0, 120});
    step(30);
    EXPECT_NE(playing(), "attack");
    EXPECT_EQ(boss->attacks()->timeVisionAttacking(), -1.0);
    playerAway();
    ASSERT_GT(stepsUntil([&] { return !slamming(); }), 0);
    // The first free step starts the eyes.
    // The eyes take the first free step (the goo, due meanwhile, comes first).
    for (int k = 0; k < 900 && boss->attacks()->timeVisionAttacking() < 0.0; ++k) {
        const bool busy = boss->isAttacking();
        step(1);
        if (!busy) {
            EXPECT_TRUE(boss->attacks()->timeVisionAttacking() >= 0.0 || playing() == "vomit") << k;
        }
    }
    EXPECT_GE(boss->attacks()->timeVisionAttacking(), 0.0);
    EXPECT_FALSE(boss->attacks()->queued());
}

TEST_F(MotherTest, TheGooComesTenSecondsAfterTheLastAndShootsEveryFourthStepForThreeSeconds) {
    enter();
    playerAway();
    ASSERT_GT(stepsUntil([&] { return playing() == "vomit"; }), 0);
    EXPECT_TRUE(eng::timePast(boss->timeAlive(), 10.0));
    EXPECT_EQ(hole()->shots, 0);
    ASSERT_GT(stepsUntil([&] { return boss->attacks()->gooing(); }), 0);
    step(1);
    EXPECT_EQ(hole()->shots, 1);  // the shot timer ran on meanwhile
    EXPECT_TRUE(boss->isAttacking());
    const int left = stepsUntil([&] { return !boss->attacks()->gooing(); });
    EXPECT_EQ(left, 179);
    EXPECT_EQ(hole()->shots, 1 + 179 / 4);
    // Turning slower meanwhile is the turn rule's; the next vomit waits ten seconds again.
    EXPECT_EQ(boss->attacks()->timeSinceGoo(), 0.0);
}

TEST_F(MotherTest, TheTailKillsADashingPlayerWithinSeventyFivePixelsThroughAShield) {
    struct Case {
        double distance;
        bool dashing;
        bool dies;
    };
    const Case cases[] = {{74.0, true, true}, {76.0, true, false}, {20.0, false, false}};
    for (const Case& c : cases) {
        SetUp();
        enter();
        step(2);
        ArmPair* tail = arms->pairs.back();
        player->set_global_position(tail->spikesPosition() + eng::Vec2{c.distance, 0});
        player->dashing = c.dashing;
        player->shielded = player->invisible = true;
        player->dead = false;
        player->deaths = 0;
        step(1);
        EXPECT_EQ(player->deaths, c.dies ? 1 : 0) << c.distance;
        if (c.dies) {
            EXPECT_FALSE(player->shielded);
            EXPECT_FALSE(player->invisible);
            EXPECT_TRUE(player->lastKill.explode);
        }
        boss->queue_free();
        level->queue_free();
        step(1);
    }
}

TEST_F(MotherTest, StrikesByReachAndTheFarHitTest) {
    struct Case {
        double distance;
        bool dashing;
        bool facing;  // his dash runs at her
        std::string anim;
        double speed;
    };
    const Case cases[] = {
        {150.0, false, true, "attack", 1.0},
        {300.0, false, true, "idle", 1.0},     // walking by, out of reach
        {300.0, true, true, "attack2", 2.0},   // a dash at her from within 410 px
        {450.0, true, true, "attack2", 1.5},
        {150.0, true, false, "idle", 1.0},     // a dash away: the far marker lands far from her front
    };
    for (const Case& c : cases) {
        SetUp();
        enter();
        pastFirstSlam();
        ASSERT_GT(stepsUntil([&] { return playing() == "idle"; }), 0);
        const eng::Vec2 front = parts().front->get_global_position();
        const eng::Vec2 ahead = (front - boss->get_global_position()).normalized();
        player->set_global_position(boss->get_global_position() + ahead * c.distance);
        // His negative x axis points at her when he dashes at her.
        player->set_rotation(c.facing ? ahead.angle() : ahead.angle() + M_PI);
        player->dashing = c.dashing;
        step(1);
        EXPECT_EQ(playing(), c.anim) << c.distance << " " << c.dashing;
        if (c.anim != "idle") {
            EXPECT_DOUBLE_EQ(parts().anim->get_playing_speed(), c.speed) << c.distance;
        }
        boss->queue_free();
        level->queue_free();
        step(1);
    }
}

TEST_F(MotherTest, TheBladesKillDashingOrNotOnlyWhileSheLives) {
    enter();
    step(1);
    parts().leftSlash->area_entered.emit(player->look);
    EXPECT_EQ(player->deaths, 0);
    player->dashing = true;
    parts().rightSlash->area_entered.emit(player->body);
    EXPECT_EQ(player->deaths, 1);
    player->dead = false;
    player->dashing = false;
    parts().leftSlash->area_entered.emit(player->body);
    EXPECT_EQ(player->deaths, 2);
    for (int h = 0; h < 24; ++h) {
        player->dashHash_ = uint64_t(h + 1);
        boss->hit(player->body);
    }
    ASSERT_TRUE(boss->dead());
    player->dead = false;
    parts().leftSlash->area_entered.emit(player->body);
    EXPECT_EQ(player->deaths, 2);
}

TEST_F(MotherTest, TheFirstMeetingTalksAtFiveSecondsAndShowsThePlayerAfter) {
    fake.state.sawMother = false;
    enter();
    step(1);
    EXPECT_TRUE(fake.state.sawMother);
    EXPECT_TRUE(boss->talking());
    EXPECT_FALSE(player->visible);
    EXPECT_EQ(player->get_global_position(), eng::Vec2(Mother::START_X, Mother::START_Y));
    ASSERT_GT(stepsUntil([&] { return boss->holding(); }), 0);
    EXPECT_TRUE(eng::timePast(boss->timeAlive(), 5.0));
    EXPECT_FALSE(player->dashBack_);
    auto* view = boss->get_node_as<dlg_view::DialogueView>("dialogue");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->portraitSprite()->texture, Mother::kPortrait);
    // Held: nothing moves, nothing strikes, the slam waits.
    const double alive = boss->timeAlive();
    step(120);
    EXPECT_EQ(boss->timeAlive(), alive);
    EXPECT_FALSE(slamming());
    EXPECT_FALSE(player->visible);
    boss->doneSpeaking();
    EXPECT_FALSE(boss->talking());
    EXPECT_TRUE(player->visible);
    EXPECT_GT(player->unfreezes, 0);
    EXPECT_EQ(view->portraitSprite()->texture, "");
    step(1);
    EXPECT_TRUE(slamming());
}

TEST_F(MotherTest, WithoutTheTalkThePlayerShowsAtFiveSeconds) {
    enter();
    step(1);
    EXPECT_FALSE(boss->talking());
    EXPECT_FALSE(player->visible);
    EXPECT_EQ(level->releases, 1);
    EXPECT_EQ(level->arenaHeld, 1);
    EXPECT_EQ(camera->defZoom, 2.0);
    // The arena holds its framing: centred, and deaf to zoom requests.
    EXPECT_TRUE(camera->centred);
    EXPECT_TRUE(camera->noZoom);
    ASSERT_GT(stepsUntil([&] { return player->visible; }), 0);
    EXPECT_TRUE(eng::timePast(boss->timeAlive(), 5.0));
    EXPECT_FALSE(eng::timePast(boss->timeAlive() - DT, 5.0));
}

TEST_F(MotherTest, SegmentsCarryTheirArmPairsAndHangOnJoints) {
    enter();
    step(2);
    ASSERT_EQ(boss->segments().size(), 5u);
    EXPECT_TRUE(arms->pairs[4]->tail);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(arms->pairs[size_t(i)]->tail);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(boss->segments()[size_t(i)]->index, i);
        EXPECT_GT(arms->pairs[size_t(i)]->placed, 0);
        EXPECT_EQ(arms->pairs[size_t(i)]->get_global_position(), boss->segments()[size_t(i)]->get_global_position());
    }
    // Once she chases, the chain trails behind her: each segment stays near the one before.
    pastFirstSlam();
    step(120);
    eng::Vec2 before = boss->get_global_position();
    for (auto* s : boss->segments()) {
        EXPECT_LT(s->get_global_position().distance_to(before), 80.0);
        before = s->get_global_position();
    }
}

TEST_F(MotherTest, TheLevelsLasersPassOverEveryPartOfHer) {
    auto* laser = level->make_child<eng::Node2D>("lasers")->make_child<Laser>();
    enter();
    std::vector<eng::Node*> expect = {boss, bodyArea(), parts().shockwaveArea};
    for (auto* seg : boss->segments()) expect.push_back(seg);
    for (ArmPair* p : arms->pairs) expect.push_back(p->area);
    EXPECT_EQ(laser->spared, expect);
}

TEST_F(MotherTest, ASegmentWithoutAnArmControllerOnlyHangs) {
    arms->queue_free();
    step(1);
    enter();
    step(3);
    EXPECT_EQ(boss->segments().size(), 5u);
}

// A spit hole she owns asks her to spit: her own slime and gas sounds play.
TEST_F(MotherTest, HerHoleSpittingPlaysHerSlimeAndGasSounds) {
    enter();
    step(1);
    auto* maker = dynamic_cast<game::SlimeMakerApi*>(boss);
    ASSERT_NE(maker, nullptr);
    maker->playSpitSounds();
    for (const char* n : {"slimeAudio", "gasfartAudio"}) {
        auto* a = boss->get_node_as<eng::AudioPlayer>(n);
        ASSERT_NE(a, nullptr) << n;
        EXPECT_TRUE(a->is_playing()) << n;
    }
}

}  // namespace mothertest
