// The corner-search cone: lighting what its rays touch, burning along them
// in a blast, and a rounded edge that is the same at every rebuild.
#include <gtest/gtest.h>

#include "engine/static_body.hpp"
#include "sight/player_cones.hpp"
#include "sight/vision.hpp"
#include "support/room_fixture.hpp"
#include "support/stub_monster.hpp"
#include "game/effect_api.hpp"
#include "game/object_api.hpp"

namespace {

// A blast: the cone's owner, with a radius and a frame.
class Blast : public eng::Node2D, public game::ExplosionApi {
public:
    Blast() : eng::Node2D("explosion") {}
    double radius() const override { return radius_; }
    void radius(double r) override { radius_ = r; }
    int frame() const override { return frame_; }
    double radius_ = 200.0;
    int frame_ = 0;
    void rescale() override {}
    void trigger() override {}
    void kill() override {}
};

// Something in the room: lit by the light, burnt by a blast.
class Thing : public StubMonster, public game::LitObject {
public:
    Thing() : StubMonster("thing") {
        auto* b = make_child<eng::StaticBody2D>("occlud");
        b->add_shape(eng::Shape2D::circle(10.0));
        b->set_collision_layer(32);
        b->set_owner(this);
    }
    std::string get_class() const override { return "Monster"; }
    int lit = 0, burnt = 0;
    void inLight() override { ++lit; }
    void die(const game::Kill& k) override {
        if (k.burn) ++burnt;
        if (auto* b = dynamic_cast<eng::CollisionObject2D*>(get_node("occlud"))) b->set_collision_layer(0);
    }
};

sight::Vision* cornerCone(eng::Node* owner, bool round) {
    sight::VisionShape shape;
    shape.rays = 40;
    shape.rootLength = 300.0;
    auto* v = owner->make_child<sight::Vision>("vision", shape);
    v->useAltStrat = true;
    v->progAngle = true;
    v->progMaxAngle = 45.0;
    v->visionLimited = false;
    v->roundOffEdges = round;
    v->collides = false;
    v->toggle = 0;
    return v;
}

Thing* thingAt(room::Room& r, eng::Vec2 at) {
    auto t = std::make_unique<Thing>();
    t->set_position(at);
    return r.add(std::move(t));
}

TEST(CornerSearch, RaysLightWhatTheyTouch) {
    room::Room r(14, 20);
    auto owner = std::make_unique<Blast>();
    owner->set_position(room::Room::cell(6, 3));
    auto* v = cornerCone(owner.get(), false);
    r.add(std::move(owner));
    Thing* t = thingAt(r, room::Room::cell(6, 7));
    v->activate();
    r.step();
    EXPECT_GT(t->lit, 0);
    EXPECT_EQ(v->rebuildPeriod(), v->TOGGLE_SLOW);  // never the fast period
}

TEST(CornerSearch, KillingRaysBurnWithinTheZoneAndReachPast) {
    struct Case {
        const char* name;
        int frame;
        double nearAt, farAt;
        int nearBurnt, farBurnt;
    } cases[] = {
        {"both inside the zone", 10, 80.0, 140.0, 1, 1},    // 200 x 0.8 = 160 px
        {"the far one outside", 10, 80.0, 200.0, 1, 0},
        {"an early frame reaches less", 5, 100.0, 140.0, 0, 0},  // 200 x 0.41 = 82 px
    };
    for (const Case& c : cases) {
        room::Room r(14, 20);
        auto owner = std::make_unique<Blast>();
        owner->set_position(room::Room::cell(6, 3));
        owner->frame_ = c.frame;
        auto* v = cornerCone(owner.get(), false);
        v->explosionKill = true;
        r.add(std::move(owner));
        eng::Vec2 at = room::Room::cell(6, 3);
        Thing* nearT = thingAt(r, at + eng::Vec2{0.0, c.nearAt});
        Thing* farT = thingAt(r, at + eng::Vec2{0.0, c.farAt});
        v->activate();
        r.step();
        EXPECT_EQ(nearT->burnt > 0 ? 1 : 0, c.nearBurnt) << c.name;
        EXPECT_EQ(farT->burnt > 0 ? 1 : 0, c.farBurnt) << c.name;
    }
}

TEST(CornerSearch, RoundedEdgeIsTheSameEveryRebuildAndDrawsNoStream) {
    room::Room r(14, 20);
    for (int y = 5; y < 9; ++y) r.wall(8, y);  // a pillar on one side of the cone
    auto owner = std::make_unique<Blast>();
    owner->set_position(room::Room::cell(6, 3));
    auto* v = cornerCone(owner.get(), true);
    r.add(std::move(owner));
    v->activate();
    r.step();
    auto first = v->polygonPoints();
    uint64_t draws = r.fake.gameplayRng.draws() + r.fake.cosmeticRng.draws() + eng::global_rng().draws();
    v->forceUpdate();
    EXPECT_EQ(v->polygonPoints(), first);
    EXPECT_EQ(r.fake.gameplayRng.draws() + r.fake.cosmeticRng.draws() + eng::global_rng().draws(), draws);
    EXPECT_GT(first.size(), 41u);  // the corner search added vertices at the pillar
}

TEST(CornerSearch, ThePlayersLightSwitchesItsRaysOffAfterEachRebuild) {
    room::Room r(14, 20);
    auto* v = cornerCone(r.player, false);
    r.player->set_position(room::Room::cell(6, 3));
    v->activate();
    r.step();
    ASSERT_EQ(v->rebuildCount(), 1);
    for (auto* ray : v->rays()) EXPECT_FALSE(ray->is_enabled());
}

}  // namespace

namespace {

TEST(PlayerCones, TheLightHugsWallsAndCatchesNothing) {
    room::Room r(14, 20);
    auto light = sight::makePlayerLight();
    sight::Vision* v = light.get();
    r.player->set_position(room::Room::cell(0, 10));
    r.player->add_child(std::move(light));
    r.steps(3);  // its first rebuild falls on one of its first three frames
    ASSERT_TRUE(v->active);  // on from the start
    EXPECT_EQ(v->rebuildCount(), 1);
    // Its light opens along his -x: every point lies left of him or on the wall behind.
    for (eng::Vec2 p : v->polygonPoints()) EXPECT_LE(v->to_global(p).x, r.player->get_position().x + 1.0);
    EXPECT_EQ(r.player->caught, 0);
    auto aim = sight::makeAimCone();
    EXPECT_FALSE(aim->enemy);
}

}  // namespace
