// Rays through the wall map (grid traversal) and against shapes.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ray_cast.hpp"
#include "physics_fixture.hpp"

using namespace eng;
using physics_test::kCols;
using physics_test::kRows;
using physics_test::kWall;

namespace {

struct RayTiles : physics_test::Room {};

struct TileCase {
    const char* name;
    Vec2 from, to;
    Vec2 point;
    Vec2 normal;
    Vec2i cell;
};

TEST_F(RayTiles, FacesCornersAndEdges) {
    const TileCase cases[] = {
        {"east wall", {100, 100}, {1000, 100}, {384, 100}, {-1, 0}, {12, 3}},
        {"west wall", {100, 100}, {-1000, 100}, {0, 100}, {1, 0}, {-1, 3}},
        {"north wall", {100, 100}, {100, -1000}, {100, 0}, {0, 1}, {3, -1}},
        {"south wall", {100, 100}, {100, 5000}, {100, kRows * 32.0}, {0, -1}, {3, kRows}},
        // Exactly through the room's inside corner: a side cell answers, never the gap.
        {"inside corner", {64, 64}, {-64, -64}, {0, 0}, {1, 0}, {-1, 0}},
        // Running exactly along a wall face: blocked only where walls stand on both sides.
        {"along the north face", {16, 0}, {1000, 0}, {384, 0}, {-1, 0}, {12, 0}},
        {"along the west face", {0, 500}, {0, -1000}, {0, 0}, {0, 1}, {0, -1}},
        // A ray that starts in a wall passes through it and meets the next wall.
        {"from inside a wall", {-16, 100}, {1000, 100}, {384, 100}, {-1, 0}, {12, 3}},
        // Starting exactly on a face, pointing into it: hit at the start.
        {"on the face", {0, 100}, {-50, 100}, {0, 100}, {1, 0}, {-1, 3}},
        // Coming from outside the room into its outer wall.
        {"from outside", {-48, 100}, {100, 100}, {-32, 100}, {-1, 0}, {-1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RayHit h = world->intersect_ray(c.from, c.to);
        ASSERT_TRUE(h.hit);
        EXPECT_NEAR(h.point.x, c.point.x, 1e-9);
        EXPECT_NEAR(h.point.y, c.point.y, 1e-9);
        EXPECT_NEAR(h.normal.x, c.normal.x, 1e-12);
        EXPECT_NEAR(h.normal.y, c.normal.y, 1e-12);
        EXPECT_EQ(h.cell, c.cell);
        EXPECT_TRUE(h.is_tile);
        EXPECT_EQ(h.collider, walls);
        EXPECT_EQ(h.tile, kWall);
    }
}

TEST_F(RayTiles, NoLeakBetweenCellsThatMeetAtACorner) {
    // Two pillar cells touching only at their corner (192, 192).
    walls->set_cell(5, 5, kWall);
    walls->set_cell(6, 6, kWall);
    for (Vec2 dir : {Vec2{-1, 1}, Vec2{1, -1}}) {
        Vec2 from = Vec2{192, 192} - dir * 40.0;
        RayHit h = world->intersect_ray(from, from + dir * 200.0);
        ASSERT_TRUE(h.hit);
        EXPECT_NEAR(h.point.x, 192, 1e-9);
        EXPECT_NEAR(h.point.y, 192, 1e-9);
        EXPECT_TRUE(h.cell == Vec2i(5, 5) || h.cell == Vec2i(6, 6));
    }
}

TEST_F(RayTiles, ConvexCornerOfAPillarByHalf) {
    walls->set_cell(5, 10, kWall);  // a one-cell pillar: x 160..192, y 320..352
    // Into its left face, just below the top corner, and into its top, just right of it.
    RayHit a = world->intersect_ray({100, 321}, {300, 321});
    ASSERT_TRUE(a.hit);
    EXPECT_EQ(a.cell, Vec2i(5, 10));
    EXPECT_EQ(a.normal, Vec2(-1, 0));
    RayHit b = world->intersect_ray({161, 200}, {161, 400});
    ASSERT_TRUE(b.hit);
    EXPECT_EQ(b.cell, Vec2i(5, 10));
    EXPECT_EQ(b.normal, Vec2(0, -1));
    // A shallow ray that clears the corner goes on to the east wall.
    RayHit c = world->intersect_ray({100, 319.9}, {1000, 319.9});
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.cell.x, kCols);
}

TEST_F(RayTiles, FlipsAndTransposeAreKeptAndDoNotChangeTheWall) {
    struct FlagCase {
        bool fx, fy, tr;
    };
    for (FlagCase f : {FlagCase{false, false, false}, {true, false, false}, {false, true, false}, {false, true, true},
                       {false, false, true}, {true, true, true}}) {
        walls->set_cell(6, 20, kWall + 1, f.fx, f.fy, f.tr);
        RayHit h = world->intersect_ray({100, 20 * 32 + 5}, {300, 20 * 32 + 5});
        ASSERT_TRUE(h.hit);
        EXPECT_EQ(h.cell, Vec2i(6, 20));
        EXPECT_EQ(h.tile, kWall + 1);
        EXPECT_EQ(h.point.x, 192);
        EXPECT_EQ(h.normal, Vec2(-1, 0));
        EXPECT_EQ(walls->is_cell_x_flipped(6, 20), f.fx);
        EXPECT_EQ(walls->is_cell_y_flipped(6, 20), f.fy);
        EXPECT_EQ(walls->is_cell_transposed(6, 20), f.tr);
    }
}

TEST_F(RayTiles, DoorCellsEditedAtRunTimeAreSeenByTheNextRay) {
    // A door in the east wall, three cells high.
    auto cast = [&] { return world->intersect_ray({100, 10 * 32 + 16}, {1000, 10 * 32 + 16}); };
    ASSERT_TRUE(cast().hit);
    uint64_t v = walls->version();
    for (int y = 9; y <= 11; ++y) walls->set_cell(kCols, y, -1);
    EXPECT_GT(walls->version(), v);
    EXPECT_FALSE(cast().hit);
    tree.step();
    EXPECT_FALSE(cast().hit);
    walls->set_cell(kCols, 10, kWall + 2, true);
    RayHit h = cast();
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.cell, Vec2i(kCols, 10));
    EXPECT_EQ(h.tile, kWall + 2);
}

TEST_F(RayTiles, HitFromInsideStopsAtTheStart) {
    RayQuery q;
    q.from = {-16, 100};
    q.to = {300, 100};
    q.hit_from_inside = true;
    RayHit h = world->intersect_ray(q);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.point, q.from);
    EXPECT_EQ(h.normal, Vec2{});
    EXPECT_EQ(h.cell, Vec2i(-1, 3));
}

