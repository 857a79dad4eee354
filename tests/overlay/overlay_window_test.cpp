// The overlay in a real window under the test X server, driven through SDL's
// event queue: the pause button by mouse, Esc, and the sound option; frames
// saved as PNGs (CLING_SHOT_DIR, else the working folder) at 416x825 and
// 1200x700. Skipped without a test display (CLING_TEST_DISPLAY).
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/app.hpp"
#include "engine/renderer.hpp"
#include "overlay/screen_rect.hpp"
#include "overlay_fixture.hpp"
#include "state/global.hpp"
#include "support/window_test.hpp"
#include "test_display.hpp"

using namespace overlaytest;
namespace fs = std::filesystem;

namespace {

// Runs the real application loop in a window whose width and height are the test parameter. Clicks
// and keys go into SDL's queue, so their effect shows after later frames and the tests wait for
// it.
class OverlayInAWindow : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        // A skip leaves SetUp and the test body does not run, but TearDown does. It then finds app
        // null and save empty.
        if (!enterTestDisplay()) GTEST_SKIP() << "no test display";
        registerOnce();
        shots = support::shotDir("overlay_shots");
        save = fs::temp_directory_path() / ("cling_overlay_window_" + std::to_string(::getpid()));
        fs::create_directories(save);
        // The scene is registered as a factory that builds a fresh level whenever the scene is
        // made.
        eng::SceneRegistry::get().add("overlay_window_scene", [] {
            auto l = std::make_unique<FakeLevel>();
            // A lit floor and a wall so the frame shows the overlay over a room.
            l->make_child<overlay::ScreenRect>("floor", eng::Rect2{-2000, -2000, 4000, 4000}, eng::Color{0.07f, 0.06f, 0.08f, 1});
            l->make_child<overlay::ScreenRect>("wall", eng::Rect2{60, 180, 300, 24}, eng::Color{0.25f, 0.22f, 0.28f, 1});
            l->make_child<FakePlayer>();
            l->add_child(game::makeKind("Scenes/static"));
            return l;
        });
        app = std::make_unique<eng::App>(support::windowOptions(GetParam().first, GetParam().second));
        ASSERT_TRUE(app->init()) << "no window";
        // The global object is in place, with its save folder set, before the scene change, so the
        // overlay finds it when it enters the tree.
        global = &state::installGlobal(app->tree());
        global->saveDir = save;
        global->playStandIns = false;
        ASSERT_TRUE(app->tree().change_scene("overlay_window_scene"));
    }
    void TearDown() override {
        // The application goes first, so the tree and the global object are gone before their
        // folder is removed.
        app.reset();
        fs::remove_all(save);
        eng::Audio::get().mixer().set_bus_mute(0, false);
    }
    template <typename F>
    bool runUntil(F&& cond, double seconds) {
        // Runs frames until the condition holds or the time is up, so a missing reaction fails the
        // test and does not hang it.
        return support::runFramesUntil(*app, cond, seconds);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame();
    }
    // Looks the overlay up anew on each call and gives null while there is no scene yet, which is
    // what the first wait in the test relies on.
    overlay::Overlay* ov() const {
        eng::Node* scene = app->tree().current_scene();
        return scene ? scene->get_node_as<overlay::Overlay>("static") : nullptr;
    }
    void click(overlay::OverlayButton* b) {
        // SDL reports window pixels while viewRect() is in view units. In the 1200x700 window the
        // view is 825 units high, so a view y of 412.5 becomes about 350.
        eng::Vec2 at = eng::view_scaler().view_to_window(b->viewRect().center());
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = int(at.x);
            e.button.y = int(at.y);
            // SDL copies the event into its queue, so the local one may go out of scope.
            SDL_PushEvent(&e);
        }
    }
    void key(SDL_Keycode k) {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = k;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&e);
        }
    }
    void shoot(const std::string& name) {
        // The window size is part of the name, as in overlay_level_416x825.png, so the two sizes
        // do not overwrite each other's pictures.
        fs::path p = shots / (name + "_" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) + ".png");
        EXPECT_TRUE(app->save_screenshot(p.string())) << p;
    }

    fs::path shots, save;
    std::unique_ptr<eng::App> app;
    state::Global* global = nullptr;
};

// Follows one visit to the pause menu: open it by mouse, switch the sound off, leave with Esc.
// Each wait confirms a stage before the next input is sent.
TEST_P(OverlayInAWindow, PauseMenuThroughTheEventQueue) {
    ASSERT_TRUE(runUntil([&] { return ov() != nullptr; }, 5.0));
    frames(5);
    overlay::Overlay* o = ov();
    for (const char* n : {"item", "drop", "actionButton", "spectralBtn"}) o->part2d(n)->visible = true;
    // The frames after showing the buttons let the overlay lay them out before their rectangles
    // are checked.
    frames(10);
    // Every control lies on the window's view.
    eng::Vec2 v = eng::view_scaler().view_size_f();
    for (const char* n : {"pause", "item", "drop", "actionButton", "spectralBtn"}) {
        eng::Rect2 r = o->button(n)->viewRect();
        EXPECT_GE(r.position.x, 0.0) << n;
        EXPECT_GE(r.position.y, 0.0) << n;
        EXPECT_LE(r.end().x, v.x) << n;
        EXPECT_LE(r.end().y, v.y) << n;
    }
    shoot("overlay_level");
    click(o->button("pause"));
    ASSERT_TRUE(runUntil([&] { return app->tree().is_paused(); }, 3.0));
    // Gives the pause panel time to come in before the picture is taken and the sound button's
    // place is read.
    frames(30);
    shoot("overlay_pause");
    click(o->button("pausePanel/soundMode"));
    // Waits on the stored option first; the bus must already be muted when that has changed.
    ASSERT_TRUE(runUntil([&] { return !global->game.soundMode; }, 3.0));
    EXPECT_TRUE(eng::Audio::get().mixer().is_bus_mute(0));
    key(SDLK_ESCAPE);
    ASSERT_TRUE(runUntil([&] { return !app->tree().is_paused(); }, 3.0));
}

// One size is tall and the other wide, so the click conversion and the layout are tried on both
// shapes.
INSTANTIATE_TEST_SUITE_P(Sizes, OverlayInAWindow,
                         ::testing::Values(std::pair<int, int>{416, 825}, std::pair<int, int>{1200, 700}));

}  // namespace
