// Smoke and gas clouds: who they hide or drain, and that whatever ends a
// cloud lets go of exactly those still inside.
#include "world/props/gas_cloud.hpp"
#include "world/props/smoke_cloud.hpp"
#include "props_fixture.hpp"
#include "game/effect_api.hpp"

using namespace props_test;

namespace {

// Keeps a balance of notices: each entry adds one and each exit takes one away, so a missed or
// repeated exit shows as a number that differs from the clouds still over it.
struct FakeVision : eng::Node2D, game::SmokeAwareApi {
    FakeVision() : eng::Node2D("vision") {
        world::addArea(this, "catch", eng::Shape2D::circle(6), game::layer::KILL, 0, this);
    }
    int inside = 0;
    void inSmoke() override { ++inside; }
    void outSmoke() override { --inside; }
};

struct Clouds : Room {
    template <typename T>
    T* cloud(const std::string& scene, eng::Vec2 at) {
        // The cloud comes back still stopped. Tests call start() themselves, so they control the
        // step its life begins on.
        auto* c = make<T>(scene, at);
        steps(1);
        return c;
    }
};

TEST_F(Clouds, SmokeStartsStoppedAndAnswersSmoke) {
    auto* s = cloud<world::SmokeCloud>("Scenes/items/smoke", {200, 300});
    EXPECT_EQ(s->get_class(), "Smoke");
    EXPECT_FALSE(s->active);
    EXPECT_FALSE(s->visible);
    // On no layer at all, a stopped cloud cannot be found by areas or rays, even though its node
    // stays in the tree.
    EXPECT_EQ(s->area()->collision_layer(), 0u);
    s->start();
    EXPECT_EQ(s->area()->collision_layer(), game::layer::CLOUDS);
}

TEST_F(Clouds, PlayerHiddenUntilEveryCloudOverHimEnds) {
    auto* a = cloud<world::SmokeCloud>("Scenes/items/smoke", {200, 300});
    auto* b = cloud<world::SmokeCloud>("Scenes/items/smoke", {220, 300});
    a->start();
    b->start();
    // x = 210 lies between the centres at 200 and 220, so both clouds cover him and the count is
    // 2.
    moveTo(player, {210, 300}, 2);
    EXPECT_EQ(player->smoke, 2);
    EXPECT_TRUE(player->invisible);
    a->stop();
    // Stopping a takes away only its own share. If hiding were a plain flag, a's end would reveal
    // him while b still covers him.
    EXPECT_TRUE(player->invisible);
    // b runs out on its own.
    steps(world::SmokeCloud::kLifeSteps);
    EXPECT_FALSE(b->active);
    EXPECT_EQ(player->smoke, 0);
    EXPECT_FALSE(player->invisible);
}

TEST_F(Clouds, PlayerWhoLeftEarlierIsNotToldTwice) {
    auto* s = cloud<world::SmokeCloud>("Scenes/items/smoke", {200, 300});
    s->start();
    moveTo(player, {200, 300}, 2);
    moveTo(player, {40, 600}, 2);
    EXPECT_EQ(player->smoke, 0);
    // His exit was already counted when he walked out, so stop() must find nobody inside. A second
    // release would move the count off 0.
    s->stop();
    EXPECT_EQ(player->smoke, 0);
}

TEST_F(Clouds, VisionInTwoCloudsShowsOnlyWhenBothEnd) {
    auto* v = place(std::make_unique<FakeVision>(), {300, 100});
    auto* a = cloud<world::SmokeCloud>("Scenes/items/smoke", {290, 100});
    auto* b = cloud<world::SmokeCloud>("Scenes/items/smoke", {310, 100});
    a->start();
    b->start();
    steps(2);
    EXPECT_EQ(v->inside, 2);
    // Entries need steps to be noticed, but the exit is checked with no step in between: stop()
    // itself must release whoever is inside.
    a->stop();
    EXPECT_EQ(v->inside, 1);
    b->stop();
    EXPECT_EQ(v->inside, 0);
}

TEST_F(Clouds, SmokeBlocksSightRays) {
    auto* s = cloud<world::SmokeCloud>("Scenes/items/smoke", {200, 300});
    s->start();
    steps(1);
    eng::PhysicsWorld& w = eng::PhysicsWorld::of(tree);
    // A monster's line of sight past the cloud to a player outside it.
    eng::RayHit h = w.intersect_ray({200, 100}, {200, 560}, game::layer::SIGHT, {}, true, true);
    ASSERT_TRUE(h);
    EXPECT_EQ(h.collider, s->area());
    s->stop();
    steps(1);
    // The same ray now meets nothing, which shows that the cloud alone blocked it before.
    h = w.intersect_ray({200, 100}, {200, 560}, game::layer::SIGHT, {}, true, true);
    EXPECT_FALSE(h);
}

TEST_F(Clouds, StopTokensLeaveAReusedCloudRunning) {
    auto* s = cloud<world::SmokeCloud>("Scenes/items/smoke", {200, 300});
    s->start();
    uint64_t first = s->startToken();
    // The second start gives the cloud a new token, so a late stop by the first user no longer
    // matches and is ignored.
    s->start();  // the pool hands it to someone else
    s->stopToken(first);
    EXPECT_TRUE(s->active);
    s->stopToken(s->startToken());
    EXPECT_FALSE(s->active);
}

TEST_F(Clouds, GasDrainsWhileInsideAndReleasesOnEveryEnd) {
    enum class End { Animation, Stop };
    for (End e : {End::Animation, End::Stop}) {
        auto* g = cloud<world::GasCloud>("Scenes/items/gas", {200, 300});
        g->player(player);
        g->start();
        moveTo(player, {200, 300}, 2);
        EXPECT_EQ(player->gas, 1);
        if (e == End::Stop) g->stop();
        else steps(world::GasCloud::kLifeSteps);
        EXPECT_FALSE(g->active);
        EXPECT_EQ(player->gas, 0) << int(e);
        // Walking out of a cloud that has already ended must not count him out again.
        moveTo(player, {40, 600}, 2);
        EXPECT_EQ(player->gas, 0);
        // The node goes before the next round, so two gas clouds never lie on the same spot and
        // spoil the count of 1.
        g->queue_free();
        steps(1);
    }
}

TEST_F(Clouds, GasGivenToAPlayerWhoLeftDoesNotCountHimOutTwice) {
    auto* g = cloud<world::GasCloud>("Scenes/items/gas", {200, 300});
    g->player(player);
    g->start();
    moveTo(player, {200, 300}, 2);
    moveTo(player, {40, 600}, 2);
    EXPECT_EQ(player->gas, 0);
    steps(world::GasCloud::kLifeSteps);
    EXPECT_EQ(player->gas, 0);
}

TEST_F(Clouds, GasLifeEndsOnItsStep) {
    auto* g = cloud<world::GasCloud>("Scenes/items/gas", {200, 300});
    g->start();
    // The life is exact: still active after kLifeSteps - 1 steps, over on the next one.
    steps(world::GasCloud::kLifeSteps - 1);
    EXPECT_TRUE(g->active);
    steps(1);
    EXPECT_FALSE(g->active);
}

}  // namespace
