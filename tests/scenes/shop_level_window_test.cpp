// The shop keeper of a generated story level in a real 416 x 825 window
// under the test X server: greeted at the gate, his lines tapped on through
// the overlay's talk button until his panel is open, saved as
// shop_level_conversation.png (CLING_SHOT_DIR, else the working folder).
// Skipped without a test display (CLING_TEST_DISPLAY, set by scripts/test).
#include <gtest/gtest.h>

#include <chrono>

#include "app/game_setup.hpp"
#include "characters/character.hpp"
#include "engine/app.hpp"
#include "engine/input.hpp"
#include "engine/renderer.hpp"
#include "engine/scene_tree.hpp"
#include "level/level.hpp"
#include "level/level_scene.hpp"
#include "overlay/overlay.hpp"
#include "overlay/overlay_button.hpp"
#include "state/global.hpp"
#include "support/window_test.hpp"
#include "test_display.hpp"

namespace {

TEST(ShopInALevelWindow, ConversationWithThePanelOpen) {
    if (!enterTestDisplay()) GTEST_SKIP() << "no test display";
    eng::AppOptions o = support::windowOptions();
    o.software = false;
    eng::App app(o);
    ASSERT_TRUE(app.init()) << "no window";
    lvl::registerLevelScenes();
    cling::register_scenes();
    state::Global& global = state::installGlobal(app.tree());
    global.loadSetup();
    int entry = -1;
    for (int i = 0; i < int(global.tables.scripts.size()) && entry < 0; ++i)
        if (const state::Value* v = global.tables.scripts[size_t(i)].find(state::Key::chapter))
            if (v->asText() == std::optional<std::string>("slowtime")) entry = i;
    ASSERT_GE(entry, 0);
    global.game.mode = state::Mode::Story;
    global.game.scriptPointer = entry;
    global.game.forcedLevelSeed = 1;
    ASSERT_TRUE(app.tree().change_scene("proc"));

    auto level = [&] { return dynamic_cast<lvl::Level*>(app.tree().root()->get_node("level")); };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    characters::Character* shop = nullptr;
    while (std::chrono::steady_clock::now() < until && app.frame()) {
        lvl::Level* l = level();
        if (!l) continue;
        shop = dynamic_cast<characters::Character*>(l->get_node("abovecontainer2/sknpc"));
        auto* ov = dynamic_cast<overlay::Overlay*>(l->get_node("static"));
        if (!shop || !ov) continue;
        if (shop->shopShown() && shop->shopPanel()->modulate.a >= 1.0f && !shop->view()->typing) break;
        overlay::OverlayButton* talk = ov->button("talk");
        if (talk->takesTouches() && !shop->view()->typing && shop->view()->targetHeight() <= 0) {
            const eng::Vec2 at = talk->viewRect().center();
            eng::Input::get().inject_touch(0, at, true);
            app.frame();
            eng::Input::get().inject_touch(0, at, false);
        }
    }
    ASSERT_NE(shop, nullptr) << "the level has no shop keeper";
    ASSERT_TRUE(shop->shopShown()) << "the shop never opened";
    for (int i = 0; i < 10; ++i) app.frame();
    const std::filesystem::path p = support::shotDir("scene_shots") / "shop_level_conversation.png";
    EXPECT_TRUE(app.save_screenshot(p.string())) << p;
    eng::Image img = app.renderer()->read_pixels();
    ASSERT_FALSE(img.empty());
    // The panel's three slots stand whole inside the window.
    for (int i = 0; i < characters::Character::SHOP_SLOTS; ++i) {
        const eng::Rect2 r = shop->shopButtonRect("slot" + std::to_string(i));
        EXPECT_GE(r.position.x, 0.0);
        EXPECT_GE(r.position.y, 0.0);
        EXPECT_LE(r.end().x, 416.0);
        EXPECT_LE(r.end().y, 825.0);
    }
}

}  // namespace
