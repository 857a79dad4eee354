#include <gtest/gtest.h>

#include "engine/particles.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"

using namespace eng;

TEST(RenderParticles, OneShotBurstSpawnsAmountThenStops) {
    SceneTree tree;
    auto* p = tree.root()->make_child<Particles2D>("burst");
    p->amount = 12;
    p->lifetime = 0.5;
    p->one_shot = true;
    p->explosiveness = 1.0;
    p->set_emitting(false);
    tree.step();
    EXPECT_EQ(p->get_alive_count(), 0);
    p->restart();
    p->advance(1.0 / 60);
    EXPECT_EQ(p->get_alive_count(), 12);  // all at once
    p->advance(0.5);
    EXPECT_FALSE(p->is_emitting());
    EXPECT_EQ(p->get_alive_count(), 0);
    p->advance(1.0);
    EXPECT_EQ(p->get_alive_count(), 0);  // a one-shot does not come back by itself
    p->set_emitting(true);               // ... until asked
    p->advance(1.0 / 60);
    EXPECT_EQ(p->get_alive_count(), 12);
}

TEST(RenderParticles, AnIdleEffectHoldsNoSlotsUntilItEmits) {
    SceneTree tree;
    auto made = std::make_unique<Particles2D>("sparks");
    Particles2D* p = made.get();
    p->amount = 12;
    p->lifetime = 0.5;
    p->explosiveness = 1.0;
    p->set_emitting(false);  // off before it enters, as an effect's sparks are
    tree.root()->add_child(std::move(made));
    for (int i = 0; i < 3; ++i) tree.step();
    EXPECT_TRUE(p->particles().empty());
    // Switched on (not restarted), it emits its whole amount at once.
    p->set_emitting(true);
    tree.step();
    EXPECT_EQ(p->particles().size(), 12u);
    EXPECT_EQ(p->get_alive_count(), 12);
}

TEST(RenderParticles, ContinuousEmissionSpreadsOverTheCycle) {
    Particles2D p;
    p.amount = 10;
    p.lifetime = 1.0;
    p.explosiveness = 0.0;
    p.advance(0.25 + 1e-9);
    EXPECT_EQ(p.get_alive_count(), 3);  // phases 0, 0.1, 0.2
    p.advance(0.75);
    EXPECT_EQ(p.get_alive_count(), 10);
    p.advance(5.0);
    EXPECT_EQ(p.get_alive_count(), 10);  // steady state: each slot respawns as it dies
    p.stop();
    p.advance(1.01);
    EXPECT_EQ(p.get_alive_count(), 0);  // the living ones finish, none are added
}

// Settings changed while it emits spread the slots anew from the next
// advance on: a quarter into the cycle (phases 0, 0.1 and 0.2 spawned), the
// next half cycle spawns by the new spread.
TEST(RenderParticles, ChangedSettingsSpreadTheSlotsAnew) {
    struct Row {
        const char* what;
        void (*change)(Particles2D&);
        int alive;
    };
    const Row rows[] = {
        {"nothing", [](Particles2D&) {}, 8},                               // phases 0.3 to 0.7
        {"all at once", [](Particles2D& p) { p.explosiveness = 1.0; }, 3},  // every phase 0
        {"half spread", [](Particles2D& p) { p.explosiveness = 0.5; }, 7},  // 0.3, 0.35, 0.4, 0.45
        {"longer cycle", [](Particles2D& p) { p.lifetime = 2.0; }, 4},      // slots 2 (born again) and 3
        {"more slots", [](Particles2D& p) { p.amount = 20; }, 13},          // 0.3 to 0.75, by 0.05
    };
    for (const Row& r : rows) {
        Particles2D p;
        p.amount = 10;
        p.lifetime = 1.0;
        p.explosiveness = 0.0;
        p.advance(0.25 + 1e-9);
        ASSERT_EQ(p.get_alive_count(), 3) << r.what;
        r.change(p);
        p.advance(0.5);
        EXPECT_EQ(p.get_alive_count(), r.alive) << r.what;
    }
}

