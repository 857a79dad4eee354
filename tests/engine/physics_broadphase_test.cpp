// The kept broad phase against one laid out from nothing: after every kind
// of change it files in place (moves within and across cells, moves that
// grow and shrink the bounds, turned and rescaled shapes, shapes switched
// off and on, layer changes, reshaped areas, kinematic moves between
// syncs), rays and shape queries must answer exactly as they do once the
// world has laid everything out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/canvas_layer.hpp"
#include "engine/rng.hpp"
#include "physics_fixture.hpp"

using namespace eng;

namespace {

struct Answers {
    std::vector<RayHit> rays;
    std::vector<std::vector<ShapeHit>> shapes;
};

// The same rays and shape queries, drawn from `seed`, of any world.
Answers ask_world(PhysicsWorld& world, uint64_t seed) {
    Rng rng(seed);
    Answers a;
    for (int i = 0; i < 300; ++i) {
        RayQuery q;
        // Some from outside the shapes' bounds, some straight along an axis.
        q.from = {rng.randf_range(-200, 600), rng.randf_range(-200, 1400)};
        double ang = i % 7 == 0 ? PI * 0.5 * double(i % 4) : rng.randf_range(0, TAU);
        q.to = q.from + Vec2::from_angle(ang) * rng.randf_range(50, 1500);
        q.mask = i % 5 == 0 ? 2u : 0xFFFFFFFFu;
        q.collide_with_areas = i % 2 == 0;
        q.hit_from_inside = i % 3 == 0;
        a.rays.push_back(world.intersect_ray(q));
    }
    for (int i = 0; i < 60; ++i) {
        ShapeQuery q;
        q.shape = i % 2 ? Shape2D::circle(rng.randf_range(5, 120))
                        : Shape2D::rectangle({rng.randf_range(5, 150), rng.randf_range(5, 150)});
        q.transform = Transform2D::make({rng.randf_range(0, 384), rng.randf_range(0, 1216)}, rng.randf_range(0, TAU));
        q.collide_with_areas = true;
        q.max_results = i % 3 == 0 ? 3 : 32;
        a.shapes.push_back(world.intersect_shape(q));
    }
    return a;
}

struct KeptBroadPhase : physics_test::Room {
    std::vector<CollisionObject2D*> movers;
    std::vector<CollisionShape2D*> shapes;
    std::vector<Area2D*> areas;
    std::vector<KinematicBody2D*> bodies;

    void SetUp() override {
        Room::SetUp();
        Rng rng(5);
        auto spot = [&] { return Vec2{rng.randf_range(4, 380), rng.randf_range(4, 1212)}; };
        // Boxes that share faces, so rays meet two shapes at the same fraction.
        for (int i = 0; i < 6; ++i) make<StaticBody2D>("pair", {100.0 + 16.0 * i, 300.0}, Shape2D::rectangle({8, 8}));
        for (int i = 0; i < 40; ++i) {
            Shape2D s = i % 3 == 0 ? Shape2D::circle(rng.randf_range(3, 30))
                                   : Shape2D::rectangle({rng.randf_range(2, 40), rng.randf_range(2, 40)});
            CollisionObject2D* o = nullptr;
            if (i % 4 == 0) {
                auto* a = make<Area2D>("area", spot(), s, 1u << (i % 2), 3);
                areas.push_back(a);
                o = a;
            } else if (i % 4 == 1) {
                auto* b = make<KinematicBody2D>("body", spot(), s, 1, 1);
                bodies.push_back(b);
                o = b;
            } else {
                o = make<StaticBody2D>("static", spot(), s, 1u << (i % 3));
            }
            if (i % 5 == 0) o->make_child<CollisionShape2D>("second", Shape2D::circle(6))->set_position({10, 0});
            movers.push_back(o);
            for (const auto& ch : o->children())
                if (auto* cs = dynamic_cast<CollisionShape2D*>(ch.get())) shapes.push_back(cs);
        }
        tree.step();
    }

    Answers ask(uint64_t seed) { return ask_world(*world, seed); }

