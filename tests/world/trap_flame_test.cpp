// Homing rockets and the rotating flame thrower.
#include <cmath>

#include "trap_fixture.hpp"
#include "world/traps/rocket_launcher.hpp"
#include "world/traps/rotating_flame.hpp"
#include "world/traps/small_flame.hpp"
#include "game/effect_api.hpp"

using namespace traptest;

namespace {

// Tests the homing rocket launcher and the rotating flame thrower against pooled doubles, so that
// explosions and flames can be counted and inspected. The fixture registers a maker for each pool
// kind, the traps draw their effects from those pools, and the tests read them back through
// fake.pooled. The launcher hangs under a monster and runs through mark, wait, flight and
// explosion; the thrower lights after a delay, sprays small flames and goes out by itself. Both
// are checked by counting steps at 60 to the second.
struct FakeExplosion : eng::Node2D, game::ExplosionApi {
    FakeExplosion() : eng::Node2D("pooled") {}
    int triggers = 0, rescales = 0;
    // Starts at a value other than the 100 the launcher is expected to set, so a launcher that
    // never set the radius would be noticed.
    double radius_ = 200.0;
    double radius() const override { return radius_; }
    void radius(double r) override { radius_ = r; }
    int frame() const override { return 0; }
    void rescale() override { ++rescales; }
    void trigger() override { ++triggers; }
    void kill() override {}
};

struct Flames : Room {
    void SetUp() override {
        Room::SetUp();
        fake.poolMakers[state::PoolKind::Explosion] = [] { return std::make_unique<FakeExplosion>(); };
        fake.poolMakers[state::PoolKind::SmallFlame] = [] { return std::make_unique<world::SmallFlame>(); };
    }
    // Returns nullptr when fewer than i + 1 explosions have been taken from the pool, which lets a
    // test check that none was ever requested.
    FakeExplosion* explosion(size_t i) {
        auto& v = fake.pooled[state::PoolKind::Explosion];
        return i < v.size() ? dynamic_cast<FakeExplosion*>(v[i]) : nullptr;
    }
};

world::RocketLauncher* launcherOn(FakeMonster* m, double headStart = 0.0) {
    auto* l = m->make_child<world::RocketLauncher>();
    // headStart is set before _ready is called by hand, so that _ready already finds the value.
    l->headStart = headStart;
    l->_ready();
    return l;
}

TEST_F(Flames, ARocketMarksAfterThreeSecondsAndExplodesOnTheMarkedSpot) {
    FakeMonster* m = monster({192, 100});
    world::RocketLauncher* l = launcherOn(m);
    player->set_position({200, 500});
    step();
    l->activate();
    // The sequence is 180 steps to the mark, 60 more until the rocket leaves, then a flight of
    // under 60 steps. Each stepsUntil counts from where the one before it stopped.
    EXPECT_EQ(stepsUntil([&] { return l->marks == 1; }), 180);
    EXPECT_TRUE(l->target()->visible);
    player->set_position({40, 300});  // he moves: the mark stays
    EXPECT_EQ(stepsUntil([&] { return l->homing; }), 60);
    const int flight = stepsUntil([&] { return l->explosions == 1; });
    EXPECT_GT(flight, 5);
    EXPECT_LT(flight, 60);
    FakeExplosion* e = explosion(0);
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->radius(), 100.0);
    EXPECT_EQ(e->triggers, 1);
    EXPECT_EQ(e->rescales, 1);
    EXPECT_EQ(e->name(), "explosion");
    // The player stood at (200, 500) when the mark was made and has since moved to (40, 300); the
    // blast must land on the first spot.
    EXPECT_NEAR(e->get_global_position().x, 200.0, 1e-9);
    EXPECT_NEAR(e->get_global_position().y, 500.0, 1e-9);
    ASSERT_EQ(level->explosions.size(), 1u);
    EXPECT_FALSE(l->homing);
    EXPECT_TRUE(l->rocket()->visible) << "a new rocket sits on its monster";
    EXPECT_EQ(stepsUntil([&] { return l->marks == 2; }), 180) << "3 s after each explosion";
}