TEST_F(RayTiles, SolidityLayersAndExclusion) {
    auto floor_set = std::make_shared<TileSet>();
    floor_set->set_default_solid(false);
    floor_set->set_solid(3, true);
    auto* floor = tree.root()->make_child<TileMap>("Floor", Vec2{64, 64});
    floor->set_tile_set(floor_set);
    floor->set_cell(1, 1, 0);  // 64..128: a floor tile, not solid
    RayHit h = world->intersect_ray({70, 100}, {1000, 100});
    EXPECT_EQ(h.collider, walls);
    floor->set_cell(2, 1, 3);  // solid by its tile set: 128..192
    h = world->intersect_ray({70, 100}, {1000, 100});
    EXPECT_EQ(h.collider, floor);
    EXPECT_EQ(h.point.x, 128);
    EXPECT_EQ(h.cell, Vec2i(2, 1));
    // Solidity changed after the cells were written.
    floor_set->set_solid(3, false);
    EXPECT_EQ(world->intersect_ray({70, 100}, {1000, 100}).collider, walls);
    floor_set->set_solid(3, true);

    // The mask must meet the map's layer.
    walls->collision_layer = 32;
    floor->collision_layer = 1;
    EXPECT_EQ(world->intersect_ray({70, 100}, {1000, 100}, 32).collider, walls);
    EXPECT_EQ(world->intersect_ray({70, 100}, {1000, 100}, 1).collider, floor);
    // Excluded maps are passed through; a disabled map is not there at all.
    EXPECT_EQ(world->intersect_ray({70, 100}, {1000, 100}, ~0u, {floor}).collider, walls);
    floor->collision_enabled = false;
    EXPECT_EQ(world->intersect_ray({70, 100}, {1000, 100}).collider, walls);
    // Not bodies: wall cells are bodies.
    EXPECT_FALSE(world->intersect_ray({70, 100}, {1000, 100}, ~0u, {}, false, true).hit);
}