    // Adding and taking away an object makes the next query lay out everything anew.
    void lay_out_anew() {
        Node* dummy = tree.root()->make_child<StaticBody2D>("dummy");
        tree.root()->remove_child(dummy);
        world->sync();
    }
};

void expect_same(const Answers& kept, const Answers& fresh, int round) {
    ASSERT_EQ(kept.rays.size(), fresh.rays.size());
    for (size_t i = 0; i < kept.rays.size(); ++i) {
        const RayHit &a = kept.rays[i], &b = fresh.rays[i];
        SCOPED_TRACE(testing::Message() << "round " << round << " ray " << i);
        EXPECT_EQ(a.hit, b.hit);
        EXPECT_EQ(a.fraction, b.fraction);
        EXPECT_EQ(a.point, b.point);
        EXPECT_EQ(a.normal, b.normal);
        EXPECT_EQ(a.collider, b.collider);
        EXPECT_EQ(a.shape, b.shape);
        EXPECT_EQ(a.is_tile, b.is_tile);
        EXPECT_EQ(a.cell, b.cell);
    }
    ASSERT_EQ(kept.shapes.size(), fresh.shapes.size());
    for (size_t i = 0; i < kept.shapes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "round " << round << " shape query " << i);
        ASSERT_EQ(kept.shapes[i].size(), fresh.shapes[i].size());
        for (size_t k = 0; k < kept.shapes[i].size(); ++k) {
            EXPECT_EQ(kept.shapes[i][k].collider, fresh.shapes[i][k].collider);
            EXPECT_EQ(kept.shapes[i][k].shape, fresh.shapes[i][k].shape);
            EXPECT_EQ(kept.shapes[i][k].is_tile, fresh.shapes[i][k].is_tile);
        }
    }
}

// Writes the area's reports to `log` as "area+other" and "area-other".
void log_reports(Area2D* a, std::vector<std::string>& log) {
    const std::string n = a->name();
    a->body_entered.connect([&log, n](Node* b) { log.push_back(n + "+" + b->name()); });
    a->body_exited.connect([&log, n](Node* b) { log.push_back(n + "-" + b->name()); });
    a->area_entered.connect([&log, n](Area2D* b) { log.push_back(n + "+" + b->name()); });
    a->area_exited.connect([&log, n](Area2D* b) { log.push_back(n + "-" + b->name()); });
}

// The answers line by line, for comparing two trees: the colliders are told apart by name.
std::vector<std::string> said(const Answers& a) {
    std::vector<std::string> out;
    for (const RayHit& h : a.rays) {
        std::ostringstream line;
        line.precision(17);
        line << h.hit << " " << h.fraction << " " << h.point.x << "," << h.point.y << " " << h.normal.x << ","
             << h.normal.y << " " << (h.collider ? h.collider->name() : "-") << " " << h.shape;
        out.push_back(line.str());
    }
    for (const auto& hits : a.shapes) {
        std::string line;
        for (const ShapeHit& h : hits) line += h.collider->name() + "/" + std::to_string(h.shape) + " ";
        out.push_back(line);
    }
    return out;
}

// Cones of sight reshape their areas into outlines of another number of
// pieces and points, step after step. The kept world, never laid out anew,
// must answer as its twin that is laid out from nothing before each look.
struct Reshaping {
    SceneTree tree;
    PhysicsWorld* world = &PhysicsWorld::of(tree);
    std::vector<CollisionObject2D*> objects;
    std::vector<std::string> log;

    Reshaping() {
        Rng rng(8);
        for (int i = 0; i < 30; ++i) {
            std::unique_ptr<CollisionObject2D> o;
            if (i % 3 == 0) o = std::make_unique<StaticBody2D>("post" + std::to_string(i));
            else o = std::make_unique<Area2D>("cone" + std::to_string(i));
            o->set_position({rng.randf_range(0, 384), rng.randf_range(0, 700)});
            o->set_collision_layer(i % 4 == 0 ? 0u : 1u);
            o->set_collision_mask(1);
            o->make_child<CollisionShape2D>("shape", Shape2D::circle(rng.randf_range(5, 40)));
            auto* raw = static_cast<CollisionObject2D*>(tree.root()->add_child(std::move(o)));
            if (raw->is_area()) log_reports(static_cast<Area2D*>(raw), log);
            objects.push_back(raw);
        }
    }

