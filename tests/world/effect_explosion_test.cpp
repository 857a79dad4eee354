// The pooled explosion: it burns only in its frames 5 to 12, within the
// kill zone of the frame, never through a wall, and nothing once spent; the
// flame burst's flames burn in their first frames and stick to walls.
#include "world/props/crate.hpp"
#include "world/props/flame.hpp"
#include "world/props/flame_burst.hpp"
#include "world/props/pooled_explosion.hpp"
#include "props_fixture.hpp"

using namespace props_test;

namespace {

struct Blasts : Room {
    world::PooledExplosion* fire(eng::Vec2 at, double radius = 200) {
        auto* e = dynamic_cast<world::PooledExplosion*>(fake.createPooled(state::PoolKind::Explosion, level));
        e->radius(radius);
        e->rescale();
        e->set_global_position(at);
        e->trigger();
        return e;
    }
    FakeMonster* monster(eng::Vec2 at, int hp = 99) { return place(std::make_unique<FakeMonster>(hp), at); }
    // Steps until the monster is first struck; -1 when never within `limit`.
    int stepsUntilStruck(FakeMonster* m, int limit) {
        for (int i = 1; i <= limit; ++i) {
            steps(1);
            if (m->strikes > 0) return i;
        }
        return -1;
    }
};

TEST_F(Blasts, KillZoneGrowsWithTheFrame) {
    // Frame f starts 3f - 1 steps after the trigger's own step.
    struct Case {
        double distance;
        int frame;
    };
    for (Case c : {Case{60, 5}, Case{95, 6}, Case{110, 7}, Case{150, 10}, Case{175, 11}}) {
        FakeMonster* m = monster({100, 100 + c.distance});
        steps(1);
        fire({100, 100});
        EXPECT_EQ(stepsUntilStruck(m, 80), 3 * c.frame - 1) << c.distance;
        EXPECT_EQ(m->strikes, 1);
        EXPECT_TRUE(m->lastKill.force);
        EXPECT_TRUE(m->lastKill.burn);
        m->queue_free();
        steps(80);
    }
}

// Cones owned by a blast read its frame and radius through the interface:
// they must be the blast's own, not a copy that stays at frame 0.
TEST_F(Blasts, TheInterfaceAnswersTheBlastsOwnFrameAndRadius) {
    world::PooledExplosion* e = fire({100, 100}, 150);
    const game::ExplosionApi& api = *e;
    EXPECT_DOUBLE_EQ(api.radius(), 150.0);
    EXPECT_EQ(api.frame(), 0);
    steps(3 * 5 - 1);
    EXPECT_EQ(api.frame(), 5);
}

TEST_F(Blasts, WallStopsTheBlast) {
    for (int y = 0; y < kRows; ++y) level->walls->set_cell(5, y, kWall);
    FakeMonster* behind = monster({230, 300});
    FakeMonster* open = monster({100, 430});
    steps(1);
    fire({100, 300});
    steps(80);
    EXPECT_EQ(behind->strikes, 0);
    EXPECT_EQ(open->strikes, 1);
}

TEST_F(Blasts, NothingBurnsOnceItsFramesArePast) {
    auto* e = fire({100, 300});
    steps(3 * 13);  // frame 13: the kill zone is off
    FakeMonster* late = monster({100, 340});
    steps(10);
    EXPECT_EQ(late->strikes, 0);
    steps(40);
    EXPECT_FALSE(e->visible);
    EXPECT_FALSE(e->visionActive());
    late->set_position({100, 320});
    steps(60);
    EXPECT_EQ(late->strikes, 0);
}

TEST_F(Blasts, BurnedThingNoLongerShieldsWhatStandsBehind) {
    auto* crate = make<world::Crate>("Scenes/box", {100, 340});
    FakeMonster* behind = monster({100, 375});
    steps(1);
    auto* e = fire({100, 300});
    (void)e;
    steps(3 * 5 - 1);
    steps(1);  // the crate's smash waits for the end of the step
    EXPECT_TRUE(crate->broken);
    EXPECT_EQ(behind->strikes, 1);
    EXPECT_EQ(player->hits, 0);
}

TEST_F(Blasts, PlayerBurnsAsAnExplosion) {
    player->set_position({100, 340});
    steps(1);
    fire({100, 300});
    steps(20);
    EXPECT_EQ(player->deaths, 1);
    EXPECT_EQ(player->lastKill.cause, game::Kill::Cause::Explosion);
    EXPECT_TRUE(player->lastKill.burn);
}

TEST_F(Blasts, TriggerAlertsShakesAndRescaleSizesTheTexture) {
    auto* e = fire({100, 300}, 100);
    EXPECT_EQ(level->alerts, 1);
    ASSERT_FALSE(camera->shakes.empty());
    EXPECT_DOUBLE_EQ(camera->shakes.back().d, 1.5);
    EXPECT_DOUBLE_EQ(e->textureScale.x, 2.2);
    e->radius(200);
    e->rescale();
    EXPECT_DOUBLE_EQ(e->textureScale.x, 1.1);
    EXPECT_EQ(e->textureOffset, (eng::Vec2{200, 200}));
}

TEST_F(Blasts, TintFollowsTheFrameAndKillHidesAtOnce) {
    EXPECT_DOUBLE_EQ(world::PooledExplosion::glow(1), 0.5);
    EXPECT_DOUBLE_EQ(world::PooledExplosion::glow(2), 0.36);
    EXPECT_DOUBLE_EQ(world::PooledExplosion::glow(5), 0.12);
    EXPECT_DOUBLE_EQ(world::PooledExplosion::glow(9), 0.06);
    EXPECT_DOUBLE_EQ(world::PooledExplosion::glow(13), 0.03);
    auto* e = fire({100, 300});
    steps(5);
    EXPECT_TRUE(e->visible);
    e->kill();
    EXPECT_FALSE(e->visible);
    EXPECT_FALSE(e->visionActive());
    FakeMonster* m = monster({100, 330});
    steps(40);
    EXPECT_EQ(m->strikes, 0);
}

TEST_F(Blasts, BarrelBlastBreaksTheNextBarrel) {
    auto* a = make<world::Crate>("Scenes/box", {100, 300});
    (void)a;
    level->explode({100, 250});
    steps(20);
    EXPECT_TRUE(a->broken);
}

TEST_F(Blasts, FlameBurstThrowsSeventyFlamesThatStickToWalls) {
    auto* b = place(std::make_unique<world::FlameBurst>(), {40, 300});
    steps(1);
    EXPECT_EQ(b->flameCount(), size_t(world::FlameBurst::kFlames));
    EXPECT_EQ(level->alerts, 0);
    // The level is alerted 0.5 s after the burst begins (its lifetime starts at 1).
    steps(29);
    EXPECT_EQ(level->alerts, 0);
    steps(1);
    EXPECT_EQ(level->alerts, 1);
    steps(120);
    EXPECT_TRUE(b->dead);
    EXPECT_EQ(b->flameCount(), 0u);
}

TEST_F(Blasts, FlamesBurnOnlyInTheirFirstFrames) {
    FakeMonster* near = monster({200, 300});
    steps(1);
    place(std::make_unique<world::FlameBurst>(), {200, 300});
    steps(3);
    EXPECT_GE(near->strikes, 1);
    // Frame 6 of 20 a second ends after 21 steps.
    steps(22);
    FakeMonster* late = monster({200, 300});
    steps(60);
    EXPECT_EQ(late->strikes, 0);
}


void collectFlames(eng::Node* n, std::vector<world::Flame*>& out) {
    if (auto* f = dynamic_cast<world::Flame*>(n)) out.push_back(f);
    for (int i = 0; i < n->get_child_count(); ++i) collectFlames(n->get_child(i), out);
}

TEST_F(Blasts, FlameBurstFlamesStopAtAnyWallTile) {
    // Tile id 0 is as much a wall as any other.
    for (int y = 0; y < kRows; ++y) level->walls->set_cell(5, y, 0);
    steps(1);
    place(std::make_unique<world::FlameBurst>(), {120, 300});
    double furthest = 0;
    for (int i = 0; i < 40; ++i) {
        steps(1);
        std::vector<world::Flame*> flames;
        collectFlames(level, flames);
        for (auto* f : flames)
            if (f->visible) furthest = std::max(furthest, f->get_global_position().x);
    }
    EXPECT_GT(furthest, 140.0);
    EXPECT_LT(furthest, 5 * 32.0);
}

}  // namespace
