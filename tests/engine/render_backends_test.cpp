// Every way of drawing a frame: nothing, the CPU rasteriser, SDL_Renderer;
// offscreen and into a window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>

#include "engine/camera.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/darkness.hpp"
#include "engine/light.hpp"
#include "engine/renderer.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/texture_cache.hpp"
#include "engine/tile_map.hpp"

#include "render_box.hpp"

using namespace eng;

namespace {

using Box = RectBox;

class Fan : public Node2D {
public:
    Fan() : Node2D("fan") {}
    void draw(DrawList& l) override {
        l.colored_polygon({{0, 0}, {60, -20}, {70, 30}, {10, 50}},
                  {{1, 0.2f, 0.1f, 1}, {0.1f, 1, 0.2f, 0.8f}, {0.2f, 0.1f, 1, 0.6f}, {1.6f, 1.6f, 0.4f, 1}});
    }
};

// FNV-1a over the pixels: one number that moves with any pixel.
uint64_t pixel_hash(const Image& img) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : img.pixels) {
        for (int k = 0; k < 4; ++k) {
            h ^= (p >> (8 * k)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// A small scene that touches every kind of drawing: a tile map from chunks,
// rotated, flipped and over-bright sprites, add and mod blends, per-vertex
// colours, a darkness with a light, and an overlay above it.
void build_scene(SceneTree& tree) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
                x < 32 ? 0xff804020u + uint32_t(((x ^ y) & 7) * 0x0a0a0a) : 0xc02060a0u;
    textures().put_surface("test://backend_atlas", s);
    Node2D* scene = tree.root()->make_child<Node2D>("scene");
    auto* cam = scene->make_child<Camera2D>("cam");
    cam->set_position({150, 300});
    cam->make_current();
    auto set = std::make_shared<TileSet>();
    set->texture = "test://backend_atlas";
    set->columns = 2;
    auto* map = scene->make_child<TileMap>("Walls", Vec2{32, 32});
    map->set_tile_set(set);
    for (int y = -2; y < 22; ++y)
        for (int x = -6; x < 16; ++x) map->set_cell(x, y, (x + y) & 1);
    map->modulate = {0.9f, 0.8f, 1.0f, 1};
    auto* a = scene->make_child<Sprite>("a", "test://backend_atlas");
    a->set_position({90, 120});
    a->set_rotation(0.6);
    auto* b = scene->make_child<Sprite>("b", "test://backend_atlas");
    b->set_position({200, 180});
    b->flip_h = true;
    b->modulate = {1.7f, 1.3f, 1.0f, 1};
    scene->make_child<Box>("add", Rect2{20, 300, 120, 60}, Color{0.3f, 0.1f, 0.4f, 0.7f}, BlendMode::Add);
    scene->make_child<Box>("mod", Rect2{160, 320, 100, 80}, Color{0.5f, 0.9f, 0.4f, 1}, BlendMode::Mod);
    scene->make_child<Fan>()->set_position({40, 420});
    scene->make_child<CanvasModulate>("dark", Color{0.25f, 0.2f, 0.3f, 1});
    auto* light = scene->make_child<Light2D>("light");
    light->set_position({140, 260});
    light->color = {1, 0.8f, 0.6f, 1};
    auto* hud = scene->make_child<CanvasLayer>("hud");
    hud->make_child<Box>("bar", Rect2{8, 8, 120, 10}, Color{0.1f, 0.9f, 0.3f, 0.9f});
}

}  // namespace

// The CPU rasteriser's frames, pinned: its drawing must not change when the
// code around it does. Both a 1:1 frame and one scaled to fit a window.
TEST(RenderBackends, CpuFramesStayTheSame) {
    set_clear_color({0.05f, 0.02f, 0.1f, 1});
    struct Case {
        int w, h;
        uint64_t hash;
    };
    for (const Case& c : {Case{416, 825, 15979985549244146032ull}, Case{500, 900, 14203826472556228311ull}}) {
        SceneTree tree;
        build_scene(tree);
        auto r = Renderer::create_headless(c.w, c.h);
        ASSERT_EQ(r->mode(), Renderer::Mode::Headless);
        r->render(tree);
        r->render(tree);  // the second frame draws from the kept chunks
        Image img = r->read_pixels();
        ASSERT_EQ(img.w, c.w);
        EXPECT_EQ(pixel_hash(img), c.hash) << c.w << "x" << c.h;
    }
    textures().put_surface("test://backend_atlas", nullptr);
    set_clear_color({0, 0, 0, 1});
}

namespace {

// A red box at (10, 20, 30, 40) and one green tile (from a chunk) at (96, 96).
void build_probe(SceneTree& tree) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xff00ff00u);
    textures().put_surface("test://probe_tile", s);
    tree.root()->make_child<Box>("red", Rect2{10, 20, 30, 40}, Color{1, 0, 0, 1});
    auto set = std::make_shared<TileSet>();
    set->texture = "test://probe_tile";
    set->columns = 1;
    auto* map = tree.root()->make_child<TileMap>("Walls", Vec2{32, 32});
    map->set_tile_set(set);
    map->set_cell(3, 3, 0);
}

