// The chaser, the screamer, the shaman's ring and the gunman.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "monster_fixture.hpp"
#include "monsters/monster_scene.hpp"

namespace {

using mfix::MonsterRoom;

// The player is unseen by the cones, so only the chaser's own sight can start the chase. Once he
// is moved away, the timer has to run out in full.
TEST(MonsterChase, SightStartsAChaseThatEndsFiveSecondsAfterTheLastSight) {
    MonsterRoom r;
    auto* m = r.place(mfix::kChaser, room::Room::cell(6, 4));
    r.player->set_position(room::Room::cell(6, 12));
    r.player->invisible = true;  // its cones leave him be; its own eyes do not
    int seen = r.stepUntil(200, [&] { return monsters::Monster::running(m->chaser().chasing()); });
    ASSERT_GT(seen, 0);
    EXPECT_TRUE(m->patroller().patrolRotating());
    // Out of its sight for good: behind the wall, no trail to follow.
    r.player->set_position({-200.0, -200.0});
    r.step();
    int gaveUp = r.stepUntil(400, [&] { return !monsters::Monster::running(m->chaser().chasing()); });
    // The step taken just above plus these 299 make 300, or 5 s at 60 steps a second.
    EXPECT_EQ(gaveUp, 299);  // 5 s after the last sight, counted from the step that saw him
    // Giving up adds no event of its own: the last one is still the detection.
    EXPECT_EQ(r.fake.events.back(), "detected");
}

TEST(MonsterChase, NoSightBeyondSixHundredPixels) {
    MonsterRoom r(14, 30);
    auto* m = r.place(mfix::kChaser, room::Room::cell(6, 0));
    r.player->invisible = true;
    r.player->set_position(room::Room::cell(6, 0) + eng::Vec2{0.0, 610.0});
    // The player is only 10 px out of range, so a patrolling monster could walk into sight of him.
    // Held still, it keeps the distance at 610 for all 120 steps.
    MonsterRoom::holdSpeed(m, 0.0);
    r.steps(120);
    EXPECT_FALSE(monsters::Monster::running(m->chaser().chasing()));
}

// The chase is set by hand and the player moved far off, so the scents are all there is to follow.
// The first lies about 14 px away and counts as reached in the first step, which leaves the one at
// cell (10, 10) as the target.
TEST(MonsterChase, FollowsTheOldestScentItCanSeeAndForgetsReachedOnes) {
    MonsterRoom r;
    auto* m = r.place(mfix::kChaser, room::Room::cell(6, 4));
    m->chaser().chasing(5.0);
    m->patroller().sinceTurn(2.0);
    r.player->set_position({-300.0, -300.0});
    r.player->scents_ = {m->get_position() + eng::Vec2{10.0, 10.0}, room::Room::cell(10, 10)};
    r.step();
    ASSERT_EQ(m->chaser().reachedScents().size(), 1u);  // within 63 px: reached, never a target again
    // It was set to 2.0 above, so 10.0 cannot come from one step of counting: reaching a scent
    // sets the value outright.
    EXPECT_DOUBLE_EQ(m->patroller().sinceTurn(), 10.0);
    double before = m->get_position().distance_to(room::Room::cell(10, 10));
    r.steps(60);
    // A set gain of more than 30 px in 60 steps tells a real approach from a small drift.
    EXPECT_LT(m->get_position().distance_to(room::Room::cell(10, 10)), before - 30.0);
}

TEST(MonsterChase, ScreamerHoldsAPlayerCloseByAndScreamsOnASecond) {
    MonsterRoom r;
    auto* m = r.place(mfix::kScreamer, room::Room::cell(6, 6));
    r.player->set_position(m->get_position() + eng::Vec2{100.0, 0.0});
    r.step();
    EXPECT_TRUE(m->chaser().screaming());
    EXPECT_TRUE(r.player->inSight_);
    double y = m->get_position().y;
    r.steps(10);
    // The comparison is exact on purpose: not even a small movement is allowed during the scream.
    EXPECT_EQ(m->get_position().y, y);  // it does not move while it screams
    ASSERT_NE(m->loop(), nullptr);
    EXPECT_TRUE(m->loop()->has_stream());
    r.player->set_position({-300.0, -300.0});
    int quiet = r.stepUntil(120, [&] { return !m->chaser().screaming(); });
    EXPECT_EQ(quiet, 60);  // a second of steps after the last one that saw him
}

TEST(MonsterChase, ShamanRingProtectsAndAProtectedMonsterCatchesADash) {
    MonsterRoom r;
    auto* shaman = r.place(mfix::kShaman, room::Room::cell(3, 6));
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 6));
    MonsterRoom::holdSpeed(shaman, 0.0);
    MonsterRoom::holdSpeed(m, 0.0);
    // Gives the ring a few steps to take hold. Both monsters are held still, so neither can leave
    // the other's reach meanwhile. The shaman does not protect itself.
    r.steps(3);
    EXPECT_TRUE(m->isProtected());
    EXPECT_FALSE(shaman->isProtected());
    r.player->set_position({420.0, m->get_position().y});
    r.step();
    // Both dash points share the monster's y, so the player moves along its row. Against a
    // protected monster the outcome turns round: it survives and he is caught.
    r.player->dash({300.0, m->get_position().y});
    r.player->dash({150.0, m->get_position().y});
    r.stepUntil(40, [&] { return !r.player->dashing; });
    EXPECT_FALSE(m->dead());
    EXPECT_GE(r.player->caught, 1);
    // A dead shaman lets them go.
    r.steps(20);
    shaman->die(game::Kill::by(nullptr));
    // Checked without a step after the death, so die() itself has to lift the protection rather
    // than leave it to the next update.
    EXPECT_FALSE(m->isProtected());
}

