// Areas: entered / exited reports for bodies, areas and wall cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.hpp"

using namespace eng;

namespace {

struct Areas : physics_test::Room {
    std::vector<std::string> log;

    void watch(Area2D* a) {
        std::string n = a->name();
        a->body_entered.connect([this, n](Node* b) { log.push_back(n + "+" + b->name()); });
        a->body_exited.connect([this, n](Node* b) { log.push_back(n + "-" + b->name()); });
        a->area_entered.connect([this, n](Area2D* b) { log.push_back(n + "+" + b->name()); });
        a->area_exited.connect([this, n](Area2D* b) { log.push_back(n + "-" + b->name()); });
    }
    std::vector<std::string> take() {
        auto out = log;
        log.clear();
        return out;
    }
    using V = std::vector<std::string>;
};

TEST_F(Areas, BodyEntersStaysAndLeaves) {
    auto* area = make<Area2D>("zone", {200, 200}, Shape2D::rectangle({20, 20}));
    auto* body = make<KinematicBody2D>("body", {100, 200}, Shape2D::circle(5));
    watch(area);
    tree.step();
    EXPECT_EQ(take(), V{});
    body->set_position({185, 200});  // touches inside the zone's edge
    tree.step();
    EXPECT_EQ(take(), V{"zone+body"});
    EXPECT_EQ(area->get_overlapping_bodies(), std::vector<Node*>{body});
    EXPECT_TRUE(area->overlaps_body(body));
    tree.step();
    body->set_position({200, 210});
    tree.step();
    EXPECT_EQ(take(), V{});  // still inside: no repeat
    body->set_position({300, 200});
    tree.step();
    EXPECT_EQ(take(), V{"zone-body"});
    EXPECT_TRUE(area->get_overlapping_bodies().empty());
    // Exactly touching does not count.
    body->set_position({225, 200});
    tree.step();
    EXPECT_EQ(take(), V{});
}

TEST_F(Areas, AreasSeeEachOtherByLayersAndMonitorable) {
    // Strike area of a dash (layer 4, mask 2) and a monster's area (layer 2, mask 4).
    auto* strike = make<Area2D>("strike", {100, 100}, Shape2D::circle(10), 4, 2);
    auto* monster = make<Area2D>("monster", {105, 100}, Shape2D::circle(10), 2, 4);
    watch(strike);
    watch(monster);
    tree.step();
    EXPECT_EQ(take(), (V{"strike+monster", "monster+strike"}));
    EXPECT_EQ(strike->get_overlapping_areas(), std::vector<Area2D*>{monster});
    // At rest the strike area has no layer and no mask: both see it leave.
    strike->set_collision_layer(0);
    strike->set_collision_mask(0);
    tree.step();
    EXPECT_EQ(take(), (V{"strike-monster", "monster-strike"}));
    // One side's mask meeting the other's layer is enough.
    strike->set_collision_mask(2);
    tree.step();
    EXPECT_EQ(take(), (V{"strike+monster", "monster+strike"}));
    // A non-monitorable area is not reported to others, but still monitors.
    monster->set_monitorable(false);
    tree.step();
    EXPECT_EQ(take(), V{"strike-monster"});
    // Not monitoring: the strike area reports nothing more, yet is still seen.
    strike->set_monitoring(false);
    tree.step();
    EXPECT_EQ(take(), V{});
    EXPECT_TRUE(strike->get_overlapping_areas().empty());
    EXPECT_EQ(monster->get_overlapping_areas(), std::vector<Area2D*>{strike});
    strike->set_monitorable(false);
    tree.step();
    EXPECT_EQ(take(), V{"monster-strike"});
}

TEST_F(Areas, WallCellsAreBodiesAndDoorCellsChange) {
    auto* area = make<Area2D>("probe", {16 + 32 * 11, 300}, Shape2D::rectangle({18, 4}));  // reaches into the east wall
    watch(area);
    tree.step();
    EXPECT_EQ(take(), V{"probe+Walls"});
    EXPECT_EQ(area->get_overlapping_bodies(), std::vector<Node*>{walls});
    for (int y = 8; y <= 10; ++y) walls->set_cell(physics_test::kCols, y, -1);  // a door opens
    tree.step();
    EXPECT_EQ(take(), V{"probe-Walls"});
    walls->set_cell(physics_test::kCols, 9, physics_test::kWall);
    tree.step();
    EXPECT_EQ(take(), V{"probe+Walls"});
    // A map whose layer and mask both miss the area's is not seen.
    walls->collision_layer = 32;
    walls->collision_mask = 0;
    tree.step();
    EXPECT_EQ(take(), V{"probe-Walls"});
}

TEST_F(Areas, FreedWhileOverlappingIsDroppedSilently) {
    auto* area = make<Area2D>("zone", {200, 200}, Shape2D::circle(30));
    auto* body = make<KinematicBody2D>("body", {200, 200}, Shape2D::circle(5));
    auto* other = make<Area2D>("other", {210, 200}, Shape2D::circle(5));
    watch(area);
    watch(other);
    tree.step();
    EXPECT_EQ(take(), (V{"zone+body", "zone+other", "other+zone"}));
    body->queue_free();
    tree.step();
    EXPECT_EQ(take(), V{});  // no report carries a node that is gone
    EXPECT_EQ(area->get_overlapping_bodies(), std::vector<Node*>{});
    // The area itself freed: the other side drops it too.
    area->queue_free();
    tree.step();
    tree.step();
    EXPECT_EQ(take(), V{});
    EXPECT_TRUE(other->get_overlapping_areas().empty());
    // A new object in the freed slots is a newcomer, not a stayer.
    auto* again = make<KinematicBody2D>("again", {210, 200}, Shape2D::circle(5));
    (void)again;
    other->set_collision_mask(1);
    tree.step();
    EXPECT_EQ(take(), V{"other+again"});
}

TEST_F(Areas, FreedFromInsideACallback) {
    auto* a = make<Area2D>("a", {200, 200}, Shape2D::circle(30));
    auto* b = make<Area2D>("b", {200, 200}, Shape2D::circle(30));
    auto* body = make<KinematicBody2D>("body", {200, 200}, Shape2D::circle(5));
    watch(b);
    // a frees the body, and b itself, as soon as it sees the body.
    a->body_entered.connect([&](Node* n) {
        n->queue_free();
        b->queue_free();
        body = nullptr;
    });
    tree.step();
    // b's reports for this step still go out (the frees wait for the step's end).
    EXPECT_EQ(take(), (V{"b+a", "b+body"}));
    tree.step();
    EXPECT_EQ(take(), V{});
    EXPECT_EQ(world->object_count(), 1);
}

TEST_F(Areas, FlagsChangedInsideACallbackApplyAtStepEnd) {
    auto* a1 = make<Area2D>("a1", {200, 200}, Shape2D::circle(20));
    auto* a2 = make<Area2D>("a2", {400 - 80, 200}, Shape2D::circle(20));
    auto* body = make<KinematicBody2D>("body", {260, 200}, Shape2D::circle(50));
    watch(a2);
    uint32_t layer_seen_by_a2 = 99;
    bool a2_monitoring_seen = false;
    a1->body_entered.connect([&](Node*) {
        a2->set_monitoring(false);
        body->set_collision_layer(0);
        a1->shape_node(0)->set_disabled(true);
        // Nothing changes yet.
        EXPECT_TRUE(a2->is_monitoring());
        EXPECT_EQ(body->collision_layer(), 1u);
        EXPECT_FALSE(a1->shape_node(0)->is_disabled());
    });
    a2->body_entered.connect([&](Node*) {
        layer_seen_by_a2 = body->collision_layer();
        a2_monitoring_seen = a2->is_monitoring();
    });
    tree.step();
    EXPECT_EQ(take(), V{"a2+body"});  // a2 still hears of the body in this step
    EXPECT_EQ(layer_seen_by_a2, 1u);
    EXPECT_TRUE(a2_monitoring_seen);
    // Applied once the step's reports were out.
    EXPECT_FALSE(a2->is_monitoring());
    EXPECT_EQ(body->collision_layer(), 0u);
    EXPECT_TRUE(a1->shape_node(0)->is_disabled());
    tree.step();
    EXPECT_EQ(take(), V{"a2-body"});  // not monitoring any more: the body has left
}

TEST_F(Areas, ConeShapedAreaFollowsItsPolygon) {
    // A concave catch polygon, as a cone of sight that hugs a wall gives.
    auto* cone = make<Area2D>("cone", {100, 100}, Shape2D::polygon({{0, 0}, {200, -40}, {60, 0}, {200, 40}}));
    auto* body = make<KinematicBody2D>("body", {200, 100}, Shape2D::circle(3));  // in the notch
    watch(cone);
    tree.step();
    EXPECT_EQ(take(), V{});
    body->set_position({250, 128});  // in the lower prong
    tree.step();
    EXPECT_EQ(take(), V{"cone+body"});
    cone->shape_node(0)->set_polygon({{0, 0}, {50, -10}, {50, 10}});
    tree.step();
    EXPECT_EQ(take(), V{"cone-body"});
}

TEST_F(Areas, PausedTreeReportsNothing) {
    auto* area = make<Area2D>("zone", {200, 200}, Shape2D::circle(20));
    auto* body = make<KinematicBody2D>("body", {100, 200}, Shape2D::circle(5));
    watch(area);
    tree.set_paused(true);
    body->set_position({200, 200});
    tree.step();
    EXPECT_EQ(take(), V{});
    tree.set_paused(false);
    tree.step();
    EXPECT_EQ(take(), V{"zone+body"});
}

TEST_F(Areas, ShapeQueries) {
    auto* body = make<StaticBody2D>("body", {200, 200}, Shape2D::circle(10));
    auto* area = make<Area2D>("zone", {200, 200}, Shape2D::circle(30));
    auto hits = world->intersect_point({205, 200});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, body);
    hits = world->intersect_point({205, 200}, ~0u, true, true);
    EXPECT_EQ(hits.size(), 2u);
    hits = world->intersect_point({-10, 100});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(hits[0].is_tile);
    EXPECT_EQ(hits[0].cell, Vec2i(-1, 3));
    ShapeQuery q;
    q.shape = Shape2D::rectangle({40, 40});
    q.transform = Transform2D::make({20, 200}, 0.0);
    q.collide_with_areas = true;
    auto many = world->intersect_shape(q);
    // Wall cells (-1, 5..7) and nothing else.
    int tiles = 0;
    for (auto& h : many) tiles += h.is_tile;
    EXPECT_EQ(tiles, 3);
    EXPECT_EQ(int(many.size()), 3);
    (void)area;
}

}  // namespace
