// The ray walk through wall cells checked against a plain sampling of the
// ray, the edges of a map's storage, and shape changes made after the
// broad phase was built.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/rng.hpp"
#include "physics_fixture.hpp"

using namespace eng;
using physics_test::kCols;
using physics_test::kRows;
using physics_test::kWall;

namespace {

struct RayWalk : physics_test::Room {};

// The cell holding a point strictly inside it (no boundary ties).
Vec2i cell_under(Vec2 p) { return {int(std::floor(p.x / 32.0)), int(std::floor(p.y / 32.0))}; }

TEST_F(RayWalk, FirstWallMetMatchesASamplingOfTheRay) {
    // Pillars scattered over the floor; long open stretches and tight spots.
    Rng rng(21);
    for (int i = 0; i < 70; ++i) walls->set_cell(int(rng.randi_range(0, kCols - 1)), int(rng.randi_range(0, kRows - 1)), kWall);
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        Vec2 from;
        do {
            from = {rng.randf_range(1, kCols * 32.0 - 1), rng.randf_range(1, kRows * 32.0 - 1)};
        } while (walls->is_solid_cellv(cell_under(from)));
        // Every direction, with the eight exact ones and steep and shallow slopes among them.
        double a = i % 4 == 0 ? double(rng.randi_range(0, 7)) * PI / 4 : rng.randf_range(0, TAU);
        Vec2 to = from + Vec2::from_angle(a) * 2000.0;
        SCOPED_TRACE(testing::Message() << "ray " << i << " from " << from.x << "," << from.y << " angle " << a);
        RayHit h = world->intersect_ray(from, to);
        ASSERT_TRUE(h.hit);  // the room is closed
        ASSERT_TRUE(h.is_tile);
        ++hits;
        ASSERT_TRUE(walls->is_solid_cellv(h.cell));
        // The point lies on the boundary of the cell it names, on the face the normal names.
        const Vec2 lo{h.cell.x * 32.0, h.cell.y * 32.0};
        EXPECT_GE(h.point.x, lo.x - 1e-7);
        EXPECT_LE(h.point.x, lo.x + 32.0 + 1e-7);
        EXPECT_GE(h.point.y, lo.y - 1e-7);
        EXPECT_LE(h.point.y, lo.y + 32.0 + 1e-7);
        if (h.normal.x != 0.0) {
            EXPECT_NEAR(h.point.x, h.normal.x < 0 ? lo.x : lo.x + 32.0, 1e-7);
        } else {
            EXPECT_NEAR(h.point.y, h.normal.y < 0 ? lo.y : lo.y + 32.0, 1e-7);
        }
        EXPECT_NEAR(h.normal.length(), 1.0, 1e-12);
        EXPECT_LT(h.normal.dot(to - from), 0.0);
        // No wall before it: samples along the way stay on open floor.
        const double len = (h.point - from).length();
        for (int k = 0; k < 400; ++k) {
            double s = (k + 0.5) / 400.0 * (len - 1e-6);
            Vec2 p = from + (to - from).normalized() * s;
            ASSERT_FALSE(walls->is_solid_cellv(cell_under(p))) << "wall passed at " << p.x << "," << p.y;
        }
    }
    EXPECT_EQ(hits, 3000);
}

TEST_F(RayWalk, CornersOfPillarsMetFromAfar) {
    // Diagonal rays from far away through exact cell corners: the corner rule
    // still answers after a long run over open floor.
    walls->set_cell(4, 30, kWall);
    walls->set_cell(5, 31, kWall);  // touches (4, 30) only at the corner (160, 992)
    const Vec2 corner{160, 992};
    for (Vec2 dir : {Vec2{1, -1}, Vec2{-1, 1}}) {
        Vec2 from = corner - dir * (dir.x > 0 ? 150.0 : 200.0);
        RayHit h = world->intersect_ray(from, from + dir * 2000.0);
        ASSERT_TRUE(h.hit);
        EXPECT_NEAR(h.point.x, corner.x, 1e-9);
        EXPECT_NEAR(h.point.y, corner.y, 1e-9);
        EXPECT_TRUE(h.cell == Vec2i(4, 30) || h.cell == Vec2i(5, 31)) << h.cell.x << "," << h.cell.y;
    }
    // Straight at the outer corner of a pillar: met at that corner.
    RayHit h = world->intersect_ray(Vec2{128, 960} - Vec2{100, 100}, Vec2{128, 960} + Vec2{100, 100});
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.cell, Vec2i(4, 30));
    EXPECT_NEAR(h.point.x, 128, 1e-9);
    EXPECT_NEAR(h.point.y, 960, 1e-9);
    EXPECT_EQ(h.normal, Vec2(-1, 0));
}

