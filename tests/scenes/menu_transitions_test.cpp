// The menus' scene changes under the game's own overlay, headless: the main
// menu covers itself for 2 s while the "Master" bus falls 40 dB, the next
// scene opens on the step the cover ends and uncovers, and the bus is whole
// again on the uncovering's last step; the same for the intro's end and for
// a loading screen whose level cannot load.
#include <functional>

#include "dialogue_view/dialogue_view.hpp"
#include "engine/animation_player.hpp"
#include "engine/input.hpp"
#include "game/kinds.hpp"
#include "game/overlay_api.hpp"
#include "level/level.hpp"
#include "level/level_scene.hpp"
#include "menus/intro_scene.hpp"
#include "menus/loading_screen.hpp"
#include "menus/main_menu.hpp"
#include "menus/menu_fixture.hpp"
#include "menus/screen_overlay.hpp"
#include "overlay/overlay.hpp"

namespace menustest {
namespace {

class MenuTransitions : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        overlay::registerKinds();
        lvl::registerLevelScenes();
    }
    void TearDown() override {
        eng::Input::get().reset_state();
        MenuTest::TearDown();
        // The other whole-scene tests keep the overlays they were written for.
        game::registerKind("Scenes/static", nullptr);
    }
    static game::OverlayApi* overlayOf(eng::Node* n) {
        return n ? dynamic_cast<game::OverlayApi*>(n->get_node("static")) : nullptr;
    }
    lvl::Level* rootLevel() const {
        for (const auto& c : game->tree->root()->children())
            if (auto* l = dynamic_cast<lvl::Level*>(c.get()); l && !l->is_queued_for_deletion()) return l;
        return nullptr;
    }
    menus::MainMenu* openMenuAtTitle() {
        game->open("mainmenu");
        auto* m = game->scene<menus::MainMenu>();
        EXPECT_NE(m, nullptr);
        if (!m) return nullptr;
        EXPECT_GT(game->stepsUntil([&] { return m->animations()->current_animation() == "lightning"; }, 600), 0);
        return m;
    }
    // Steps through a cover that began at `from` dB, checking the bus on
    // every step; the scene must stay `scene` until the last step.
    void throughTheCover(const std::string& scene, double from, const std::function<void(int)>& during = {}) {
        for (int k = 1; k <= kCoverSteps; ++k) {
            if (during) during(k);
            game->steps(1);
            EXPECT_NEAR(menus::masterDb(), busCovering(from, k), kDbExact) << scene << " step " << k;
            if (k < kCoverSteps) {
                ASSERT_EQ(game->sceneName(), scene) << "left early, on step " << k;
            }
        }
        ASSERT_NE(game->sceneName(), scene) << "still there on the cover's last step";
    }
    // Steps through an uncovering that has taken `done` steps and began at
    // `from` dB, checking the bus on every step.
    void throughTheUncovering(game::OverlayApi* ov, double from, int done) {
        for (int k = done + 1; k <= kCoverSteps; ++k) {
            EXPECT_TRUE(ov->dotsHiding()) << "ended early, before step " << k;
            game->steps(1);
            EXPECT_NEAR(menus::masterDb(), busUncovering(from, k), kDbExact) << "step " << k;
        }
        EXPECT_FALSE(ov->dotsHiding());
        EXPECT_EQ(menus::masterDb(), 0.0);
        auto* dots = dynamic_cast<eng::Node*>(ov)->get_node_as<eng::Node2D>("dots");
        ASSERT_NE(dots, nullptr);
        EXPECT_FALSE(dots->visible) << "nothing left over the scene";
    }
};