    // A star of 3 to 11 points (often hollowed, so it falls into several
    // convex pieces), a circle, or none at all.
    void change(Rng& rng) {
        CollisionObject2D* o = objects[rng.randi_below(int64_t(objects.size()))];
        CollisionShape2D* s = o->shape_node(0);
        switch (rng.randi_below(6)) {
        case 0: s->set_shape(Shape2D::circle(rng.randf_range(5, 40))); break;
        case 1: s->set_disabled(!s->is_disabled()); break;
        case 2: o->set_position(o->get_position() + Vec2{rng.randf_range(-50, 50), rng.randf_range(-50, 50)}); break;
        default: {
            const int n = 3 + int(rng.randi_below(9));
            std::vector<Vec2> outline;
            for (int k = 0; k < n; ++k)
                outline.push_back(Vec2::from_angle(TAU * k / n) * rng.randf_range(10, k % 2 ? 90.0 : 30.0));
            s->set_shape(Shape2D::polygon(outline));
            break;
        }
        }
    }

    Answers ask(uint64_t seed) { return ask_world(*world, seed); }
};

TEST(KeptBroadPhaseReshaped, PiecesOfAnotherCountAnswerAsALayoutFromNothing) {
    Reshaping kept, fresh;
    Rng rng_kept(4), rng_fresh(4);
    for (int round = 0; round < 150; ++round) {
        for (int k = 0; k < 3; ++k) {
            kept.change(rng_kept);
            fresh.change(rng_fresh);
        }
        // Reshaped again after the step's reports, and asked before the next step.
        kept.log.clear();
        fresh.log.clear();
        kept.tree.step();
        fresh.tree.step();
        ASSERT_EQ(kept.log, fresh.log) << "round " << round;
        kept.change(rng_kept);
        fresh.change(rng_fresh);
        fresh.tree.root()->remove_child(fresh.tree.root()->make_child<StaticBody2D>("dummy"));
        const std::vector<std::string> a = said(kept.ask(uint64_t(round))), b = said(fresh.ask(uint64_t(round)));
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "round " << round << " answer " << i;
    }
}

// The only shapes of a world reshaped, switched off (the grids empty) and on again.
TEST(KeptBroadPhaseReshaped, TheLastShapeGoingAndComingBack) {
    SceneTree tree;
    PhysicsWorld& world = PhysicsWorld::of(tree);
    auto* cone = tree.root()->make_child<Area2D>("cone");
    cone->set_position({100, 100});
    auto* s = cone->make_child<CollisionShape2D>("shape", Shape2D::circle(10));
    const std::vector<Vec2> star{{40, 0}, {5, 5}, {0, 40}, {-5, 5}, {-40, 0}, {-5, -5}, {0, -40}, {5, -5}};
    auto hit = [&] { return world.intersect_ray({0, 100}, {200, 100}, 0xFFFFFFFFu, {}, true, true); };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        s->set_shape(Shape2D::polygon(star));
        tree.step();
        EXPECT_NEAR(hit().point.x, 60.0, 1e-9);
        s->set_shape(Shape2D::circle(20));
        tree.step();
        EXPECT_NEAR(hit().point.x, 80.0, 1e-9);
        s->set_disabled(true);
        tree.step();
        EXPECT_FALSE(hit());
        s->set_disabled(false);
        tree.step();
        EXPECT_EQ(hit().collider, cone);
    }
}

TEST_F(KeptBroadPhase, AnswersAsALayoutFromNothingAfterEveryKindOfChange) {
    Rng rng(21);
    for (int round = 0; round < 40; ++round) {
        // A few small moves, one long one, now and then one far out and back.
        for (int k = 0; k < 4; ++k) {
            Node2D* m = movers[rng.randi_below(int64_t(movers.size()))];
            m->set_position(m->get_position() + Vec2{rng.randf_range(-6, 6), rng.randf_range(-6, 6)});
        }
        Node2D* far = movers[rng.randi_below(int64_t(movers.size()))];
        far->set_position(round % 9 == 4 ? Vec2{-900, 2600} : Vec2{rng.randf_range(4, 380), rng.randf_range(4, 1212)});
        switch (round % 6) {
        case 0: {
            CollisionShape2D* s = shapes[rng.randi_below(int64_t(shapes.size()))];
            s->set_rotation(s->get_rotation() + 0.3);
            break;
        }
        case 1: shapes[rng.randi_below(int64_t(shapes.size()))]->set_scale({1.5, 0.5}); break;
        case 2: {
            CollisionShape2D* s = shapes[rng.randi_below(int64_t(shapes.size()))];
            s->set_disabled(!s->is_disabled());
            break;
        }
        case 3: movers[rng.randi_below(int64_t(movers.size()))]->set_collision_layer(1u << (round % 3)); break;
        case 4: {
            Area2D* a = areas[rng.randi_below(int64_t(areas.size()))];
            for (const auto& ch : a->children())
                if (auto* cs = dynamic_cast<CollisionShape2D*>(ch.get())) cs->set_shape(Shape2D::circle(rng.randf_range(4, 60)));
            break;
        }
        default: {
            Node2D* m = movers[rng.randi_below(int64_t(movers.size()))];
            m->set_rotation(m->get_rotation() + 0.7);
            break;
        }
        }
        tree.step();
        // Moved between syncs, then filed at the next one.
        bodies[rng.randi_below(int64_t(bodies.size()))]->move_and_collide({rng.randf_range(-40, 40), rng.randf_range(-40, 40)});
        world->sync();
        Answers kept = ask(uint64_t(round) + 100);
        lay_out_anew();
        Answers fresh = ask(uint64_t(round) + 100);
        expect_same(kept, fresh, round);
        if (HasFailure()) return;
    }
}

}  // namespace

