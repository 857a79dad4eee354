// An area's overlaps, however the world finds them (the objects it can see
// one by one, the grid near it, kept from the last step), must be what a
// scan of every object in the world finds, step after step, in crowds of
// few kinds and of many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/area.hpp"
#include "engine/collision_shape.hpp"
#include "engine/kinematic_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "engine/static_body.hpp"

using namespace eng;

namespace {

struct Field {
    int objects;
    uint32_t layers;  // layers and masks are drawn below this
};

struct Crowd {
    SceneTree tree;
    std::vector<Node2D*> carriers;
    std::vector<CollisionObject2D*> objects;
    std::vector<std::unique_ptr<Node>> out;  // taken from the tree, by object
    Rng rng;
    uint32_t layers;

    Crowd(const Field& f, uint64_t seed) : rng(seed), layers(f.layers) {
        for (int i = 0; i < 3; ++i) {
            auto* n = tree.root()->make_child<Node2D>("carrier" + std::to_string(i));
            n->set_position({rng.randf_range(0, 200), rng.randf_range(0, 200)});
            carriers.push_back(n);
        }
        for (int i = 0; i < f.objects; ++i) {
            std::unique_ptr<CollisionObject2D> o;
            const std::string name = std::to_string(i);
            switch (i % 3) {
            case 0: o = std::make_unique<Area2D>("area" + name); break;
            case 1: o = std::make_unique<KinematicBody2D>("body" + name); break;
            default: o = std::make_unique<StaticBody2D>("static" + name); break;
            }
            o->set_position({rng.randf_range(0, 700), rng.randf_range(0, 700)});
            o->set_collision_layer(rng.randi_below(layers));
            o->set_collision_mask(rng.randi_below(layers));
            o->make_child<CollisionShape2D>("shape", shape());
            Node* parent = i % 7 == 0 ? static_cast<Node*>(carriers[size_t(i) % carriers.size()]) : tree.root();
            objects.push_back(static_cast<CollisionObject2D*>(parent->add_child(std::move(o))));
            out.emplace_back();
        }
    }

    Shape2D shape() {
        return rng.randi_below(2) ? Shape2D::circle(rng.randf_range(3, 60))
                                  : Shape2D::rectangle({rng.randf_range(3, 60), rng.randf_range(3, 60)});
    }

    // A few changes; most objects stand still.
    void change() {
        for (int k = int(rng.randi_below(6)); k > 0; --k) {
            const size_t i = rng.randi_below(int64_t(objects.size()));
            CollisionObject2D* o = objects[i];
            if (out[i]) {  // out of the tree: it comes back
                tree.root()->add_child(std::move(out[i]));
                continue;
            }
            switch (rng.randi_below(10)) {
            case 0: case 1: o->set_position(o->get_position() + Vec2{rng.randf_range(-40, 40), rng.randf_range(-40, 40)}); break;
            case 2:
                if (o->object_type() == CollisionObject2D::Type::Kinematic)
                    static_cast<KinematicBody2D*>(o)->move_and_collide({rng.randf_range(-40, 40), rng.randf_range(-40, 40)});
                break;
            case 3: carriers[rng.randi_below(int64_t(carriers.size()))]->set_position({carriers[rng.randi_below(int64_t(carriers.size()))]->get_position().x + rng.randf_range(-30, 30), carriers[rng.randi_below(int64_t(carriers.size()))]->get_position().y}); break;
            case 4: o->set_collision_layer(rng.randi_below(layers)); break;
            case 5: o->set_collision_mask(rng.randi_below(layers)); break;
            case 6:
                if (o->is_area()) static_cast<Area2D*>(o)->set_monitorable(!static_cast<Area2D*>(o)->is_monitorable());
                break;
            case 7: o->shape_node(0)->set_disabled(!o->shape_node(0)->is_disabled()); break;
            case 8: o->shape_node(0)->set_shape(shape()); break;
            default:
                if (o->get_parent() == tree.root()) out[i] = tree.root()->remove_child(o);
                break;
            }
        }
    }

