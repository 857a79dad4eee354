// Floor traps, movers, trap rows and levers in the fixture room.
#include <cmath>

#include "levelgen/generated_level.hpp"
#include "trap_fixture.hpp"
#include "world/traps/floor_trap.hpp"
#include "world/traps/trap_row.hpp"
#include "world/traps/trap_switch.hpp"

using namespace traptest;
using world::FloorTrap;

namespace {

// Checks floor traps, movers, trap rows and levers by placing them in the fixture room, stepping
// the world and reading back positions, flags and recorded kills. A floor trap is harmless until
// activated, and then kills according to its look and its lethal and affectsMonsters flags. A
// mover is a floor trap that glides along a wall, and a row owns several floor traps and drives
// them together. Levers differ: they report the player to the level and are switched on by a
// separate call. Tests that loop over cases share one room and player, so they clean up after each
// pass.
struct FloorTraps : Room {};

// Who stands on a trap when it comes on, and what happens to them.
TEST_F(FloorTraps, TurningOnKillsWhatStandsOnItWithItsOwnFlags) {
    // onPlayer chooses the victim: the player when true, otherwise a new monster that flies if
    // flying is set. affectsMonsters shields monsters only, whereas lethal off shields the player
    // too.
    struct Case {
        const char* what;
        FloorTrap::Look look;
        bool lethal, affectsMonsters, flying, onPlayer;
        bool dies;
    };
    const Case cases[] = {
        {"fire under a monster", FloorTrap::Look::Fire, true, true, false, false, true},
        {"fire under a flyer", FloorTrap::Look::Fire, true, true, true, false, false},
        {"non-lethal trap", FloorTrap::Look::Fire, false, true, false, false, false},
        {"non-lethal trap, player", FloorTrap::Look::Fire, false, true, false, true, false},
        {"spares monsters", FloorTrap::Look::Spikes, true, false, false, false, false},
        {"spares monsters, not the player", FloorTrap::Look::Spikes, true, false, false, true, true},
        {"saw under the player", FloorTrap::Look::Saw, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* trap = add<FloorTrap>({200, 200}, c.look);
        trap->lethal = c.lethal;
        trap->affectsMonsters = c.affectsMonsters;
        FakeMonster* m = c.onPlayer ? nullptr : monster({200, 200}, c.flying);
        if (c.onPlayer) player->set_position({200, 200});
        // The victim already stands on the trap while it is off, so no one enters after
        // activation; the kill has to come from switching on over an existing contact.
        step(3);
        trap->activate();
        step(2);
        bool dead = c.onPlayer ? player->dead : m->dead();
        EXPECT_EQ(dead, c.dies);
        if (dead) {
            // k refers into the victim's kill list, so it must be read before the clean-up below
            // empties that list or frees the monster.
            const game::Kill& k = c.onPlayer ? player->kills.at(0) : m->kills.at(0);
            EXPECT_TRUE(k.force);
            EXPECT_EQ(k.trap, trap);
            EXPECT_EQ(k.burn, c.look == FloorTrap::Look::Fire);
            // Spikes and saw both report a saw kill and only fire reports a burn, so exactly one
            // of the two flags is set for each look used here.
            EXPECT_EQ(k.saw, c.look != FloorTrap::Look::Fire);
            EXPECT_FALSE(k.explode);
        }
        trap->queue_free();
        // m is null in the cases where the player is the victim.
        if (m) m->queue_free();
        player->set_position({-1000, -1000});
        player->dead = false;
        player->kills.clear();
        step();
    }
}

// A monster's bump sensor and scream range never count as the monster.
TEST_F(FloorTraps, BumpSensorsAndScreamRangesNeverCount) {
    auto* trap = add<world::FloorTrap>({100, 300}, FloorTrap::Look::Fire);
    trap->activate();
    for (const char* name : {"bumper", "scream"}) {
        SCOPED_TRACE(name);
        // The monster stands 120 px below the trap, so it is the added 90 px area that stretches
        // towards the trap, not the body. Both areas take the tested name, because one left under
        // an ordinary name could be taken for the monster itself.
        FakeMonster* m = monster({100, 420});
        auto* hit = m->get_node_as<eng::Area2D>("hit");
        hit->set_name(name);
        auto* reach = hitArea(m, "reach", 90.0, game::layer::MONSTER_HIT, 1);
        reach->set_name(name);
        step(3);
        EXPECT_FALSE(m->dead());
        m->queue_free();
        step();
    }
}

TEST_F(FloorTraps, AnActiveTrapKillsWhatWalksOnAndAnInactiveOneNothing) {
    auto* trap = add<FloorTrap>({100, 300}, FloorTrap::Look::Fire);
    FakeMonster* m = monster({300, 300});
    step(2);
    m->set_position({100, 300});
    step(3);
    EXPECT_FALSE(m->dead()) << "off: harmless";
    // The monster steps off before the trap is turned on, so that the second half tests walking
    // onto a live trap and not switching on beneath a victim.
    m->set_position({300, 300});
    step(2);
    trap->activate();
    step(2);
    m->set_position({100, 300});
    step(2);
    EXPECT_TRUE(m->dead());
}

// The boost rewards a kill the trap made for him; his own death earns nothing.
TEST_F(FloorTraps, SanityBoostOnlyForMonsterVictims) {
    auto* trap = add<FloorTrap>({100, 300}, FloorTrap::Look::Fire);
    trap->activate();
    step();
    player->set_position({100, 300});
    step(2);
    // The death is asserted first: without it, a missing boost would prove nothing. The player
    // also has to go before the monster, because the boost flag is not cleared in between.
    ASSERT_TRUE(player->dead);
    EXPECT_FALSE(player->sanityBoost_);
    FakeMonster* m = monster({100, 300});
    step(2);
    ASSERT_TRUE(m->dead());
    EXPECT_TRUE(player->sanityBoost_);
}

// A trap toggled off and on within one step still kills what stands on it:
// the overlap is checked again when detection comes back.
TEST_F(FloorTraps, OffAndOnInOneStepKillsWhatStandsOnIt) {
    auto* trap = add<FloorTrap>({100, 300}, FloorTrap::Look::Fire);
    // While monsters are spared, this one can stand on the live trap and stay in contact. The flag
    // changes only during the off moment, so the monster never enters anew and just a fresh look
    // at existing contacts can kill it.
    trap->affectsMonsters = false;
    trap->activate();
    FakeMonster* m = monster({100, 300});
    step(3);
    ASSERT_FALSE(m->dead());
    trap->unactivate();
    trap->affectsMonsters = true;
    trap->activate();
    step(2);
    EXPECT_TRUE(m->dead());
}

TEST_F(FloorTraps, PrimeAndActivateCountsItsShutOffFromTheCall) {
    struct Case {
        double shutoff;
        int onAt, offAt;  // steps after the call; -1: never
    };
    // Priming takes 30 steps. The shut-off runs from the same call, so 6.0 s ends at step 360 and
    // not at 390, and 1.0 s leaves the trap on for only 30 steps. A shut-off of 0.0 means that it
    // stays on.
    const Case cases[] = {{6.0, 30, 360}, {0.0, 30, -1}, {1.0, 30, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shutoff);
        auto* trap = add<FloorTrap>({100, 500}, FloorTrap::Look::Fire);
        step();
        trap->primeAndActivate(c.shutoff);
        int on = -1, off = -1;
        for (int s = 1; s <= 500; ++s) {
            step();
            if (on < 0 && trap->active()) on = s;
            // The trap is also off while priming, so an off step counts only once on has been
            // recorded.
            if (on > 0 && off < 0 && !trap->active()) off = s;
        }
        EXPECT_EQ(on, c.onAt);
        EXPECT_EQ(off, c.offAt);
        // However priming changes the middle's tint, it must be fully opaque again afterwards.
        EXPECT_EQ(trap->middleTint.a, 1.0f);
        trap->queue_free();
        step();
    }
}

TEST_F(FloorTraps, WithoutAPrimingAnimationItNeverComesOn) {
    auto* trap = add<FloorTrap>({100, 500}, FloorTrap::Look::Fire);
    trap->hasPrime = false;
    trap->primeAndActivate(6.0);
    // 100 steps are over three times the 30 that priming normally takes, so a trap that was merely
    // late would have come on.
    step(100);
    EXPECT_FALSE(trap->active());
}

TEST_F(FloorTraps, ResetTurnsItOffSilentAndKeepsItsLook) {
    auto* trap = add<FloorTrap>({100, 500}, FloorTrap::Look::Saw);
    // The look is changed away from its default before the reset, otherwise keeping it could not
    // be told from restoring it.
    trap->makeRight();
    trap->activate();
    step();
    trap->reset();
    EXPECT_FALSE(trap->active());
    EXPECT_FALSE(trap->glowVisible);
    EXPECT_EQ(trap->mode, "right");
    // With no collision layer left, other areas can no longer detect the kill area after a reset.
    EXPECT_EQ(trap->killArea()->collision_layer(), 0u);
}

TEST_F(FloorTraps, PlacementGivesItsDrawsAndTheTrapDrawsNothing) {
    auto t = std::make_unique<FloorTrap>(FloorTrap::Look::Fire);
    gen::PlacedObject o;
    o.set("movingUp", true);
    o.set("speed", 61.5);
    t->applyPlacement(o);
    const uint32_t before = fake.gameplayRng.randi();
    // The probe repeats the room's random sequence from the same seed and skips one number to
    // match the draw above. If the trap drew a number while being placed or entering the level,
    // the two sequences would be out of step and the last comparison would fail.
    eng::Rng probe{2};
    probe.randi();
    level->add_child(std::move(t));
    // The level owns the trap after the move, so it is fetched back as the child added last.
    auto* trap = dynamic_cast<FloorTrap*>(level->get_child(level->get_child_count() - 1));
    EXPECT_TRUE(trap->movingUp);
    EXPECT_DOUBLE_EQ(trap->speed, 61.5);
    EXPECT_EQ(fake.gameplayRng.randi(), probe.randi()) << "no draw taken";
    (void)before;
}

// ---- movers ---------------------------------------------------------------------------------

// A room door's areas carry no owner: they belong to the door they hang under.
struct FakeDoor : eng::Node2D {
    FakeDoor() : eng::Node2D("door") { hitArea(this, "area", 20.0, 0, 0xFFFFFFFFu)->set_owner(nullptr); }
    // Answers with the door's class name, so code that asks a node for its class takes this plain
    // node for a door.
    std::string get_class() const override { return "Door"; }
};

FloorTrap* tankAt(Room& r, double y, bool up) {
    // At x 14 the trap sits just inside the left wall, whose tiles are column -1, so its side
    // probe has a wall to follow.
    auto* t = r.add<FloorTrap>({14, y}, FloorTrap::Look::Tank);
    t->movingUp = up;
    t->speed = 50.0;
    return t;
}

TEST_F(FloorTraps, AMoverReversesAtWallsWallEndsAndDoorTiles) {
    struct Case {
        const char* what;
        std::function<void(eng::TileMap*)> room;
        double turnBelowY;  // the trap turns once its y falls below this
    };
    const Case cases[] = {
        // Lead probe 64 px ahead meets the top wall row (y < 0).
        {"wall ahead", [](eng::TileMap*) {}, 64.0},
        // Side probe 64 px ahead finds no wall in column -1 at row 5.
        {"wall ends", [](eng::TileMap* w) { w->set_cell(-1, 5, -1); }, 192.0 + 64.0},
        {"door tile", [](eng::TileMap* w) { w->set_cell(-1, 5, kDoorTile); }, 192.0 + 64.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.room(level->walls);
        FloorTrap* t = tankAt(*this, 400, true);
        step();
        t->activate();
        double minY = 1e9;
        bool turned = false;
        // At 50 px/s the longest way, from 400 to 64, takes about 403 steps, so 600 are enough for
        // each case to turn.
        for (int s = 0; s < 600 && !turned; ++s) {
            step();
            minY = std::min(minY, t->get_position().y);
            turned = !t->movingUp;
        }
        EXPECT_TRUE(turned);
        EXPECT_LT(minY, c.turnBelowY + 1.0);
        // One step moves the trap 50 / 60, about 0.83 px, so it can pass the turning line by less
        // than 1 px.
        EXPECT_GE(minY, c.turnBelowY - 1.0);
        // Then it glides back down.
        const double y = t->get_position().y;
        step(10);
        EXPECT_GT(t->get_position().y, y);
        // The cases edit the same wall map, so the tile is put back or the next case would start
        // with a hole or a door in its wall.
        level->walls->set_cell(-1, 5, kWallTile);
        t->queue_free();
        step();
    }
}

TEST_F(FloorTraps, AMoverGlidesAtItsSpeedOnlyWhileOn) {
    FloorTrap* t = tankAt(*this, 400, true);
    step(10);
    EXPECT_DOUBLE_EQ(t->get_position().y, 400.0);
    t->activate();
    step(60);
    // 60 steps at 50 px/s make 50 px upwards, from 400 to 350. The ten steps before activation add
    // nothing.
    EXPECT_NEAR(t->get_position().y, 350.0, 1e-6);
}

TEST_F(FloorTraps, TouchingADoorWhileOnTurnsTheGlideAwayFromIt) {
    FloorTrap* t = tankAt(*this, 400, true);
    t->activate();
    step();
    // The door appears above a trap that is already gliding towards it, so the turn has to come
    // from the contact and not from the wall probes.
    auto* door = add<FakeDoor>({14, 340});
    (void)door;
    step(2);
    EXPECT_FALSE(t->movingUp) << "door above: glide down";
}

TEST_F(FloorTraps, ThePlatformIsHarmlessAndCarriesARideBody) {
    auto* p = add<FloorTrap>({14, 300}, FloorTrap::Look::Platform);
    p->activate();
    FakeMonster* m = monster({14, 300});
    step(3);
    EXPECT_FALSE(m->dead());
    // The ride body and its position node must exist under the platform by these names; the
    // assertion stops the test if the body is missing.
    ASSERT_NE(p->get_node("stuck"), nullptr);
    EXPECT_NE(p->get_node("stuckPos"), nullptr);
}

// ---- trap rows --------------------------------------------------------------------------------

TEST_F(FloorTraps, AFireRowLightsEveryPieceAndRelightsOnesTurnedOff) {
    auto* row = add<world::TrapRow>({-32, 320});
    row->setGap(416, 0);
    ASSERT_EQ(row->traps().size(), 6u);
    // A gap of 416 gives six pieces 64 px apart, at x 64 to 384 relative to the row.
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(row->piece(i)->get_position().x, 64.0 * i + 64.0);
    EXPECT_EQ(row->piece(0)->avoidArea()->collision_layer(), 1025u);
    row->activate();
    step();
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(row->piece(i)->active());
    // A single piece cannot be kept off while its row is active: the row lights it again on the
    // next step. Turning the pieces off for good takes the row's own reset.
    row->piece(2)->unactivate();
    step();
    EXPECT_TRUE(row->piece(2)->active());
    row->reset();
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(row->piece(i)->active());
}

TEST_F(FloorTraps, ASawTrackGlidesItsSawBetweenTheRailEnds) {
    auto* row = add<world::TrapRow>({-32, 320});
    row->setGap(416, 1);
    // Six rails and the saw that glides along them make seven. The glider is the last entry, so
    // indices 0 to 5 are rails, with the end pieces at 0 and 5.
    ASSERT_EQ(row->traps().size(), 7u);
    EXPECT_EQ(row->piece(0)->mode, "left");
    EXPECT_EQ(row->piece(5)->mode, "right");
    EXPECT_TRUE(row->piece(3)->stretchedTop);
    world::FloorTrap* g = row->glider();
    ASSERT_EQ(g, row->piece(6));
    EXPECT_TRUE(g->bottomHidden);
    row->activate();
    double maxX = 0, minX = 1e9;
    int turns = 0;
    bool right = true;
    for (int s = 0; s < 800; ++s) {
        step();
        maxX = std::max(maxX, g->get_position().x);
        // The saw sets out from the left end, so its low point is recorded only after the first
        // turn; before that the starting position would hide where it really turns back.
        if (turns > 0) minX = std::min(minX, g->get_position().x);
        if (row->glidingRight != right) ++turns, right = row->glidingRight;
    }
    EXPECT_TRUE(g->active());
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(row->piece(i)->active()) << "rails stay scenery";
    EXPECT_GE(maxX, 381.0);
    // The rail ends are at x 64 and 384. The saw turns 2 to 3 px short of them, between 381 and
    // 382 on the right and between 66 and 67 on the left.
    EXPECT_LT(maxX, 382.0);
    EXPECT_LE(minX, 67.0);
    EXPECT_GT(minX, 66.0);
    EXPECT_GE(turns, 2);
}

TEST_F(FloorTraps, ASawTrackOfOnePieceTurnsItsSawInPlace) {
    auto* row = add<world::TrapRow>({-32, 320});
    row->setGap(100, 1);
    row->activate();
    step();
    world::FloorTrap* g = row->glider();
    double rot = g->get_rotation();
    for (int s = 0; s < 5; ++s) {
        step();
        // Compared with the step before and not with the start, so the saw must turn on each step.
        // With a single rail both ends are the same spot, and x stays at exactly 64.
        EXPECT_NE(g->get_rotation(), rot);
        rot = g->get_rotation();
        EXPECT_DOUBLE_EQ(g->get_position().x, 64.0);
    }
}

TEST_F(FloorTraps, APlacedRowTakesInThePiecesTheLevelMadeGliderLast) {
    auto* row = add<world::TrapRow>({-32, 320});
    gen::PlacedObject ro;
    ro.set("gap", 256.0);
    ro.set("type", int64_t(1));
    row->applyPlacement(ro);
    std::vector<world::FloorTrap*> made;
    // The pieces are made as the level would make them: the glider comes first, then four rails,
    // of which n = 1 is the left end, n = 4 the right end and the two between are centre pieces.
    for (int n = 0; n < 5; ++n) {
        auto t = std::make_unique<world::FloorTrap>(world::FloorTrap::Look::Saw);
        gen::PlacedObject o;
        o.set("movingUp", false);
        o.set("speed", 50.0);
        if (n == 0) {
            o.set("glider", true);
            o.set("bottomHidden", true);
        } else {
            o.set("look", std::string(n == 1 ? "left" : n == 4 ? "right" : "center"));
        }
        t->applyPlacement(o);
        made.push_back(static_cast<world::FloorTrap*>(row->add_child(std::move(t))));
    }
    // By the time activate returns, the row has taken in the children added above and moved the
    // glider from first to last. Code that finds the glider by position relies on that order.
    row->activate();
    ASSERT_EQ(row->traps().size(), 5u);
    EXPECT_EQ(row->glider(), made[0]);
    EXPECT_EQ(row->traps().back().get(), made[0]);
    EXPECT_EQ(made[1]->mode, "left");
    EXPECT_EQ(made[4]->mode, "right");
    step();
    EXPECT_TRUE(made[0]->active());
}

// ---- levers ------------------------------------------------------------------------------------

TEST_F(FloorTraps, ALeverCallsTheLevelWhenThePlayerComesAndGoes) {
    auto* sw = add<world::TrapSwitch>({200, 100});
    step();
    player->set_position({200, 100});
    step(2);
    player->set_position({200, 400});
    step(2);
    // Two calls after four steps show that the lever reports only the arrival and the departure,
    // not each step the player spends on it.
    ASSERT_EQ(level->calls.size(), 2u);
    EXPECT_EQ(level->calls[0], "byTrapSwitch");
    EXPECT_EQ(level->calls[1], "leftSwitch");
    // The player's visit alone does not switch the lever. Turning it on is a call of its own,
    // which changes the animation and shakes the camera once.
    sw->activate();
    EXPECT_TRUE(sw->active());
    EXPECT_EQ(sw->animation, "active");
    ASSERT_EQ(camera->shakes.size(), 1u);
    EXPECT_DOUBLE_EQ(camera->shakes[0].d, 0.15);
    sw->reset();
    EXPECT_FALSE(sw->active()) << "back to its placed state";
}

TEST_F(FloorTraps, AMonsterAtALeverDoesNotWorkIt) {
    add<world::TrapSwitch>({200, 100});
    monster({200, 100});
    // The monster stands exactly where the player stood in the test above, so only who it is can
    // explain the silence.
    step(3);
    EXPECT_TRUE(level->calls.empty());
}

}  // namespace