TEST(RayWalkStorage, WallsOnTheEdgeOfTheStorageAndRaysLeavingIt) {
    SceneTree tree;
    auto* m = tree.root()->make_child<TileMap>("Walls", Vec2{32, 32});
    m->set_tile_set(std::make_shared<TileSet>());
    m->set_cell(0, 0, kWall);
    const int x0 = m->grid_x0(), y0 = m->grid_y0(), x1 = x0 + m->grid_w() - 1, y1 = y0 + m->grid_h() - 1;
    // Walls in the first and last stored column, row 5; none elsewhere in that row.
    m->set_cell(x0, 5, kWall);
    m->set_cell(x1, 5, kWall);
    m->set_cell(3, y1, kWall);
    ASSERT_EQ(m->grid_x0(), x0);  // still inside the storage: it did not grow
    ASSERT_EQ(m->grid_w(), x1 - x0 + 1);
    PhysicsWorld& w = PhysicsWorld::of(tree);
    const double row5 = 5 * 32 + 16;
    RayHit west = w.intersect_ray({16, row5}, {-100000, row5});
    ASSERT_TRUE(west.hit);
    EXPECT_EQ(west.cell, Vec2i(x0, 5));
    EXPECT_NEAR(west.point.x, (x0 + 1) * 32.0, 1e-9);
    EXPECT_EQ(west.normal, Vec2(1, 0));
    RayHit east = w.intersect_ray({16, row5}, {100000, row5 + 3});
    ASSERT_TRUE(east.hit);
    EXPECT_EQ(east.cell, Vec2i(x1, 5));
    EXPECT_EQ(east.normal, Vec2(-1, 0));
    RayHit south = w.intersect_ray({3 * 32 + 5, 40}, {3 * 32 + 30, 100000});
    ASSERT_TRUE(south.hit);
    EXPECT_EQ(south.cell, Vec2i(3, y1));
    // Out through the sides and the corners of the storage: nothing there.
    for (Vec2 to : {Vec2{-100000, row5 + 40}, Vec2{100000, -100000}, Vec2{-100000, 100000}, Vec2{100000, 100000},
                    Vec2{-100000, -100000}, Vec2{16, -100000}}) {
        RayHit h = w.intersect_ray({16 + 32, row5 + 40}, to);
        EXPECT_FALSE(h.hit) << to.x << "," << to.y << " met " << h.cell.x << "," << h.cell.y;
    }
    // From outside the storage in: the edge wall is met on its outer face.
    RayHit in = w.intersect_ray({(x0 - 10) * 32.0, row5}, {16, row5});
    ASSERT_TRUE(in.hit);
    EXPECT_EQ(in.cell, Vec2i(x0, 5));
    EXPECT_NEAR(in.point.x, x0 * 32.0, 1e-9);
    EXPECT_EQ(in.normal, Vec2(-1, 0));
    // Growing the storage keeps every wall, and the ring moves out with it.
    m->set_cell(x0 - 40, 5, kWall);
    ASSERT_LT(m->grid_x0(), x0);
    EXPECT_EQ(w.intersect_ray({16, row5}, {-100000, row5}).cell, Vec2i(x0, 5));
    m->set_cell(x0, 5, TileMap::INVALID_CELL);
    EXPECT_EQ(w.intersect_ray({16, row5}, {-100000, row5}).cell, Vec2i(x0 - 40, 5));
    EXPECT_TRUE(m->is_solid_cell(3, y1));
    EXPECT_FALSE(m->is_solid_cell(x0, 5));
}

struct RayShapesLate : physics_test::Room {};

TEST_F(RayShapesLate, LayerGainedOrLostAfterTheBroadPhaseIsBuilt) {
    auto* a = make<StaticBody2D>("a", {100, 200}, Shape2D::rectangle({10, 10}), 2);
    auto* b = make<StaticBody2D>("b", {200, 200}, Shape2D::circle(10), 1);
    world->sync();
    EXPECT_EQ(world->intersect_ray({20, 200}, {1000, 200}, 1).collider, b);
    // Within the same frame: a joins layer 1, b leaves it.
    a->set_collision_layer(1);
    EXPECT_EQ(world->intersect_ray({20, 200}, {1000, 200}, 1).collider, a);
    a->set_collision_layer(4);
    b->set_collision_layer(4);
    EXPECT_EQ(world->intersect_ray({20, 200}, {1000, 200}, 1).collider, walls);
    RayHit h = world->intersect_ray({20, 200}, {1000, 200}, 4);
    EXPECT_EQ(h.collider, a);
    EXPECT_NEAR(h.point.x, 90, 1e-9);
    EXPECT_EQ(h.normal, Vec2(-1, 0));
    // And after the next full rebuild, the same answers.
    world->sync();
    EXPECT_EQ(world->intersect_ray({20, 200}, {1000, 200}, 1).collider, walls);
    EXPECT_EQ(world->intersect_ray({20, 200}, {1000, 200}, 4).collider, a);
}

TEST_F(RayShapesLate, BoxesMetThroughTheirFacesCornersAndFromInside) {
    // Axis-aligned boxes are met by their box alone: the face, the normal,
    // a ray grazing a corner and one starting inside.
    auto* box = make<StaticBody2D>("box", {200, 300}, Shape2D::rectangle({20, 10}));
    world->sync();
    struct Case {
        Vec2 from, to;
        bool hit;
        Vec2 point, normal;
    } cases[] = {
        {{100, 300}, {300, 300}, true, {180, 300}, {-1, 0}},
        {{300, 300}, {100, 300}, true, {220, 300}, {1, 0}},
        {{200, 250}, {200, 400}, true, {200, 290}, {0, -1}},
        {{200, 350}, {200, 250}, true, {200, 310}, {0, 1}},
        {{160, 270}, {200, 310}, true, {180, 290}, {-1, 0}},  // exactly through the corner
        {{150, 280}, {260, 280}, false, {}, {}},              // passes above
        {{200, 300}, {500, 300}, false, {}, {}},              // from inside: passed through to the wall
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.from.x << "," << k.from.y << " -> " << k.to.x << "," << k.to.y);
        RayHit h = world->intersect_ray(k.from, k.to);
        EXPECT_EQ(h.hit && h.collider == box, k.hit);
        if (!k.hit) continue;
        EXPECT_NEAR(h.point.x, k.point.x, 1e-9);
        EXPECT_NEAR(h.point.y, k.point.y, 1e-9);
        EXPECT_EQ(h.normal, k.normal);
    }
    RayQuery q;
    q.from = {200, 300};
    q.to = {500, 300};
    q.hit_from_inside = true;
    RayHit in = world->intersect_ray(q);
    EXPECT_EQ(in.collider, box);
    EXPECT_EQ(in.fraction, 0.0);
    EXPECT_EQ(in.normal, Vec2());
}

}  // namespace