TEST(RenderParticles, PreprocessShowsTheEffectFullyFormed) {
    SceneTree tree;
    auto* p = std::make_unique<Particles2D>("dust").release();
    p->amount = 20;
    p->lifetime = 2.0;
    p->preprocess = 4.0;
    tree.root()->add_child(std::unique_ptr<Node>(p));
    EXPECT_EQ(p->get_alive_count(), 20);  // before any frame
    p->stop();
    p->preprocess = 3.0;
    p->restart();
    EXPECT_TRUE(p->is_emitting());
    EXPECT_EQ(p->get_alive_count(), 20);
}

TEST(RenderParticles, MotionBoxColourRampAndScale) {
    Particles2D p;
    p.amount = 50;
    p.lifetime = 1.0;
    p.explosiveness = 1.0;
    p.emission_shape = Particles2D::EmissionShape::Box;
    p.emission_rect_extents = {10, 4};
    p.direction = {0, -1};
    p.spread = 0.0;
    p.initial_velocity = 100.0;
    p.gravity = {0, 0};
    p.color_ramp = Gradient({1, 1, 1, 1}, {1, 1, 1, 0});
    p.scale_amount = 2.0;
    p.scale_end = 0.0;
    p.advance(0.5);
    ASSERT_EQ(p.get_alive_count(), 50);
    for (const auto& q : p.particles()) {
        EXPECT_LE(std::fabs(q.pos.x), 10.0);
        // Spawned within the box, then 0.5 s straight up at 100 px/s.
        EXPECT_NEAR(q.pos.y, -50.0, 4.0 + 1e-9);
        EXPECT_NEAR(p.particle_color(q).a, 0.5f, 0.02f);
        EXPECT_NEAR(p.particle_scale(q), 1.0, 0.02);
    }
    DrawList l;
    p.draw(l);
    EXPECT_EQ(l.commands().size(), 50u);
    // Damping slows them to a stop; gravity pulls.
    Particles2D d;
    d.amount = 1;
    d.lifetime = 10;
    d.spread = 0;
    d.initial_velocity = 60;
    d.damping = 120;
    d.gravity = {0, 0};
    d.advance(1.0);
    EXPECT_NEAR(d.particles()[0].vel.length(), 0.0, 1e-9);
    EXPECT_NEAR(d.particles()[0].pos.x, 15.0, 1.0);  // 60^2 / (2 x 120)
}

TEST(RenderParticles, GlobalParticlesStayWhereTheyWereEmitted) {
    SceneTree tree;
    auto* p = tree.root()->make_child<Particles2D>("trail");
    p->local_coords = false;
    p->amount = 1;
    p->lifetime = 10;
    p->initial_velocity = 0;
    p->gravity = {0, 0};
    p->set_position({100, 100});
    p->advance(0.1);
    p->set_position({500, 500});
    p->advance(0.1);
    EXPECT_NEAR(p->particles()[0].pos.x, 100.0, 1e-9);
    DrawList l;
    l.set_transform(p->get_global_transform());
    p->draw(l);
    ASSERT_EQ(l.commands().size(), 1u);
    EXPECT_NEAR(l.commands()[0].verts[0].pos.x, 99.0, 1e-9);  // drawn in the world, not moved with the node
}

TEST(RenderParticles, DrawsOnlyFromTheCosmeticStream) {
    global_rng().seed(42);
    gameplay_rng().seed(7);
    uint64_t g = global_rng().state(), gp = gameplay_rng().state(), c = cosmetic_rng().draws();
    Particles2D p;
    p.amount = 30;
    p.advance(2.0);
    EXPECT_EQ(global_rng().state(), g);
    EXPECT_EQ(gameplay_rng().state(), gp);
    EXPECT_GT(cosmetic_rng().draws(), c);
    // Degenerate settings neither crash nor emit.
    Particles2D z;
    z.amount = 0;
    z.advance(1.0);
    z.amount = 5;
    z.lifetime = 0.0;
    z.advance(1.0);
    EXPECT_EQ(z.get_alive_count(), 0);
}