TEST_F(Flames, ARocketWhoseMonsterDiesInFlightReturnsAndDoesNotExplode) {
    FakeMonster* m = monster({192, 100});
    world::RocketLauncher* l = launcherOn(m);
    player->set_position({200, 600});
    step();
    // The resting place is read before launch, since it is the only reference for checking that
    // the rocket came back.
    const eng::Vec2 rest = l->rocket()->get_position();
    l->activate();
    stepsUntil([&] { return l->homing; });
    step(3);
    l->deactivate();  // what the monster does when it dies
    EXPECT_FALSE(l->homing);
    EXPECT_DOUBLE_EQ(l->rocket()->get_position().x, rest.x);
    EXPECT_DOUBLE_EQ(l->rocket()->get_position().y, rest.y);
    // A flight takes fewer than 60 steps, so 200 are ample for the interrupted one to have
    // exploded if it were still under way.
    step(200);
    EXPECT_EQ(l->explosions, 0);
    EXPECT_EQ(explosion(0), nullptr);
}

TEST_F(Flames, AHeadStartBringsTheFirstMarkForward) {
    struct Case {
        double headStart;
        int firstMark;
    };
    // The head start is taken off the 3 s wait: 3 - 1.5 leaves 1.5 s, or 90 steps. With 3.0
    // nothing is left and with 4.0 the wait is overdue; both mark on the first step, and the
    // surplus second has no further effect.
    const Case cases[] = {{0.0, 180}, {1.5, 90}, {3.0, 1}, {4.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headStart);
        FakeMonster* m = monster({192, 100});
        world::RocketLauncher* l = launcherOn(m, c.headStart);
        player->set_position({200, 600});
        step();
        l->activate();
        EXPECT_EQ(stepsUntil([&] { return l->marks == 1; }), c.firstMark);
        m->queue_free();
        step();
    }
}

// ---- rotating flame thrower -------------------------------------------------------------------------

world::RotatingFlame* thrower(Flames& r, eng::Vec2 at) {
    auto* t = r.add<world::RotatingFlame>(at);
    t->start();
    return t;
}

TEST_F(Flames, TheFlameThrowerLightsAfterItsDropAndBurnsOutTenSecondsAfterPlacing) {
    world::RotatingFlame* t = thrower(*this, {192, 320});
    EXPECT_EQ(stepsUntil([&] { return t->active(); }), 30);
    EXPECT_EQ(std::count(fake.sounds.begin(), fake.sounds.end(), "ignite"), 1);
    const int off = stepsUntil([&] { return !t->active(); });
    // The 30 steps before lighting count towards the ten seconds: 600 steps are used up and the
    // thrower is out on step 601. Counted from lighting, it would go out about 30 steps later.
    EXPECT_EQ(off + 30, 601) << "10 s counted from entering the scene";
    // Going out stops the spray but does not remove flames already in the air; they get 4 s to
    // burn down before the list is expected to be empty.
    step(240);
    for (auto& f : fake.pooled[state::PoolKind::SmallFlame]) EXPECT_FALSE(f->visible) << "flames play out";
    EXPECT_TRUE(t->flames().empty());
}

TEST_F(Flames, OneFlameInHalfASecondCarriesAKillCircleAndTheSecondIsSlowAndHarmless) {
    world::RotatingFlame* t = thrower(*this, {192, 320});
    stepsUntil([&] { return t->active(); });
    step();
    ASSERT_GE(t->flames().size(), 1u);
    step();
    ASSERT_GE(t->flames().size(), 2u);
    const auto& second = t->flames()[1];
    // The slow flame's speed lies between 0.6 and 0.9 of normal; the small tolerance covers
    // rounding at the upper end.
    EXPECT_LT(second.flame->speedScale, 0.9 + 1e-9);
    EXPECT_GE(second.flame->speedScale, 0.6);
    EXPECT_FALSE(second.circle);
    const int before = t->circlesMade;
    step(310);
    // One circle every 30 steps gives about 10 in 310 steps. One more or less is accepted because
    // the count may begin anywhere within a half-second period.
    EXPECT_GE(t->circlesMade - before, 9);
    EXPECT_LE(t->circlesMade - before, 11);
}