TEST_F(MenuTransitions, ArcadeChoiceCoversTheMenuAndTheLevelUncovers) {
    state::GameState g;
    g.scriptPointer = 5;
    g.seenAreas = {0};
    writeRecord(g);
    menus::MainMenu* m = openMenuAtTitle();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(menus::masterDb(), 0.0);
    game->tap(m->button("arcade"));
    game->tap(m->button("Area1"));
    game::OverlayApi* cover = overlayOf(m);
    ASSERT_NE(cover, nullptr) << "the game's overlay covers the menu";
    EXPECT_EQ(dynamic_cast<eng::Node*>(cover), m->overlayNode());
    ASSERT_TRUE(cover->dotsShowing());
    for (const char* p : {"pause", "Joystick", "sanity", "dust"})
        EXPECT_FALSE(dynamic_cast<eng::Node*>(cover)->get_node_as<eng::Node2D>(p)->visible) << p << " shows on the menu";

    throughTheCover("mainmenu", 0.0, [&](int k) {
        if (k != 50) return;
        // Taps in the cover change nothing.
        game->tap(m->button("Area1"));
        game->tap(m->button("back"));
        m->onBiome(0);
        EXPECT_EQ(m->target, "loading");
        EXPECT_TRUE(cover->dotsShowing());
    });
    ASSERT_EQ(game->sceneName(), "loading");
    auto* loading = game->scene<menus::LoadingScreen>();
    ASSERT_NE(loading, nullptr);
    EXPECT_NEAR(loading->busVolume, -40.0, kDbExact);
    eng::NodeRef<menus::LoadingScreen> loadingRef(loading);

    // The level loads in its steps beside the screen; once it has built, it
    // uncovers through its own overlay from the bus the menu left.
    int ready = game->stepsUntil([&] { return rootLevel() && rootLevel()->is_ready(); }, framesFor(10.0));
    ASSERT_GT(ready, 2) << "loaded in steps, one a frame";
    EXPECT_TRUE(loadingRef) << "the screen stays beside its level";
    EXPECT_EQ(game->sceneName(), "loading");
    EXPECT_EQ(loading->overlayNode(), nullptr);
    EXPECT_FALSE(loading->canvas()->visible);
    game::OverlayApi* levelOverlay = overlayOf(rootLevel());
    ASSERT_NE(levelOverlay, nullptr);
    ASSERT_TRUE(levelOverlay->dotsHiding());
    // The level starts at the end of a step; its uncovering runs from the next.
    EXPECT_NEAR(menus::masterDb(), -40.0, kDbExact);
    throughTheUncovering(levelOverlay, -40.0, 0);
}

TEST_F(MenuTransitions, NewGameCoversTheMenuAndTheIntroUncoversThenCoversOnItsWayOut) {
    menus::MainMenu* m = openMenuAtTitle();
    ASSERT_NE(m, nullptr);
    game->tap(m->button("newgame"));
    throughTheCover("mainmenu", 0.0);
    ASSERT_EQ(game->sceneName(), "intro");
    auto* intro = game->scene<menus::IntroScene>();
    ASSERT_NE(intro, nullptr);
    game::OverlayApi* ov = overlayOf(intro);
    ASSERT_NE(ov, nullptr);
    ASSERT_TRUE(ov->dotsHiding()) << "the intro opens uncovering";
    throughTheUncovering(ov, -40.0, 0);

    // Talked through with taps; the end timer covers the screen.
    dlg_view::DialogueView* v = intro->dialogueView();
    ASSERT_NE(v, nullptr);
    ASSERT_GT(game->stepsUntil([&] { return v->talking(); }, framesFor(3.0)), 0);
    for (int taps = 0; v->talking() && taps < 200; ++taps) {
        game->tap({200, 300});
        game->steps(20);
    }
    ASSERT_FALSE(v->talking());
    ASSERT_GT(game->stepsUntil([&] { return intro->leaving(); }, framesFor(5.0)), 0);
    EXPECT_TRUE(ov->dotsShowing());
    throughTheCover("intro", 0.0, [&](int k) {
        if (k == 30) game->tap({200, 300});
    });
    EXPECT_EQ(game->sceneName(), "loading");
    EXPECT_NEAR(menus::masterDb(), -40.0, kDbExact);
}

TEST_F(MenuTransitions, ALevelThatCannotLoadGoesBackToTheMenuUnderTheGamesOverlay) {
    eng::SceneRegistry::get().add("loading_nowhere", [] {
        auto s = std::make_unique<menus::LoadingScreen>();
        s->levelScene = "no_such_level_scene";
        return std::unique_ptr<eng::Node>(s.release());
    });
    game->open("loading_nowhere");
    auto* s = game->scene<menus::LoadingScreen>();
    ASSERT_NE(s, nullptr);
    game->steps(1);
    ASSERT_TRUE(s->failed);
    game::OverlayApi* ov = overlayOf(s);
    ASSERT_NE(ov, nullptr);
    EXPECT_EQ(dynamic_cast<eng::Node*>(ov), s->overlayNode());
    EXPECT_TRUE(ov->dotsShowing());
    throughTheCover("loading_nowhere", 0.0);
    EXPECT_EQ(game->sceneName(), "mainmenu");
}

}  // namespace
}  // namespace menustest
