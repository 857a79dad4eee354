// The app shell: options, window sizing, and whole headless runs with a
// fixed step, a simulated clock and a screenshot.
#include <gtest/gtest.h>

#include <csignal>

#include <SDL_image.h>

#include <filesystem>

#include "engine/app.hpp"
#include "engine/audio.hpp"
#include "engine/files.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/node2d.hpp"
#include "engine/sprite.hpp"
#include "engine/texture_cache.hpp"
#include "sound_files.hpp"

using namespace eng;
namespace fs = std::filesystem;

// Feeds the parser one full command line and checks each option it fills, then a list of command
// lines it must refuse. The size "900x1700" has to come back as two separate integers.
TEST(CoreApp, ParsesOptionsAndRejectsBadOnes) {
    AppOptions o;
    std::string err;
    ASSERT_TRUE(parse_app_args({"--headless", "--frames", "30", "--screenshot", "a.png", "--scene", "proc",
                                "--window-size", "900x1700"},
                               o, err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.scene, "proc");
    EXPECT_EQ(o.window_w, 900);
    EXPECT_EQ(o.window_h, 1700);
    // Each row breaks one rule: a missing, negative, zero or empty value, trailing characters, an
    // unknown flag, contradictory or repeated flags, an extension that is not PNG, or "--every"
    // without "--screenshot". The last row differs from the accepted "a.png" in its folder, so the
    // path is checked while parsing and not first when the image is written.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},          {"--frames", "-1"},        {"--frames", "3x"},    {"--window-size", "900"},
        {"--window-size", "0x5"}, {"--screenshot", ""},   {"--nope"},            {"--headless", "--window"},
        {"--screenshot", "x.jpg"}, {"--screenshot", "png"},   {"--every", "5"},
        {"--screenshot", "a.png", "--every", "0"},
        {"--scene", ""},           {"--frames", "2", "--frames", "3"}, {"--headless", "--headless"},
        {"--screenshot", "/nonexistent/folder/a.png"},
    };
    for (const auto& args : bad) {
        // Fresh options and a fresh message per row keep one refusal from colouring the next, and
        // any text found in e comes from this call.
        AppOptions b;
        std::string e;
        EXPECT_FALSE(parse_app_args(args, b, e)) << args[0];
        EXPECT_FALSE(e.empty());
    }
}

// The step goes before the extension, padded with zeros to six digits, so names sort in step
// order. Folder and extension case are kept: step 7 of "a.PNG" gives "a-000007.PNG".
TEST(CoreApp, SeriesShotsAreNumberedByTheirStep) {
    EXPECT_EQ(numbered_screenshot("out/shot.png", 120), "out/shot-000120.png");
    EXPECT_EQ(numbered_screenshot("a.PNG", 7), "a-000007.PNG");
    AppOptions o;
    std::string err;
    ASSERT_TRUE(parse_app_args({"--screenshot", "s.png", "--every", "30"}, o, err)) << err;
    EXPECT_EQ(o.every, 30);
}

TEST(CoreApp, DefaultWindowIsAWholeMultipleThatFits) {
    struct Case {
        int dw, dh, w, h;
    };
    // The expected size is 416x825 times the largest whole factor that fits both ways. For
    // 1920x1700, the width allows 4 and the height 2, so the result is 832x1650. A desktop
    // reported as 0x0 still gets the base size.
    const Case cases[] = {
        {1920, 1040, 416, 825},    // 1040 < 1650: scale 1
        {1920, 1700, 832, 1650},   // scale 2
        {3840, 2560, 1248, 2475},  // scale 3
        {800, 600, 416, 825},      // smaller than the base view: never below 1
        {0, 0, 416, 825},
    };
    for (const auto& c : cases) {
        Vec2i s = default_window_size(c.dw, c.dh);
        EXPECT_EQ(s, Vec2i(c.w, c.h)) << c.dw << "x" << c.dh;
    }
}

