// The generated level in a real window under the test X server: mouse events
// go through SDL's queue as a player's would, and the first frame drawn after
// each one already shows the player moving. Skipped without a test display
// (CLING_TEST_DISPLAY, set by scripts/test).
#include <gtest/gtest.h>

#include "support/window_test.hpp"
#include "test_display.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app.hpp"
#include "engine/camera.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/renderer.hpp"
#include "level/level.hpp"
#include "level/level_scene.hpp"
#include "level/start_gate.hpp"
#include "player/joystick.hpp"
#include "player/player.hpp"
#include "support/joystick_centre.hpp"
#include "state/global.hpp"

namespace {

namespace fs = std::filesystem;

class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (!enterTestDisplay()) GTEST_SKIP() << "no test display";
        save = fs::temp_directory_path() / ("cling_scenes_window_" + std::to_string(::getpid()));
        fs::create_directories(save);
        lvl::registerLevelScenes();
        eng::AppOptions o;
        o.window_demanded = true;
        o.window_w = 416;
        o.window_h = 825;
        o.scene = "proc";
        app = std::make_unique<eng::App>(o);
        ASSERT_TRUE(app->init()) << "no window";
        state::Global& g = state::installGlobal(app->tree());
        g.saveDir = save;
        g.game.mode = state::Mode::Arcade;
        g.game.theme = 0;
        g.game.currentSeed = 4242;
        ASSERT_TRUE(app->open_first_scene({}));
    }
    void TearDown() override {
        app.reset();
        std::error_code ec;
        fs::remove_all(save, ec);
    }
    lvl::Level* level() const { return dynamic_cast<lvl::Level*>(app->tree().root()->get_node("level")); }
    player::Player* player() const { return level() ? dynamic_cast<player::Player*>(level()->getPlayerNode()) : nullptr; }

    template <typename F>
    bool runUntil(F&& cond, double seconds) {
        return support::runFramesUntil(*app, cond, seconds);
    }
    void runFor(double seconds) {
        runUntil([] { return false; }, seconds);
    }

    void button(int which, eng::Vec2 at, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(app->window());
        e.button.button = Uint8(which);
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = int(at.x);
        e.button.y = int(at.y);
        SDL_PushEvent(&e);
    }
    void motion(eng::Vec2 at, bool leftHeld) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(app->window());
        e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
        e.motion.x = int(at.x);
        e.motion.y = int(at.y);
        SDL_PushEvent(&e);
    }

    // Frames drawn after the queued events until one shows the player moved
    // (0 when none did within a second).
    int framesUntilMoved() {
        player::Player* p = player();
        eng::Vec2 from = p->get_position();
        double turn = p->get_rotation();
        int drawn = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < until) {
            uint64_t before = app->frames_drawn();
            if (!app->frame()) return 0;
            if (app->frames_drawn() == before) continue;
            ++drawn;
            if (p->get_position() != from || p->get_rotation() != turn) return drawn;
        }
        return 0;
    }

    fs::path save;
    std::unique_ptr<eng::App> app;
};

TEST_F(WindowInput, WalkSwipeAndRightClickShowOnTheNextFrame) {
    ASSERT_TRUE(runUntil(
        [&] {
            lvl::Level* l = level();
            return l && l->startGate() && l->startGate()->ended && !player()->is_frozen();
        },
        20.0))
        << "the intro never handed over";
    runFor(0.3);
    player::Player* p = player();

    // The joystick, pushed along the wall (window pixels are view pixels at scale 1).
    player::Joystick* j = p->joystickNode();
    ASSERT_NE(j, nullptr);
    eng::Vec2 c = joystickCentre(j);
    button(SDL_BUTTON_LEFT, c, true);
    motion(c + eng::Vec2{-30.0, 0.0}, true);
    EXPECT_EQ(framesUntilMoved(), 1) << "walking";
    runFor(0.2);
    button(SDL_BUTTON_LEFT, c + eng::Vec2{-30.0, 0.0}, false);
    runFor(0.3);

    // A swipe away from the wall: the release shows on the next frame. A
    // line that meets a corner lands nowhere, so a few angles are tried.
    bool dashed = false;
    for (double tilt : {0.35, -0.35, 0.7, -0.7, 0.0}) {
        eng::Vec2 away = eng::Vec2::from_angle(p->get_rotation() + eng::PI + tilt) * 120.0;
        eng::Vec2 from{150.0, 300.0};
        button(SDL_BUTTON_LEFT, from, true);
        runFor(0.1);
        motion(from + away * 0.5, true);
        runFor(0.05);
        motion(from + away, true);
        runFor(0.05);
        button(SDL_BUTTON_LEFT, from + away, false);
        int frames = framesUntilMoved();
        if (frames == 0) continue;
        EXPECT_EQ(frames, 1) << "swipe";
        dashed = true;
        break;
    }
    EXPECT_TRUE(dashed);
    ASSERT_TRUE(runUntil([&] { return !p->is_dashing(); }, 3.0));
    runFor(0.3);

    // The right button's release, at a point across the room.
    eng::Vec2 target = p->get_global_transform().xform({-220.0, 40.0});
    eng::Vec2 pointer = eng::world_to_view(&app->tree(), target);
    button(SDL_BUTTON_RIGHT, pointer, true);
    button(SDL_BUTTON_RIGHT, pointer, false);
    EXPECT_EQ(framesUntilMoved(), 1) << "right-click";
}

}  // namespace