namespace {

// Whatever moves a node, the next step's queries and reports see it there:
// game code writing a static body's place or an ancestor's, a reparenting,
// a shape freed, a kinematic body moved and then put back by hand.
struct SeenWhereTheyStand : physics_test::Room {
    // The collider at a point, or nullptr.
    Node* at(Vec2 p) {
        auto hits = world->intersect_point(p, ~0u, true, true);
        return hits.empty() || hits[0].is_tile ? nullptr : hits[0].collider;
    }
};

TEST_F(SeenWhereTheyStand, HandMovesOfRestingObjectsAndTheirAncestors) {
    auto* room = tree.root()->make_child<Node2D>("room");
    auto* shelf = room->make_child<Node2D>("shelf");
    auto* crate = static_cast<StaticBody2D*>(shelf->add_child(std::make_unique<StaticBody2D>("crate")));
    crate->make_child<CollisionShape2D>("shape", Shape2D::circle(6));
    auto* other = room->make_child<Node2D>("other");
    auto* cart = make<KinematicBody2D>("cart", {300, 600}, Shape2D::circle(6));
    auto* ui = tree.root()->make_child<CanvasLayer>("ui");
    auto* holder = static_cast<Node2D*>(ui->add_child(std::make_unique<Node2D>("holder")));
    auto* button = static_cast<StaticBody2D*>(holder->add_child(std::make_unique<StaticBody2D>("button")));
    button->make_child<CollisionShape2D>("shape", Shape2D::circle(6));
    button->set_position({50, 900});
    tree.step();
    struct Row {
        const char* what;
        std::function<void()> act;
        Vec2 where;  // where the crate (or the named body) now answers
        Node* who;
    };
    const std::vector<Row> rows = {
        {"body moved", [&] { crate->set_position({100, 100}); }, {100, 100}, crate},
        {"parent moved", [&] { shelf->set_position({20, 0}); }, {120, 100}, crate},
        {"grandparent turned", [&] { room->set_rotation(PI / 2); }, {-100, 120}, crate},
        {"grandparent back", [&] { room->set_rotation(0.0); }, {120, 100}, crate},
        {"grandparent scaled", [&] { room->set_scale({2, 2}); }, {240, 200}, crate},
        {"reparented", [&] { crate->reparent(other); }, {200, 200}, crate},
        {"new parent moved", [&] { other->set_position({10, 10}); }, {220, 220}, crate},
        {"moved, then put back by hand",
         [&] {
             cart->move_and_collide({0, 40});
             cart->set_position({300, 600});
         },
         {300, 600}, cart},
        {"under a canvas layer", [&] { holder->set_position({30, 0}); }, {80, 900}, button},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.act();
        tree.step();
        EXPECT_EQ(at(r.where), r.who);
        world->sync();  // and again with nothing moved
        EXPECT_EQ(at(r.where), r.who);
    }
    EXPECT_EQ(at({300, 640}), nullptr);  // the cart is not left where it was swept to
    // A shape node given in place of a direct shape after the layout, then moved by hand.
    auto* post = tree.root()->make_child<StaticBody2D>("post");
    post->set_position({300, 300});
    post->add_shape(Shape2D::circle(4));
    tree.step();
    post->clear_direct_shapes();
    auto* extra = post->make_child<CollisionShape2D>("extra", Shape2D::circle(4));
    extra->set_position({20, 0});
    tree.step();
    EXPECT_EQ(at({320, 300}), post);
    extra->set_position({40, 0});
    tree.step();
    EXPECT_EQ(at({340, 300}), post);
    EXPECT_EQ(at({320, 300}), nullptr);
    // A shape queued for freeing stops colliding at once.
    crate->get_child(0)->queue_free();
    world->sync();
    EXPECT_EQ(at({220, 220}), nullptr);
    tree.step();  // and is freed
    EXPECT_EQ(at({220, 220}), nullptr);
    EXPECT_EQ(at({340, 300}), post);
}

}  // namespace

