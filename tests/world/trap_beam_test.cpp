// Lasers, pressure plates, beam and gatling turrets and their bullets.
#include <cmath>

#include "game/boss_api.hpp"
#include "levelgen/generated_level.hpp"
#include "trap_fixture.hpp"
#include "world/traps/beam_turret.hpp"
#include "world/traps/bullet.hpp"
#include "world/traps/floor_trap.hpp"
#include "world/traps/gatling_turret.hpp"
#include "world/traps/laser.hpp"
#include "world/traps/pressure_plate.hpp"

using namespace traptest;

namespace {

struct Beams : Room {};

// Its area reaches 30 pixels from the centre and sits on the clouds' layer, which is why a beam
// aimed at one at y 300 ends at 270.
struct FakeSmoke : eng::Node2D {
    FakeSmoke() : eng::Node2D("smoke") { hitArea(this, "area", 30.0, game::layer::CLOUDS, 0); }
    std::string get_class() const override { return "Smoke"; }
};

// isOpen() stays false throughout, so a turret that reacts when locked_ changes can have learned
// it only from locked().
struct FakeDoor : eng::Node2D, game::DoorApi {
    FakeDoor() : eng::Node2D("door") {}
    std::string get_class() const override { return "Door"; }
    void addMonster() override {}
    void removeMonster() override {}
    bool isOpen() const override { return false; }
    bool locked() const override { return locked_; }
    bool locked_ = false;
};

// A vertical beam from the top wall down the room's middle (x 192).
TEST_F(Beams, ALaserBeamStopsAtWallsPropsTrapsAndSmokeAndBurnsWhatItReaches) {
    struct Case {
        const char* what;
        std::function<void(Room&)> put;
        double length;
        bool victimDies;  // the monster at y 450, behind whatever stands in between
    };
    // The lengths run from the laser at y 0 to the near edge of what stops it: the monster at 450
    // less 12 is 438, the crate 300 - 14 = 286, the burning trap 200 - 28 = 172. A trap that is
    // off lets the beam through to the monster.
    const Case cases[] = {
        {"open room", [](Room&) {}, 438.0, true},
        {"a crate", [](Room& r) { r.add<FakeBox>({192, 300}); }, 286.0, false},
        {"a burning trap", [](Room& r) { r.add<world::FloorTrap>({192, 200})->activate(); }, 172.0, false},
        {"a trap that is off", [](Room& r) { r.add<world::FloorTrap>({192, 200}); }, 438.0, true},
        {"smoke", [](Room& r) { r.add<FakeSmoke>({192, 300}); }, 270.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* laser = add<world::Laser>({192, 0});
        FakeMonster* m = monster({195, 450});
        c.put(*this);
        // Lets the areas just added take their places before the beam looks for them.
        step(2);
        laser->activate();
        step(3);
        EXPECT_EQ(m->dead(), c.victimDies);
        EXPECT_NEAR(laser->beamLength, c.length, 0.5) << "measured along the beam, not across it";
        if (m->dead()) {
            EXPECT_TRUE(m->kills.at(0).burn);
        }
        // Clear the room for the next case.
        for (int i = level->get_child_count() - 1; i >= 0; --i) {
            eng::Node* n = level->get_child(i);
            if (n != level->walls && n != player && n != camera) n->queue_free();
        }
        // Carries out the queued frees; otherwise this case's crate or smoke could still block the
        // next beam.
        step();
    }
}

TEST_F(Beams, ALaserWithNothingInItsWayReachesTheWall) {
    auto* laser = add<world::Laser>({0, 300});
    // Unturned, the beam points down, so a quarter turn back lays it along the row, from x 0 to
    // the wall at 384.
    laser->set_rotation(-eng::PI / 2);  // along +x
    laser->activate();
    step(2);
    EXPECT_NEAR(laser->beamLength, 384.0, 0.5);
}

TEST_F(Beams, ALaserBurnsFlyersAndThePlayer) {
    auto* laser = add<world::Laser>({192, 0});
    FakeMonster* flyer = monster({192, 200}, true);
    laser->activate();
    step(2);
    EXPECT_TRUE(flyer->dead());
    // The beam ends at the first thing it reaches, so the flyer at y 200 has to go before the
    // player at 300 can be burnt.
    flyer->queue_free();
    player->set_position({192, 300});
    step(2);
    EXPECT_TRUE(player->dead);
    EXPECT_TRUE(player->kills.at(0).burn);
}

TEST_F(Beams, ALaserRestartsFiringAndIgnoresItsExceptions) {
    auto* laser = add<world::Laser>({192, 0});
    laser->reset();
    EXPECT_TRUE(laser->active());
    auto* crate = add<FakeBox>({192, 300});
    // The exception is the crate's area, not the crate: the area is what the beam meets. Without
    // it the beam would end at 286 instead of running the full 640.
    laser->addException(crate->get_node("area"));
    step(2);
    EXPECT_NEAR(laser->beamLength, 640.0, 0.5);
    laser->unactivate();
    // Checked without a step in between: the beam must vanish with the call.
    EXPECT_FALSE(laser->beamVisible);
}

// ---- pressure plate ------------------------------------------------------------------------------

world::PressurePlate* plateAt(Room& r) {
    auto* p = r.add<world::PressurePlate>({0, 300});
    // A gap of 334 puts the laser at x 350, across the room, from where it fires back toward the
    // plate at x 0.
    p->setGap(334);
    return p;
}

TEST_F(Beams, StandingOnThePlateForHalfASecondFiresItsLaser) {
    world::PressurePlate* p = plateAt(*this);
    EXPECT_DOUBLE_EQ(p->laser()->get_position().x, 350.0);
    p->activate();
    step();
    player->set_position({4, 300});
    // Half a second is 30 steps, and the step that first notices him comes on top: 31.
    const int fired = stepsUntil([&] { return p->laser()->active(); });
    EXPECT_EQ(fired, 31) << "the count starts on the step he arrives: 0.5 s after it";
    EXPECT_EQ(std::count(fake.sounds.begin(), fake.sounds.end(), "lever"), 1);
    step(50);
    EXPECT_TRUE(p->laser()->active()) << "stays on while he stays";
    player->set_position({20, 300});
    step();
    EXPECT_FALSE(p->laser()->active()) << "off at once";
    player->set_position({4, 300});
    EXPECT_EQ(stepsUntil([&] { return p->laser()->active(); }), 31);
    // One lever sound for each firing: holding the plate down for 50 steps added none, stepping
    // off and on again added the second.
    EXPECT_EQ(std::count(fake.sounds.begin(), fake.sounds.end(), "lever"), 2);
}

TEST_F(Beams, ADashOverThePlateDoesNotFireIt) {
    world::PressurePlate* p = plateAt(*this);
    p->activate();
    player->dashing = true;
    player->set_position({4, 300});
    // Twice the half second, so a plate that counted dashing players would have fired by now.
    step(60);
    EXPECT_FALSE(p->laser()->active());
    // Landing and dashing on within the half second.
    player->dashing = false;
    step(10);
    player->dashing = true;
    // Together with the 10 steps before, 50 have passed since he landed. A count that ran on
    // through the dash would have reached its 31st step.
    step(40);
    EXPECT_FALSE(p->laser()->active());
}

// A reset in the middle of a count or a firing leaves the plate able to fire again.
TEST_F(Beams, APlateResetClearsItsCountAndFiring) {
    for (int firing = 0; firing < 2; ++firing) {
        SCOPED_TRACE(firing ? "while firing" : "while counting");
        world::PressurePlate* p = plateAt(*this);
        p->activate();
        player->set_position({4, 300});
        // Firing begins at step 31, so 10 steps stop in the middle of the count and 40 well into
        // the firing.
        step(firing ? 40 : 10);
        p->reset();
        EXPECT_FALSE(p->laser()->active());
        EXPECT_DOUBLE_EQ(p->countdown, world::PressurePlate::kIdle);
        EXPECT_FALSE(p->lasersActive);
        p->activate();
        // He has stood on the plate all along, yet the count must start afresh: after a reset at
        // step 10 it takes the full 31 steps, not the 21 that were left.
        EXPECT_EQ(stepsUntil([&] { return p->laser()->active(); }), 31);
        p->queue_free();
        // Far outside the room, so that the next plate starts with nobody on it.
        player->set_position({-1000, -1000});
        step();
    }
}

TEST_F(Beams, ThePlatesBeamPassesThroughTheLevelsOtherTraps) {
    auto* trap = add<world::FloorTrap>({100, 300});
    trap->activate();
    // Being on the level's list is what exempts the trap. A burning trap at x 100 would otherwise
    // end the beam at its edge, 28 pixels nearer, giving 350 - 128 = 222 instead of 350.
    level->playerTraps.emplace_back(trap);
    world::PressurePlate* p = plateAt(*this);
    p->activate();
    p->laser()->activate();
    step(2);
    EXPECT_NEAR(p->laser()->beamLength, 350.0, 0.5);
}

// ---- turrets -------------------------------------------------------------------------------------

TEST_F(Beams, ALevelBeamTurretTurnsOnceIn30SecondsOrPansBetweenItsLimits) {
    auto* t = add<world::BeamTurret>({192, 320});
    t->activate();
    // 1800 steps are 30 seconds, so the turret turns 360 / 1800 = 0.2 degrees a step. The angle is
    // not wrapped back to 0 at the full turn.
    step(1800);
    EXPECT_NEAR(t->angle, 360.0, 1e-6);
    auto* p = add<world::BeamTurret>({100, 320});
    p->rotates(false);
    p->activate();
    double lo = 0, hi = 0;
    // At 24 degrees a second, 0.4 a step, reaching +90 takes about 225 steps and swinging over to
    // -90 another 450, so 1200 steps cover both ends.
    for (int s = 0; s < 1200; ++s) {
        step();
        lo = std::min(lo, p->angle);
        hi = std::max(hi, p->angle);
    }
    EXPECT_GT(hi, 90.0);
    // The pan turns back once it has passed a limit, so it may overshoot by one step: up to 90.4
    // degrees, no more.
    EXPECT_LE(hi, 90.0 + 24.0 / 60.0 + 1e-9);
    EXPECT_LT(lo, -90.0);
    EXPECT_GE(lo, -90.0 - 24.0 / 60.0 - 1e-9);
}

TEST_F(Beams, TheBeamBurnsWhatItSweepsOverButNotFlyersAndBreaksProps) {
    auto* t = add<world::BeamTurret>({192, 320});
    FakeMonster* m = monster({192, 500});
    FakeMonster* flyer = monster({100, 320}, true);
    auto* crate = add<FakeBox>({300, 320}, true);
    t->activate();
    // One full turn, so the beam passes over the monster, the flyer and the crate whatever their
    // direction.
    step(1800);
    EXPECT_TRUE(m->dead());
    EXPECT_TRUE(m->kills.at(0).burn);
    EXPECT_FALSE(flyer->dead());
    // At least once, as the beam may lie on the crate for several steps.
    EXPECT_GE(crate->destroyed, 1);
    EXPECT_GT(t->drawnLength, 0.0);
}

// Carries both marks of the boss, the interface and the node name, on top of an ordinary monster
// that could be killed.
struct FakeBoss : FakeMonster, game::BossApi {
    FakeBoss() { set_name("boss"); }
};

TEST_F(Beams, TheBeamNeverHarmsTheMotherBoss) {
    auto* t = add<world::BeamTurret>({192, 320});
    // With turning and panning off the beam keeps its 90 degrees, straight down the room, and
    // rests on the boss for the whole ten steps.
    t->rotates(false);
    t->pans(false);
    t->angle = 90.0;
    auto* boss = add<FakeBoss>({192, 450});
    t->activate();
    step(10);
    EXPECT_FALSE(boss->dead());
}

TEST_F(Beams, AGunPlacementIsAPlayerTurretWithItsBodyHidden) {
    auto* g = add<world::GatlingTurret>({192, 320});
    gen::PlacedObject o;
    o.set("playerActivated", true);
    o.set("rotates", false);
    o.set("pans", false);
    // The placement says hidden while the turret stores shown, so the value must arrive inverted.
    o.set("spriteHidden", true);
    g->applyPlacement(o);
    EXPECT_TRUE(g->playerActivated());
    EXPECT_FALSE(g->rotates());
    EXPECT_FALSE(g->pans());
    EXPECT_FALSE(g->bodyShown);
}

TEST_F(Beams, ATurretStopsTheStepAfterItsRoomsDoorUnlocks) {
    auto* d = add<FakeDoor>({0, 0});
    d->locked_ = true;
    auto* t = add<world::BeamTurret>({192, 320});
    t->door(d);
    t->activate();
    // Ten steps turn it by about 2 degrees, so the angle of 0 checked at the end shows that
    // stopping also resets it.
    step(10);
    EXPECT_TRUE(t->on());
    d->locked_ = false;
    step();
    EXPECT_FALSE(t->on());
    EXPECT_DOUBLE_EQ(t->angle, 0.0);
}

TEST_F(Beams, TheAimBarAimsAHundredDegreesEitherWay) {
    struct Case {
        double pos, target;
    };
    // The bar's 0 to 1 maps to pos * 200 - 100 degrees. The third case is just off the middle:
    // 111.5 / 222.5 = 0.50112, which gives 0.2247.
    const Case cases[] = {{0.0, -100.0}, {1.0, 100.0}, {(107.0 + 4.5) / 222.5, 0.2247}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        auto* b = add<world::BeamTurret>({192, 320});
        auto* g = add<world::GatlingTurret>({100, 320});
        // The casts give the braced list a single element type; with two different pointer types
        // the loop wouldn't compile.
        for (world::Turret* t : {static_cast<world::Turret*>(b), static_cast<world::Turret*>(g)}) {
            t->playerActivated(true);
            t->rotates(false);
            t->pans(false);
            t->activate();
        }
        b->aim(c.pos);
        g->aim(c.pos);
        ASSERT_TRUE(b->aimTarget);
        EXPECT_NEAR(*b->aimTarget, c.target, 1e-3);
        // aim() itself takes the first part of the way, before a step has run: 2 percent of the
        // target for the beam turret, 20 for the gatling. For a target of -100 that is -2 and -20
        // degrees.
        EXPECT_NEAR(b->angle, c.target * 0.02, 1e-3);
        EXPECT_NEAR(g->angle, c.target * 0.2, 1e-3);
        step(600);
        EXPECT_FALSE(b->aimTarget) << "within half a degree the target is dropped";
        EXPECT_NEAR(b->angle, c.target, 0.5);
        b->queue_free();
        g->queue_free();
        step();
    }
    // Searches the whole record, as other shakes may lie between those of the aims.
    const bool aimShake = std::any_of(camera->shakes.begin(), camera->shakes.end(),
                                      [](const FakeCamera::Shake& s) { return s.d == 0.25 && s.f == 50 && s.a == 8; });
    EXPECT_TRUE(aimShake) << "the beam turret shakes on every aim";
}

TEST_F(Beams, APlacedTurretPutsTheLevelInAimerModeWhileThePlayerIsBesideIt) {
    auto* t = add<world::GatlingTurret>({192, 320});
    t->playerActivated(true);
    step();
    player->set_position({192, 340});
    step(2);
    player->set_position({192, 500});
    step(2);
    // Exactly two calls: staying beside the turret for a second step must not enter the mode
    // again.
    ASSERT_EQ(level->calls.size(), 2u);
    EXPECT_EQ(level->calls[0], "enterAimerMode");
    EXPECT_EQ(level->aimer.get(), t);
    EXPECT_EQ(level->calls[1], "exitAimerMode");
}

TEST_F(Beams, AGatlingTurretFiresOnEvery11thStepAndAlertsTheLevel) {
    auto* t = add<world::GatlingTurret>({192, 320});
    t->rotates(false);
    t->pans(false);
    t->angle = 90.0;  // down the room
    FakeMonster* m = monster({192, 500});
    // Activated with the angle already set, as the first shot leaves on the very next step.
    t->activate();
    std::vector<int> shotAt;
    for (int s = 1; s <= 45; ++s) {
        const int before = t->shotsFired;
        step();
        if (t->shotsFired != before) shotAt.push_back(s);
    }
    // The first step fires and then each 11th after it: 1, 12, 23, 34, 45. The loop ends on the
    // fifth shot.
    EXPECT_EQ(shotAt, (std::vector<int>{1, 12, 23, 34, 45}));
    EXPECT_EQ(level->alerts, 5);
    EXPECT_EQ(m->shots, 5) << "a flyer or not, the gun wounds through gunShot";
    EXPECT_EQ(std::count(fake.sounds.begin(), fake.sounds.end(), "gunshot"), 5);
    // The monster stands 180 pixels below the turret and its edge is 12 nearer: 500 - 320 - 12 =
    // 168.
    EXPECT_NEAR(t->drawnLength, 168.0, 0.5);
}

TEST_F(Beams, AnIdleGatlingTurretEasesBackToZero) {
    auto* t = add<world::GatlingTurret>({192, 320});
    t->angle = 40.0;
    step(300);
    // Exact zero is asked for, so the easing has to land on it and not just come close.
    EXPECT_DOUBLE_EQ(t->angle, 0.0);
}

TEST_F(Beams, ABulletReachesADestination300PxAwayInAboutAFifthOfASecond) {
    auto* b = add<world::Bullet>({0, 100});
    b->destination = eng::Vec2{300, 100};
    // The bullet goes away by itself on arrival. The reference then reads null, where the raw
    // pointer would dangle.
    eng::NodeRef<world::Bullet> ref(b);
    const int gone = stepsUntil([&] { return !ref.get(); });
    // A fifth of a second is 12 steps, or 25 pixels a step over 300; one step either way is
    // allowed.
    EXPECT_GE(gone, 11);
    EXPECT_LE(gone, 13);
}

}  // namespace
