// A conversation with the shop keeper in a real window under the test X
// server: its line typed, the panel of three items open beside it, saved
// as shop_conversation.png (CLING_SHOT_DIR, else the working folder).
// Skipped without a test display (CLING_TEST_DISPLAY, set by scripts/test).
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "characters/character.hpp"
#include "characters_fixture.hpp"
#include "engine/app.hpp"
#include "engine/renderer.hpp"
#include "levelgen/generated_level.hpp"
#include "levelgen/kinds.hpp"
#include "support/window_test.hpp"
#include "test_display.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ShopInAWindow, ConversationWithThePanelOpen) {
    if (!enterTestDisplay()) GTEST_SKIP() << "no test display";
    fs::path shots = support::shotDir("character_shots");
    eng::files::set_assets_dir(std::string(CLING_SOURCE_DIR) + "/Assets/");

    FakeServices fake;
    game::ScopedServices use(fake);
    fake.state.chapter = "slowtime";
    eng::AppOptions o = support::windowOptions();
    o.software = false;
    eng::App app(o);
    ASSERT_TRUE(app.init()) << "no window";
    auto lv = std::make_unique<chartest::Level>();
    chartest::Level* level = lv.get();
    auto* overlay = level->make_child<chartest::Overlay>();
    auto* player = level->make_child<chartest::Player>();
    player->set_position({208, 560});
    player->sanity_ = 73.2;
    (void)overlay;
    auto c = std::make_unique<characters::Character>("shopkeeper", true);
    c->npcID = "shopkeeper";
    c->set_position({208, 420});
    eng::Rng rng(11);
    gen::PlacedObject placed;
    gen::characterEnterDraws(rng, placed, true);
    placed.set("chapterArrayIndex", int64_t(1));
    c->applyPlacement(placed);
    characters::Character* shop = c.get();
    level->add_child(std::move(c));
    fake.root = level;
    app.tree().root()->add_child(std::move(lv));
    app.frame();
    shop->hello();
    // The first line, then on to the line that opens the shop, typed whole.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int presses = 0;
    while (std::chrono::steady_clock::now() < until && app.frame()) {
        fake.msec = app.tree().get_ticks_msec();
        if (shop->shopShown() && !shop->view()->typing && shop->shopPanel()->modulate.a >= 1.0f) break;
        if (!shop->view()->typing && shop->view()->targetHeight() <= 0 && presses < 6) {
            shop->view()->talk(true);
            ++presses;
        }
    }
    ASSERT_TRUE(shop->shopShown()) << "the shop opened";
    EXPECT_EQ(shop->sanityCaption(), "SANITY REMAINING: 74");
    for (int i = 0; i < 10; ++i) app.frame();
    fs::path p = shots / "shop_conversation.png";
    EXPECT_TRUE(app.save_screenshot(p.string())) << p;
    eng::Image img = app.renderer()->read_pixels();
    ASSERT_FALSE(img.empty());
}

}  // namespace
