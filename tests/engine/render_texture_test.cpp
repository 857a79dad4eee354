#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/log.hpp"
#include "engine/texture_cache.hpp"

using namespace eng;

namespace {

uint32_t pixel(SDL_Surface* s, int x, int y) {
    // The pitch is in bytes, so dividing by 4 gives the row step in 32-bit pixels. This fits only
    // four-byte formats, and the callers' shifts also expect alpha in the top byte.
    return static_cast<const uint32_t*>(s->pixels)[size_t(y) * size_t(s->pitch / 4) + size_t(x)];
}

// Number of distinct pixel values in a rectangle of a surface.
size_t distinct(SDL_Surface* s, Rect2 r) {
    // The end of the rectangle is exclusive here and in tile_pixels: {0, 0, 56, 56} reads columns
    // and rows 0 to 55.
    std::set<uint32_t> seen;
    for (int y = int(r.position.y); y < int(r.end().y); ++y)
        for (int x = int(r.position.x); x < int(r.end().x); ++x) seen.insert(pixel(s, x, y));
    return seen.size();
}

std::vector<uint32_t> tile_pixels(SDL_Surface* s, Rect2 r) {
    std::vector<uint32_t> out;
    for (int y = int(r.position.y); y < int(r.end().y); ++y)
        for (int x = int(r.position.x); x < int(r.end().x); ++x) out.push_back(pixel(s, x, y));
    return out;
}

class RenderTextures : public ::testing::Test {
protected:
    TextureCache cache;
    std::vector<std::string> lines;
    std::string root;
    void SetUp() override {
        // The process id keeps test processes running side by side from deleting each other's
        // files.
        root = ::testing::TempDir() + "render_assets_" + std::to_string(::getpid());
        std::filesystem::create_directories(root + "/Maps");
        cache.set_assets_root(root);
        // A once-only message already logged by an earlier test must not be held back here, since
        // these tests count lines exactly.
        log_reset_once();
        set_log_sink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture is destroyed.
        set_log_sink({});
        std::filesystem::remove_all(root);
    }
};

}  // namespace

TEST_F(RenderTextures, MissingTextureGetsAStandInLoggedOnce) {
    const std::string name = "Assets/Monsters/crawler_monster.png";
    EXPECT_EQ(cache.size(name), (Vec2i{56, 56}));
    EXPECT_TRUE(cache.is_stand_in(name));
    SDL_Surface* s = cache.surface(name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 56);
    EXPECT_GT(distinct(s, {0, 0, 56, 56}), 4u);  // not blank: a shaded shape
    // The centre is opaque and red-dominant; the corner is clear.
    uint32_t c = pixel(s, 28, 34);
    EXPECT_EQ(c >> 24, 0xffu);
    EXPECT_GT((c >> 16) & 0xff, (c >> 8) & 0xff);
    EXPECT_EQ(pixel(s, 0, 0) >> 24, 0u);
    // Asking again for both size and surface must add no second line to the log.
    cache.size(name);
    cache.surface(name);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(name), std::string::npos);
    EXPECT_EQ(cache.stand_ins(), std::vector<std::string>{name});
    EXPECT_EQ(cache.size(""), (Vec2i{0, 0}));
    EXPECT_EQ(cache.surface(""), nullptr);
}