    static bool overlap(const CollisionObject2D* a, const CollisionObject2D* b) {
        const CollisionShape2D* sa = a->shape_node(0);
        const CollisionShape2D* sb = b->shape_node(0);
        if (sa->is_disabled() || sb->is_disabled()) return false;
        const Vec2 pa = a->get_global_position(), pb = b->get_global_position();
        const Shape2D &ha = sa->shape(), &hb = sb->shape();
        const bool ca = ha.kind == Shape2D::Kind::Circle, cb = hb.kind == Shape2D::Kind::Circle;
        if (ca && cb) return pa.distance_to(pb) < ha.radius + hb.radius;
        if (!ca && !cb)
            return std::fabs(pa.x - pb.x) < ha.extents.x + hb.extents.x &&
                   std::fabs(pa.y - pb.y) < ha.extents.y + hb.extents.y;
        const Vec2 c = ca ? pa : pb, p = ca ? pb : pa;
        const Vec2 e = ca ? hb.extents : ha.extents;
        const double r = ca ? ha.radius : hb.radius;
        const Vec2 near{std::clamp(c.x, p.x - e.x, p.x + e.x), std::clamp(c.y, p.y - e.y, p.y + e.y)};
        return near.distance_to(c) < r;
    }

    // What the area meets by a scan of every object in the tree.
    std::vector<std::string> scanned(const Area2D* a) const {
        std::vector<std::string> names;
        if (!a->is_monitoring()) return names;
        for (size_t i = 0; i < objects.size(); ++i) {
            const CollisionObject2D* o = objects[i];
            if (o == a || out[i]) continue;
            if (o->is_area() && !static_cast<const Area2D*>(o)->is_monitorable()) continue;
            if (!(a->collision_mask() & o->collision_layer()) && !(o->collision_mask() & a->collision_layer())) continue;
            if (overlap(a, o)) names.push_back(o->name());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The first `count` objects, areas all, report what a scan finds (those
    // out of the tree aside); adds what they meet to `met`.
    bool firstAreasMatch(size_t count, int frame, size_t& met) const {
        for (size_t i = 0; i < count; ++i) {
            if (out[i]) continue;
            const auto* a = static_cast<const Area2D*>(objects[i]);
            const std::vector<std::string> want = scanned(a), got = reported(a);
            if (got != want) {
                ADD_FAILURE() << "frame " << frame << ", " << a->name() << ": reported "
                              << ::testing::PrintToString(got) << ", a scan finds " << ::testing::PrintToString(want);
                return false;
            }
            met += want.size();
        }
        return true;
    }

    static std::vector<std::string> reported(const Area2D* a) {
        std::vector<std::string> names;
        for (Node* n : a->get_overlapping_bodies()) names.push_back(n->name());
        for (Area2D* n : a->get_overlapping_areas()) names.push_back(n->name());
        std::sort(names.begin(), names.end());
        return names;
    }
};

class AreasAgainstAScan : public ::testing::TestWithParam<Field> {};

TEST_P(AreasAgainstAScan, FindWhatAScanOfEveryObjectFinds) {
    Crowd crowd(GetParam(), 11);
    size_t met = 0;
    for (int frame = 0; frame < 300; ++frame) {
        if (frame % 5) crowd.change();  // and now and then a step where nothing changes
        crowd.tree.step();
        for (size_t i = 0; i < crowd.objects.size(); ++i) {
            if (crowd.out[i] || !crowd.objects[i]->is_area()) continue;
            const auto* a = static_cast<const Area2D*>(crowd.objects[i]);
            const std::vector<std::string> want = crowd.scanned(a), got = Crowd::reported(a);
            ASSERT_EQ(got, want) << "frame " << frame << ", " << a->name();
            met += want.size();
        }
    }
    EXPECT_GT(met, 300u);  // the crowd does meet
}

INSTANTIATE_TEST_SUITE_P(Crowds, AreasAgainstAScan,
                         // Few kinds in big crowds, some tens of kinds, more kinds than are grouped.
                         ::testing::Values(Field{120, 4}, Field{90, 8}, Field{150, 32}),
                         [](const auto& info) {
                             return std::to_string(info.param.objects) + "objects" + std::to_string(info.param.layers) +
                                    "layers";
                         });

}  // namespace

namespace {

// An area on no layer that is not monitorable is met by nothing and kept out
// of the grids; given a layer, or made monitorable, it is met at once.
TEST(AreasMetByNothing, AreMetAsSoonAsTheyCanBe) {
    SceneTree tree;
    PhysicsWorld& world = PhysicsWorld::of(tree);
    auto make = [&](std::unique_ptr<CollisionObject2D> o, Vec2 at, uint32_t layer, uint32_t mask) {
        o->set_position(at);
        o->set_collision_layer(layer);
        o->set_collision_mask(mask);
        o->make_child<CollisionShape2D>("shape", Shape2D::circle(20));
        return static_cast<CollisionObject2D*>(tree.root()->add_child(std::move(o)));
    };
    auto* cone = static_cast<Area2D*>(make(std::make_unique<Area2D>("cone"), {100, 100}, 0, 1));
    cone->set_monitorable(false);
    // A watcher that sees what has its layer in the mask, among more such
    // objects than it looks at one by one.
    auto* watcher = static_cast<Area2D*>(make(std::make_unique<Area2D>("watcher"), {110, 100}, 1, 0));
    for (int i = 0; i < 40; ++i) make(std::make_unique<StaticBody2D>("post"), {600.0 + 50 * i, 600}, 0, 1);
    auto ray = [&] { return world.intersect_ray({0, 100}, {300, 100}, 0xFFFFFFFFu, {watcher}, true, true); };
    tree.step();
    EXPECT_FALSE(ray());
    EXPECT_TRUE(watcher->get_overlapping_areas().empty());
    cone->set_collision_layer(2);
    EXPECT_EQ(ray().collider, cone);
    cone->set_collision_layer(0);
    EXPECT_FALSE(ray());
    cone->set_monitorable(true);
    tree.step();
    EXPECT_EQ(watcher->get_overlapping_areas(), std::vector<Area2D*>{cone});
    cone->set_monitorable(false);
    tree.step();
    EXPECT_TRUE(watcher->get_overlapping_areas().empty());
}

// Many such areas (cones that nothing meets) watching many moving bodies:
// each must find what a scan finds, small or spanning many cells, carried
// or moved, and with bodies that leave for far away and come back.
TEST(AreasMetByNothing, ManyFindWhatAScanFindsAsBodiesMove) {
    Crowd crowd({0, 2}, 5);
    auto add = [&](std::unique_ptr<CollisionObject2D> o, Node* parent, uint32_t layer, uint32_t mask, Shape2D shape) {
        o->set_position({crowd.rng.randf_range(0, 900), crowd.rng.randf_range(0, 900)});
        o->set_collision_layer(layer);
        o->set_collision_mask(mask);
        o->make_child<CollisionShape2D>("shape", shape);
        crowd.objects.push_back(static_cast<CollisionObject2D*>(parent->add_child(std::move(o))));
        crowd.out.emplace_back();
    };
    for (int i = 0; i < 60; ++i) {
        auto a = std::make_unique<Area2D>("cone" + std::to_string(i));
        a->set_monitorable(false);
        Node* parent = i % 5 == 0 ? static_cast<Node*>(crowd.carriers[size_t(i) % 3]) : crowd.tree.root();
        add(std::move(a), parent, 0, 1,
            i % 10 == 0 ? Shape2D::circle(crowd.rng.randf_range(200, 400)) : crowd.shape());
    }
    std::vector<KinematicBody2D*> bodies;
    for (int i = 0; i < 40; ++i) {
        add(std::make_unique<KinematicBody2D>("body" + std::to_string(i)), crowd.tree.root(), 1, 0, crowd.shape());
        bodies.push_back(static_cast<KinematicBody2D*>(crowd.objects.back()));
    }
    size_t met = 0;
    for (int frame = 0; frame < 200; ++frame) {
        for (int k = 0; k < 8; ++k) {
            KinematicBody2D* b = bodies[crowd.rng.randi_below(int64_t(bodies.size()))];
            switch (crowd.rng.randi_below(8)) {
            case 0: b->set_position({b->get_position().x + 3e7, b->get_position().y}); break;
            case 1: b->set_position({crowd.rng.randf_range(0, 900), crowd.rng.randf_range(0, 900)}); break;
            default: b->move_and_collide({crowd.rng.randf_range(-40, 40), crowd.rng.randf_range(-40, 40)}); break;
            }
        }
        if (frame % 3 == 0) {
            Node2D* carrier = crowd.carriers[crowd.rng.randi_below(3)];
            carrier->set_position(carrier->get_position() + Vec2{crowd.rng.randf_range(-30, 30), crowd.rng.randf_range(-30, 30)});
        }
        crowd.tree.step();
        ASSERT_TRUE(crowd.firstAreasMatch(60, frame, met));
    }
    EXPECT_GT(met, 1000u);  // the crowd does meet
}

}  // namespace

namespace {

// The cones themselves on the move, while the bodies they watch step about:
// a few at a time (each step or only now and then), many at once, far away
// and back, reshaped, switched off, taken out and put back. Each must find
// what a scan finds in every step, those that stood still included.
TEST(AreasMetByNothing, FindWhatAScanFindsAsTheyMove) {
    Crowd crowd({0, 2}, 9);
    auto add = [&](std::unique_ptr<CollisionObject2D> o, uint32_t layer, uint32_t mask) {
        o->set_position({crowd.rng.randf_range(0, 900), crowd.rng.randf_range(0, 900)});
        o->set_collision_layer(layer);
        o->set_collision_mask(mask);
        o->make_child<CollisionShape2D>("shape", crowd.shape());
        crowd.objects.push_back(static_cast<CollisionObject2D*>(crowd.tree.root()->add_child(std::move(o))));
        crowd.out.emplace_back();
    };
    constexpr size_t kCones = 60;
    for (size_t i = 0; i < kCones; ++i) {
        auto a = std::make_unique<Area2D>("cone" + std::to_string(i));
        a->set_monitorable(false);
        add(std::move(a), 0, 1);
    }
    std::vector<KinematicBody2D*> bodies;
    for (int i = 0; i < 40; ++i) {
        add(std::make_unique<KinematicBody2D>("body" + std::to_string(i)), 1, 0);
        bodies.push_back(static_cast<KinematicBody2D*>(crowd.objects.back()));
    }
    size_t met = 0;
    for (int frame = 0; frame < 240; ++frame) {
        for (KinematicBody2D* b : bodies)
            if (crowd.rng.randi_below(3) == 0)
                b->move_and_collide({crowd.rng.randf_range(-30, 30), crowd.rng.randf_range(-30, 30)});
        // Mostly a few cones, every tenth step a crowd of them, now and then none.
        const int moves = frame % 10 == 9 ? 30 : frame % 4 == 3 ? 0 : int(crowd.rng.randi_below(4));
        for (int k = 0; k < moves; ++k) {
            const size_t i = crowd.rng.randi_below(int64_t(kCones));
            auto* a = static_cast<Area2D*>(crowd.objects[i]);
            if (crowd.out[i]) {
                crowd.tree.root()->add_child(std::move(crowd.out[i]));
                continue;
            }
            switch (crowd.rng.randi_below(8)) {
            case 0: a->set_position({crowd.rng.randf_range(0, 900), crowd.rng.randf_range(0, 900)}); break;
            case 1: a->set_position({a->get_position().x + 3e7, a->get_position().y}); break;
            case 2: a->shape_node(0)->set_shape(crowd.shape()); break;
            case 3: a->shape_node(0)->set_disabled(!a->shape_node(0)->is_disabled()); break;
            case 4: crowd.out[i] = crowd.tree.root()->remove_child(a); break;
            default: a->set_position(a->get_position() + Vec2{crowd.rng.randf_range(-60, 60), crowd.rng.randf_range(-60, 60)});
            }
        }
        // A far one comes back near the bodies.
        for (size_t i = 0; i < kCones; ++i) {
            auto* a = static_cast<Area2D*>(crowd.objects[i]);
            if (!crowd.out[i] && a->get_position().x > 1e6 && crowd.rng.randi_below(5) == 0)
                a->set_position({a->get_position().x - 3e7, a->get_position().y});
        }
        crowd.tree.step();
        ASSERT_TRUE(crowd.firstAreasMatch(kCones, frame, met));
    }
    EXPECT_GT(met, 1000u);  // the crowd does meet
}

}  // namespace
