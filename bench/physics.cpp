// Collision benchmarks: rays in a room, and a physics step of a busy tree.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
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
#include "engine/tile_map.hpp"

using namespace eng;

namespace {

// A room of 14 x 40 wall cells (interior 12 x 38 cells of 32 px).
TileMap* make_room(SceneTree& tree) {
    // The interior spans x 0 to 384 and y 0 to 1216 px, since the walls sit on columns -1 and 12
    // and rows -1 and 38. The first loop covers the corners, so the second only needs rows 0 to
    // 37. The ring must stay closed: the ray benchmarks start inside it and count on a wall in
    // each direction.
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

// The one value serves as both layer and mask, so two objects made here match only when their
// values share a bit. The shape goes in as a child node of its own, which makes each object two
// nodes in the tree.
template <typename T>
T* add_object(Node* parent, Vec2 pos, Shape2D s, uint32_t layer) {
    auto* o = parent->make_child<T>("obj");
    o->set_position(pos);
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
        // Braced lists are evaluated left to right, so x is drawn before y and the fixed seed lays
        // out the same room on each run.
        Vec2 p{rng.randf_range(20, 364), rng.randf_range(20, 1196)};
        if (i % 2) add_object<StaticBody2D>(tree.root(), p, Shape2D::circle(rng.randf_range(4, 14)), 1);
        else add_object<StaticBody2D>(tree.root(), p, Shape2D::rectangle({rng.randf_range(4, 14), rng.randf_range(4, 14)}), 1);
    }
    PhysicsWorld& w = PhysicsWorld::of(tree);
    // Called before the timed loop, so the work of taking in the 50 new bodies is not charged to
    // the first ray.
    w.sync();
    // The rays are drawn beforehand to keep the random numbers out of the timing. The count must
    // stay a power of two, because the loop wraps its index with & 4095.
    std::vector<Ray> rays(4096);
    for (auto& r : rays) {
        r.from = {rng.randf_range(1, 383), rng.randf_range(1, 1215)};
        // The room's diagonal is about 1275 px, so a ray of 1500 px runs past the walls from
        // whatever point it starts.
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
        // Summing the hits gives the share of rays that struck something, which shows whether a
        // mask tested what it was meant to.
        hits += h.hit;
        benchmark::DoNotOptimize(h);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
}
// Mask 1 and all: walls and shapes. Mask 2: nothing lies on that layer, so
// this is the cost of walking a ray its whole length through both grids.
BENCHMARK(BM_RayQueries)->Arg(1)->Arg(2)->Arg(0xFFFFFFFF);

// The same room and ray lengths as BM_RayQueries but with no bodies added, so the gap between the
// two is the price of the shapes.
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
    // movers and vel run in parallel: vel[i], in px per second, belongs to movers[i]. The tree
    // holds the bodies, so these pointers are good only while it lives.
    std::vector<KinematicBody2D*> movers;
    std::vector<Vec2> vel;
    int nodes = 0;

    BusyTree() {
        Node* level = tree.root()->make_child<Node2D>("level");
        auto* walls = level->make_child<TileMap>("Walls", Vec2{32, 32});
        walls->set_tile_set(std::make_shared<TileSet>());
        for (int room = 0; room < 10; ++room) {
            // Each room takes 40 rows. Room 1 has its top wall on row 39 and its side walls on
            // rows 40 to 77, and the ten rooms together span the 400 rows over which the objects
            // are scattered.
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
            // The areas fall into three groups of 100 on bits 1, 2 and 4, so areas of different
            // groups share no bit, while the movers' value of 7 matches all three. The empty
            // handlers give each enter and exit signal a listener to call.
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
        // Counts what has been built so far, so that the plain nodes fill the tree up to 5,000
        // however many objects come before them.
        tree.walk([&](Node*) { ++nodes; });
        Node* parent = decos;
        while (nodes < 5000) {
            Node* n = parent->make_child<Node2D>("deco");
            // When the count stands at a multiple of 50 the new node becomes the parent of those
            // that follow, so the chain grows one level deeper for every 50 nodes.
            if (nodes % 50 == 0) parent = n;  // some depth
            ++nodes;
        }
        // One step here keeps the first pass over the new tree out of the timed loops.
        tree.step();
    }
    // Positions are set directly, so walls do not stop the bodies, and turning vel[i].x keeps them
    // between the sides instead. At 150 px/s straight right, a body at x = 363 moves 2.5 px to
    // 365.5, turns, and is back at 363 on the next call.
    void move() {
        for (size_t i = 0; i < movers.size(); ++i) {
            movers[i]->set_position(movers[i]->get_position() + vel[i] / 60.0);
            if (movers[i]->get_position().x < 20 || movers[i]->get_position().x > 364) vel[i].x = -vel[i].x;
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

// Uses the same tree and moves as BM_PhysicsWorldStep, so the two can be compared directly: the
// whole tree's step against the physics world's alone.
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
        // The velocity left after sliding is fed into the next call, so the body loses speed as
        // walls take it away. Once it is slower than 1 px/s it gets a fresh velocity instead of
        // staying at rest.
        v = b->move_and_slide(v, {}, 4, 1.0 / 60.0);
        if (v.length_squared() < 1.0) v = Vec2{-900, 700}.rotated(double(state.iterations() % 7));
    }
}
BENCHMARK(BM_MoveAndSlide);

// Rays beside the plain way of doing them, in one run with the same flags:
// a 14 x 40 room of 32 px cells with 12 inner wall cells, 50 circles of
// radius 10 (or none), rays from random points in 1,024 fixed directions.
// The naive loop walks the cells one at a time and tests every circle.
struct NaiveScene {
    // Sizes are in cells, with C the cell side in px. Unlike make_room, the walls are counted in:
    // they fill columns 0 and 13 and rows 0 and 39, leaving an interior of x 32 to 416 and y 32 to
    // 1248.
    static constexpr int W = 14, H = 40;
    static constexpr float C = 32.f, R = 10.f;
    // One byte per cell, row by row at y * W + x, 1 for wall. Writing {W * H, 0} directly would
    // make a list of elements rather than a sized vector.
    std::vector<uint8_t> g = std::vector<uint8_t>(W * H, 0);
    std::vector<Vec2> circles;
    std::vector<Vec2> dirs;

    explicit NaiveScene(int count) {
        for (int x = 0; x < W; ++x) g[size_t(x)] = g[size_t((H - 1) * W + x)] = 1;
        for (int y = 0; y < H; ++y) g[size_t(y * W)] = g[size_t(y * W + W - 1)] = 1;
        // Runs from cell (3, 5) to cell (7, 38), the last row inside the border. A thirteenth cell
        // would land on row 41, past the end of the grid.
        for (int i = 0; i < 12; ++i) g[size_t((5 + i * 3) * W + 3 + (i % 7))] = 1;
        uint32_t s = 1;
        for (int i = 0; i < count; ++i) {
            float x = C + lcg(s) * (W - 2) * C;
            float y = C + lcg(s) * (H - 2) * C;
            circles.push_back({x, y});
        }
        for (int i = 0; i < 1024; ++i) {
            // The small offset keeps directions off the axes. Without it, i = 0 would give a y of
            // exactly 0, and BM_NaiveRays divides by both components.
            float a = float(i) * 6.2831853f / 1024 + 0.001f;
            dirs.push_back({std::cos(a), std::sin(a)});
        }
    }
    // The state wraps at 32 bits. Its top 24 bits fit a float exactly, so the result is at least 0
    // and below 1: s = 1 becomes 1015568748 and gives about 0.2365.
    static float lcg(uint32_t& s) {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / 16777216.f;
    }
    // A ray start as the naive program draws it.
    static void origin(uint32_t& s, float& x, float& y) {
        // Starts lie from 48 to 400 in x and 48 to 1232 in y, half a cell clear of the border
        // walls.
        x = C * 1.5f + lcg(s) * (W - 3) * C;
        y = C * 1.5f + lcg(s) * (H - 3) * C;
    }
};

void BM_NaiveRays(benchmark::State& state, int circles) {
    NaiveScene sc(circles);
    constexpr int W = NaiveScene::W, H = NaiveScene::H;
    constexpr float C = NaiveScene::C, R = NaiveScene::R;
    struct V { float x, y; };
    std::vector<V> cs, dirs;
    for (Vec2 c : sc.circles) cs.push_back({float(c.x), float(c.y)});
    for (Vec2 d : sc.dirs) dirs.push_back({float(d.x), float(d.y)});
    const std::vector<uint8_t>& g = sc.g;
    // BM_EngineRays uses the same seed and order of directions, so the nth ray is the same in
    // both.
    uint32_t s = 7;
    double acc = 0;
    long it = 0;
    for (auto _ : state) {
        V o;
        NaiveScene::origin(s, o.x, o.y);
        V d = dirs[size_t(it++ & 1023)];
        int cx = int(o.x / C), cy = int(o.y / C);
        int sx = d.x > 0 ? 1 : -1, sy = d.y > 0 ? 1 : -1;
        // Directions have unit length, so these are distances in px: tdx between two vertical grid
        // lines, tmx to the first one. From x = 100 with d.x = 0.5, the next line is at 128, so
        // tmx = 56 and tdx = 64.
        float tdx = std::fabs(C / d.x), tdy = std::fabs(C / d.y);
        float tmx = ((sx > 0 ? float(cx + 1) * C : float(cx) * C) - o.x) / d.x;
        float tmy = ((sy > 0 ? float(cy + 1) * C : float(cy) * C) - o.y) / d.y;
        float t = 0;
        while (true) {
            if (tmx < tmy) {
                t = tmx;
                tmx += tdx;
                cx += sx;
            } else {
                t = tmy;
                tmy += tdy;
                cy += sy;
            }
            // The range tests must come before the grid is read. The closed border ends the walk,
            // and t is then the distance at which the ray entered the wall cell.
            if (cx < 0 || cy < 0 || cx >= W || cy >= H || g[size_t(cy * W + cx)]) break;
        }
        float best = t;
        for (auto& c : cs) {
            float px = c.x - o.x, py = c.y - o.y;
            // b is the distance along the ray to the point nearest the centre, and q the squared
            // distance from there to the centre. A centre 50 px along and 6 px aside gives q = 36
            // and an entry at 50 - sqrt(100 - 36) = 42.
            float b = px * d.x + py * d.y;
            if (b < 0 || b > best) continue;
            float q = px * px + py * py - b * b;
            if (q > R * R) continue;
            float h = b - std::sqrt(R * R - q);
            if (h < best) best = h;
        }
        acc += best;
    }
    benchmark::DoNotOptimize(acc);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_EngineRays(benchmark::State& state, int circles) {
    NaiveScene sc(circles);
    SceneTree tree;
    auto* walls = tree.root()->make_child<TileMap>("Walls", Vec2{32, 32});
    walls->set_tile_set(std::make_shared<TileSet>());
    // Copies the naive grid cell for cell, so both benchmarks meet the same walls and circles.
    for (int y = 0; y < NaiveScene::H; ++y)
        for (int x = 0; x < NaiveScene::W; ++x)
            if (sc.g[size_t(y * NaiveScene::W + x)]) walls->set_cell(x, y, 0);
    for (Vec2 c : sc.circles) add_object<StaticBody2D>(tree.root(), c, Shape2D::circle(NaiveScene::R), 1);
    PhysicsWorld& w = PhysicsWorld::of(tree);
    w.sync();
    uint32_t s = 7;
    long it = 0;
    double acc = 0;
    for (auto _ : state) {
        float ox, oy;
        NaiveScene::origin(s, ox, oy);
        Vec2 from{ox, oy};
        RayHit h = w.intersect_ray(from, from + sc.dirs[size_t(it++ & 1023)] * 1500.0);
        acc += h.fraction;
    }
    benchmark::DoNotOptimize(acc);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// Prints, after the run, each engine ray benchmark as a multiple of the
// naive one of its round.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // SetItemsProcessed is what puts this counter in a run; runs without it are passed
            // over. Other benchmarks' rates are stored too, and Finalize picks out the pairs.
            auto c = r.counters.find("items_per_second");
            if (c != r.counters.end()) rates_[r.benchmark_name()] = c->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, rate] : rates_) {
            if (name.rfind("BM_EngineRays", 0) != 0) continue;
            // Swaps the prefix and keeps the rest, so BM_EngineRays/50/round:2 looks up
            // BM_NaiveRays/50/round:2. If a filter left the naive one out, no ratio is printed.
            // Above 1 means the engine casts more rays per second.
            auto n = rates_.find(std::string("BM_NaiveRays").append(name, std::strlen("BM_EngineRays")));
            if (n != rates_.end() && n->second > 0)
                std::printf("%-36s %.2fx naive\n", name.c_str(), rate / n->second);
        }
    }

private:
    std::map<std::string, double> rates_;
};

}  // namespace

// Rounds of naive then engine, 0 and 50 circles each: ratios of one round
// are measured side by side, so the machine's drift falls out of them.
int main(int argc, char** argv) {
    for (int r = 0; r < 6; ++r)
        for (int circles : {0, 50}) {
            char tail[48];
            // The circle count and round make each name unique, which the reporter needs: its map
            // keeps one rate per name.
            std::snprintf(tail, sizeof tail, "/%d/round:%d", circles, r);
            benchmark::RegisterBenchmark((std::string("BM_NaiveRays") + tail).c_str(), BM_NaiveRays, circles);
            benchmark::RegisterBenchmark((std::string("BM_EngineRays") + tail).c_str(), BM_EngineRays, circles);
        }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
