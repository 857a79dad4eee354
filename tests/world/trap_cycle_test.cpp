// Wall spikes, crushers, spinning blades and flame throwers.
#include <cmath>

#include "levelgen/generated_level.hpp"
#include "trap_fixture.hpp"
#include "world/traps/flame_thrower.hpp"
#include "world/traps/rock_crusher.hpp"
#include "world/traps/spinning_blade.hpp"
#include "world/traps/wall_spikes.hpp"

using namespace traptest;

namespace {

// Puts wall spikes, a rock crusher, a spinning blade and a flame thrower into the fixture room and
// checks when they kill, whom they spare and how their cycles are timed. A test adds a trap,
// starts it if it needs starting, advances the world with step or stepsUntil, then reads the
// trap's public state and the kills its victims recorded. Time is counted in steps, 60 to the
// second, so a one-second hold can be compared as an exact number. Flyers stand close to grounded
// victims, so that only the flying flag can explain why they live.
struct Cycles : Room {};

// The player may dash off the spikes' own wall, never into them.
TEST_F(Cycles, WallSpikesSpareOnlyADashFromTheirOwnWall) {
    // The spikes at x 0 with rotation 0 face right into the room, those at x 384 with rotation PI
    // face left. A player at or behind the spikes' x (0 or -2 on the left, 386 on the right)
    // counts as leaving the wall; one in front of it (14 or 370) counts as coming in, and then
    // dashing does not help.
    struct Case {
        const char* what;
        double spikesX, rot;
        double playerX;
        bool dashing, dies;
    };
    const Case cases[] = {
        {"left wall, dashing off it", 0.0, 0.0, -2.0, true, false},
        {"left wall, at its x, dashing", 0.0, 0.0, 0.0, true, false},
        {"left wall, dashing in from the room", 0.0, 0.0, 14.0, true, true},
        {"left wall, walking into them", 0.0, 0.0, -2.0, false, true},
        {"right wall, dashing off it", 384.0, eng::PI, 386.0, true, false},
        {"right wall, dashing in from the room", 384.0, eng::PI, 370.0, true, true},
        {"right wall, walking into them", 384.0, eng::PI, 386.0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* s = add<world::WallSpikes>({c.spikesX, 300});
        s->set_rotation(c.rot);
        // The spikes get one step with their rotation in place before the player arrives, so the
        // contact is judged with the right facing.
        step();
        player->dashing = c.dashing;
        player->set_position({c.playerX, 300});
        step(2);
        EXPECT_EQ(player->dead, c.dies);
        if (c.dies) {
            EXPECT_TRUE(player->kills.at(0).explode);
            EXPECT_FALSE(player->kills.at(0).saw);
            EXPECT_EQ(player->kills.at(0).trap, s);
        }
        // All cases share one player. He is moved away, revived and his kill list emptied, or
        // kills.at(0) would still show the previous case's trap; the step lets the queued spikes
        // go before the next pair is added.
        s->queue_free();
        player->set_position({-1000, -1000});
        player->dead = false;
        player->kills.clear();
        step();
    }
}

TEST_F(Cycles, WallSpikesNeverTouchMonsters) {
    add<world::WallSpikes>({0, 300});
    // At 6 px the monster is nearer than the 14 px at which a dashing player still dies, so
    // distance is not what spares it.
    FakeMonster* m = monster({6, 300});
    step(3);
    EXPECT_FALSE(m->dead());
}

TEST_F(Cycles, WallSpikesShowTheirPlacedPicture) {
    // The placement is applied while the test still owns the node, before it enters the level.
    // Ownership then moves to the level, and the raw pointer stays valid only as long as the level
    // keeps the child.
    auto s = std::make_unique<world::WallSpikes>();
    gen::PlacedObject o;
    o.set("variant", int64_t(2));
    s->applyPlacement(o);
    auto* raw = static_cast<world::WallSpikes*>(level->add_child(std::move(s)));
    EXPECT_EQ(raw->variant, 2);
}

// ---- crusher ---------------------------------------------------------------------------------

world::RockCrusher* crusher(Room& r, double gap) {
    auto* c = r.add<world::RockCrusher>({192, 320});
    // The gap is the full width between the two inner faces. Each wall's origin lies 123 px behind
    // its face, so a gap of 400 puts the walls at -(123 + 200) = -323 and +323 relative to the
    // crusher.
    c->setGap(gap);
    return c;
}

TEST_F(Cycles, ACrusherClosesEverFasterShutsAtItsStopsHoldsAndReopens) {
    world::RockCrusher* c = crusher(*this, 400);
    EXPECT_DOUBLE_EQ(c->leftWall()->get_position().x, -323.0);
    EXPECT_DOUBLE_EQ(c->rightWall()->get_position().x, 323.0);
    c->activate();
    using S = world::RockCrusher::STATE;
    int closingAt = stepsUntil([&] { return c->state == S::Smashing; });
    EXPECT_EQ(closingAt, 60) << "1 s open hold";
    // One step by hand catches the speed of the very first closing step, before it grows; the 1
    // added to shutAfter below counts this step back in.
    step();
    EXPECT_DOUBLE_EQ(c->lastSpeed, 123.0) << "the first closing step at full width";
    double top = 0;
    // The predicate also records the top speed, so it has to look at lastSpeed on each step and
    // not just at the end.
    int shutAfter = 1 + stepsUntil([&] {
        top = std::max(top, c->lastSpeed);
        return c->state == S::SmashStill;
    });
    EXPECT_GT(top, 123.0);
    EXPECT_LE(top, 1700.0);
    EXPECT_LT(shutAfter, 180);
    // Fully shut, the half gap is 0 and only the 123 px offset is left: the faces meet in the
    // middle without overlapping.
    EXPECT_DOUBLE_EQ(c->leftWall()->get_position().x, -123.0);
    EXPECT_DOUBLE_EQ(c->rightWall()->get_position().x, 123.0);
    EXPECT_EQ(stepsUntil([&] { return c->state == S::Retracting; }), 60) << "1 s closed hold";
    // Each wall has 200 px to travel back, at 60 px/s about 200 steps. The bound of 190 leaves
    // some slack while still ruling out a reopening as quick as the smash.
    EXPECT_GT(stepsUntil([&] { return c->state == S::RetractStill; }), 190) << "opens at 60 px/s a wall";
    EXPECT_GE(c->wallDistance(), 400.0 - 1e-6);
}

TEST_F(Cycles, ACrusherSmashesMonstersAndCratesBetweenItsWallsButNotFlyers) {
    world::RockCrusher* c = crusher(*this, 300);
    FakeMonster* m = monster({192, 320});
    FakeMonster* flyer = monster({180, 330}, true);
    auto* crate = add<FakeBox>({200, 310});
    step();
    c->activate();
    // The first 60 steps are the open hold, which leaves 140 for the walls to close over the 300
    // px gap.
    step(200);
    EXPECT_TRUE(m->dead());
    EXPECT_TRUE(m->kills.at(0).saw);
    EXPECT_TRUE(m->kills.at(0).explode);
    EXPECT_FALSE(flyer->dead());
    EXPECT_EQ(crate->smashed, 1);
}

TEST_F(Cycles, AnActiveCrusherKillsWhatTouchesItsOpenWalls) {
    world::RockCrusher* c = crusher(*this, 300);
    c->activate();
    step();
    // The left wall's inner face stands at x 192 - 150 = 42.
    FakeMonster* m = monster({36, 320});
    // Three steps after activation the crusher is still in its 60-step open hold, so the monster,
    // 6 px deep in the left wall, dies without any wall having moved.
    step(2);
    EXPECT_TRUE(m->dead());
}

TEST_F(Cycles, ACrusherAndABladeTakeTheirGapAndTexturesFromThePlacement) {
    gen::PlacedObject o;
    o.set("gap", 316.0);
    o.set("textures", std::vector<std::string>{"left.png", "right.png", ""});
    auto* c = add<world::RockCrusher>({192, 320});
    // Here the placement arrives after the crusher has joined the room, so it must move walls that
    // already stand: 123 + 316 / 2 = 281 px to the left. The crusher then waits open in
    // RetractStill until it is activated.
    c->applyPlacement(o);
    EXPECT_DOUBLE_EQ(c->gap, 316.0);
    EXPECT_DOUBLE_EQ(c->leftWall()->get_position().x, -123.0 - 158.0);
    EXPECT_EQ(c->state, world::RockCrusher::STATE::RetractStill);
    EXPECT_EQ(c->leftTexture, "left.png");
    EXPECT_FALSE(c->hasGlow) << "an empty glow path: no glow";
    gen::PlacedObject b;
    b.set("textures", std::vector<std::string>{"base.png", "blade.png"});
    auto* blade = add<world::SpinningBlade>({192, 100});
    blade->applyPlacement(b);
    EXPECT_EQ(blade->bottomTexture, "base.png");
    EXPECT_EQ(blade->bladeTexture, "blade.png");
}

TEST_F(Cycles, ResetOpensTheWallsAndStopsTheCycle) {
    world::RockCrusher* c = crusher(*this, 300);
    c->setTextures({"l.png", "r.png", "glow.png"});
    c->activate();
    // 150 steps take the crusher past its 60-step hold and well into the cycle, so reset has
    // displaced walls to put back at 123 + 150 = 273 px.
    step(150);
    c->reset();
    EXPECT_FALSE(c->active());
    EXPECT_DOUBLE_EQ(c->leftWall()->get_position().x, -273.0);
    EXPECT_EQ(c->glowAlpha, 0.0f);
    const double x = c->leftWall()->get_position().x;
    // 100 steps are longer than the open hold, so a cycle still running would have moved the wall
    // by now.
    step(100);
    EXPECT_DOUBLE_EQ(c->leftWall()->get_position().x, x);
}

// ---- spinning blade ----------------------------------------------------------------------------

TEST_F(Cycles, ASpinningBladeCutsWhatItTouchesOnceItSpins) {
    auto* b = add<world::SpinningBlade>({192, 320});
    b->setTextures({"base.png", "theme_blade.png"});
    EXPECT_EQ(b->bladeTexture, "theme_blade.png");
    FakeMonster* m = monster({192, 360});
    // The flyer is about 34 px from the hub and the monster 40 px, so the flyer is inside the
    // blade's reach and lives only because it flies.
    FakeMonster* flyer = monster({220, 300}, true);
    auto* crate = add<FakeBox>({150, 320});
    step(3);
    EXPECT_FALSE(m->dead()) << "still";
    b->activate();
    EXPECT_EQ(b->bladeTexture, "theme_blade.png") << "a biome's own disc keeps its art";
    step(2);
    EXPECT_TRUE(m->dead());
    EXPECT_TRUE(m->kills.at(0).saw && m->kills.at(0).explode);
    EXPECT_FALSE(flyer->dead());
    EXPECT_EQ(crate->smashed, 1);
    b->reset();
    EXPECT_EQ(b->bladeTexture, "theme_blade.png");
}

TEST_F(Cycles, TheStockBladeSwapsBetweenStillAndSpinningArt) {
    // An empty list and the stock pair must behave alike: the blade shows the spinning picture
    // while active and the still one after reset. The list size in the message, 0 or 2, tells
    // which input failed.
    for (const std::vector<std::string>& given :
         {std::vector<std::string>{}, {"Assets/Traps/blade_trap/bld_trp_tile.png", world::SpinningBlade::kSpinTexture}}) {
        auto* b = add<world::SpinningBlade>({192, 320});
        b->setTextures(given);
        b->activate();
        EXPECT_EQ(b->bladeTexture, world::SpinningBlade::kSpinTexture) << given.size();
        b->reset();
        EXPECT_EQ(b->bladeTexture, world::SpinningBlade::kStillTexture) << given.size();
    }
}

// ---- flame thrower -------------------------------------------------------------------------------

TEST_F(Cycles, AFlameThrowerBurstsEveryThreeSeconds) {
    auto* f = add<world::FlameThrower>({384, 200});
    step();
    f->activate();
    // The first burst starts with activate, before the loop, so it is entered as step 0 and was
    // begins as true. Otherwise step 1 would be recorded as a second start.
    std::vector<int> starts{0}, ends;
    bool was = true;
    for (int s = 1; s <= 600; ++s) {
        step();
        if (f->active() && !was) starts.push_back(s);
        if (!f->active() && was) ends.push_back(s);
        was = f->active();
    }
    EXPECT_EQ(starts, (std::vector<int>{0, 180, 360, 540}));
    // A burst lasts 90 steps, or 1.5 s, out of a 180-step cycle. The fourth one would end at 630,
    // past the 600 steps watched.
    EXPECT_EQ(ends, (std::vector<int>{90, 270, 450}));
}

TEST_F(Cycles, ABurstOutlastingTheCycleSkipsAWrap) {
    auto* f = add<world::FlameThrower>({384, 200});
    // 3.5 s are 210 steps, so the first burst is still burning when the cycle wraps at 180. That
    // wrap starts nothing, and the second burst waits for the next one at 360.
    f->flameTime = 3.5;
    f->activate();
    int second = stepsUntil([&] { return f->bursts == 2; });
    EXPECT_EQ(second, 360);
}

TEST_F(Cycles, TheFlameBurnsWhatStandsInItAndWhatWalksInDuringABurst) {
    auto* f = add<world::FlameThrower>({384, 200});
    FakeMonster* standing = monster({300, 200});
    FakeMonster* walker = monster({300, 500});
    FakeMonster* flyer = monster({310, 205}, true);
    step(3);
    f->activate();
    step(2);
    EXPECT_TRUE(standing->dead());
    EXPECT_TRUE(standing->kills.at(0).burn);
    EXPECT_FALSE(flyer->dead());
    // The walker enters while the burst is already burning, so its death shows that the flame
    // catches new arrivals as well as those present at ignition.
    walker->set_position({300, 200});
    step(2);
    EXPECT_TRUE(walker->dead());
    f->reset();
    FakeMonster* late = monster({300, 195});
    step(10);
    EXPECT_FALSE(late->dead()) << "between bursts";
    EXPECT_FALSE(f->cycle) << "reset ends the cycle";
}

}  // namespace