TEST(MonsterChase, TheGunmanShootsThroughAShield) {
    MonsterRoom r;
    auto* gunman = r.place(mfix::kGunman, room::Room::cell(6, 4));
    r.player->shielded = true;
    r.player->set_position(room::Room::cell(6, 10));
    // The result of the wait is not used; if 30 steps pass without a shot, the next line fails.
    r.stepUntil(30, [&] { return r.player->dead; });
    EXPECT_TRUE(r.player->dead);
    EXPECT_TRUE(r.player->lastDeath.explode);
    EXPECT_EQ(r.fake.sounds.back(), "gunshot");
    EXPECT_TRUE(gunman->firing());
    EXPECT_EQ(gunman->body()->get_animation(), "action");
}

TEST(MonsterChase, ACaughtPlayerIsFacedTheLongWay) {
    MonsterRoom r;
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 6));
    r.player->set_position(m->get_position() + eng::Vec2{0.0, -100.0});  // straight behind it
    m->set_rotation(0.0);
    m->facePlayer();
    // Turning to the player ends the patrol at once, before any step is taken.
    EXPECT_FALSE(m->patroller().patrol());
    int steps = r.stepUntil(200, [&] { return !m->chaser().facingPlayer(); });
    EXPECT_GT(steps, 0);
    // The monster has to end up half a turn from where it began. The remainder drops full turns,
    // so either sign of the angle will do: a rotation of -3.1 differs from PI by -6.24, which
    // comes down to about 0.04.
    EXPECT_NEAR(std::remainder(m->get_rotation() - eng::PI, eng::TAU), 0.0, 0.15);
}

// The player stays where he is for all four steps, and still exactly one catch may be counted.
TEST(MonsterChase, APlayerInItsConeIsCaught) {
    MonsterRoom r;
    auto* m = r.place(mfix::kPlain, room::Room::cell(6, 4));
    MonsterRoom::holdSpeed(m, 0.0);
    r.player->set_position(room::Room::cell(6, 8));
    r.steps(4);
    EXPECT_EQ(r.player->caught, 1);
    EXPECT_EQ(r.player->inSightMonster_.get(), m);
}

}  // namespace

namespace {

TEST(MonsterChase, WalkingOnAGrateAlertsTheContainerEveryPointEightSeconds) {
    mfix::MonsterRoom r;
    auto* a = r.place(mfix::kPlain, room::Room::cell(3, 6));
    auto* b = r.place(mfix::kScreamer, room::Room::cell(9, 6), 0.0, nullptr, false);
    game::GrateSteps grate;
    int alerts = 0;
    // Walking lasts for 96 steps, and 48 of them make 0.8 s, so alerts are due at 48 and 96. The
    // last four steps are taken standing and must bring none.
    for (int i = 1; i <= 100; ++i) {
        bool walking = i <= 96;
        if (grate.step(walking)) {
            ++alerts;
            EXPECT_TRUE(i == 48 || i == 96) << i;
            game::alertContainer(r.level->container);
        }
    }
    EXPECT_EQ(alerts, 2);
    EXPECT_TRUE(a->alerted());
    EXPECT_TRUE(b->alerted());  // asleep or not, every monster of the container
}

}  // namespace

namespace {

// Each case has a room of its own, so an alert cannot carry over. The largest head angle within 90
// steps decides: above 0.3 radians counts as looking about. The cone must match the head exactly
// on every step, alerted or not.
TEST(MonsterChase, AnAlertedHeadLooksAboutAndItsConeFollows) {
    struct Case {
        bool alerted;
        bool sweeps;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        mfix::MonsterRoom r;
        auto* m = r.place(mfix::kPlain, room::Room::cell(6, 4));
        if (c.alerted) m->alert();
        double most = 0.0;
        for (int i = 0; i < 90; ++i) {
            r.step();
            most = std::max(most, std::fabs(m->vision(0)->get_rotation()));
            EXPECT_EQ(m->vision(0)->get_rotation(), m->head()->get_rotation());
        }
        EXPECT_EQ(most > 0.3, c.sweeps) << c.alerted;
    }
}

}  // namespace

