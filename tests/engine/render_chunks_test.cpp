// Tile maps drawn from cached chunks: what makes a chunk be drawn again,
// which chunks are built, how many are kept, and that the chunks show the
// same pixels as the cells drawn one by one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/camera.hpp"
#include "engine/renderer.hpp"
#include "engine/scene_tree.hpp"
#include "engine/texture_cache.hpp"
#include "engine/tile_map.hpp"

using namespace eng;

namespace {

constexpr int S = Renderer::kChunkSize;

// A 4-tile atlas of flat colours: red, green, blue, white.
const char* kAtlas = "test://chunk_atlas";
void put_atlas() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    const uint32_t cols[4] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = cols[x / 32];
    textures().put_surface(kAtlas, s);
}

// The same cells drawn as plain commands every frame (no cache).
class DirectCells : public Node2D {
public:
    explicit DirectCells(const TileMap* m) : Node2D("direct"), map(m) {}
    void draw(DrawList& l) override { map->draw_cells(l, map->get_used_rect()); }
    const TileMap* map;
};

class Chunks : public ::testing::Test {
protected:
    SceneTree tree;
    TileMap* map = nullptr;
    Camera2D* cam = nullptr;
    std::unique_ptr<Renderer> r = Renderer::create_headless(416, 825);

    void SetUp() override {
        put_atlas();
        set_clear_color({0, 0, 0, 1});
        auto set = std::make_shared<TileSet>();
        set->texture = kAtlas;
        set->columns = 4;
        map = tree.root()->make_child<TileMap>("Walls", Vec2{32, 32});
        map->set_tile_set(set);
        cam = tree.root()->make_child<Camera2D>("cam");
        cam->make_current();
    }
    // Fills cells [x0, x1) x [y0, y1) with a pattern of the four tiles.
    void fill(int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) map->set_cell(x, y, (x + 2 * y) % 4);
    }
    // The view pixel showing a world point (camera at integer pixels).
    uint32_t at_world(Vec2 w) {
        Vec2 v = r->last_frame().world_view.xform(w);
        return r->read_pixels().at(int(v.x), int(v.y));
    }
};

}  // namespace

TEST_F(Chunks, MaterialChangesDrawWithoutRebuildingChunks) {
    fill(0, 0, 48, 48);  // 3 x 3 chunks
    map->material = std::make_shared<Material>();
    cam->set_position({S * 1.5, S * 1.5});
    r->render(tree);
    ASSERT_GT(r->stats().chunk_builds, 0);
    for (int f = 0; f < 10; ++f) r->render(tree);  // the margin's chunks come a few a frame
    ASSERT_EQ(r->stats().chunk_builds, 0);
    uint32_t before = at_world({S * 1.5 + 5, S * 1.5 + 5});
    for (int f = 0; f < 5; ++f) {
        // What a level writes every step as the camera moves.
        map->material->set("glob_pos", Vec2{f * 0.1, 0.3});
        map->material->set("glob_pos2", Vec2{0.2, f * 0.05});
        map->material->set("zoom", 1.0 + f);
        r->render(tree);
        EXPECT_EQ(r->stats().chunk_builds, 0) << "frame " << f;
        EXPECT_EQ(r->stats().cache_rebuilds, 0);
    }
    EXPECT_EQ(at_world({S * 1.5 + 5, S * 1.5 + 5}), before);
    // The standard parameters act on the shown chunks, still without a rebuild.
    map->material->set("tint", Color{0.5f, 0.5f, 0.5f, 1});
    r->render(tree);
    EXPECT_EQ(r->stats().chunk_builds, 0);
    uint32_t tinted = at_world({S * 1.5 + 5, S * 1.5 + 5});
    EXPECT_NE(tinted, before);
    EXPECT_NEAR(int((tinted >> 16) & 255) + int((tinted >> 8) & 255) + int(tinted & 255), 128, 3);
}

