// Drawing cost with the software renderer, offscreen at 416x825.
//
// Frame: 2,000 sprites (a quarter of them rotated, a seventh brightened
// above 1), 20 light cones over a darkness pass, and the level's three tile
// maps (walls, floor, shadows) filling the view, all with stand-in
// textures. Spread over a 1280 x 1920 level seen by the camera (Args x/0),
// or everything on screen at once (x/1, about ten layers of overdraw).
// Collect: the same frame gathered and sorted without pixels (what a
// null-mode test pays). TileEdit: a frame after one wall cell changed.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/camera.hpp"
#include "engine/darkness.hpp"
#include "engine/light.hpp"
#include "engine/renderer.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/render/soft/soft_raster.hpp"
#include "engine/tile_map.hpp"

#include <cmath>

using namespace eng;

namespace {

struct Level {
    SceneTree tree;
    TileMap* walls = nullptr;
    Node2D* root = nullptr;

    // parts: 1 sprites, 2 light cones, 4 tile maps
    explicit Level(int parts = 7, bool on_screen = false) {
        root = tree.root()->make_child<Node2D>("level");
        Rng rng(1234);
        auto walls_set = std::make_shared<TileSet>();
        walls_set->texture = "Assets/Tiles/walls.png";
        auto floor_set = std::make_shared<TileSet>();
        floor_set->texture = "Assets/Tiles/floor.png";
        floor_set->tile_size = {64, 64};
        floor_set->columns = 18;
        floor_set->set_default_solid(false);
        auto shadow_set = std::make_shared<TileSet>();
        shadow_set->texture = "Assets/Tiles/death_tiles.png";
        shadow_set->set_default_solid(false);

        auto* floor = root->make_child<TileMap>("Floor", Vec2{64, 64});
        floor->set_tile_set(floor_set);
        floor->z_index = -10;
        walls = root->make_child<TileMap>("Walls", Vec2{32, 32});
        walls->set_tile_set(walls_set);
        auto* shadow = root->make_child<TileMap>("Death", Vec2{32, 32});
        shadow->set_tile_set(shadow_set);
        shadow->z_index = -5;
        // A 40 x 60 cell level: rooms of floor ringed by walls, shadows inside the walls.
        for (int y = 0; y < 60 && (parts & 4); ++y)
            for (int x = 0; x < 40; ++x) {
                bool edge = x % 14 == 0 || y % 20 == 0;
                if (edge) walls->set_cell(x, y, int(rng.randi_below(13)), x % 14 == 0, false, y % 20 == 0);
                else if (x % 14 == 1) shadow->set_cell(x, y, 4, true);
            }
        for (int y = 0; y < 30 && (parts & 4); ++y)
            for (int x = 0; x < 20; ++x) floor->set_cell(x, y, int(rng.randi_below(42)));

        const char* kinds[] = {"Assets/Monsters/bench_monster.png", "Assets/Items/bench_item.png",
                               "Assets/Effects/blood_bench.png", "Assets/Player/player_bench.png"};
        for (int i = 0; i < 2000 && (parts & 1); ++i) {
            auto* s = root->make_child<Sprite>("s", kinds[i % 4]);
            s->set_position(on_screen ? Vec2{rng.randf_range(432, 848), rng.randf_range(547, 1372)}
                                    : Vec2{rng.randf_range(0, 1280), rng.randf_range(0, 1920)});
            if (i % 4 == 0) s->set_rotation(rng.randf_range(0, TAU));
            s->z_index = int(rng.randi_below(5));
            s->modulate = i % 7 == 0 ? Color{1.4f, 1.2f, 1.2f, 1} : Color{1, 1, 1, 1};
        }
        root->make_child<CanvasModulate>("Fog", Color{0.08f, 0.08f, 0.12f, 1});
        for (int i = 0; i < 20 && (parts & 2); ++i) {
            auto* cone = root->make_child<Light2D>("cone");
            cone->set_position(on_screen ? Vec2{rng.randf_range(432, 848), rng.randf_range(547, 1372)}
                                       : Vec2{rng.randf_range(100, 1180), rng.randf_range(100, 1820)});
            cone->set_rotation(rng.randf_range(0, TAU));
            cone->color = {1.0f, 0.9f, 0.7f, 1};
            cone->falloff = 1.0;
            std::vector<Vec2> fan{{0, 0}};
            for (int k = 0; k <= 24; ++k) fan.push_back(Vec2::from_angle(-0.5 + k / 24.0) * 260.0);
            cone->polygon = fan;
        }
        auto* cam = root->make_child<Camera2D>("camera");
        cam->set_position({640, 960});
        cam->make_current();
    }
};

void BM_RenderFrame(benchmark::State& state) {
    Level lv(int(state.range(0)), state.range(1) != 0);
    auto r = Renderer::create_headless(416, 825);
    r->render(lv.tree);  // textures and tile chunks made once
    for (auto _ : state) {
        r->render(lv.tree);
        benchmark::ClobberMemory();
    }
    state.counters["items"] = r->stats().items;
    state.counters["geometry"] = r->stats().geometry_calls;
    state.counters["copies"] = r->stats().copy_calls;
}
// Args: parts (1 sprites, 2 cones, 4 tile maps), all sprites and cones on screen.
BENCHMARK(BM_RenderFrame)
    ->Unit(benchmark::kMillisecond)
    ->Args({7, 1})
    ->Args({7, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({4, 0});

// The same frame through SDL's own software renderer, for comparison.
void BM_RenderFrameSdlSoftware(benchmark::State& state) {
    Level lv(int(state.range(0)), state.range(1) != 0);
    auto r = Renderer::create_headless(416, 825, true);
    r->render(lv.tree);
    for (auto _ : state) r->render(lv.tree);
}
BENCHMARK(BM_RenderFrameSdlSoftware)->Unit(benchmark::kMillisecond)->Args({7, 1})->Args({7, 0});

void BM_CollectFrame(benchmark::State& state) {
    Level lv;
    auto r = Renderer::create_null();
    CollectedFrame f;
    for (auto _ : state) {
        r->collect(lv.tree, f);
        benchmark::DoNotOptimize(f.items.data());
    }
    state.counters["commands"] = double(f.commands.size());
}
BENCHMARK(BM_CollectFrame)->Unit(benchmark::kMillisecond);

void BM_RenderFrameAfterTileEdit(benchmark::State& state) {
    Level lv;
    auto r = Renderer::create_headless(416, 825);
    r->render(lv.tree);
    int flip = 0;
    for (auto _ : state) {
        lv.walls->set_cell(28, 40, (flip++ & 1) ? 12 : -1);  // a door threshold opens and closes
        r->render(lv.tree);
    }
    state.counters["rebuilds"] = r->stats().cache_rebuilds;
}
BENCHMARK(BM_RenderFrameAfterTileEdit)->Unit(benchmark::kMillisecond);

// The tile maps alone, a wall cell in view changing every frame: the frame
// less BM_RenderFrame/4/1 is what rebuilding one wall chunk costs.
void BM_TileChunkRebuild(benchmark::State& state) {
    Level lv(4, true);
    auto r = Renderer::create_headless(416, 825);
    for (int i = 0; i < 10; ++i) r->render(lv.tree);
    int flip = 0;
    for (auto _ : state) {
        lv.walls->set_cell(14, 30, (flip++ & 1) ? 12 : 3);
        r->render(lv.tree);
    }
    state.counters["chunk_builds"] = r->stats().chunk_builds;
}
BENCHMARK(BM_TileChunkRebuild)->Unit(benchmark::kMillisecond);

// The rasteriser alone: 2,000 sprites of 32 x 32 texels over an opaque
// 416 x 825 frame. Args: 0 plain, 1 rotated, 2 modulated, 3 rotated and
// modulated, 4 brightened (an additive pass), 5 turned half a turn (a
// sprite facing the other way: rows run back along the texture's rows).
void BM_SpriteQuads(benchmark::State& state) {
    const int kind = int(state.range(0));
    PixelBuffer frame;
    frame.resize(416, 825);
    PixelView dst = frame.view();
    dst.opaque = true;
    SoftRaster::clear(dst, {0.1f, 0.1f, 0.1f, 1});
    PixelBuffer tex;
    tex.resize(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double r = std::hypot(x - 15.5, y - 15.5);
            uint32_t a = r < 12 ? 255u : r < 16 ? uint32_t(255 * (16 - r) / 4) : 0u;
            tex.px[size_t(y * 32 + x)] = (a << 24) | (uint32_t(x * 8) << 16) | (uint32_t(y * 8) << 8) | 0x40u;
        }
    Rng rng(5);
    std::vector<Transform2D> at(2000);
    for (auto& m : at)
        m = Transform2D::make({rng.randf_range(0, 416), rng.randf_range(0, 825)},
                              (kind == 1 || kind == 3) ? rng.randf_range(0, TAU) : kind == 5 ? PI : 0.0);
    Color mod = kind >= 2 && kind <= 3 ? Color{0.5f, 0.4f, 0.8f, 0.9f} : Color{1, 1, 1, 1};
    BlendMode blend = kind == 4 ? BlendMode::Add : BlendMode::Blend;
    if (kind == 4) mod = {0.4f, 0.2f, 0.2f, 1};
    for (auto _ : state) {
        for (const auto& m : at) SoftRaster::quad(dst, tex.texels(), {}, {-16, -16, 32, 32}, m, mod, blend, false, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpriteQuads)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_NullRender(benchmark::State& state) {
    Level lv;
    auto r = Renderer::create_null();
    for (auto _ : state) r->render(lv.tree);
}
BENCHMARK(BM_NullRender)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
