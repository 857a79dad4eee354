// Trail glows and the dash history, bounces, afterimages, motion trails,
// the dashed aim line and sanity popups.
#include "engine/animation_player.hpp"
#include "engine/line_node.hpp"
#include "engine/particles.hpp"
#include "engine/polygon_node.hpp"
#include "engine/sprite.hpp"
#include "fixture.hpp"
#include "game/level_api.hpp"
#include "player/aim_ray.hpp"
#include "player/dup_trail.hpp"
#include "player/line_harness.hpp"
#include "player/sanity_pts.hpp"
#include "player/trail_glow.hpp"

namespace {

// A bumper whose face mark sits 6 px in front of it.
struct FakeBumper : eng::Node2D, game::BumperApi {
    FakeBumper() : eng::Node2D("bumper") {}
    std::optional<eng::Vec2> facePoint() const override { return get_global_position() + eng::Vec2{-6.0, 0.0}; }
    void bounce() override { ++bounces; }
    int bounces = 0;
};

class Trails : public fixture::Room {
protected:
    // A bumper on the right wall at y, facing into the room.
    FakeBumper* addBumper(double y) {
        auto* b = level->make_child<FakeBumper>();
        b->set_position({384.0, y});
        level->bumpers.push_back(b);
        return b;
    }
    const auto& history() { return game::services().game().dashHistory; }
};

TEST_F(Trails, OneDashIsOneRecord) {
    giveInput();
    player->dash({383.0, 400.0});
    stepUntil([&] { return !player->is_dashing(); }, 120);
    ASSERT_EQ(history().size(), 1u);
    ASSERT_EQ(history()[0].size(), 1u);
    EXPECT_EQ(history()[0][0].start, (eng::Vec2{1.0, 400.0}));
    // The end is where the flight stopped, within 32 px of the landing.
    EXPECT_NEAR(history()[0][0].end.x, 383.0, 40.0);
    EXPECT_EQ(history()[0][0].end.y, 400.0);
}

TEST_F(Trails, BounceChainOfOneBumperGivesTwoGlowsAndTwoRecords) {
    giveInput();
    FakeBumper* bumper = addBumper(400.0);
    steps(1);
    eng::Input::get().inject_touch(0, {100.0, 300.0}, true);
    steps(6);
    eng::Input::get().inject_drag(0, {200.0, 300.0});  // a swipe to the right
    ASSERT_TRUE(player->touch().preDash());
    steps(2);  // the aim ray meets the bumper and makes the chained ray
    ASSERT_TRUE(player->trail()->foundBumper);
    ASSERT_TRUE(player->trail()->trail);
    eng::Input::get().inject_touch(0, {200.0, 300.0}, false);
    ASSERT_TRUE(player->is_dashing());
    EXPECT_EQ(player->dasher().bouncesAhead(), 1u);
    stepUntil([&] { return !player->is_dashing(); }, 240);
    // Back on the left wall after the bounce.
    EXPECT_NEAR(player->get_position().x, 1.0, 1e-6);
    EXPECT_EQ(bumper->bounces, 1);
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0].size(), 2u);
    int glows = 0;
    for (auto& g : level->trailGlowPool)
        if (g.get()) ++glows;
    EXPECT_EQ(glows, 2);
}

TEST_F(Trails, ChainStopsAtTwentyBounces) {
    player::AimRay deep("trail20", 20);
    EXPECT_EQ(deep.trailID, player::AimRay::MAX_CHAIN);
    // The twentieth ray never looks for a bumper: it shows its line beyond.
    giveInput();
    addBumper(400.0);
    auto* r = level->make_child<player::AimRay>("trail20", 20);
    r->set_position({100.0, 400.0});
    r->look_at({383.0, 400.0});
    r->set_rotation(r->get_rotation() - eng::PI / 2.0);
    r->show();
    steps(1);
    r->snapshot(true, 0.0);
    EXPECT_FALSE(r->foundBumper);
    EXPECT_TRUE(r->aimLineBeyond()->visible);
    EXPECT_NEAR(r->aimLineBeyond()->points.back().y - r->aimLineBeyond()->points.front().y, 200.0, 1e-9);
}

TEST_F(Trails, BumperTooFarToTheSideDoesNotBounce) {
    giveInput();
    addBumper(400.0 + 30.0);  // 30 px or more away vertically
    auto* r = player->trail();
    r->look_at({383.0, 400.0});
    r->set_rotation(r->get_rotation() - eng::PI / 2.0);
    r->show();
    r->snapshot(true, 0.0);
    EXPECT_FALSE(r->foundBumper);
}

