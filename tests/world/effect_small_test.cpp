// The flashbang ripple, the shock wave, the dust puff and the noise marker.
#include "world/props/dust_cloud.hpp"
#include "world/props/flash_ripple.hpp"
#include "world/props/noise_marker.hpp"
#include "world/props/shock_wave.hpp"
#include "props_fixture.hpp"

using namespace props_test;

namespace {

// A monster with a second area on the monster-hit layer (its body and its head).
struct TwoAreaMonster : FakeMonster {
    TwoAreaMonster() {
        head = world::addArea(this, "head", eng::Shape2D::circle(6), game::layer::MONSTER_HIT, 0, this);
        // 40 px above the body, the head is a separate overlap that can enter or leave a ripple by
        // itself.
        head->set_position({0, -40});
    }
    eng::Area2D* head = nullptr;
};

struct Effects : Room {
    world::FlashRipple* ripple(eng::Vec2 at) {
        auto* r = dynamic_cast<world::FlashRipple*>(fake.createPooled(state::PoolKind::Flashbang, level));
        r->set_position(at);
        r->active(true);
        r->visible = true;
        return r;
    }
};

TEST_F(Effects, RippleFreezesShockableAndAlertsTheRest) {
    struct Case {
        bool shockable, alertable;
        bool frozen;
        int alerts;
    };
    // Freezing takes precedence: a monster that is both shockable and alertable is frozen and gets
    // no alert. The alert goes to one that is only alertable, and one that is neither is left
    // alone.
    for (Case c : {Case{true, true, true, 0}, Case{false, true, false, 1}, Case{false, false, false, 0}}) {
        auto* m = place(std::make_unique<FakeMonster>(), {200, 300});
        m->shockable_ = c.shockable;
        m->alertable_ = c.alertable;
        auto* r = ripple({200, 310});
        steps(2);
        EXPECT_EQ(m->inFlash(), c.frozen);
        EXPECT_EQ(m->alerts, c.alerts);
        // No step follows, so stop() has to let the frozen monster go by itself.
        r->stop();
        EXPECT_FALSE(m->inFlash());
        m->queue_free();
        steps(1);
    }
}

TEST_F(Effects, MonsterLeavingWithOneOfTwoAreasStaysFrozen) {
    auto* m = place(std::make_unique<TwoAreaMonster>(), {200, 300});
    m->shockable_ = true;
    ripple({200, 280});
    steps(2);
    EXPECT_TRUE(m->inFlash());
    // The head stays inside, the body leaves.
    m->set_position({200, 300 + 150});
    // The monster now stands at y = 450, so an offset of -150 puts the head at y = 300, 20 px from
    // the ripple's centre at 280, while the body is 170 px away. Only the last area to leave may
    // end the freeze.
    m->head->set_position({0, -150});
    steps(2);
    EXPECT_TRUE(m->inFlash());
    // The head keeps its offset and lands at 600 - 150 = 450, so now both areas are outside.
    m->set_position({200, 600});
    steps(2);
    EXPECT_FALSE(m->inFlash());
}

TEST_F(Effects, ShockWaveIsVisibleInItsWindow) {
    auto* r = ripple({192, 320});
    world::ShockWave* w = r->wave();
    ASSERT_NE(w, nullptr);
    r->active(false);  // one wave, started by hand
    w->activate(r);
    for (int s = 1; s <= 40; ++s) {
        steps(1);
        // At 60 steps a second, 0.075 s is 4.5 steps and 0.575 s is 34.5, so the first visible
        // step is 5 and the last is 34.
        bool expect = s >= 5 && s <= 34;  // 0.075 s to 0.575 s
        EXPECT_EQ(w->visible, expect) << s;
    }
    EXPECT_FALSE(w->active);
}

TEST_F(Effects, WaveIgnoresStartsWhileRunningAndCentresOnScreen) {
    // The centre is a fraction of the screen with y counted upward: 412.5 px above y = 320 gives
    // 1, and 412.5 px below gives 0.
    auto* top = place(std::make_unique<eng::Node2D>("top"), {192, 320 - 412.5});
    auto* bottom = place(std::make_unique<eng::Node2D>("bottom"), {192, 320 + 412.5});
    auto w = std::make_unique<world::ShockWave>();
    auto* wave = place(std::move(w), {0, 0});
    wave->activate(top);
    EXPECT_NEAR(wave->center.y, 1.0, 1e-9);
    // The wave is still running, so this start changes nothing and the centre stays at the top
    // node. After deactivate() the same call takes effect.
    wave->activate(bottom);
    EXPECT_NEAR(wave->center.y, 1.0, 1e-9);
    wave->deactivate();
    wave->activate(bottom);
    EXPECT_NEAR(wave->center.y, 0.0, 1e-9);
    EXPECT_NEAR(wave->center.x, 0.5, 1e-9);
}

TEST_F(Effects, RippleSendsANewWaveAfterTheLastEnds) {
    auto* r = ripple({192, 320});
    steps(1);
    world::ShockWave* w = r->wave();
    EXPECT_TRUE(w->active);
    // With the step above this makes 35, just past the 34.5 steps at which the wave stops showing.
    // The ripple starts the next wave one step later, not on the same one.
    steps(34);
    EXPECT_FALSE(w->active);
    steps(1);
    EXPECT_TRUE(w->active);
}

// The level switches the sparkle off; a ripple taken from the pool again sparkles.
TEST_F(Effects, RippleSparkleStopsAndComesBackWithTheNextUse) {
    auto* r = ripple({192, 320});
    ASSERT_NE(r->effect(), nullptr);
    EXPECT_TRUE(r->effect()->is_emitting());
    r->stopEffect();
    EXPECT_FALSE(r->effect()->is_emitting());
    // Stopping the ripple must not turn the sparkle back on; only active(true) does.
    r->stop();
    EXPECT_FALSE(r->effect()->is_emitting());
    r->active(true);
    EXPECT_TRUE(r->effect()->is_emitting());
}

TEST_F(Effects, DustPuffPlaysOnceUnderEverything) {
    auto* d = dynamic_cast<world::DustCloud*>(fake.createPooled(state::PoolKind::DustCloud, level));
    // Stands for a tint left over from an earlier use of the pooled node, which reset() has to
    // wipe.
    d->modulate = {0.2f, 0.2f, 0.2f, 0.5f};
    d->reset();
    EXPECT_EQ(d->z_index, -2);
    // With a relative z the parent's own value would be added, and -2 would no longer be sure to
    // lie underneath.
    EXPECT_FALSE(d->z_as_relative);
    EXPECT_EQ(d->modulate, (eng::Color{1, 1, 1, 1}));
    EXPECT_TRUE(d->visible);
    // Each frame lasts three steps, and the puff hides itself after the last one instead of
    // looping.
    steps(world::DustCloud::kFrames * 3);
    EXPECT_FALSE(d->visible);
}

TEST_F(Effects, NoiseMarkerDrawsTheContainersMonsters) {
    // Both monsters stand on the same spot and differ only in their parent, so it is membership of
    // the container, not distance, that decides who hears the noise.
    auto* m = place(std::make_unique<FakeMonster>(), {100, 100}, level->container);
    auto* outside = place(std::make_unique<FakeMonster>(), {100, 100});
    auto* n = dynamic_cast<world::NoiseMarker*>(fake.createPooled(state::PoolKind::Sound, level));
    n->soundName = "clatter";
    n->set_position({250, 400});
    n->start();
    EXPECT_TRUE(n->visible);
    n->sound();
    EXPECT_EQ(countSounds("clatter"), 1);
    ASSERT_TRUE(m->alertedAt);
    EXPECT_EQ(*m->alertedAt, (eng::Vec2{250, 400}));
    EXPECT_FALSE(outside->alertedAt);
    n->stop();
    EXPECT_FALSE(n->visible);
}

}  // namespace