namespace {

// Many bodies moved since the last sync are tested from the loose list,
// which region queries read by the cells under them: none may be missed,
// wherever the query stands, nor one reshaped after its move.
struct ManyLoose : physics_test::Room {};

TEST_F(ManyLoose, QueriesFindEveryMovedBodyTheyMeet) {
    struct Disc {
        KinematicBody2D* body;
        CollisionShape2D* shape;
        double radius;
    };
    std::vector<Disc> discs;
    for (int i = 0; i < 48; ++i) {
        auto* b = make<KinematicBody2D>("b" + std::to_string(i), {20.0 + 45.0 * (i % 8), 30.0 + 190.0 * (i / 8)},
                                        Shape2D::circle(5), 1, 0);
        discs.push_back({b, static_cast<CollisionShape2D*>(b->get_child(0)), 5.0});
    }
    tree.step();
    Rng rng(3);
    for (int round = 0; round < 6; ++round) {
        for (size_t i = 0; i < discs.size(); ++i) {
            discs[i].body->move_and_collide({rng.randf_range(-30, 30), rng.randf_range(-60, 60)});
            // Reshaped after its move: its pieces are made again where they stand.
            if ((i + size_t(round)) % 5 == 0) {
                discs[i].radius = rng.randf_range(3, 14);
                discs[i].shape->set_shape(Shape2D::circle(discs[i].radius));
            }
        }
        for (int q = 0; q < 80; ++q) {
            const Vec2 at{rng.randf_range(-40, 420), rng.randf_range(-40, 1260)};
            const double r = q % 4 == 0 ? rng.randf_range(100, 300) : rng.randf_range(2, 40);
            ShapeQuery sq;
            sq.shape = Shape2D::circle(r);
            sq.transform = Transform2D::make(at, 0.0);
            sq.max_results = 64;
            std::vector<Node*> got, want;
            for (const ShapeHit& h : world->intersect_shape(sq))
                if (!h.is_tile) got.push_back(h.collider);
            for (const Disc& d : discs)
                if (d.body->get_global_position().distance_to(at) < r + d.radius) want.push_back(d.body);
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            ASSERT_EQ(got, want) << "round " << round << " query " << q;
        }
        tree.step();
    }
}

}  // namespace

namespace {

// A big branch (a level) added inside a step is laid out when that step
// ends. Everything after must go as it goes for the same branch added
// between steps and laid out by the next step's first query: a query made
// while the branch is readied, the area reports, and the answers after
// hand moves made between the steps.
struct BranchAdded {
    SceneTree tree;
    PhysicsWorld* world = &PhysicsWorld::of(tree);
    std::vector<std::string> log;
    std::vector<Node2D*> objects;

    // Its last child's _ready casts a ray across the branch.
    struct Prober : Node {
        std::vector<std::string>* log = nullptr;
        void _ready() override {
            RayHit h = PhysicsWorld::of(*get_tree()).intersect_ray({0, 50}, {400, 50}, ~0u, {}, true, true);
            log->push_back(std::string("probe ") + (h.hit && h.collider ? h.collider->name() : "-"));
        }
    };
    // Adds the branch from its _process, once.
    struct Adder : Node {
        std::function<void()> add;
        void _ready() override { set_process(true); }
        void _process(double) override {
            if (add) std::exchange(add, {})();
        }
    };

