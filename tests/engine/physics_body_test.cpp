// Kinematic moves against wall cells and static shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.hpp"

using namespace eng;
using physics_test::kCols;
using physics_test::kRows;
using physics_test::kWall;

namespace {

struct Bodies : physics_test::Room {
    // True when the body's box overlaps a wall cell or the static body.
    bool inside_wall(Vec2 p, double half) {
        for (int y = int(std::floor((p.y - half) / 32)); y <= int(std::floor((p.y + half - 1e-9) / 32)); ++y)
            for (int x = int(std::floor((p.x - half) / 32)); x <= int(std::floor((p.x + half - 1e-9) / 32)); ++x)
                if (walls->is_solid_cell(x, y)) return true;
        return false;
    }
};

TEST_F(Bodies, MoveAndCollideStopsAtTheWall) {
    for (Shape2D shape : {Shape2D::rectangle({10, 10}), Shape2D::circle(10)}) {
        auto* b = make<KinematicBody2D>("b", {300, 100}, shape);
        auto col = b->move_and_collide({500, 0});
        ASSERT_TRUE(col);
        EXPECT_EQ(col->collider, walls);
        EXPECT_TRUE(col->is_tile);
        EXPECT_EQ(col->cell, Vec2i(kCols, 3));
        EXPECT_NEAR(col->normal.x, -1, 1e-12);
        EXPECT_NEAR(col->normal.y, 0, 1e-12);
        EXPECT_NEAR(b->get_position().x, 384 - 10 - b->safe_margin, 1e-9);
        EXPECT_NEAR(col->travel.x + col->remainder.x, 500, 1e-9);
        EXPECT_NEAR(col->position.x, 384, 1e-9);
        // Pushing on: no move, the same answer, never into the wall.
        auto again = b->move_and_collide({5, 0});
        ASSERT_TRUE(again);
        EXPECT_NEAR(b->get_position().x, 384 - 10 - b->safe_margin, 1e-9);
        // Moving away is free.
        EXPECT_FALSE(b->move_and_collide({-5, 0}));
        tree.root()->remove_child(b);
    }
}

TEST_F(Bodies, NoTunnellingAtDashSpeedOrBeyond) {
    walls->set_cell(6, 10, kWall);  // a one-cell pillar, 32 px thick
    auto* b = make<KinematicBody2D>("b", {150, 10 * 32 + 16}, Shape2D::circle(4));
    for (double step : {40.0, 400.0, 100000.0}) {
        b->set_position({150, 10 * 32 + 16});
        auto col = b->move_and_collide({step, 0});
        ASSERT_TRUE(col) << step;
        EXPECT_LT(b->get_position().x, 192 - 4 + 1e-9);
        EXPECT_EQ(col->cell, Vec2i(6, 10));
    }
    // A tiny body through a corner gap between two diagonal cells.
    walls->set_cell(8, 20, kWall);
    walls->set_cell(9, 21, kWall);
    b->set_position({9 * 32 - 20, 21 * 32 - 20});  // above-left of the shared corner
    auto col = b->move_and_collide({40, 40});
    EXPECT_TRUE(col);
}

TEST_F(Bodies, SlideAlongAWallIntoACornerStopsCleanly) {
    // A box pressed against the north wall and pushed right-and-up into the
    // north-east corner, frame after frame, as a monster's slide move does.
    auto* b = make<KinematicBody2D>("b", {40, 40}, Shape2D::rectangle({12, 12}));
    std::vector<Vec2> path;
    for (int i = 0; i < 120; ++i) {
        b->move_and_slide({600, -300}, {}, 4, 1.0 / 60.0);
        path.push_back(b->get_position());
        ASSERT_FALSE(inside_wall(b->get_position(), 12)) << i;
    }
    Vec2 corner{384 - 12 - b->safe_margin, 12 + b->safe_margin};
    EXPECT_NEAR(b->get_position().x, corner.x, 1e-6);
    EXPECT_NEAR(b->get_position().y, corner.y, 1e-6);
    // Still: no jitter over the last frames.
    for (size_t i = path.size() - 30; i < path.size(); ++i) EXPECT_EQ(path[i], path.back());
    // The velocity left is nothing, and contacts were reported.
    Vec2 v = b->move_and_slide({600, -300}, {}, 4, 1.0 / 60.0);
    EXPECT_NEAR(v.x, 0, 1e-9);
    EXPECT_NEAR(v.y, 0, 1e-9);
    EXPECT_GE(b->get_slide_count(), 1);
    EXPECT_TRUE(b->is_on_wall());
}

TEST_F(Bodies, SlidingAlongSeamsReportsNoContact) {
    // Along a flat wall made of many cells the body must not catch on the
    // joins between cells.
    for (Shape2D shape : {Shape2D::rectangle({8, 8}), Shape2D::circle(8)}) {
        auto* b = make<KinematicBody2D>("b", {20, 8 + 0.08}, shape);
        int contacts = 0;
        for (int i = 0; i < 60; ++i) {
            b->move_and_slide({300, 0}, {}, 4, 1.0 / 60.0);
            contacts += b->get_slide_count();
        }
        EXPECT_EQ(contacts, 0);
        EXPECT_NEAR(b->get_position().x, 320, 1e-6);
        EXPECT_NEAR(b->get_position().y, 8.08, 1e-9);
        // Pressed into the wall while sliding: slides the full length along it.
        b->set_position({20, 8 + 0.08});
        for (int i = 0; i < 60; ++i) b->move_and_slide({300, -100}, {}, 4, 1.0 / 60.0);
        EXPECT_NEAR(b->get_position().x, 320, 1e-6);
        EXPECT_NEAR(b->get_position().y, 8.08, 1e-6);
        tree.root()->remove_child(b);
    }
}

TEST_F(Bodies, CircleRoundsAConvexCorner) {
    walls->set_cell(5, 10, kWall);  // pillar 160..192 x 320..352
    auto* b = make<KinematicBody2D>("b", {100, 300}, Shape2D::circle(6));
    // Heading right just above the pillar's top: passes over it.
    b->set_position({100, 320 - 6 - 0.5});
    for (int i = 0; i < 40; ++i) b->move_and_slide({300, 0}, {}, 4, 1.0 / 60.0);
    EXPECT_GT(b->get_position().x, 250);
    // Into the corner diagonally: slides off it, never inside.
    b->set_position({150, 310});
    for (int i = 0; i < 40; ++i) {
        b->move_and_slide({200, 200}, {}, 4, 1.0 / 60.0);
        Vec2 q{std::clamp(b->get_position().x, 160.0, 192.0), std::clamp(b->get_position().y, 320.0, 352.0)};
        ASSERT_GE(q.distance_to(b->get_position()), 6 - 1e-6) << i;
    }
}

TEST_F(Bodies, StaticShapesMasksAndExceptions) {
    auto* wall = make<StaticBody2D>("pillar", {200, 100}, Shape2D::rectangle({10, 30}), 2);
    auto* b = make<KinematicBody2D>("b", {100, 100}, Shape2D::circle(5), 1, 1 | 2);
    auto col = b->move_and_collide({200, 0});
    ASSERT_TRUE(col);
    EXPECT_EQ(col->collider, wall);
    EXPECT_EQ(col->collider_shape, 0);
    EXPECT_FALSE(col->is_tile);
    EXPECT_NEAR(b->get_position().x, 185 - b->safe_margin, 1e-9);
    // Off the body's mask: passed through (to the wall cells).
    b->set_position({100, 100});
    b->set_collision_mask(1);
    col = b->move_and_collide({400, 0});
    ASSERT_TRUE(col);
    EXPECT_EQ(col->collider, walls);
    // Exceptions likewise.
    b->set_position({100, 100});
    b->set_collision_mask(3);
    b->add_collision_exception_with(wall);
    col = b->move_and_collide({400, 0});
    EXPECT_EQ(col->collider, walls);
    // Areas never stop a body.
    b->remove_collision_exception_with(wall);
    wall->set_position({900, 900});
    make<Area2D>("zone", {200, 100}, Shape2D::circle(30), 3, 3);
    b->set_position({100, 100});
    tree.step();
    col = b->move_and_collide({100, 0});
    EXPECT_FALSE(col);
}

TEST_F(Bodies, PushedOutOfACellWrittenOverIt) {
    auto* b = make<KinematicBody2D>("b", {5 * 32 + 10, 10 * 32 + 16}, Shape2D::rectangle({6, 6}));
    walls->set_cell(5, 10, kWall);  // a door cell closed on the body, nearest the left face
    b->move_and_slide({0, 0}, {}, 4, 1.0 / 60.0);
    b->move_and_collide({0, 1});
    EXPECT_FALSE(inside_wall(b->get_position(), 6));
    EXPECT_LT(b->get_position().x, 160 - 6 + 1e-9);
    // Buried deep in a block: no face to leave by, so it is left alone (and moves freely).
    for (int y = 14; y <= 18; ++y)
        for (int x = 3; x <= 7; ++x) walls->set_cell(x, y, kWall);
    b->set_position({5 * 32 + 16, 16 * 32 + 16});
    EXPECT_FALSE(b->move_and_collide({3, 0}));
}

TEST_F(Bodies, MoveAndSlideUsesTheTreeStepAndCountsCollisions) {
    struct Walker : KinematicBody2D {
        Vec2 v{600, 0};
        int hits = 0;
        Walker() : KinematicBody2D("walker") { make_child<CollisionShape2D>("s", Shape2D::circle(8)); }
        void _physics_process(double) override {
            v = move_and_slide(v);
            hits += get_slide_count();
        }
    };
    auto* w = static_cast<Walker*>(tree.root()->add_child(std::make_unique<Walker>()));
    w->set_position({100, 100});
    for (int i = 0; i < 10; ++i) tree.step();
    EXPECT_NEAR(w->get_position().x, 200, 1e-9);  // 600 px/s for 1/6 s
    tree.set_time_scale(0.01);
    tree.step();
    EXPECT_NEAR(w->get_position().x, 200.1, 1e-9);
    tree.set_time_scale(1.0);
    for (int i = 0; i < 60; ++i) tree.step();
    EXPECT_NEAR(w->get_position().x, 384 - 8 - w->safe_margin, 1e-9);
    EXPECT_EQ(w->hits, 1);  // the velocity into the wall was taken away
    EXPECT_EQ(w->v, Vec2{});
}

TEST_F(Bodies, NonFiniteMotionDoesNothing) {
    auto* b = make<KinematicBody2D>("b", {100, 100}, Shape2D::circle(5));
    EXPECT_FALSE(b->move_and_collide({NAN, 0}));
    EXPECT_EQ(b->move_and_slide({INFINITY, 0}, {}, 4, 1.0 / 60), Vec2{});
    EXPECT_EQ(b->get_position(), Vec2(100, 100));
    // A body without shapes moves freely.
    auto* ghost = tree.root()->make_child<KinematicBody2D>("ghost");
    ghost->set_position({100, 100});
    EXPECT_FALSE(ghost->move_and_collide({1000, 0}));
    EXPECT_EQ(ghost->get_position(), Vec2(1100, 100));
}

}  // namespace
