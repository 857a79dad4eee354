// Collision benchmarks: rays in a room, and a physics step of a busy tree.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/area.hpp"
#include "engine/collision_shape.hpp"
#include "engine/kinematic_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "engine/static_body.hpp"
#include "engine/tile_map.hpp"

using namespace eng;

namespace {

// A room of 14 x 40 wall cells (interior 12 x 38 cells of 32 px).
TileMap* make_room(SceneTree& tree) {
    auto* walls = tree.root()->make_child<TileMap>("Walls", Vec2{32, 32});
    walls->set_tile_set(std::make_shared<TileSet>());
    for (int x = -1; x <= 12; ++x) {
        walls->set_cell(x, -1, 0);
        walls->set_cell(x, 38, 0);
    }
    for (int y = 0; y < 38; ++y) {
        walls->set_cell(-1, y, 0);
        walls->set_cell(12, y, 0);
    }
    return walls;
}

template <typename T>
T* add_object(Node* parent, Vec2 pos, Shape2D s, uint32_t layer) {
    auto* o = parent->make_child<T>("obj");
    o->position = pos;
    o->set_collision_layer(layer);
    o->set_collision_mask(layer);
    o->template make_child<CollisionShape2D>("shape", std::move(s));
    return o;
}

struct Ray {
    Vec2 from, to;
};

void BM_RayQueries(benchmark::State& state) {
    SceneTree tree;
    make_room(tree);
    Rng rng(7);
    for (int i = 0; i < 50; ++i) {
        Vec2 p{rng.randf_range(20, 364), rng.randf_range(20, 1196)};
        if (i % 2) add_object<StaticBody2D>(tree.root(), p, Shape2D::circle(rng.randf_range(4, 14)), 1);
        else add_object<StaticBody2D>(tree.root(), p, Shape2D::rectangle({rng.randf_range(4, 14), rng.randf_range(4, 14)}), 1);
    }
    PhysicsWorld& w = PhysicsWorld::of(tree);
    w.sync();
    std::vector<Ray> rays(4096);
    for (auto& r : rays) {
        r.from = {rng.randf_range(1, 383), rng.randf_range(1, 1215)};
        r.to = r.from + Vec2::from_angle(rng.randf_range(0, TAU)) * 1500.0;
    }
    RayQuery q;
    q.mask = uint32_t(state.range(0));
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ & 4095];
        q.from = r.from;
        q.to = r.to;
        RayHit h = w.intersect_ray(q);
        hits += h.hit;
        benchmark::DoNotOptimize(h);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
}
// Mask 1 and all: walls and shapes. Mask 2: nothing lies on that layer, so
// this is the cost of walking a ray its whole length through both grids.
BENCHMARK(BM_RayQueries)->Arg(1)->Arg(2)->Arg(0xFFFFFFFF);

void BM_RayQueriesWallsOnly(benchmark::State& state) {
    SceneTree tree;
    make_room(tree);
    PhysicsWorld& w = PhysicsWorld::of(tree);
    Rng rng(9);
    std::vector<Ray> rays(4096);
    for (auto& r : rays) {
        r.from = {rng.randf_range(1, 383), rng.randf_range(1, 1215)};
        r.to = r.from + Vec2::from_angle(rng.randf_range(0, TAU)) * 1500.0;
    }
    size_t i = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ & 4095];
        benchmark::DoNotOptimize(w.intersect_ray(r.from, r.to));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RayQueriesWallsOnly);

// A level-sized tree: 5,000 nodes, 300 areas (each with its shape node),
// 40 moving bodies and the rest plain nodes, in a long column of rooms.
struct BusyTree {
    SceneTree tree;
    std::vector<KinematicBody2D*> movers;
    std::vector<Vec2> vel;
    int nodes = 0;

    BusyTree() {
        Node* level = tree.root()->make_child<Node2D>("level");
        auto* walls = level->make_child<TileMap>("Walls", Vec2{32, 32});
        walls->set_tile_set(std::make_shared<TileSet>());
        for (int room = 0; room < 10; ++room) {
            int y0 = room * 40;
            for (int x = -1; x <= 12; ++x) walls->set_cell(x, y0 - 1, 0);
            for (int y = y0; y < y0 + 38; ++y) {
                walls->set_cell(-1, y, 0);
                walls->set_cell(12, y, 0);
            }
        }
        Rng rng(11);
        Node* container = level->make_child<Node2D>("container");
        for (int i = 0; i < 300; ++i) {
            Vec2 p{rng.randf_range(10, 374), rng.randf_range(0, 400 * 32)};
            auto* a = add_object<Area2D>(container, p, Shape2D::circle(rng.randf_range(10, 40)), 1u << (i % 3));
            a->body_entered.connect([](Node*) {});
            a->body_exited.connect([](Node*) {});
        }
        for (int i = 0; i < 40; ++i) {
            Vec2 p{rng.randf_range(20, 364), rng.randf_range(0, 400 * 32)};
            movers.push_back(add_object<KinematicBody2D>(container, p, Shape2D::circle(8), 7));
            vel.push_back(Vec2::from_angle(rng.randf_range(0, TAU)) * 150.0);
        }
        Node* decos = level->make_child<Node2D>("decos");
        tree.walk([&](Node*) { ++nodes; });
        Node* parent = decos;
        while (nodes < 5000) {
            Node* n = parent->make_child<Node2D>("deco");
            if (nodes % 50 == 0) parent = n;  // some depth
            ++nodes;
        }
        tree.step();
    }
    void move() {
        for (size_t i = 0; i < movers.size(); ++i) {
            movers[i]->position += vel[i] / 60.0;
            if (movers[i]->position.x < 20 || movers[i]->position.x > 364) vel[i].x = -vel[i].x;
        }
    }
};

void BM_PhysicsWorldStep(benchmark::State& state) {
    BusyTree t;
    PhysicsWorld& w = PhysicsWorld::of(t.tree);
    for (auto _ : state) {
        t.move();
        w.step(1.0 / 60.0);
    }
    state.counters["nodes"] = t.nodes;
    state.counters["objects"] = w.object_count();
}
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMicrosecond);

void BM_TreeStepWithPhysics(benchmark::State& state) {
    BusyTree t;
    for (auto _ : state) {
        t.move();
        t.tree.step();
    }
    state.counters["nodes"] = t.nodes;
}
BENCHMARK(BM_TreeStepWithPhysics)->Unit(benchmark::kMicrosecond);

void BM_MoveAndSlide(benchmark::State& state) {
    SceneTree tree;
    make_room(tree);
    auto* b = add_object<KinematicBody2D>(tree.root(), {100, 100}, Shape2D::rectangle({12, 12}), 1);
    Vec2 v{900, 700};
    for (auto _ : state) {
        v = b->move_and_slide(v, {}, 4, 1.0 / 60.0);
        if (v.length_squared() < 1.0) v = Vec2{-900, 700}.rotated(double(state.iterations() % 7));
    }
}
BENCHMARK(BM_MoveAndSlide);

}  // namespace

BENCHMARK_MAIN();
