// The intro's monologue box in a real window under the test X server, saved
// mid-line with its portrait (CLING_SHOT_DIR, else the working folder).
// Skipped without a test display (CLING_TEST_DISPLAY, set by scripts/test).
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/app.hpp"
#include "engine/files.hpp"
#include "engine/renderer.hpp"
#include "support/window_test.hpp"
#include "test_display.hpp"
#include "view_fixture.hpp"

namespace viewtest {
namespace {

namespace fs = std::filesystem;

TEST(DialogueInAWindow, IntroBoxMidLine) {
    if (!enterTestDisplay()) GTEST_SKIP() << "no test display";
    fs::path shots = support::shotDir("dialogue_shots");
    eng::files::set_assets_dir(std::string(CLING_SOURCE_DIR) + "/Assets/");

    FakeServices fake;
    game::ScopedServices use(fake);
    eng::AppOptions o = support::windowOptions();
    o.software = false;
    eng::App app(o);
    ASSERT_TRUE(app.init()) << "no window";
    auto scene = std::make_unique<Owner>();
    Owner* owner = scene.get();
    auto* view = owner->make_child<dlg_view::DialogueView>();
    fake.root = owner;
    app.tree().root()->add_child(std::move(scene));
    view->loadFromFile("player");
    ASSERT_TRUE(view->loadChapter("intro"));
    view->talk();
    // Into the second line, far enough that its box is grown and typing.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool second = false;
    while (std::chrono::steady_clock::now() < until && app.frame()) {
        fake.msec = app.tree().get_ticks_msec();
        if (!second && !view->typing) {
            view->talk(true);
            second = true;
        }
        if (second && view->targetHeight() < 0 && view->engine()->revealed() > 30) break;
    }
    ASSERT_TRUE(second);
    EXPECT_GT(view->engine()->revealed(), 30);
    EXPECT_LT(view->engine()->revealed(), view->engine()->glyph_count()) << "mid-line";
    fs::path p = shots / "intro_dialogue.png";
    EXPECT_TRUE(app.save_screenshot(p.string())) << p;
    eng::Image img = app.renderer()->read_pixels();
    ASSERT_FALSE(img.empty());
    size_t lit = 0;
    for (uint32_t px : img.pixels)
        if ((px & 0x00ffffffu) > 0x00080808u) ++lit;
    EXPECT_GT(double(lit) / double(img.pixels.size()), 0.02) << "the box and portrait are drawn";
}

}  // namespace
}  // namespace viewtest