TEST_F(RayTiles, StretchedAndMovedMapUsesItsTransform) {
    walls->set_scale({1.0, 2.0});
    walls->set_position({0, -50});
    // North wall row -1 spans local y -32..0, so global y -114..-50.
    RayHit h = world->intersect_ray({100, 100}, {100, -1000});
    ASSERT_TRUE(h.hit);
    EXPECT_NEAR(h.point.y, -50, 1e-9);
    EXPECT_NEAR(h.normal.y, 1, 1e-12);
    EXPECT_EQ(h.cell, Vec2i(3, -1));
    EXPECT_EQ(walls->global_to_map({100, -60}), Vec2i(3, -1));
    EXPECT_EQ(walls->world_to_map({100, -60}), Vec2i(3, -2));
}

TEST_F(RayTiles, DegenerateRays) {
    EXPECT_FALSE(world->intersect_ray({100, 100}, {100, 100}).hit);
    EXPECT_FALSE(world->intersect_ray({NAN, 100}, {100, 100}).hit);
    EXPECT_FALSE(world->intersect_ray({100, 100}, {INFINITY, 100}).hit);
    // A zero-length ray in a wall: passed through unless asked.
    EXPECT_FALSE(world->intersect_ray({-16, 100}, {-16, 100}).hit);
    // An empty map answers nothing.
    walls->clear();
    EXPECT_FALSE(world->intersect_ray({100, 100}, {1000, 100}).hit);
}

// ---------------------------------------------------------------------------

struct RayShapes : physics_test::Room {};

