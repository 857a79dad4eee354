// Frames drawn offscreen with the software renderer and read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "engine/camera.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/darkness.hpp"
#include "engine/font.hpp"
#include "engine/light.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/texture_cache.hpp"

#include "render_box.hpp"

using namespace eng;

namespace {

using Box = RectBox;

// A node drawn from the cache: its version says when its drawing changes.
class Cached : public Node2D, public CachedDraw {
public:
    // The constructor is explicit and the test passes a name, which only labels the node. What
    // matters for the cache is the version, the bounds and the draw count below.
    explicit Cached(std::string n) : Node2D(std::move(n)) {}
    uint64_t draw_version() const override { return version; }
    // The bounds must take in everything draw() paints: twelve cells of 100 px make the 1200 x 100
    // here. That is wider than the 416 px view, so the node can slide sideways and show other
    // cells without being drawn again.
    Rect2 draw_bounds() const override { return {0, 0, 1200, 100}; }
    void draw(DrawList& l) override {
        // Counts real calls, so a test can tell a frame served from the cache from one that drew
        // the node again.
        ++draws;
        for (int i = 0; i < 12; ++i) l.rect({i * 100.0, 0, 100, 100}, i == lit_cell ? Color{0, 1, 0, 1} : Color{0, 0, 1, 1});
    }
    // Changing lit_cell alone leaves the version as it is. A test has to set version by hand to
    // announce the new drawing, and the cache case relies on doing the two separately.
    uint64_t version = 1;
    // -1 matches no cell index, so every cell starts out blue.
    int lit_cell = -1;
    int draws = 0;
};

::testing::AssertionResult near_color(Color got, Color want, float tol = 0.025f) {
    // Alpha is not compared, only red, green and blue. The default tolerance of 0.025 is about 6
    // steps of 255, which leaves room for 8-bit rounding and small differences between the two
    // backends.
    if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol && std::fabs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

// Every case runs on the CPU rasteriser and on SDL's software renderer.
class RenderPixels : public ::testing::TestWithParam<bool> {
protected:
    // The test parameter picks the backend: true is SDL's software renderer, false the CPU
    // rasteriser. The default size is the unscaled view, where one view unit is one pixel, so most
    // cases can use node coordinates as pixel coordinates.
    std::unique_ptr<Renderer> headless(int w = 416, int h = 825) { return Renderer::create_headless(w, h, GetParam()); }
    SceneTree tree;
    Node2D* scene = nullptr;
    void SetUp() override {
        scene = tree.root()->make_child<Node2D>("scene");
        // The clear colour is set through a free function and outlives the fixture. Without this
        // reset a case that changes it would tint the background of those that run after it.
        set_clear_color({0, 0, 0, 1});
    }
};

}  // namespace

TEST_P(RenderPixels, RectLandsAtTheScaledSpot) {
    auto r = headless(832, 1650);  // scale 2
    ASSERT_EQ(r->mode(), Renderer::Mode::Headless);
    ASSERT_EQ(r->scaler().scale(), 2);
    set_clear_color({0, 0, 0.2f, 1});
    // At scale 2 this box covers pixels x 20 to 39 and y 40 to 59. The checks take its first and
    // last pixel, then points just beyond its left and right edges, so a shift or a wrong size
    // shows up.
    scene->make_child<Box>("red", Rect2{10, 20, 10, 10}, Color{1, 0, 0, 1});
    r->render(tree);
    Image img = r->read_pixels();
    ASSERT_EQ(img.w, 832);
    ASSERT_EQ(img.h, 1650);
    EXPECT_TRUE(near_color(img.color_at(20, 40), {1, 0, 0, 1}));
    EXPECT_TRUE(near_color(img.color_at(39, 59), {1, 0, 0, 1}));
    EXPECT_TRUE(near_color(img.color_at(41, 45), {0, 0, 0.2f, 1}));
    EXPECT_TRUE(near_color(img.color_at(19, 45), {0, 0, 0.2f, 1}));
    EXPECT_TRUE(near_color(img.color_at(800, 1600), {0, 0, 0.2f, 1}));
}

TEST_P(RenderPixels, CameraZoomAndLayersInPixels) {
    auto r = headless();
    auto* cam = scene->make_child<Camera2D>("cam");
    cam->set_position({1000, 1000});
    cam->set_zoom({0.5, 0.5});  // moves in: world pixels show twice as big
    cam->make_current();
    scene->make_child<Box>("w", Rect2{1000, 1000, 10, 10}, Color{0, 1, 0, 1});
    auto* ui = scene->make_child<CanvasLayer>("ui");
    // The layer does not follow the camera. Though the camera sits at (1000, 1000) with a zoom,
    // this box stays in the top left corner at its own size.
    ui->make_child<Box>("hud", Rect2{0, 0, 5, 5}, Color{1, 1, 0, 1});
    r->render(tree);
    Image img = r->read_pixels();
    // The camera centre (1000, 1000) is at the view centre (208, 412.5); 10 world px -> 20 view px.
    EXPECT_TRUE(near_color(img.color_at(210, 415), {0, 1, 0, 1}));
    // The box spans view x 208 to 228 and y 412.5 to 432.5, so this point lies just inside its far
    // corner and (230, 435) just outside. At a zoom of 1 the box would end at 218 and this point
    // would be black.
    EXPECT_TRUE(near_color(img.color_at(226, 430), {0, 1, 0, 1}));
    EXPECT_TRUE(near_color(img.color_at(230, 435), {0, 0, 0, 1}));
    EXPECT_TRUE(near_color(img.color_at(2, 2), {1, 1, 0, 1}));
}

TEST_P(RenderPixels, AddBlendBrightensAndModBlendDarkens) {
    auto r = headless();
    scene->make_child<Box>("base", Rect2{0, 0, 100, 100}, Color{0.25f, 0.25f, 0.25f, 1});
    scene->make_child<Box>("add", Rect2{0, 0, 50, 100}, Color{0.25f, 0.5f, 0.0f, 1}, BlendMode::Add);
    scene->make_child<Box>("mod", Rect2{50, 0, 50, 100}, Color{0.5f, 0.5f, 0.5f, 1}, BlendMode::Mod);
    r->render(tree);
    Image img = r->read_pixels();
    // Add sums the channels: 0.25 + 0.25, 0.25 + 0.5 and 0.25 + 0. Mod multiplies them, 0.25 x 0.5
    // = 0.125. The two boxes cover separate halves of the base, so neither result affects the
    // other.
    EXPECT_TRUE(near_color(img.color_at(25, 50), {0.5f, 0.75f, 0.25f, 1}));
    EXPECT_TRUE(near_color(img.color_at(75, 50), {0.125f, 0.125f, 0.125f, 1}));
}

TEST_P(RenderPixels, ModulateAboveOneAddsAPass) {
    auto r = headless();
    const std::string tex = "Assets/__test/overbright_probe.png";  // opaque stand-in box
    auto* plain = scene->make_child<Sprite>("plain", tex);
    plain->set_position({50, 50});
    auto* bright = scene->make_child<Sprite>("bright", tex);
    bright->set_position({150, 50});
    bright->modulate = {1.5f, 1.5f, 1.5f, 1};
    r->render(tree);
    Image img = r->read_pixels();
    // The sprites share a texture and stand 100 px apart, so these two pixels show the same spot
    // of it and differ only by the modulate.
    Color a = img.color_at(45, 45), b = img.color_at(145, 45);  // inside, off the outline and cross
    // A black spot would stay black at any modulate and make the comparison below pass for
    // nothing.
    EXPECT_GT(a.r + a.g + a.b, 0.1f);
    EXPECT_TRUE(near_color(b, {std::min(1.0f, a.r * 1.5f), std::min(1.0f, a.g * 1.5f), std::min(1.0f, a.b * 1.5f), 1}, 0.03f));
    // The expected colour is capped at 1, so a spot already at full brightness would match without
    // any gain. This asks for a visible one.
    EXPECT_GT(b.r + b.g + b.b, a.r + a.g + a.b + 0.1f);
}

TEST_P(RenderPixels, DarknessWithLight) {
    auto r = headless();
    scene->make_child<Box>("floor", Rect2{0, 0, 416, 825}, Color{1, 1, 1, 1});
    scene->make_child<CanvasModulate>("dark", Color{0.1f, 0.1f, 0.1f, 1});
    auto* light = scene->make_child<Light2D>("light");
    light->set_position({200, 400});
    light->color = {1, 0.5f, 0.5f, 1};
    auto* glow = scene->make_child<Box>("glow", Rect2{195, 395, 10, 10}, Color{1, 1, 1, 1});
    // The box lies right under the light's centre, where the light is strongest, so any light
    // leaking through the mask would show clearly.
    glow->light_mask = 0;  // never lit: the ambient alone
    auto* hud = scene->make_child<CanvasLayer>("hud")->make_child<Box>("hud", Rect2{0, 0, 4, 4}, Color{1, 1, 1, 1});
    (void)hud;
    r->render(tree);
    Image img = r->read_pixels();
    // 20.6 px from the centre of a 256 px radial light: (1 - 20.6/128)^2 = 0.70 of its colour, over the ambient.
    EXPECT_TRUE(near_color(img.color_at(205, 380), {0.1f + 0.70f, 0.1f + 0.35f, 0.1f + 0.35f, 1}, 0.03f));
    EXPECT_TRUE(near_color(img.color_at(400, 800), {0.1f, 0.1f, 0.1f, 1}));        // far: ambient
    EXPECT_TRUE(near_color(img.color_at(200, 400), {0.1f, 0.1f, 0.1f, 1}));        // the unlit glow box
    EXPECT_TRUE(near_color(img.color_at(1, 1), {1, 1, 1, 1}));                      // the overlay is not darkened
    // The same pixel that was lit above must fall back to the ambient, which shows that the light
    // made the difference and that nothing of it is kept from the previous frame.
    light->enabled = false;
    r->render(tree);
    img = r->read_pixels();
    EXPECT_TRUE(near_color(img.color_at(205, 380), {0.1f, 0.1f, 0.1f, 1}));
}

TEST_P(RenderPixels, LightConeFromPolygon) {
    auto r = headless();
    scene->make_child<Box>("floor", Rect2{0, 0, 416, 825}, Color{0.5f, 0.5f, 0.5f, 1});
    scene->make_child<CanvasModulate>("dark", Color{0, 0, 0, 1});
    auto* cone = scene->make_child<Light2D>("cone");
    cone->set_position({100, 100});
    // The points are relative to the light, so the cone's tip is at (100, 100) and it opens to the
    // right. At x = 250, 150 px out, it reaches 150 x 50/200 = 37.5 px up and down: (250, 100) is
    // inside, (250, 200) below the edge, and (50, 100) behind the tip.
    cone->polygon = {{0, 0}, {200, -50}, {200, 50}};
    cone->falloff = 0.0;
    cone->energy = 2.0;  // the light target saturates: the floor shows as it is
    r->render(tree);
    Image img = r->read_pixels();
    EXPECT_TRUE(near_color(img.color_at(250, 100), {0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(near_color(img.color_at(250, 200), {0, 0, 0, 1}));
    EXPECT_TRUE(near_color(img.color_at(50, 100), {0, 0, 0, 1}));
}

TEST_P(RenderPixels, CachedNodeRedrawsOnlyWhenItsVersionChanges) {
    auto r = headless();
    auto* c = scene->make_child<Cached>("map");
    // Screen x 5 is x 305 in the node, which falls in cell 3. The node starts at y 10, so (5, 5)
    // lies above it and shows the clear colour.
    c->set_position({-300, 10});
    r->render(tree);
    EXPECT_EQ(r->stats().cache_rebuilds, 1);
    EXPECT_EQ(c->draws, 1);
    Image img = r->read_pixels();
    EXPECT_TRUE(near_color(img.color_at(5, 50), {0, 0, 1, 1}));
    EXPECT_TRUE(near_color(img.color_at(5, 5), {0, 0, 0, 1}));
    r->render(tree);
    // The counter covers a single render: it read 1 after the first frame and is back to 0 here.
    EXPECT_EQ(r->stats().cache_rebuilds, 0);
    EXPECT_EQ(c->draws, 1);
    // Moving the node needs no redraw; a new version does.
    c->set_position({-250, 10});
    // The cell changes while the version does not, so the frame must still show the old blue at x
    // 60, which is x 310 in the node, inside cell 3. Green here would mean the node had been drawn
    // again.
    c->lit_cell = 3;
    r->render(tree);
    EXPECT_EQ(c->draws, 1);
    img = r->read_pixels();
    EXPECT_TRUE(near_color(img.color_at(60, 50), {0, 0, 1, 1}));
    c->version = 2;
    r->render(tree);
    EXPECT_EQ(c->draws, 2);
    img = r->read_pixels();
    EXPECT_TRUE(near_color(img.color_at(60, 50), {0, 1, 0, 1}));  // cell 3 spans x 50..150 on screen
    // Half alpha over the black background turns green 1 into 0.5, while the draw count stays at
    // 2.
    c->modulate = {1, 1, 1, 0.5f};  // modulate applies without a redraw
    r->render(tree);
    EXPECT_EQ(c->draws, 2);
    img = r->read_pixels();
    EXPECT_TRUE(near_color(img.color_at(60, 50), {0, 0.5f, 0, 1}));
}

TEST_P(RenderPixels, NullModeDrawsNothing) {
    auto r = Renderer::create_null();
    scene->make_child<Box>("red", Rect2{0, 0, 10, 10}, Color{1, 0, 0, 1});
    r->render(tree);
    EXPECT_TRUE(r->read_pixels().empty());
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it has to be taken off again before the
    // test returns; a later log line would otherwise write to a dead object.
    set_log_sink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(r->screenshot(::testing::TempDir() + "never_written.png"));
    set_log_sink({});
    ASSERT_EQ(lines.size(), 1u);  // one clear line, no crash
    EXPECT_NE(lines[0].find("SCREENSHOT FAILED"), std::string::npos);
}

TEST_P(RenderPixels, ScreenshotWritesAPng) {
    auto r = headless();
    scene->make_child<Box>("red", Rect2{0, 0, 416, 825}, Color{1, 0, 0, 1});
    r->render(tree);
    // Both backends run as separate processes at once: each writes its own file.
    std::string path = ::testing::TempDir() + "render_shot_" + (GetParam() ? "sdl" : "cpu") + "_" +
                       std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(r->screenshot(path));
    // The file is loaded back through SDL_image, so this checks that it decodes as an image of the
    // view's size, beyond the call reporting success.
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 416);
    EXPECT_EQ(s->h, 825);
    SDL_FreeSurface(s);
    std::remove(path.c_str());
    std::vector<std::string> lines;
    set_log_sink([&](const std::string& l) { lines.push_back(l); });
    // The directory does not exist, so the file cannot be opened. The failure must come back as
    // false with exactly one log line.
    EXPECT_FALSE(r->screenshot("/nonexistent-dir/x/shot.png"));
    set_log_sink({});
    EXPECT_EQ(lines.size(), 1u);
}

TEST_P(RenderPixels, RotatedAndFlippedSprites) {
    auto r = headless();
    const std::string tex = "Assets/__test/flip_probe.png";
    // Paint a probe: left half red, right half blue.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    // The pitch is in bytes and may include padding at the end of a row, so the row step is pitch
    // / 4 pixels rather than the width of 20.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = x < 10 ? 0xffff0000u : 0xff0000ffu;
    textures().put_surface(tex, s);
    auto* a = scene->make_child<Sprite>("a", tex);
    a->set_position({50, 50});
    auto* b = scene->make_child<Sprite>("b", tex);
    b->set_position({50, 100});
    b->flip_h = true;
    auto* c = scene->make_child<Sprite>("c", tex);
    c->set_position({100, 100});
    // Sprites are centred on their position, so the turned 20 x 10 probe spans y 90 to 110 around
    // (100, 100). With y pointing down, a quarter turn takes the left side to the top: red at y
    // 94, blue at 106.
    c->set_rotation(PI / 2);  // left half turns to the top
    r->render(tree);
    Image img = r->read_pixels();
    EXPECT_TRUE(near_color(img.color_at(43, 50), {1, 0, 0, 1}));
    EXPECT_TRUE(near_color(img.color_at(57, 50), {0, 0, 1, 1}));
    EXPECT_TRUE(near_color(img.color_at(43, 100), {0, 0, 1, 1}));
    EXPECT_TRUE(near_color(img.color_at(57, 100), {1, 0, 0, 1}));
    EXPECT_TRUE(near_color(img.color_at(100, 94), {1, 0, 0, 1}));
    EXPECT_TRUE(near_color(img.color_at(100, 106), {0, 0, 1, 1}));
    // The texture cache is shared by the whole process, so the painted surface is taken back out
    // under its name once the case is done.
    textures().put_surface(tex, nullptr);
}

TEST_P(RenderPixels, TextIsDrawnWhenAFontExists) {
    // Without a font there are no glyphs to look for, so the case is skipped rather than failed.
    if (!FontLibrary::get().available()) GTEST_SKIP() << "no font installed";
    auto r = headless();
    class Words : public Node2D {
    public:
        void draw(DrawList& l) override { l.text("HELLO", {10, 10}, 24, {1, 1, 1, 1}); }
    };
    scene->make_child<Words>();
    r->render(tree);
    Image img = r->read_pixels();
    // Glyph shapes depend on the installed font, so the case counts bright pixels around the text
    // instead of checking fixed spots. More than 30 of the 2700 in the window is enough to show
    // that letters were drawn.
    int lit = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 100; ++x) lit += img.color_at(x, y).r > 0.5f ? 1 : 0;
    EXPECT_GT(lit, 30);
}

// Each case runs twice, and the generator's names end up in the test names, so a failure tells
// which backend it came from. GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Backends, RenderPixels, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "SdlSoftware" : "Cpu"; });