TEST_F(RenderTextures, StandInKindsBySizeAndName) {
    struct Case {
        const char* name;
        StandInKind kind;
        Vec2i size;
    };
    const Case cases[] = {
        {"Assets/Player/player_body.png", StandInKind::Player, {32, 40}},
        {"Assets/Maps/door_wo_light.png", StandInKind::Door, {96, 24}},
        {"Assets/Maps/nw_0000_gate.png", StandInKind::Gate, {160, 64}},
        {"Assets/Traps/rock_trap_01.png", StandInKind::Trap, {32, 32}},
        {"Assets/Decorations/box.png", StandInKind::Item, {24, 24}},
        {"Assets/Items/smoke_item.png", StandInKind::Item, {24, 24}},
        {"Assets/Effects/torch_flame.png", StandInKind::Torch, {16, 32}},
        {"Assets/Effects/blood_splat2.png", StandInKind::Blood, {32, 32}},
        {"Assets/Effects/light.png", StandInKind::Light, {256, 256}},
        {"Assets/Tiles/walls0.png", StandInKind::WallAtlas, {288, 288}},
        {"Assets/Tiles/floor_tiles.png", StandInKind::FloorAtlas, {1152, 640}},
        {"Assets/Tiles/death_tiles.png", StandInKind::ShadowAtlas, {288, 32}},
        {"Assets/Player/shadow.png", StandInKind::Player, {32, 40}},  // a sprite, not the shadow atlas
        {"Assets/NPCs/character/default_1.png", StandInKind::Figure, {40, 40}},
        {"Assets/NPCs/Prisoners/cage_default.png", StandInKind::Cage, {56, 56}},
        {"Assets/Intermap/dot.png", StandInKind::Dot, {8, 8}},
        {"Assets/Whatever/thing.png", StandInKind::Unknown, {32, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind comes from the name alone, through a static call; the size and surface checks
        // then go through the cache itself.
        EXPECT_EQ(TextureCache::stand_in_kind(c.name), c.kind);
        EXPECT_EQ(cache.size(c.name), c.size);
        SDL_Surface* s = cache.surface(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_GT(distinct(s, {0, 0, double(s->w), double(s->h)}), 1u);
    }
}

// Both names fall to the unknown kind and share a folder, so only the file name can set the inner
// colour apart.
TEST_F(RenderTextures, UnknownNamesDifferInHueButShareTheOutline) {
    SDL_Surface* a = cache.surface("Assets/a/first.png");
    SDL_Surface* b = cache.surface("Assets/a/second.png");
    EXPECT_EQ(pixel(a, 0, 0), 0xffff00ffu);  // magenta outline
    EXPECT_EQ(pixel(b, 0, 0), 0xffff00ffu);
    EXPECT_NE(pixel(a, 8, 5), pixel(b, 8, 5));
}

TEST_F(RenderTextures, WallAtlasDrawsEachRoleDistinctly) {
    SDL_Surface* s = cache.surface("Assets/Tiles/walls.png");
    ASSERT_NE(s, nullptr);
    TileAtlasLayout l = TextureCache::atlas_layout(StandInKind::WallAtlas);
    EXPECT_EQ(l.count, 81);
    // The atlas is 288 pixels wide with 32-pixel tiles, so nine fit in a row and id 10 lands in
    // column 1, row 1.
    EXPECT_EQ(l.tile_rect(10).position, (Vec2{32, 32}));
    EXPECT_EQ(l.tile_rect(10).size, (Vec2{32, 32}));
    // Biome 0: every role its own picture.
    const int roles0[] = {0, 1, 11, 7, 3, 9, 10, 6, 5, 2, 4, 8, 12, 13};
    std::set<std::vector<uint32_t>> pictures;
    // A set of whole tiles: two roles drawn alike would collapse into one entry and leave fewer
    // than 14.
    for (int id : roles0) pictures.insert(tile_pixels(s, l.tile_rect(id)));
    EXPECT_EQ(pictures.size(), 14u);
    // Black fill is solid black in every biome.
    for (int id : {13, 27, 41, 53, 66, 80}) {
        auto px = tile_pixels(s, l.tile_rect(id));
        // ASSERT stops at the first wrong pixel instead of reporting up to 1024 for a tile.
        for (uint32_t p : px) ASSERT_EQ(p, 0xff000000u) << id;
    }
    // A straight wall's lit face is on its west edge (the room side, unflipped).
    auto lum = [&](int x, int y) {
        uint32_t p = pixel(s, x, y);
        return int((p >> 16) & 0xff) + int((p >> 8) & 0xff) + int(p & 0xff);
    };
    // Each id after the first follows a black fill id from the list above. Biomes differ in length
    // (42 to 54 is 12 tiles, 54 to 67 is 13), so the ids cannot be had by multiplying by 14.
    for (int id : {0, 14, 28, 42, 54, 67}) {
        Rect2 r = l.tile_rect(id);
        EXPECT_GT(lum(int(r.position.x) + 1, int(r.position.y) + 12), lum(int(r.position.x) + 20, int(r.position.y) + 12)) << id;
    }
    // The same role in two biomes differs (biome stone colour).
    EXPECT_NE(tile_pixels(s, l.tile_rect(0)), tile_pixels(s, l.tile_rect(14)));
}

TEST_F(RenderTextures, FloorAtlasTintsEachSetAndShadowAtlasFades) {
    SDL_Surface* f = cache.surface("Assets/Tiles/floor.png");
    TileAtlasLayout fl = TextureCache::atlas_layout(StandInKind::FloorAtlas);
    EXPECT_EQ(fl.count, 180);
    // Biome 0's seven sets: the same variant of each set shows a different tint.
    std::set<uint32_t> tints;
    for (int set = 0; set < 7; ++set) {
        // Sets are six ids apart, so these are ids 0, 6, up to 36. Reading the same spot in each
        // keeps the tile pattern from passing for a tint.
        Rect2 r = fl.tile_rect(set * 6);
        tints.insert(pixel(f, int(r.position.x) + 4, int(r.position.y) + 12));
    }
    EXPECT_EQ(tints.size(), 7u);
    // Tiles within a set differ in pattern.
    EXPECT_NE(tile_pixels(f, fl.tile_rect(0)), tile_pixels(f, fl.tile_rect(1)));

    SDL_Surface* sh = cache.surface("Assets/Tiles/death_tiles.png");
    TileAtlasLayout sl = TextureCache::atlas_layout(StandInKind::ShadowAtlas);
    // Shadow 4 lies west of a west-facing wall: darkest at its east edge.
    Rect2 r4 = sl.tile_rect(4);
    // The rectangle's end is exclusive, so its last column is one less.
    uint32_t east = pixel(sh, int(r4.end().x) - 1, int(r4.position.y) + 16);
    uint32_t west = pixel(sh, int(r4.position.x), int(r4.position.y) + 16);
    EXPECT_GT(east >> 24, 100u);
    EXPECT_EQ(west >> 24, 0u);
    EXPECT_EQ(pixel(sh, int(sl.tile_rect(6).position.x) + 5, 5) >> 24, 0u);  // unused id: clear
}

TEST_F(RenderTextures, RealFilesLoadAndReplaceStandIns) {
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(img, nullptr, 0xff123456u);
    std::string path = root + "/Maps/real.png";
    ASSERT_EQ(IMG_SavePNG(img, path.c_str()), 0);
    SDL_FreeSurface(img);
    // The path resolves to the same file with or without the leading "Assets/".
    EXPECT_EQ(cache.resolve("Assets/Maps/real.png"), path);
    EXPECT_EQ(cache.resolve("Maps/real.png"), path);
    EXPECT_EQ(cache.size("Assets/Maps/real.png"), (Vec2i{7, 5}));
    EXPECT_FALSE(cache.is_stand_in("Assets/Maps/real.png"));
    EXPECT_EQ(pixel(cache.surface("Assets/Maps/real.png"), 3, 3), 0xff123456u);
    EXPECT_TRUE(lines.empty());
    // A file that is not an image is a stand-in, not a crash.
    FILE* g = std::fopen((root + "/Maps/garbage_door.png").c_str(), "wb");
    std::fputs("not a png at all", g);
    std::fclose(g);
    EXPECT_TRUE(cache.is_stand_in("Assets/Maps/garbage_door.png"));
    // The fallback is still picked by name: "door" gives the 96 by 24 door picture.
    EXPECT_EQ(cache.size("Assets/Maps/garbage_door.png"), (Vec2i{96, 24}));
}

TEST_F(RenderTextures, TexturesPerRendererAndPutSurface) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    // Draws into target's memory, so no window is needed, but target must outlive the renderer.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(r, nullptr);
    SDL_Texture* t = cache.texture("Assets/x/item_gem.png", r);
    ASSERT_NE(t, nullptr);
    // The same name and renderer give back the same texture rather than a new upload.
    EXPECT_EQ(cache.texture("Assets/x/item_gem.png", r), t);
    SDL_Surface* mine = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    cache.put_surface("glyphs", mine);
    EXPECT_EQ(cache.size("glyphs"), (Vec2i{3, 2}));
    EXPECT_NE(cache.texture("glyphs", r), nullptr);
    // Comes before the renderer is destroyed: SDL frees a renderer's textures with it, and the
    // cache, which lives on until the fixture ends, would be left with dangling pointers.
    cache.release_renderer(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