TEST_F(Chunks, ACellChangeRebuildsOnlyTheChunkThatHoldsIt) {
    fill(0, 0, 48, 48);
    cam->set_position({S * 1.5, S * 1.5});  // all nine chunks in view or its margin
    for (int f = 0; f < 10; ++f) r->render(tree);
    ASSERT_EQ(r->stats().chunk_builds, 0);
    // Cell (20, 20) lies in chunk (1, 1), in view.
    map->set_cell(20, 20, 3);
    r->render(tree);
    EXPECT_EQ(r->stats().chunk_builds, 1);
    EXPECT_EQ(r->stats().cache_rebuilds, 1);
    EXPECT_EQ(at_world({20 * 32 + 8, 20 * 32 + 8}), 0xffffffffu);
    r->render(tree);
    EXPECT_EQ(r->stats().chunk_builds, 0);
    // Writing what a cell already holds changes nothing drawn.
    map->set_cell(20, 20, 3);
    r->render(tree);
    EXPECT_EQ(r->stats().chunk_builds, 0);
    // Cells in two chunks in view: two rebuilds.
    map->set_cell(20, 2, 3);
    map->set_cell(20, 40, 3);
    r->render(tree);
    EXPECT_EQ(r->stats().chunk_builds, 2);
    // A new tile set redraws every chunk that is shown.
    map->tile_set()->set_solid(0, false);
    r->render(tree);
    EXPECT_GE(r->stats().chunk_builds, 2);
}

TEST_F(Chunks, OnlyChunksNearTheViewAreBuiltAndTheirNumberIsBounded) {
    // 24 x 24 chunks of one cell each; the view sees a few of them.
    for (int cy = 0; cy < 24; ++cy)
        for (int cx = 0; cx < 24; ++cx) map->set_cell(cx * 16 + 3, cy * 16 + 3, 1);
    cam->set_position({S * 10.5, S * 10.5});
    r->render(tree);
    int first = r->stats().chunk_builds;
    EXPECT_GE(first, 2);
    EXPECT_LE(first, 3 * 4 + Renderer::kPrefetchPerFrame);
    // A long run across the map: never more chunks kept than the budget
    // (beyond those in view), and what comes back into view shows right.
    for (int f = 0; f < 400; ++f) {
        cam->set_position({S * 0.5 + f * 30.0, S * 0.5 + f * 25.0});
        r->render(tree);
        EXPECT_LE(r->stats().chunks_kept, Renderer::kChunkBudget) << "frame " << f;
        EXPECT_LE(r->stats().chunk_builds, 2 * 3 + Renderer::kPrefetchPerFrame) << "frame " << f;
    }
    cam->set_position({S * 10.5, S * 10.5});
    r->render(tree);
    EXPECT_EQ(at_world({S * 10 + 3 * 32 + 4, S * 10 + 3 * 32 + 4}), 0xff00ff00u);
    EXPECT_EQ(at_world({S * 10 + 5 * 32 + 4, S * 10 + 3 * 32 + 4}), 0xff000000u);
}

TEST_F(Chunks, WarmingBuildsOneChunkACallNearestFirst) {
    fill(0, 0, 80, 80);  // 5 x 5 chunks
    Vec2 start{S * 2.5, S * 2.5};
    EXPECT_EQ(Renderer::active(), r.get());
    int warmed = 0;
    while (r->warm_chunk(*map, start, 600.0) && warmed < 100) {
        ++warmed;
        EXPECT_EQ(r->stats().chunk_builds, warmed);
    }
    EXPECT_EQ(warmed, 9);  // the chunks within 600 px of the middle of chunk (2, 2)
    cam->set_position(start);
    r->render(tree);
    EXPECT_EQ(r->stats().chunk_builds, 0);  // everything in view was warm
    EXPECT_FALSE(Renderer::create_null()->warm_chunk(*map, start, 600.0));
}

TEST_F(Chunks, ChunksShowTheSamePixelsAsTheCellsDrawnDirectly) {
    fill(0, 0, 30, 50);
    for (int y = 0; y < 50; y += 7) map->set_cell(y % 30, y, 2, true, false, true);
    map->set_cell(14, 30, -1);
    cam->set_position({480, 800});  // across four chunks
    r->render(tree);
    Image cached = r->read_pixels();
    map->visible = false;
    tree.root()->make_child<DirectCells>(map);
    r->render(tree);
    Image direct = r->read_pixels();
    ASSERT_EQ(cached.pixels.size(), direct.pixels.size());
    size_t differ = 0;
    for (size_t i = 0; i < cached.pixels.size(); ++i) differ += cached.pixels[i] != direct.pixels[i];
    EXPECT_EQ(differ, 0u);
}