namespace {

TEST(MonsterChase, SpikesKillADashingPlayer) {
    struct Case {
        const char* name;
        bool dashing, startsClose, alwaysKill;
        bool dies;
    } cases[] = {
        {"a dash onto the spikes", true, false, false, true},
        {"walking into them", false, false, false, false},
        {"walking into spikes that always kill", false, false, true, true},
        {"a dash begun beside it", true, true, false, false},
    };
    for (const Case& c : cases) {
        mfix::MonsterRoom r;
        // The settings are copied, so the changes below do not touch the kind's own entry. With
        // dash kills turned off, the monster cannot die from the dash and take its spikes with it.
        monsters::MonsterSettings s = *monsters::findKind(mfix::kPlain);
        s.spikesRadius = 24.0;
        s.spikesAlwaysKill = c.alwaysKill;
        s.playerCanDashKill = false;
        auto* m = r.place(s, room::Room::cell(6, 6));
        mfix::MonsterRoom::holdSpeed(m, 0.0);
        // Even the close start of 30 px lies outside the spikes' radius of 24. What spares that
        // dash is where it began, not a path that misses them.
        r.player->set_position(m->get_position() + eng::Vec2{c.startsClose ? 30.0 : 200.0, 0.0});
        r.steps(2);
        if (c.dashing) {
            // The target is on the far side, 150 px beyond the monster, so the dash crosses it
            // from either start.
            r.player->dash(m->get_position() + eng::Vec2{-150.0, 0.0});
            r.stepUntil(30, [&] { return !r.player->dashing || r.player->dead; });
        } else {
            // Walking is a plain move to 10 px from the centre, well within the radius of 24, with
            // no dash under way.
            r.player->set_position(m->get_position() + eng::Vec2{10.0, 0.0});
            r.steps(2);
        }
        EXPECT_EQ(r.player->dead, c.dies) << c.name;
        if (c.dies) {
            EXPECT_TRUE(r.player->lastDeath.explode) << c.name;
        }
    }
}

}  // namespace

namespace {

// A spit hole that only counts its shots and remembers its owner. It always reports that it is not
// gooing, so it never gives the monster a reason to hold back on that account.
class Hole : public eng::Node2D, public game::SpitHoleApi {
public:
    explicit Hole(const char* name) : eng::Node2D(name) {}
    int shots = 0;
    eng::NodeRef<eng::Node> owner_;
    bool gooing() const override { return false; }
    eng::NodeRef<eng::Node> owner() const override { return owner_; }
    void owner(eng::NodeRef<eng::Node> o) override { owner_ = o; }
    void shootGoo() override { ++shots; }
};

TEST(MonsterChase, SpitsAtAPlayerItsAimRayMeets) {
    struct Case {
        const char* name;
        bool invisible;
        int shots;
    } cases[] = {{"in its aim", false, 1}, {"invisible", true, 0}};
    for (const Case& c : cases) {
        mfix::MonsterRoom r;
        monsters::MonsterSettings s = *monsters::findKind(mfix::kPlain);
        s.spitRays = 1;
        // With no vision cones, the single aim ray is the only one of the two left to find the
        // player.
        s.visions = 0;
        auto m = monsters::MonsterScene::build(s);
        // This must come before the new child, which takes the same name, and before the monster
        // joins the room.
        m->remove_child(m->get_node("hole"));  // a counting hole in place of the kind's own
        auto* hole = m->make_child<Hole>("hole");
        m->set_position(room::Room::cell(6, 4));
        // Moving the pointer hands over ownership but leaves the node where it is, so hole stays
        // valid and raw takes the place of m.
        monsters::Monster* raw = r.add(std::move(m));
        raw->activate();
        mfix::MonsterRoom::holdSpeed(raw, 0.0);
        r.player->invisible = c.invisible;
        r.player->set_position(room::Room::cell(6, 9));
        // The first spit starts at once and leaves the hole at frame 6 of
        // "shoot1"; the next waits a second from the first.
        r.steps(70);
        EXPECT_EQ(hole->shots, c.shots) << c.name;
        // The owner is filled in only when the monster uses the hole; for an invisible player it
        // stays null.
        EXPECT_EQ(hole->owner().get(), c.invisible ? nullptr : raw) << c.name;
    }
}

}  // namespace