TEST_F(RayShapes, EachShapeKindGivesPointAndNormal) {
    struct ShapeCase {
        const char* name;
        Shape2D shape;
        Vec2 point;
        Vec2 normal;
    };
    const ShapeCase cases[] = {
        {"circle", Shape2D::circle(10), {190, 200}, {-1, 0}},
        {"rectangle", Shape2D::rectangle({10, 20}), {190, 200}, {-1, 0}},
        {"convex", Shape2D::convex({{0, -20}, {10, 0}, {0, 20}, {-10, 0}}), {190, 200}, {-2 / std::sqrt(5.0), 1 / std::sqrt(5.0)}},
        {"polygon (L)", Shape2D::polygon({{-10, -10}, {10, -10}, {10, 0}, {0, 0}, {0, 10}, {-10, 10}}), {190, 200}, {-1, 0}},
        {"segment", Shape2D::segment({-10, -20}, {-10, 20}), {190, 200}, {-1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = make<StaticBody2D>("b", {200, 200}, c.shape);
        RayHit h = world->intersect_ray({50, 200}, {350, 200});
        ASSERT_TRUE(h.hit);
        EXPECT_EQ(h.collider, b);
        EXPECT_FALSE(h.is_tile);
        EXPECT_EQ(h.shape, 0);
        EXPECT_NEAR(h.point.x, c.point.x, 1e-9);
        EXPECT_NEAR(h.point.y, c.point.y, 1e-9);
        EXPECT_NEAR(h.normal.x, c.normal.x, 1e-9);
        EXPECT_NEAR(h.normal.y, c.normal.y, 1e-9);
        tree.root()->remove_child(b);
    }
}

TEST_F(RayShapes, MasksExclusionsAreasAndOrder) {
    auto* near_body = make<StaticBody2D>("near", {150, 100}, Shape2D::circle(8), /*layer*/ 2);
    auto* far_body = make<StaticBody2D>("far", {250, 100}, Shape2D::circle(8), /*layer*/ 1);
    auto* area = make<Area2D>("area", {100, 100}, Shape2D::circle(8), /*layer*/ 1);

    auto hit_of = [&](uint32_t mask, std::vector<const Node*> ex, bool bodies, bool areas) {
        return world->intersect_ray({20, 100}, {1000, 100}, mask, std::move(ex), bodies, areas).collider;
    };
    EXPECT_EQ(hit_of(~0u, {}, true, false), near_body);
    EXPECT_EQ(hit_of(1, {}, true, false), far_body);               // near is on layer 2
    EXPECT_EQ(hit_of(2, {}, true, false), near_body);
    EXPECT_EQ(hit_of(~0u, {near_body}, true, false), far_body);     // excluded
    EXPECT_EQ(hit_of(~0u, {near_body, far_body}, true, false), walls);
    EXPECT_EQ(hit_of(~0u, {}, true, true), area);                   // areas only when asked
    EXPECT_EQ(hit_of(~0u, {}, false, true), area);
    EXPECT_EQ(hit_of(2, {}, false, true), nullptr);                 // area is on layer 1
    // A wall before a shape wins.
    walls->set_cell(3, 3, kWall);  // 96..128
    EXPECT_EQ(hit_of(~0u, {}, true, false), walls);
}

TEST_F(RayShapes, ShapeIndexCountsChildrenThenDirectShapes) {
    auto* b = make<StaticBody2D>("b", {200, 100}, Shape2D::circle(5));
    b->add_shape(Shape2D::rectangle({5, 5}), Transform2D::make({-50, 0}, 0));
    RayHit h = world->intersect_ray({20, 100}, {1000, 100});
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.collider, b);
    EXPECT_EQ(h.shape, 1);
    EXPECT_NEAR(h.point.x, 145, 1e-9);
    b->set_direct_shape_disabled(0, true);
    h = world->intersect_ray({20, 100}, {1000, 100});
    EXPECT_EQ(h.shape, 0);
    EXPECT_NEAR(h.point.x, 195, 1e-9);
    b->shape_node(0)->set_disabled(true);
    EXPECT_EQ(world->intersect_ray({20, 100}, {1000, 100}).collider, walls);
}

TEST_F(RayShapes, StartInsideAShapeIsPassedThrough) {
    auto* b = make<StaticBody2D>("b", {100, 100}, Shape2D::circle(30));
    EXPECT_EQ(world->intersect_ray({100, 100}, {1000, 100}).collider, walls);
    RayQuery q;
    q.from = {100, 100};
    q.to = {1000, 100};
    q.hit_from_inside = true;
    RayHit h = world->intersect_ray(q);
    EXPECT_EQ(h.collider, b);
    EXPECT_EQ(h.point, q.from);
}

TEST_F(RayShapes, FreedAndMovedObjects) {
    auto* b = make<StaticBody2D>("b", {200, 100}, Shape2D::circle(8));
    NodeRef<Node> ref(b);
    ASSERT_EQ(world->intersect_ray({20, 100}, {1000, 100}).collider, b);
    // Moved during a step: seen from the next step on.
    b->set_position({200, 300});
    tree.step();
    EXPECT_EQ(world->intersect_ray({20, 100}, {1000, 100}).collider, walls);
    EXPECT_EQ(world->intersect_ray({20, 300}, {1000, 300}).collider, b);
    // Outside a step, a sync reads the new place at once.
    b->set_position({200, 100});
    world->sync();
    EXPECT_EQ(world->intersect_ray({20, 100}, {1000, 100}).collider, b);
    b->queue_free();
    EXPECT_FALSE(ref);
    RayHit h = world->intersect_ray({20, 100}, {1000, 100});
    EXPECT_EQ(h.collider, walls);
    EXPECT_EQ(world->object_count(), 0);
}

TEST_F(RayShapes, ReshapedAndRelayeredObjectsAreSeenAtOnce) {
    // A cone reshaping its area, and a body changing layer, in the middle of
    // a step: the next query sees each change.
    auto* cone = make<Area2D>("cone", {100, 100}, Shape2D::polygon({{0, -10}, {50, -10}, {50, 10}, {0, 10}}));
    auto* body = make<StaticBody2D>("body", {300, 100}, Shape2D::circle(10));
    struct Script : Node {
        std::function<void()> fn;
        Script() : Node("script") {}
        void _physics_process(double) override { fn(); }
    };
    auto* script = tree.root()->make_child<Script>();
    std::vector<double> seen;
    script->fn = [&] {
        auto x = [&] {
            RayHit h = world->intersect_ray({20, 100}, {1000, 100}, ~0u, {}, true, true);
            return h.point.x;
        };
        seen.push_back(x());
        cone->shape_node(0)->set_polygon({{60, -10}, {80, -10}, {80, 10}, {60, 10}});
        seen.push_back(x());
        cone->shape_node(0)->set_disabled(true);
        seen.push_back(x());
        body->set_collision_layer(2);
        seen.push_back(world->intersect_ray({20, 100}, {1000, 100}, 1).point.x);
    };
    tree.step();
    const double want[] = {100, 160, 290, 384};
    ASSERT_EQ(seen.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(seen[size_t(i)], want[i], 1e-9) << i;
}

TEST_F(RayShapes, AreasCarriedByAMovingBodyMoveWithIt) {
    auto* body = make<KinematicBody2D>("body", {100, 100}, Shape2D::circle(5));
    auto* strike = body->make_child<Area2D>("strike");
    strike->make_child<CollisionShape2D>("s", Shape2D::circle(8));
    strike->set_position({0, 0});
    world->sync();
    body->move_and_collide({100, 200});  // to (200, 300)
    RayHit h = world->intersect_ray({20, 300}, {1000, 300}, ~0u, {body}, false, true);
    EXPECT_EQ(h.collider, strike);
    EXPECT_NEAR(h.point.x, 192, 1e-6);
}

TEST_F(RayShapes, ManyShapesFarApartAndHuge) {
    // Shapes all over a large area, one huge one: the broad phase must not miss any.
    std::vector<StaticBody2D*> bodies;
    for (int i = 0; i < 40; ++i) bodies.push_back(make<StaticBody2D>("b", {20.0 + i * 9.0, 600.0 + (i % 5) * 40.0}, Shape2D::circle(3)));
    auto* huge = make<StaticBody2D>("huge", {5000, 5000}, Shape2D::rectangle({4000, 4000}));
    world->sync();
    for (int i = 0; i < 40; ++i) {
        Vec2 c = bodies[size_t(i)]->get_position();
        RayHit h = world->intersect_ray({c.x, c.y - 20}, {c.x, c.y + 20}, ~0u, {huge});
        ASSERT_TRUE(h.hit);
        EXPECT_EQ(h.collider, bodies[size_t(i)]) << i;
    }
    EXPECT_EQ(world->intersect_ray({300, 300}, {2000, 2000}).collider, walls);
    walls->collision_enabled = false;
    RayHit h = world->intersect_ray({300, 300}, {2000, 2000});
    EXPECT_EQ(h.collider, huge);
    EXPECT_NEAR(h.point.x, 1000, 1e-9);
}

TEST_F(RayShapes, RayCastNode) {
    auto* body = make<KinematicBody2D>("body", {100, 100}, Shape2D::circle(10));
    auto* target = make<StaticBody2D>("target", {100, 300}, Shape2D::circle(10), 4);
    auto* ray = body->make_child<RayCast2D>("ray");
    ray->cast_to = {0, 2000};
    ray->collision_mask = 1 | 4;
    tree.step();
    ASSERT_TRUE(ray->is_colliding());  // its own body (the parent) is skipped
    EXPECT_EQ(ray->get_collider(), target);
    EXPECT_NEAR(ray->get_collision_point().y, 290, 1e-9);
    EXPECT_EQ(ray->get_collision_normal(), Vec2(0, -1));
    EXPECT_FALSE(ray->is_tile_hit());
    ray->add_exception(target);
    ray->force_raycast_update();
    EXPECT_EQ(ray->get_collider(), walls);
    EXPECT_TRUE(ray->is_tile_hit());
    EXPECT_EQ(ray->get_collision_cell(), Vec2i(3, kRows));
    ray->set_enabled(false);
    tree.step();
    EXPECT_FALSE(ray->is_colliding());
    ray->set_rotation(PI);  // turned round: looks up, to the north wall
    ray->force_update();
    EXPECT_NEAR(ray->get_collision_point().x, 100, 1e-9);
    EXPECT_NEAR(ray->get_collision_point().y, 0, 1e-9);
    // Even unexcluded, the parent holds the start, so the ray passes out of it.
    ray->exclude_parent = false;
    ray->force_update();
    EXPECT_EQ(ray->get_collider(), walls);
    // A freed collider is not handed out.
    ray->set_rotation(0);
    ray->clear_exceptions();
    ray->force_update();
    ASSERT_EQ(ray->get_collider(), target);
    target->queue_free();
    EXPECT_EQ(ray->get_collider(), nullptr);
}

}  // namespace

namespace {

// Runs a callback from its physics step.
struct Stepper : Node2D {
    using Node2D::Node2D;
    std::function<void()> on_step;
    void _physics_process(double) override {
        if (on_step) on_step();
    }
};

struct RayNodeSteps : physics_test::Room {
    Stepper* before = nullptr;  // walked just before the ray (its parent)
    RayCast2D* ray = nullptr;
    Stepper* after = nullptr;  // walked just after it

    void SetUp() override {
        Room::SetUp();
        before = tree.root()->make_child<Stepper>("before");
        before->set_position({100, 100});
        ray = before->make_child<RayCast2D>("ray");
        ray->cast_to = {0, 2000};
        ray->set_enabled(false);
        after = tree.root()->make_child<Stepper>("after");
    }
};

TEST_F(RayNodeSteps, ADisabledRayLeavesTheWalkAndKeepsItsHitAsBefore) {
    tree.step();
    EXPECT_FALSE(ray->is_physics_processing());
    const size_t idle = tree.pass_list_size();

    // Forced by a node walked before it: the forcer reads the hit, and the
    // ray's own turn later in the pass clears it.
    bool seen_before = false, seen_after = true;
    before->on_step = [&] {
        ray->force_raycast_update();
        seen_before = ray->is_colliding();
    };
    after->on_step = [&] { seen_after = ray->is_colliding(); };
    tree.step();
    EXPECT_TRUE(seen_before);
    EXPECT_FALSE(seen_after);
    EXPECT_FALSE(ray->is_colliding());
    before->on_step = nullptr;
    tree.step();
    EXPECT_FALSE(ray->is_physics_processing());
    EXPECT_EQ(tree.pass_list_size(), idle);

    // Forced between steps: the hit lasts until the next physics pass.
    ray->force_update();
    EXPECT_TRUE(ray->is_colliding());
    seen_after = true;
    tree.step();
    EXPECT_FALSE(seen_after);
    EXPECT_EQ(tree.pass_list_size(), idle);

    // Disabled after its turn in a pass: the cast of that pass stays until the next.
    ray->set_enabled(true);
    tree.step();
    EXPECT_EQ(tree.pass_list_size(), idle + 1);
    after->on_step = [&] { ray->set_enabled(false); };
    tree.step();
    EXPECT_TRUE(ray->is_colliding());
    after->on_step = nullptr;
    tree.step();
    EXPECT_FALSE(ray->is_colliding());
    EXPECT_FALSE(ray->is_physics_processing());
}

TEST_F(RayNodeSteps, ARayCastOnlyWhenForcedStaysOutOfTheWalk) {
    ray->cast_only_when_forced();
    tree.step();
    const size_t idle = tree.pass_list_size();
    // Switched on and forced by the node before it, as a cone's owner does:
    // the hit lasts through the pass, and the ray neither joins the walk...
    bool seen_after = false;
    before->on_step = [&] {
        ray->set_enabled(true);
        ray->force_raycast_update();
        before->on_step = nullptr;
    };
    after->on_step = [&] { seen_after = ray->is_colliding(); };
    tree.step();
    EXPECT_TRUE(seen_after);
    ASSERT_TRUE(ray->is_colliding());
    EXPECT_TRUE(ray->is_enabled());
    EXPECT_FALSE(ray->is_physics_processing());
    EXPECT_EQ(tree.pass_list_size(), idle);
    // ... nor casts again by itself while on: moved, it keeps the forced hit.
    const Vec2 hit = ray->get_collision_point();
    before->set_position({150, 100});
    tree.step();
    EXPECT_EQ(ray->get_collision_point(), hit);
    EXPECT_EQ(tree.pass_list_size(), idle);
    // Switched off, it drops the hit at once.
    ray->set_enabled(false);
    EXPECT_FALSE(ray->is_colliding());
    ray->force_update();
    EXPECT_NEAR(ray->get_collision_point().x, 150, 1e-9);
    tree.step();
    EXPECT_FALSE(ray->is_physics_processing());
    EXPECT_EQ(tree.pass_list_size(), idle);
}

TEST_F(RayNodeSteps, AReEnabledRayCastsInTheSamePassWhenTheWalkIsStillToReachIt) {
    tree.step();
    // Switched on by a node walked before it: cast in that very pass.
    bool seen_after = false;
    before->on_step = [&] {
        ray->set_enabled(true);
        before->on_step = nullptr;
    };
    after->on_step = [&] { seen_after = ray->is_colliding(); };
    tree.step();
    EXPECT_TRUE(seen_after);
    EXPECT_TRUE(ray->is_enabled());

    // Switched on by a node walked after it: its first cast is the next pass's.
    ray->set_enabled(false);
    tree.step();
    ASSERT_FALSE(ray->is_colliding());
    after->on_step = [&] {
        ray->set_enabled(true);
        seen_after = ray->is_colliding();
        after->on_step = nullptr;
    };
    tree.step();
    EXPECT_FALSE(seen_after);
    EXPECT_FALSE(ray->is_colliding());
    tree.step();
    EXPECT_TRUE(ray->is_colliding());
}

}  // namespace