// A moving camera puts chunk edges between view pixels; neighbouring chunks
// must still meet with nothing dark between them, at any zoom, at window
// scales 1 and 2, through both drawing paths.
TEST_F(Chunks, NoSeamsBetweenChunksUnderAMovingCamera) {
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 64; ++x) map->set_cell(x, y, 3);
    struct Path {
        int scale;
        bool sdl;
    };
    for (Path path : {Path{1, false}, Path{1, true}, Path{2, false}, Path{2, true}}) {
        auto rr = Renderer::create_headless(416 * path.scale, 825 * path.scale, path.sdl);
        for (double z : {1.0, 0.5, 2.0 / 3.0, 1.5}) {
            cam->set_zoom({z, z});
            for (double shift : {0.0, 0.25, 0.5, 0.37, 0.75}) {
                cam->set_position({S * 2.0 + shift, S * 3.0 + shift * 1.7});
                rr->render(tree);
                Image img = rr->read_pixels();
                size_t dark = 0;
                for (uint32_t px : img.pixels) dark += (px & 0xffu) < 0xf0u;
                EXPECT_EQ(dark, 0u) << "scale " << path.scale << (path.sdl ? " through SDL" : "") << ", zoom " << z
                                    << ", shift " << shift;
            }
        }
    }
}

// A map given a new tile set draws with it, even when the new set is made
// where the freed old one was (as a plain free-then-make usually does).
TEST_F(Chunks, ANewTileSetInTheOldOnesPlaceIsDrawnAnew) {
    fill(0, 0, 16, 16);
    cam->set_position({S * 0.5, S * 0.5});
    r->render(tree);
    const Vec2 cell0{8 * 32 + 4, 8 * 32 + 4};  // tile 0: red in the first set
    ASSERT_EQ(at_world(cell0), 0xffff0000u);
    map->set_tile_set(nullptr);  // the only owner: the old set is freed here
    auto other = std::make_shared<TileSet>();
    other->texture = kAtlas;
    other->columns = 4;
    other->atlas_origin = {96, 0};  // tile 0 is now the white one
    map->set_tile_set(other);
    r->render(tree);
    EXPECT_EQ(at_world(cell0), 0xffffffffu);
}

namespace {

// Six tile maps laid over each other, so their chunks tie for eviction,
// made with or without other allocations between them; the camera then
// wanders far enough that chunks must be dropped and made again.
std::vector<uint64_t> wander(bool scatter) {
    put_atlas();
    SceneTree tree;
    std::vector<std::unique_ptr<char[]>> junk;
    for (int k = 0; k < 6; ++k) {
        if (scatter)
            for (int j = 0; j <= k; ++j) junk.push_back(std::make_unique<char[]>(size_t(200 + 900 * j)));
        auto set = std::make_shared<TileSet>();
        set->texture = kAtlas;
        set->columns = 4;
        auto* m = tree.root()->make_child<TileMap>("Walls" + std::to_string(k), Vec2{32, 32});
        m->set_tile_set(set);
        m->modulate = {1, 1, 1, 0.4f};
        for (int cy = 0; cy < 8; ++cy)
            for (int cx = 0; cx < 8; ++cx) m->set_cell(cx * 16 + k, cy * 16 + 5, k % 4);
    }
    auto* cam = tree.root()->make_child<Camera2D>("cam");
    cam->make_current();
    auto r = Renderer::create_headless(208, 412);
    std::vector<uint64_t> seen;
    for (int f = 0; f < 120; ++f) {
        cam->set_position({S * 0.5 + (f % 40) * 90.0, S * 0.5 + (f / 40) * 700.0 + (f % 7) * 40.0});
        r->render(tree);
        uint64_t h = uint64_t(r->stats().chunk_builds) << 32 | uint32_t(r->stats().chunks_kept);
        for (uint32_t px : r->read_pixels().pixels) h = h * 1099511628211ull ^ px;
        seen.push_back(h);
    }
    return seen;
}

}  // namespace

// What is drawn, and which chunks are dropped and made again, must not
// depend on where the nodes happen to sit in memory.
TEST(ChunkCache, TheSameScenesDrawTheSameWhereverTheirNodesAreAllocated) {
    std::vector<uint64_t> plain = wander(false);
    std::vector<uint64_t> scattered = wander(true);
    ASSERT_EQ(plain.size(), scattered.size());
    for (size_t f = 0; f < plain.size(); ++f) EXPECT_EQ(plain[f], scattered[f]) << "frame " << f;
}