    std::unique_ptr<Node> branch(bool probe) {
        auto b = std::make_unique<Node2D>("level");
        Rng rng(31);
        for (int i = 0; i < 400; ++i) {
            std::unique_ptr<CollisionObject2D> o;
            if (i % 3 == 0) o = std::make_unique<Area2D>("area" + std::to_string(i));
            else o = std::make_unique<StaticBody2D>("static" + std::to_string(i));
            o->set_position({rng.randf_range(0, 384), rng.randf_range(0, 1200)});
            o->set_collision_layer(i % 5 == 0 ? 0u : 1u << (i % 2));
            o->set_collision_mask(3);
            o->make_child<CollisionShape2D>("shape", i % 2 ? Shape2D::circle(rng.randf_range(3, 30))
                                                           : Shape2D::rectangle({rng.randf_range(2, 40), 8}));
            auto* raw = static_cast<CollisionObject2D*>(b->add_child(std::move(o)));
            if (raw->is_area()) log_reports(static_cast<Area2D*>(raw), log);
            objects.push_back(raw);
        }
        if (probe) b->make_child<Prober>()->log = &log;
        return b;
    }

    // The branch added inside the first step, or between it and the second.
    BranchAdded(bool in_step, bool probe) {
        auto* adder = tree.root()->make_child<Adder>();
        if (in_step) adder->add = [this, probe] { tree.root()->add_child(branch(probe)); };
        tree.step();
        if (!in_step) tree.root()->add_child(branch(probe));
    }

    // The answers with colliders by name, to set beside another tree's.
    static std::string told(const Answers& a) {
        std::ostringstream out;
        out.precision(17);
        auto name = [](const Node* n) { return n ? n->name() : std::string("-"); };
        for (const RayHit& h : a.rays)
            out << h.hit << ' ' << h.fraction << ' ' << h.point.x << ',' << h.point.y << ' ' << h.normal.x << ','
                << h.normal.y << ' ' << name(h.collider) << ' ' << h.shape << ' ' << h.is_tile << ' ' << h.cell.x << ','
                << h.cell.y << '\n';
        for (const auto& hits : a.shapes) {
            for (const ShapeHit& h : hits) out << name(h.collider) << '/' << h.shape << '/' << h.is_tile << ' ';
            out << '\n';
        }
        return out.str();
    }

    // Moves by hand between steps, then a step; what the areas reported and
    // the queries' answers.
    void run(std::vector<std::string>& answers) {
        Rng rng(12);
        for (int s = 0; s < 6; ++s) {
            for (int k = 0; k < 8; ++k) {
                Node2D* o = objects[rng.randi_below(int64_t(objects.size()))];
                o->set_position(o->get_position() + Vec2{rng.randf_range(-60, 60), rng.randf_range(-60, 60)});
            }
            answers.push_back(told(ask_world(*world, uint64_t(s) + 7)));
            tree.step();
            log.push_back("step");
        }
        answers.push_back(told(ask_world(*world, 99)));
    }
};

TEST(BranchAddedInAStep, GoesAsTheSameBranchAddedBetweenSteps) {
    for (bool probe : {false, true}) {
        SCOPED_TRACE(probe ? "probed while readied" : "not probed");
        BranchAdded inside(true, probe), between(false, probe);
        std::vector<std::string> a, b;
        inside.run(a);
        between.run(b);
        EXPECT_EQ(inside.log, between.log);
        if (probe) {
            ASSERT_FALSE(inside.log.empty());
            EXPECT_EQ(inside.log.front().rfind("probe ", 0), 0u);
            EXPECT_NE(inside.log.front(), "probe -");
        }
        EXPECT_EQ(a, b);
        EXPECT_GT(std::count(inside.log.begin(), inside.log.end(), "step"), 0);
        EXPECT_GT(inside.log.size(), 20u);  // the areas did report
    }
}

}  // namespace

namespace {

// Areas met by nothing (on no layer, not monitorable) are kept out of the
// grids. Several are made monitorable at once and back again, some twice
// in one step, some given a layer, in the same steps as moves, removals and
// returns of them and of what they watch. The kept world, never laid out
// anew, must report and answer as its twin laid out from nothing.
struct Switching {
    SceneTree tree;
    PhysicsWorld* world = &PhysicsWorld::of(tree);
    std::vector<CollisionObject2D*> objects;
    std::vector<std::unique_ptr<Node>> out;  // taken from the tree, by object
    std::vector<std::string> log;
    static constexpr size_t kCones = 40;

