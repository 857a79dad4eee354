// Areas keep last step's overlaps while nothing near them changes: the
// reports must come on the same steps, in the same order, as if every area
// looked again at every step.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/rng.hpp"
#include "physics_fixture.hpp"

using namespace eng;

namespace {

using V = std::vector<std::string>;

void watch(Area2D* a, std::vector<std::string>& log) {
    std::string n = a->name();
    a->body_entered.connect([&log, n](Node* b) { log.push_back(n + "+" + b->name()); });
    a->body_exited.connect([&log, n](Node* b) { log.push_back(n + "-" + b->name()); });
    a->area_entered.connect([&log, n](Area2D* b) { log.push_back(n + "+" + b->name()); });
    a->area_exited.connect([&log, n](Area2D* b) { log.push_back(n + "-" + b->name()); });
}

struct KeptAreas : physics_test::Room {
    std::vector<std::string> log;
    void watch(Area2D* a) { ::watch(a, log); }
    // Runs one step and answers what it reported.
    V step() {
        log.clear();
        tree.step();
        return log;
    }
};

TEST_F(KeptAreas, RestingAreaSeesAMovingBodyOnTheSameSteps) {
    auto* zone = make<Area2D>("zone", {200, 200}, Shape2D::rectangle({20, 20}));
    auto* far = make<Area2D>("far", {200, 900}, Shape2D::rectangle({20, 20}));
    auto* body = make<KinematicBody2D>("body", {100, 200}, Shape2D::circle(5));
    watch(zone);
    watch(far);
    EXPECT_EQ(step(), V{});
    // Each row: what is done before the step, and what that step reports.
    struct Row {
        std::function<void()> act;
        V reports;
    };
    const std::vector<Row> rows = {
        {[&] { body->set_position({150, 200}); }, {}},                   // nearer, still out
        {[&] { body->set_position({185, 200}); }, {"zone+body"}},        // touches inside the edge
        {[] {}, {}},                                                  // nothing moves: no repeat
        {[&] { body->set_position({200, 210}); }, {}},                   // moves within
        {[&] { body->move_and_collide({100, 0}); }, {"zone-body"}},   // a kinematic move out
        {[&] { body->move_and_collide({-90, 0}); }, {"zone+body"}},   // and back in
        {[&] { body->set_position({225, 210}); }, {"zone-body"}},        // exactly touching is out
        {[&] { body->set_position({200, 890}); }, {"far+body"}},         // a jump across the room
        {[&] { body->set_position({200, 200}); }, {"zone+body", "far-body"}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        rows[i].act();
        EXPECT_EQ(step(), rows[i].reports);
    }
    EXPECT_EQ(zone->get_overlapping_bodies(), std::vector<Node*>{body});
    EXPECT_TRUE(far->get_overlapping_bodies().empty());
}

TEST_F(KeptAreas, AreaMovedByItsParentLooksAgain) {
    auto* post = make<StaticBody2D>("post", {300, 500}, Shape2D::circle(10));
    auto* carrier = tree.root()->make_child<Node2D>("carrier");
    carrier->set_position({100, 500});
    auto* sensor = static_cast<Area2D*>(carrier->add_child(std::make_unique<Area2D>("sensor")));
    sensor->make_child<CollisionShape2D>("shape", Shape2D::circle(15));
    // A body that carries an area of its own.
    auto* cart = make<KinematicBody2D>("cart", {300, 100}, Shape2D::circle(4));
    auto* hook = static_cast<Area2D*>(cart->add_child(std::make_unique<Area2D>("hook")));
    hook->make_child<CollisionShape2D>("shape", Shape2D::circle(8));
    watch(sensor);
    watch(hook);
    EXPECT_EQ(step(), (V{"hook+cart"}));
    carrier->set_position({280, 500});
    EXPECT_EQ(step(), V{"sensor+post"});
    carrier->set_rotation(1.0);  // turns about its own place: still over the post
    EXPECT_EQ(step(), V{});
    carrier->set_scale({0.1, 0.1});  // shrinks away from the post
    EXPECT_EQ(step(), V{"sensor-post"});
    cart->move_and_collide({0, 385});  // the hook is carried to the post
    EXPECT_EQ(step(), V{"hook+post"});
    cart->move_and_collide({0, -200});
    EXPECT_EQ(step(), V{"hook-post"});
    (void)post;
}

TEST_F(KeptAreas, ChangesNextToARestingAreaAreSeen) {
    auto* zone = make<Area2D>("zone", {200, 200}, Shape2D::circle(30));
    auto* body = make<KinematicBody2D>("body", {210, 200}, Shape2D::circle(5));
    auto* probe = make<Area2D>("probe", {190, 200}, Shape2D::circle(5));
    auto* post = make<StaticBody2D>("post", {200, 220}, Shape2D::circle(4));
    watch(zone);
    EXPECT_EQ(step(), (V{"zone+body", "zone+probe", "zone+post"}));
    std::unique_ptr<Node> kept, shape;
    struct Row {
        const char* what;
        std::function<void()> act;
        V reports;
    };
    const std::vector<Row> rows = {
        {"shape off", [&] { body->shape_node(0)->set_disabled(true); }, {"zone-body"}},
        {"shape on", [&] { body->shape_node(0)->set_disabled(false); }, {"zone+body"}},
        {"shape reshaped away", [&] { body->shape_node(0)->set_position({80, 0}); }, {"zone-body"}},
        {"shape back", [&] { body->shape_node(0)->set_position({}); }, {"zone+body"}},
        {"layer and mask off",
         [&] {
             post->set_collision_layer(0);
             post->set_collision_mask(0);
         },
         {"zone-post"}},
        {"layer on", [&] { post->set_collision_layer(1); }, {"zone+post"}},
        {"not monitorable", [&] { probe->set_monitorable(false); }, {"zone-probe"}},
        {"monitorable", [&] { probe->set_monitorable(true); }, {"zone+probe"}},
        {"excepted by the body", [&] { body->add_collision_exception_with(zone); }, {"zone-body"}},
        {"no longer excepted", [&] { body->remove_collision_exception_with(zone); }, {"zone+body"}},
        {"excepted by the zone", [&] { zone->add_collision_exception_with(post); }, {"zone-post"}},
        {"zone excepts no more", [&] { zone->remove_collision_exception_with(post); }, {"zone+post"}},
        {"shape taken off", [&] { shape = body->remove_child(body->shape_node(0)); }, {"zone-body"}},
        {"direct shape added", [&] { body->add_shape(Shape2D::circle(3)); }, {"zone+body"}},
        {"rechecked", [&] { body->recheck_overlaps(); }, {"zone-body", "zone+body"}},
        // A partner leaving the tree is dropped without a report.
        {"taken from the tree", [&] { kept = tree.root()->remove_child(probe); }, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.act();
        EXPECT_EQ(step(), r.reports);
    }
    EXPECT_EQ(zone->get_overlapping_areas(), std::vector<Area2D*>{});
    // Back in the tree it is a newcomer.
    tree.root()->add_child(std::move(kept));
    EXPECT_EQ(step(), V{"zone+probe"});
}

TEST_F(KeptAreas, WallChangesNextToARestingAreaAreSeen) {
    auto* probe = make<Area2D>("probe", {16 + 32 * 11, 300}, Shape2D::rectangle({18, 4}));  // into the east wall
    watch(probe);
    EXPECT_EQ(step(), V{"probe+Walls"});
    walls->set_position({40, 0});  // the map slides away from the probe
    EXPECT_EQ(step(), V{"probe-Walls"});
    walls->set_position({});
    EXPECT_EQ(step(), V{"probe+Walls"});
    walls->collision_enabled = false;
    EXPECT_EQ(step(), V{"probe-Walls"});
    walls->collision_enabled = true;
    EXPECT_EQ(step(), V{"probe+Walls"});
    walls->collision_mask = 0;
    walls->collision_layer = 2;
    EXPECT_EQ(step(), V{"probe-Walls"});
    walls->collision_layer = 1;
    EXPECT_EQ(step(), V{"probe+Walls"});
    probe->add_collision_exception_with(walls);
    EXPECT_EQ(step(), V{"probe-Walls"});
}

TEST_F(KeptAreas, ReportsKeepTheirOrderAmongAreas) {
    // Slots in the order made: a, b, c.
    auto* a = make<Area2D>("a", {100, 100}, Shape2D::circle(20));
    auto* b = make<Area2D>("b", {100, 400}, Shape2D::circle(20));
    auto* c = make<Area2D>("c", {100, 700}, Shape2D::circle(20));
    auto* x = make<KinematicBody2D>("x", {100, 100}, Shape2D::circle(5));
    auto* y = make<KinematicBody2D>("y", {300, 400}, Shape2D::circle(5));
    auto* z = make<KinematicBody2D>("z", {100, 700}, Shape2D::circle(5));
    for (Area2D* area : {c, a, b}) watch(area);
    EXPECT_EQ(step(), (V{"a+x", "c+z"}));
    // Area by area in slot order; within one, leavers then newcomers.
    x->set_position({100, 400});
    y->set_position({100, 100});
    z->set_position({100, 95});
    EXPECT_EQ(step(), (V{"a-x", "a+y", "a+z", "b+x", "c-z"}));
    // A partner dropped by a layer change leaves before one that moved away.
    z->set_collision_layer(0);
    z->set_collision_mask(0);
    y->set_position({300, 100});
    b->set_position({100, 100});
    EXPECT_EQ(step(), (V{"a-z", "a-y", "a+b", "b-x", "b+a"}));
}

// Game code that asks the world and then moves things, inside the physics
// callbacks or the frame callbacks: the step's reports see the moves.
struct Scripted : Node {
    std::function<void()> physics, frame;
    explicit Scripted(std::string name) : Node(std::move(name)) {}
    void _physics_process(double) override {
        if (physics) physics();
    }
    void _process(double) override {
        if (frame) frame();
    }
};

TEST_F(KeptAreas, MovesMadeAfterAQueryInTheCallbacksAreSeen) {
    auto* zone = make<Area2D>("zone", {200, 200}, Shape2D::circle(20));
    auto* crate = make<StaticBody2D>("crate", {100, 200}, Shape2D::circle(5));
    auto* script = static_cast<Scripted*>(tree.root()->add_child(std::make_unique<Scripted>("script")));
    watch(zone);
    EXPECT_EQ(step(), V{});
    // Asked in the physics callbacks, then moved: the places are read again at the step.
    script->physics = [&] {
        (void)world->intersect_point({0, 0});
        crate->set_position({200, 200});
    };
    EXPECT_EQ(step(), V{"zone+crate"});
    script->physics = {};
    // Asked in the frame callbacks after the step, then moved.
    script->frame = [&] {
        (void)world->intersect_point({0, 0});
        crate->set_position({100, 200});
    };
    EXPECT_EQ(step(), V{});
    script->frame = {};
    EXPECT_EQ(step(), V{"zone-crate"});
}

// The same world twice: in the reference everything is laid out anew and
// every area is made to look again at every step. Both must report the
// same, step by step.
struct Scene {
    SceneTree tree;
    std::vector<CollisionObject2D*> objects;
    std::vector<Area2D*> areas;
    std::vector<Node2D*> carriers;
    std::vector<std::string> log;

    explicit Scene(uint64_t seed) {
        Rng rng(seed);
        auto* walls = tree.root()->make_child<TileMap>("Walls", Vec2{32, 32});
        walls->set_tile_set(std::make_shared<TileSet>());
        for (int x = -1; x <= 12; ++x) walls->set_cell(x, -1, physics_test::kWall);
        for (int i = 0; i < 4; ++i) {
            auto* n = tree.root()->make_child<Node2D>("carrier" + std::to_string(i));
            n->set_position({rng.randf_range(0, 100), rng.randf_range(0, 150)});
            carriers.push_back(n);
        }
        for (int i = 0; i < 36; ++i) {
            Node* parent = i % 5 == 0 ? static_cast<Node*>(carriers[size_t(i / 5) % carriers.size()]) : tree.root();
            std::unique_ptr<CollisionObject2D> o;
            if (i % 3 == 0) o = std::make_unique<Area2D>("area" + std::to_string(i));
            else if (i % 3 == 1) o = std::make_unique<KinematicBody2D>("body" + std::to_string(i));
            else o = std::make_unique<StaticBody2D>("static" + std::to_string(i));
            o->set_position({rng.randf_range(0, 200), rng.randf_range(-20, 300)});
            o->set_collision_layer(1u << (i % 2));
            o->set_collision_mask(i % 4 == 0 ? 2u : 3u);
            Shape2D s = i % 2 ? Shape2D::circle(rng.randf_range(4, 40))
                              : Shape2D::rectangle({rng.randf_range(4, 40), rng.randf_range(4, 40)});
            o->make_child<CollisionShape2D>("shape", std::move(s));
            auto* raw = static_cast<CollisionObject2D*>(parent->add_child(std::move(o)));
            objects.push_back(raw);
            if (raw->is_area()) {
                areas.push_back(static_cast<Area2D*>(raw));
                watch(static_cast<Area2D*>(raw), log);
            }
        }
    }

    // One random change, drawn the same way in both scenes.
    void change(Rng& rng) {
        auto pick = [&] { return objects[size_t(rng.randi_below(int64_t(objects.size())))]; };
        CollisionObject2D* o = pick();
        switch (rng.randi_below(11)) {
        case 0: case 1: case 2: o->set_position(o->get_position() + Vec2{rng.randf_range(-30, 30), rng.randf_range(-30, 30)}); break;
        case 3: {
            Node2D* c = carriers[size_t(rng.randi_below(int64_t(carriers.size())))];
            c->set_position(c->get_position() + Vec2{rng.randf_range(-40, 40), 0});
            break;
        }
        case 4:
            if (o->object_type() == CollisionObject2D::Type::Kinematic)
                static_cast<KinematicBody2D*>(o)->move_and_collide({rng.randf_range(-30, 30), rng.randf_range(-30, 30)});
            break;
        case 5:
            if (CollisionShape2D* s = o->shape_node(0)) s->set_disabled(!s->is_disabled());
            break;
        case 6: o->set_collision_layer(uint32_t(rng.randi_below(4))); break;
        case 7:
            if (o->is_area()) static_cast<Area2D*>(o)->set_monitorable(!static_cast<Area2D*>(o)->is_monitorable());
            else o->set_rotation(o->get_rotation() + 0.5);
            break;
        case 8: {
            CollisionObject2D* other = pick();
            if (o->has_collision_exception_with(other)) o->remove_collision_exception_with(other);
            else o->add_collision_exception_with(other);
            break;
        }
        case 9:
            if (CollisionShape2D* s = o->shape_node(0)) s->set_position({rng.randf_range(-20, 20), 0});
            break;
        default:
            if (CollisionShape2D* s = o->shape_node(0)) s->set_shape(Shape2D::circle(rng.randf_range(2, 50)));
            break;
        }
    }
};

TEST(KeptAreasAtRandom, ReportAsAreasThatLookAgainEveryStep) {
    Scene kept(3), fresh(3);
    Rng rng_kept(17), rng_fresh(17);
    size_t reports = 0;
    for (int frame = 0; frame < 600; ++frame) {
        int changes = frame % 7 == 0 ? 0 : 1 + int(frame % 3);
        for (int k = 0; k < changes; ++k) {
            kept.change(rng_kept);
            fresh.change(rng_fresh);
        }
        for (Area2D* a : fresh.areas) a->shapes_changed();  // looks again
        // An object that comes and goes makes the world read every place afresh.
        fresh.tree.root()->remove_child(fresh.tree.root()->make_child<StaticBody2D>("dummy"));
        kept.log.clear();
        fresh.log.clear();
        kept.tree.step();
        fresh.tree.step();
        ASSERT_EQ(kept.log, fresh.log) << "frame " << frame;
        reports += kept.log.size();
        for (size_t i = 0; i < kept.areas.size(); ++i) {
            std::vector<std::string> a, b;
            for (Node* n : kept.areas[i]->get_overlapping_bodies()) a.push_back(n->name());
            for (Node* n : fresh.areas[i]->get_overlapping_bodies()) b.push_back(n->name());
            for (Area2D* n : kept.areas[i]->get_overlapping_areas()) a.push_back(n->name());
            for (Area2D* n : fresh.areas[i]->get_overlapping_areas()) b.push_back(n->name());
            ASSERT_EQ(a, b) << "frame " << frame << " area " << i;
        }
    }
    EXPECT_GT(reports, 100u);  // the changes do make areas report
}

}  // namespace