namespace {
// Gives each test a scratch folder, used as the user folder, and a registered scene to open by
// name. TearDown does not unregister the scene, so tests sharing a process add the same name
// again.
struct CoreAppRun : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // reuse the path and rely on TearDown to empty it.
        dir = fs::temp_directory_path() / ("cling_core_app_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        files::set_user_dir(dir.string());
        SceneRegistry::get().add("core_app_scene", [] {
            struct Scene : Node2D {
                int steps = 0;
                uint64_t last_ms = 0;
                Scene() : Node2D("core_app_scene") {}
                void _physics_process(double) override {
                    ++steps;
                    last_ms = get_tree()->get_ticks_msec();
                }
                void draw(DrawList& l) override { l.rect(Rect2(100, 100, 200, 300), Color(1, 0, 0)); }
            };
            return std::make_unique<Scene>();
        });
    }
    void TearDown() override {
        // The user folder is reset before the directory is deleted, so the setting never names a
        // folder that is gone.
        files::set_user_dir({});
        fs::remove_all(dir);
    }
    // A headless run of `scene` for `frames` steps that writes its last frame.
    AppOptions shot_run(const std::string& scene, long frames, const std::string& file) const {
        AppOptions o;
        o.headless = true;
        o.frames = frames;
        o.scene = scene;
        o.screenshot = (dir / file).string();
        return o;
    }
    // A pixel of a written PNG as RGB.
    static uint32_t rgb_at(SDL_Surface* png, int x, int y) {
        // Converting first guarantees four bytes per pixel, whatever format the PNG was loaded in.
        SDL_Surface* c = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
        // The pitch counts bytes and may include row padding, so a quarter of it is the row step
        // in pixels. With a pitch of 1664, pixel (150, 200) is at 200 * 416 + 150 = 83350.
        const uint32_t px = static_cast<uint32_t*>(c->pixels)[y * (c->pitch / 4) + x];
        SDL_FreeSurface(c);
        return px & 0x00FFFFFFu;
    }
};
}  // namespace

TEST_F(CoreAppRun, HeadlessRunStepsExactlyAndWritesTheLastFrame) {
    AppOptions o = shot_run("core_app_scene", 120, "shot.png");
    App app(o);
    ASSERT_TRUE(app.init());
    EXPECT_TRUE(app.headless());
    // The fallback list is empty, so the scene can only come from the options.
    ASSERT_TRUE(app.open_first_scene({}));
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.steps_run(), 120u);
    EXPECT_EQ(app.frames_drawn(), 1u);  // only the frame the screenshot needs
    EXPECT_GE(app.first_frame_ms(), 0.0);
    // The simulated clock: 120 steps are 2 s whatever the machine's speed.
    EXPECT_EQ(app.tree().get_ticks_msec(), 2000u);
    SDL_Surface* s = IMG_Load(o.screenshot.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 416);
    EXPECT_EQ(s->h, 825);
    EXPECT_EQ(rgb_at(s, 150, 200), 0x00FF0000u);  // the red rectangle
    SDL_FreeSurface(s);
}

TEST_F(CoreAppRun, UnknownSceneFallsBackAndQuitEndsTheRun) {
    AppOptions o;
    o.headless = true;
    o.scene = "core_no_such_scene";
    App app(o);
    ASSERT_TRUE(app.init());
    ASSERT_TRUE(app.open_first_scene({"core_app_scene"}));
    EXPECT_EQ(app.tree().current_scene_name(), "core_app_scene");
    int steps = 0;
    app.before_step = [&] {
        // No frame count is set, so this request is what ends the run. It comes just before the
        // fifth step, which still runs, and its argument becomes the return value of run().
        if (++steps == 5) app.request_quit(4);
    };
    EXPECT_EQ(app.run(), 4);
    EXPECT_EQ(app.steps_run(), 5u);
}