    // With `kinds`, posts of that many layers besides: past as many kinds as
    // the world sorts objects into, every area looks at everything near it.
    explicit Switching(int kinds) {
        Rng rng(12);
        auto add = [&](std::unique_ptr<CollisionObject2D> o, uint32_t layer, uint32_t mask) {
            o->set_position({rng.randf_range(0, 384), rng.randf_range(0, 800)});
            o->set_collision_layer(layer);
            o->set_collision_mask(mask);
            o->make_child<CollisionShape2D>("shape", rng.randi_below(2) ? Shape2D::circle(rng.randf_range(4, 50))
                                                                        : Shape2D::rectangle({rng.randf_range(4, 50), rng.randf_range(4, 50)}));
            if (o->is_area()) log_reports(static_cast<Area2D*>(o.get()), log);
            objects.push_back(static_cast<CollisionObject2D*>(tree.root()->add_child(std::move(o))));
            out.emplace_back();
        };
        // Cones that see the bodies; watchers that see a cone once it is monitorable.
        for (size_t i = 0; i < kCones; ++i) {
            auto a = std::make_unique<Area2D>("cone" + std::to_string(i));
            a->set_monitorable(false);
            add(std::move(a), 0, 1);
        }
        for (int i = 0; i < 30; ++i) add(std::make_unique<Area2D>("watcher" + std::to_string(i)), 1, 0);
        for (int i = 0; i < 30; ++i) add(std::make_unique<KinematicBody2D>("body" + std::to_string(i)), 1, 1);
        for (int i = 0; i < 10; ++i) add(std::make_unique<StaticBody2D>("post" + std::to_string(i)), 1, 0);
        for (int i = 0; i < kinds; ++i) add(std::make_unique<StaticBody2D>("kind" + std::to_string(i)), 1 | uint32_t(i) << 2, 0);
    }

    void change(Rng& rng) {
        for (int k = int(rng.randi_below(8)); k > 0; --k) {
            const size_t i = rng.randi_below(int64_t(objects.size()));
            CollisionObject2D* o = objects[i];
            if (out[i]) {
                tree.root()->add_child(std::move(out[i]));
                continue;
            }
            auto* a = i < kCones ? static_cast<Area2D*>(o) : nullptr;
            switch (rng.randi_below(a ? 8 : 3)) {
            case 0: o->set_position(o->get_position() + Vec2{rng.randf_range(-40, 40), rng.randf_range(-40, 40)}); break;
            case 1:  // now and then taken out (a layout follows), mostly a carried move
                if (rng.randi_below(8) == 0) out[i] = tree.root()->remove_child(o);
                else o->set_position({rng.randf_range(0, 384), rng.randf_range(0, 800)});
                break;
            case 2:
                if (auto* b = dynamic_cast<KinematicBody2D*>(o)) b->move_and_collide({rng.randf_range(-30, 30), rng.randf_range(-30, 30)});
                break;
            case 3:  // there and back before the step
                a->set_monitorable(!a->is_monitorable());
                a->set_monitorable(!a->is_monitorable());
                break;
            case 4: a->set_collision_layer(a->collision_layer() ? 0u : 2u); break;
            default: a->set_monitorable(!a->is_monitorable()); break;
            }
        }
    }

    Answers ask(uint64_t seed) { return ask_world(*world, seed); }
    void lay_out_anew() { tree.root()->remove_child(tree.root()->make_child<StaticBody2D>("dummy")); }
};

class AreasMetByNothingSwitched : public ::testing::TestWithParam<int> {};

TEST_P(AreasMetByNothingSwitched, ReportAndAnswerAsALayoutFromNothing) {
    Switching kept(GetParam()), fresh(GetParam());
    Rng rng_kept(3), rng_fresh(3);
    size_t reports = 0;
    for (int round = 0; round < 200; ++round) {
        kept.change(rng_kept);
        fresh.change(rng_fresh);
        fresh.lay_out_anew();
        kept.log.clear();
        fresh.log.clear();
        kept.tree.step();
        fresh.tree.step();
        ASSERT_EQ(kept.log, fresh.log) << "round " << round;
        reports += kept.log.size();
        // Switched again after the step's reports, filed, and asked before the next step.
        kept.change(rng_kept);
        fresh.change(rng_fresh);
        kept.world->sync();
        fresh.lay_out_anew();
        const std::vector<std::string> a = said(kept.ask(uint64_t(round))), b = said(fresh.ask(uint64_t(round)));
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "round " << round << " answer " << i;
    }
    EXPECT_GT(reports, 200u);  // cones and watchers do meet
}

INSTANTIATE_TEST_SUITE_P(Kinds, AreasMetByNothingSwitched, ::testing::Values(0, 80),
                         [](const auto& info) { return std::to_string(info.param) + "morekinds"; });

}  // namespace