// The probe as a frame of view scale `s` shows it.
void expect_probe(const Image& img, int s) {
    ASSERT_EQ(img.w, 416 * s);
    ASSERT_EQ(img.h, 825 * s);
    const uint32_t red = 0xffff0000u, green = 0xff00ff00u, clear = 0xff000080u;
    struct Spot {
        int x, y;  // view pixels
        uint32_t want;
    };
    for (const Spot& p : {Spot{10, 20, red}, Spot{39, 59, red}, Spot{40, 40, clear}, Spot{96, 96, green},
                          Spot{127, 127, green}, Spot{128, 110, clear}, Spot{200, 400, clear}}) {
        // The last window pixel of a view pixel, so a scale that is off shows.
        int x = p.x * s + s - 1, y = p.y * s + s - 1;
        EXPECT_EQ(img.at(x, y), p.want) << "view pixel " << p.x << ", " << p.y;
    }
}

}  // namespace

// Each way of drawing can be made and draws the frame it is given (the null
// one draws nothing), offscreen and into a window alike, 1:1 and scaled up.
TEST(RenderBackends, EachBackendDrawsAFrame) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    set_clear_color({0, 0, 0.5f, 1});
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Renderer>(SDL_Window*, int s)> make;
        Renderer::Mode mode;
    };
    const Case cases[] = {
        {"null", [](SDL_Window*, int) { return Renderer::create_null(); }, Renderer::Mode::Null},
        {"cpu offscreen", [](SDL_Window*, int s) { return Renderer::create_headless(416 * s, 825 * s); },
         Renderer::Mode::Headless},
        {"sdl offscreen", [](SDL_Window*, int s) { return Renderer::create_headless(416 * s, 825 * s, true); },
         Renderer::Mode::Headless},
        {"cpu window", [](SDL_Window* w, int) { return Renderer::create_window(w, true); }, Renderer::Mode::Window},
        {"sdl window", [](SDL_Window* w, int) { return Renderer::create_window(w); }, Renderer::Mode::Window},
    };
    for (int s : {1, 2})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(s));
            SDL_Window* win = SDL_CreateWindow("backends", 0, 0, 416 * s, 825 * s, SDL_WINDOW_HIDDEN);
            ASSERT_NE(win, nullptr) << SDL_GetError();
            {
                SceneTree tree;
                build_probe(tree);
                auto r = c.make(win, s);
                ASSERT_EQ(r->mode(), c.mode);
                r->render(tree);
                Image img = r->read_pixels();
                if (c.mode == Renderer::Mode::Null) {
                    EXPECT_TRUE(img.empty());
                    EXPECT_EQ(r->stats().items, 0);
                } else {
                    ASSERT_EQ(r->scaler().scale(), s);
                    expect_probe(img, s);
                    EXPECT_EQ(r->stats().items, 2);
                    EXPECT_EQ(r->stats().chunks_kept, 1);
                }
                if (c.mode == Renderer::Mode::Window && s == 1) {
                    // A window drawn into follows its new size on the next frame.
                    SDL_SetWindowSize(win, 832, 1650);
                    r->render(tree);
                    expect_probe(r->read_pixels(), 2);
                }
            }
            SDL_DestroyWindow(win);
        }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    textures().put_surface("test://probe_tile", nullptr);
    set_clear_color({0, 0, 0, 1});
}

// An offscreen output that changes size is made anew, with the chunks drawn
// for the old one dropped first (SDL's are textures of the old renderer).
TEST(RenderBackends, OffscreenOutputFollowsTheWindowSize) {
    set_clear_color({0, 0, 0.5f, 1});
    for (bool sdl : {false, true}) {
        SCOPED_TRACE(sdl ? "sdl" : "cpu");
        SceneTree tree;
        build_probe(tree);
        auto r = Renderer::create_headless(416, 825, sdl);
        r->render(tree);
        expect_probe(r->read_pixels(), 1);
        for (int s : {2, 1}) {
            r->set_window_size(416 * s, 825 * s);
            ASSERT_EQ(r->mode(), Renderer::Mode::Headless);
            r->render(tree);
            EXPECT_EQ(r->stats().chunk_builds, 1);  // drawn again for the new output
            expect_probe(r->read_pixels(), s);
        }
    }
    textures().put_surface("test://probe_tile", nullptr);
    set_clear_color({0, 0, 0, 1});
}