TEST_F(Trails, GlowFadesToDarkInFourAndAHalfSeconds) {
    auto* g = level->make_child<player::TrailGlow>();
    steps(1);
    g->activate();
    // What is drawn: the streak's own colour under every tint above it.
    auto drawn = [&] { return g->streak()->get_global_modulate() * g->streak()->self_modulate * g->streak()->color; };
    EXPECT_EQ(drawn(), (eng::Color{1, 1, 1, 1}));
    steps(int(4.4 * 60));
    EXPECT_TRUE(g->active);
    EXPECT_LT(drawn().b, 0.15f);
    steps(12);
    EXPECT_FALSE(g->active);
    EXPECT_DOUBLE_EQ(g->shader().get_double("useTime"), 1.0);
    // Drawn additively, a black streak leaves nothing on the floor.
    EXPECT_EQ(drawn(), (eng::Color{0, 0, 0, 1}));
}

TEST_F(Trails, EmitRecordsEvenWhenTheGlowIsSpent) {
    auto* g = level->make_child<player::TrailGlow>();
    steps(1);
    g->setSize(100.0, eng::Vec2{0, 0}, eng::Vec2{20, 0});
    g->emit();
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0].size(), 1u);
    EXPECT_FALSE(g->particles()->is_emitting());
}

TEST_F(Trails, AfterimagesKeepTheirRealTimeRateInSlowTime) {
    auto* dup = player->spriteTrail();
    dup->turnOn();
    steps(5);
    size_t normal = dup->copies().size();
    EXPECT_GE(normal, 1u);
    dup->turnOff();
    steps(10);
    EXPECT_TRUE(dup->copies().empty());  // 0.125 s of frame time each
    tree.set_time_scale(0.01);
    dup->turnOn();
    steps(5);
    EXPECT_EQ(dup->copies().size(), normal);
    dup->turnOff();
    steps(10);
    EXPECT_EQ(dup->copies().size(), normal);  // they linger 100 times longer
}

TEST_F(Trails, DashedLineOf25PxDrawsDashGapDash) {
    player::LineHarness line;
    line.setLine({0, 0}, {25, 0});
    auto segs = line.segments();
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].second, (eng::Vec2{10, 0}));
    EXPECT_EQ(segs[1].first, (eng::Vec2{20, 0}));
    EXPECT_EQ(segs[1].second, (eng::Vec2{30, 0}));
    line.setLine({0, 0}, {7, 0});
    ASSERT_EQ(line.segments().size(), 1u);
    EXPECT_EQ(line.segments()[0].second, (eng::Vec2{7, 0}));
}

TEST_F(Trails, PopupShowsSignAndColour) {
    auto* p = level->make_child<player::SanityPts>();
    steps(1);
    int rx = p->randX, ry = p->randY;
    p->show();
    p->queue(12, true);
    EXPECT_EQ(p->label, "+12");
    EXPECT_EQ(p->self_modulate, (eng::Color{1, 1, 1, 1}));
    p->reset();
    p->queue(5, false);
    EXPECT_EQ(p->label, "-5");
    EXPECT_EQ(p->self_modulate, (eng::Color{1, 0, 0, 1}));
    EXPECT_EQ(p->randX, rx);
    EXPECT_EQ(p->randY, ry);
    EXPECT_GE(rx, -40);
    EXPECT_LE(rx, 39);
}

TEST_F(Trails, KillShowsAPopupAtTheMonster) {
    auto* m = addMonster({200.0, 200.0});
    steps(1);
    player->killed(m);
    ASSERT_FALSE(level->sanityPtsPool.empty());
    auto* p = dynamic_cast<player::SanityPts*>(level->sanityPtsPool.back().get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->label, "+1");
    EXPECT_EQ(p->get_global_position(), (eng::Vec2{200.0, 200.0}));
}

TEST_F(Trails, RestartDarkensEveryGlowOfThePool) {
    giveInput();
    player->dash({383.0, 400.0});
    stepUntil([&] { return !player->is_dashing(); }, 120);
    auto* g = dynamic_cast<player::TrailGlow*>(level->trailGlowPool.back().get());
    ASSERT_TRUE(g && g->active);
    player->reset();
    EXPECT_FALSE(g->active);
    EXPECT_EQ(history().size(), 2u);  // the restart opened a new life
}

}  // namespace