TEST_F(Flames, TheSprayBurnsMonstersAndThePlayerButNotFlyers) {
    world::RotatingFlame* t = thrower(*this, {192, 320});
    std::vector<FakeMonster*> ring, flyers;
    // Eight monsters stand 45 degrees apart at 80 px, with a flyer 5 px behind each, so the spray
    // meets both kinds in each direction.
    for (int i = 0; i < 8; ++i) {
        const double a = i * eng::PI / 4;
        ring.push_back(monster({192 + 80 * std::cos(a), 320 + 80 * std::sin(a)}));
        flyers.push_back(monster({192 + 85 * std::cos(a), 320 + 85 * std::sin(a)}, true));
    }
    player->set_position({192 + 70, 320 + 30});
    step(600);
    int burned = 0;
    for (auto* m : ring) burned += m->dead();
    // Half the ring is enough: only one flame in half a second can kill, so some directions may
    // get no deadly flame during the burn.
    EXPECT_GE(burned, 4);
    for (auto* m : ring)
        if (m->dead()) {
            EXPECT_TRUE(m->kills.at(0).burn);
        }
    for (auto* f : flyers) EXPECT_FALSE(f->dead());
    EXPECT_TRUE(player->dead);
    (void)t;
}

// A flame that never burns out, to fill the thrower's list.
struct LastingFlame : world::SmallFlame {
    void _physics_process(double) override {}
};

TEST_F(Flames, AtMost200FlamesAndEvery70thIsSlowAndHarmless) {
    // The maker is replaced before the thrower exists, so no flame in this test comes from the
    // ordinary one.
    fake.poolMakers[state::PoolKind::SmallFlame] = [] { return std::make_unique<LastingFlame>(); };
    world::RotatingFlame* t = thrower(*this, {192, 320});
    // After the 30 steps to lighting, 260 more are well over the 200 needed at one flame a step,
    // so the spray runs into its cap.
    step(30 + 260);
    EXPECT_EQ(t->flames().size(), 200u);
    EXPECT_EQ(fake.pooled[state::PoolKind::SmallFlame].size(), 200u) << "no flame spawns past the cap";
    // The slow flames sit at indices 1, 71 and 141, 70 apart; the next would be 211, beyond the
    // cap. Index 2 below serves as the ordinary flame for comparison.
    for (size_t i : {1u, 71u, 141u}) {
        SCOPED_TRACE(i);
        EXPECT_LT(t->flames()[i].flame->speedScale, 0.9 + 1e-9);
        EXPECT_FALSE(t->flames()[i].circle);
    }
    EXPECT_DOUBLE_EQ(t->flames()[2].flame->speedScale, 1.0);
}

// The first biome's wall tile has id 0: flames stick to it as to any other.
TEST_F(Flames, FlamesThatMeetAWallStickThereInsteadOfPassingThrough) {
    world::RotatingFlame* t = thrower(*this, {40, 320});
    int stuck = 0;
    for (int s = 0; s < 300; ++s) {
        step();
        for (const auto& r : t->flames()) {
            // An entry may no longer have a flame, so the pointer is checked before its position
            // is read.
            if (!r.flame) continue;
            const eng::Vec2 p = r.flame->get_global_position();
            EXPECT_GE(p.x, 0.0) << "never inside the left wall";
            // Adds up stuck flames over all steps, so one flame that clings for ten steps counts
            // ten times; only whether the sum is above zero matters.
            stuck += r.stuck;
        }
    }
    EXPECT_GT(stuck, 0);
}

}  // namespace
