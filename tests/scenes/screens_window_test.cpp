// The screens in a real window under the test X server: the main menu, the
// loading screen with its dash replay, and the first generated level, each
// saved as a PNG (CLING_SHOT_DIR, else the working folder) and checked to be
// drawn. Skipped without a test display (CLING_TEST_DISPLAY, set by
// scripts/test).
#include <cstdlib>
#include <filesystem>

#include "engine/app.hpp"
#include "engine/renderer.hpp"
#include "level/level.hpp"
#include "level/level_scene.hpp"
#include "menus/loading_screen.hpp"
#include "menus/main_menu.hpp"
#include "menus/menu_fixture.hpp"
#include "support/window_test.hpp"
#include "test_display.hpp"

namespace menustest {
namespace {

class ScreensInAWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!enterTestDisplay()) GTEST_SKIP() << "no test display";
        const char* out = std::getenv("CLING_SHOT_DIR");
        shots = out && *out ? fs::path(out) : fs::current_path() / "menus_shots";
        fs::create_directories(shots);
        save = fs::temp_directory_path() / ("cling_menus_window_" + std::to_string(::getpid()));
        fs::create_directories(save);
        menus::registerMenuScenes();
        lvl::registerLevelScenes();
        eng::AppOptions o;
        o.window_demanded = true;
        o.window_w = 416;
        o.window_h = 825;
        o.software = false;
        app = std::make_unique<eng::App>(o);
        ASSERT_TRUE(app->init()) << "no window";
        global = &state::installGlobal(app->tree());
        global->saveDir = save;
    }
    void TearDown() override {
        app.reset();
        fs::remove_all(save);
    }
    // Runs frames (real time) until cond holds or seconds have passed.
    template <typename F>
    bool runUntil(F&& cond, double seconds) {
        return support::runFramesUntil(*app, cond, seconds);
    }
    // Saves the frame and answers how much of it is not black.
    double shoot(const std::string& name) { return support::shootLitShare(*app, shots / name); }
    lvl::Level* rootLevel() const {
        for (const auto& c : app->tree().root()->children())
            if (auto* l = dynamic_cast<lvl::Level*>(c.get())) return l;
        return nullptr;
    }

    fs::path shots, save;
    std::unique_ptr<eng::App> app;
    state::Global* global = nullptr;
};

TEST_F(ScreensInAWindow, MainMenuLoadingScreenAndLevel) {
    // The main menu with a story to continue and a biome seen.
    state::GameState g;
    g.scriptPointer = 2;
    g.seenAreas = {0};
    ASSERT_TRUE(state::saveGame(save, g).ok);
    ASSERT_TRUE(app->open_first_scene({"mainmenu"}));
    auto* menu = dynamic_cast<menus::MainMenu*>(app->tree().current_scene());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(runUntil([&] { return menu->button("continue")->takesPresses(); }, 15.0));
    runUntil([] { return false; }, 1.0);
    EXPECT_GT(shoot("mainmenu.png"), 0.3);

    // The loading screen replaying the dashes of a level with two lives.
    auto& st = global->game;
    st.mode = state::Mode::Story;
    st.clearDashHistory();
    const eng::Vec2 path[] = {{0, 0}, {380, 0}, {380, 420}, {20, 420}, {20, 900}, {380, 900}, {200, 1300}};
    for (size_t i = 0; i + 1 < std::size(path); ++i) st.addDashPoint(path[i], path[i + 1]);
    st.addDashReset();
    const eng::Vec2 again[] = {{0, 0}, {380, 0}, {380, 420}, {100, 700}, {380, 1000}, {0, 1300}, {380, 1500}};
    for (size_t i = 0; i + 1 < std::size(again); ++i) st.addDashPoint(again[i], again[i + 1]);
    app->tree().change_scene("loading");
    auto* loading = dynamic_cast<menus::LoadingScreen*>(app->tree().current_scene());
    ASSERT_NE(loading, nullptr);
    runUntil([] { return false; }, 1.6);
    EXPECT_NE(loading->level, nullptr) << "the level is ready while the replay draws";
    EXPECT_GT(shoot("loading.png"), 0.005);

    // Tap on: the first generated level.
    loading->addLevel();
    ASSERT_TRUE(runUntil([&] { return rootLevel() != nullptr; }, 5.0));
    runUntil([] { return false; }, 3.0);
    EXPECT_GT(shoot("level.png"), 0.05);
}

}  // namespace
}  // namespace menustest