// A SIGTERM or SIGINT that arrives during a step ends the run before the
// next one, with the exit of a closed window; the handlers go with the app.
TEST_F(CoreAppRun, QuitSignalEndsTheRunBeforeTheNextStep) {
    for (int sig : {SIGTERM, SIGINT}) {
        AppOptions o;
        o.headless = true;
        o.scene = "core_app_scene";
        {
            // The inner block destroys the app before the signal's handler is inspected below.
            App app(o);
            ASSERT_TRUE(app.init());
            ASSERT_TRUE(app.open_first_scene({}));
            app.before_step = [&] {
                // The signal is raised with three steps done, just ahead of the fourth. That step
                // still completes and the loop stops after it, hence four steps and exit code 0.
                if (app.steps_run() == 3) std::raise(sig);
            };
            EXPECT_EQ(app.run(), 0) << sig;
            EXPECT_EQ(app.steps_run(), 4u) << sig;
        }
        // Passing null as the new action makes sigaction only report the current handler without
        // changing it.
        struct sigaction now {};
        ::sigaction(sig, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << sig;
    }
}

// Art and sound put under the assets folder the app is pointed at replace
// their stand-ins: the game's own names find the files, a texture draws its
// pixels, and nothing is reported missing.
TEST_F(CoreAppRun, FilesUnderTheAssetsFolderReplaceTheirStandIns) {
    const fs::path assets = dir / "Assets";
    fs::create_directories(assets / "Player");
    fs::create_directories(assets / "Sounds");
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(img, nullptr, 0xff20c040u);
    ASSERT_EQ(IMG_SavePNG(img, (assets / "Player" / "default.png").c_str()), 0);
    SDL_FreeSurface(img);
    write_wav(assets / "Sounds" / "hit.wav", 22050, 1, std::vector<int16_t>(2205, 12000));
    write_ogg_tone(assets / "Sounds" / "menumusic.ogg", 22050, 2, 11025, 330.0);
    files::set_assets_dir(assets.string());
    SceneRegistry::get().add("core_assets_scene", [] {
        auto root = std::make_unique<Node2D>("core_assets_scene");
        auto* sp = root->make_child<Sprite>("player", "Assets/Player/default.png");
        // Placed by its corner at (50, 50) and scaled by 4, the 16x16 image covers 50 to 114 on
        // both axes, so the sample at (80, 80) falls well inside it.
        sp->centered = false;
        sp->set_position({50, 50});
        sp->set_scale({4, 4});
        return root;
    });
    std::vector<std::string> lines;
    log_reset_once();
    set_log_sink([&](const std::string& l) { lines.push_back(l); });
    const AppOptions o = shot_run("core_assets_scene", 2, "assets.png");
    {
        App app(o);
        ASSERT_TRUE(app.init());
        ASSERT_TRUE(app.open_first_scene({}));
        EXPECT_FALSE(textures().is_stand_in("Assets/Player/default.png"));
        EXPECT_EQ(textures().size("Assets/Player/default.png"), (Vec2i{16, 16}));
        // One sound is asked for by bare name and the other by its full path; both must reach the
        // written files.
        for (const char* sound : {"hit", "Assets/Sounds/menumusic.ogg"}) {
            auto c = Audio::get().clip(sound);
            ASSERT_NE(c, nullptr) << sound;
            EXPECT_FALSE(c->stand_in) << sound;
            Audio::get().play_sound(sound);
        }
        EXPECT_EQ(app.run(), 0);
    }
    // Removed only after the app is destroyed, so shutdown messages are collected too, and before
    // the captured vector goes out of scope.
    set_log_sink(nullptr);
    files::set_assets_dir({});
    // Textures and audio outlive the app and hold their own root, so clearing the files setting
    // alone would leave later tests looking in the deleted folder.
    textures().set_assets_root(files::assets_dir());
    Audio::get().set_assets_root(files::assets_dir());
    for (const auto& l : lines) EXPECT_EQ(l.find("MISSING"), std::string::npos) << l;
    SDL_Surface* shot = IMG_Load(o.screenshot.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(rgb_at(shot, 80, 80), 0x0020c040u) << "the file's pixels, not a stand-in's";
    SDL_FreeSurface(shot);
}

TEST_F(CoreAppRun, InjectedTouchesReachTheSceneBetweenSteps) {
    AppOptions o;
    o.headless = true;
    o.frames = 3;
    App app(o);
    ASSERT_TRUE(app.init());
    struct Tap : Node {
        std::vector<Vec2> taps;
        Tap() : Node("tap") {}
        void _input(const InputEvent& e) override {
            // Only presses are recorded, so the matching release does not count as a second tap.
            if (e.is_press()) taps.push_back(e.position);
        }
    };
    // The node hangs directly under the tree's root, so this run needs no opened scene.
    auto* tap = app.tree().root()->make_child<Tap>();
    app.before_step = [&] {
        // Injected once, between the first and second of three steps, which leaves steps for
        // delivery. Press and release share the same gap, so a quick tap must not be lost.
        if (app.steps_run() == 1) {
            Input::get().inject_touch(0, {20, 30}, true);
            Input::get().inject_touch(0, {20, 30}, false);
        }
    };
    app.run();
    EXPECT_EQ(tap->taps, (std::vector<Vec2>{{20, 30}}));
}
