// What a newcomer meets, in a real window of each size under the test X
// server: a level with a monster in sight, an open conversation, the pause
// menu and the score screen, each saved as a PNG (CLING_SHOT_DIR, else the
// working folder) and checked to stand whole in the view. Skipped without a
// test display (CLING_TEST_DISPLAY, set by scripts/test).
#include <gtest/gtest.h>

#include <string>

#include "app/game_setup.hpp"
#include "characters/prisoner.hpp"
#include "dialogue_view/dialogue_view.hpp"
#include "engine/app.hpp"
#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/scene_tree.hpp"
#include "engine/view_scaler.hpp"
#include "game/monster_api.hpp"
#include "level/level.hpp"
#include "level/level_scene.hpp"
#include "level/room_door.hpp"
#include "level/start_gate.hpp"
#include "menus/menu_button.hpp"
#include "menus/score_screen.hpp"
#include "overlay/overlay.hpp"
#include "overlay/overlay_button.hpp"
#include "player/level_camera.hpp"
#include "player/player.hpp"
#include "state/global.hpp"
#include "support/window_test.hpp"
#include "test_display.hpp"

namespace {

struct WindowSize {
    int w, h;
};
// Lets gtest print a failing parameter as, say, 800x1000. It is found by argument-dependent
// lookup, so it has to stay in the namespace of WindowSize.
std::ostream& operator<<(std::ostream& o, const WindowSize& s) { return o << s.w << "x" << s.h; }

// Each test has its own App and window at one size. It sets the global game state, changes scene,
// runs frames until a condition holds, and only then measures and takes its picture.
class LayoutsInAWindow : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        // The skip returns from SetUp with app still null. gtest then leaves out the test body but
        // still calls TearDown, which therefore has to cope with a null app.
        if (!enterTestDisplay()) GTEST_SKIP() << "no test display";
        eng::AppOptions o = support::windowOptions(GetParam().w, GetParam().h);
        o.software = false;
        app = std::make_unique<eng::App>(o);
        ASSERT_TRUE(app->init()) << "no window";
        lvl::registerLevelScenes();
        cling::register_scenes();
        global = &state::installGlobal(app->tree());
        global->loadSetup();
        shots = support::shotDir("layout_shots");
    }
    void TearDown() override {
        app.reset();
        // The view scaler is shared by the whole program and outlives the app, so a fixed size is
        // put back for the tests that follow.
        eng::view_scaler().set_window_size(416, 825);
    }
    // The size is part of the name so that the runs of one test do not overwrite each other:
    // pause_menu at 1200 by 700 gives pause_menu_1200x700.png.
    std::string shot(const std::string& what) const {
        return (shots / (what + "_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + ".png")).string();
    }
    lvl::Level* level() const { return dynamic_cast<lvl::Level*>(app->tree().root()->get_node("level")); }
    player::Player* player() const { return level() ? dynamic_cast<player::Player*>(level()->getPlayerNode()) : nullptr; }
    overlay::Overlay* overlayNode() const { return dynamic_cast<overlay::Overlay*>(level()->get_node("static")); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame();
    }
    // False while there is no level or gate yet, so it can be polled straight after change_scene.
    bool introOver() const {
        lvl::Level* l = level();
        return l && l->startGate() && l->startGate()->ended;
    }
    eng::Rect2 view() const { return {{0, 0}, eng::view_scaler().view_size_f()}; }
    // Edges may touch: with an outer rect from 0 to 416, a button ending at exactly 416 is inside,
    // one ending at 416.5 is not.
    static bool inside(const eng::Rect2& outer, const eng::Rect2& r) {
        return r.position.x >= outer.position.x && r.position.y >= outer.position.y && r.end().x <= outer.end().x &&
               r.end().y <= outer.end().y;
    }
    bool inView(eng::Vec2 world) const { return view().has_point(eng::world_to_view(&app->tree(), world)); }
    // More than 2 % of the picture must be lit. As an EXPECT, a dark picture fails the test
    // without ending it, so later shots are still taken.
    void shoot(const std::string& what) {
        const std::string p = shot(what);
        EXPECT_GT(support::shootLitShare(*app, p), 0.02) << p << " is all but black";
    }

    std::unique_ptr<eng::App> app;
    state::Global* global = nullptr;
    std::filesystem::path shots;
};

TEST_P(LayoutsInAWindow, ALevelWithAMonsterInSightAndItsPauseMenu) {
    global->game.mode = state::Mode::Arcade;
    global->game.theme = 0;
    // Theme and seed are fixed because the player is put at a plain world coordinate further down,
    // which belongs to one layout.
    global->game.currentSeed = 1;
    ASSERT_TRUE(app->tree().change_scene("proc"));
    // introOver() has to come first in the condition: it is false until the level exists, which
    // keeps player() from being dereferenced while null.
    ASSERT_TRUE(support::runFramesUntil(*app, [&] { return introOver() && !player()->is_frozen(); }, 40.0));

    // On the wall of the room beyond the spawn room's side door, with that
    // room's monsters awake.
    player::Player* p = player();
    auto* cam = dynamic_cast<player::LevelCamera*>(level()->camera());
    ASSERT_NE(cam, nullptr);
    lvl::RoomDoor* door = nullptr;
    // The closing !door makes the loop keep the first unlocked left-right door in registry order
    // and pass over later ones.
    for (auto& r : level()->registry().doors())
        if (auto* d = dynamic_cast<lvl::RoomDoor*>(r.get()); d && d->doorLeftRight && !d->locked() && !door) door = d;
    ASSERT_NE(door, nullptr);
    door->open();
    ASSERT_TRUE(support::runFramesUntil(*app, [&] { return door->opened && !p->is_frozen(); }, 10.0));
    p->set_global_position({-129.0, 84.0});
    p->set_global_rotation(0.0);
    cam->setVertical(-1.0);
    for (auto& r : level()->registry().monsters())
        if (auto* m = game::api<game::MonsterApi>(r.get())) m->activate();
    frames(2);
    cam->align();
    frames(40);
    EXPECT_TRUE(inView(p->get_global_position())) << "the player is off the view";
    bool seen = false;
    for (auto& r : level()->registry().monsters())
        if (auto* m = dynamic_cast<eng::Node2D*>(r.get())) seen = seen || inView(m->get_global_position());
    EXPECT_TRUE(seen) << "no monster in sight";
    shoot("monster_in_sight");

    overlayNode()->pausePressed();
    frames(30);
    auto* panel = overlayNode()->part2d("pausePanel");
    ASSERT_TRUE(panel->is_visible_in_tree());
    for (const char* b : {"restart", "resume", "exit"}) {
        overlay::OverlayButton* button = overlayNode()->button(std::string("pausePanel/") + b);
        ASSERT_NE(button, nullptr) << b;
        EXPECT_TRUE(inside(view(), button->viewRect())) << b << " stands off the view";
    }
    shoot("pause_menu");
}

TEST_P(LayoutsInAWindow, AnOpenConversation) {
    global->game.mode = state::Mode::Story;
    global->game.scriptPointer = 0;
    global->game.forcedLevelSeed = 1409975608;
    ASSERT_TRUE(app->tree().change_scene("proc"));
    ASSERT_TRUE(support::runFramesUntil(*app, [&] { return introOver(); }, 40.0));
    auto* prisoner = dynamic_cast<characters::Prisoner*>(level()->get_node("abovecontainer2")->get_child(0));
    ASSERT_NE(prisoner, nullptr);
    dlg_view::DialogueView* v = prisoner->view();
    // All of these must hold on the same frame, because the box is measured next and should be the
    // settled one, not one still filling with text or off the screen.
    ASSERT_TRUE(support::runFramesUntil(
        *app, [&] { return v->active && !v->typing && v->targetHeight() < 0 && !v->offscreen(); }, 20.0));
    frames(20);
    std::optional<eng::Rect2> box = v->boxOnScreen();
    ASSERT_TRUE(box.has_value());
    EXPECT_TRUE(inside(view(), *box)) << "the box stands off the view";
    overlay::OverlayButton* talk = overlayNode()->button("talk");
    ASSERT_TRUE(talk->is_visible_in_tree());
    EXPECT_TRUE(inside(view(), talk->viewRect()));
    EXPECT_FALSE(talk->viewRect().intersects(*box)) << "the talk button stands under the box";
    EXPECT_TRUE(inView(player()->get_global_position())) << "the player is off the view";
    shoot("conversation");
}

TEST_P(LayoutsInAWindow, TheScoreScreen) {
    global->game.mode = state::Mode::Arcade;
    ASSERT_TRUE(app->tree().change_scene("score"));
    auto* score = dynamic_cast<menus::ScoreScreen*>(app->tree().current_scene());
    ASSERT_NE(score, nullptr);
    // The condition is never true, so this simply runs the screen for 3 seconds. The result is
    // ignored because running out of time is what is wanted.
    support::runFramesUntil(*app, [] { return false; }, 3.0);
    EXPECT_TRUE(inside(view(), score->continueButton()->viewRect())) << "the continue button stands off the view";
    shoot("score_screen");
}

// Three tests at four sizes make twelve runs. gtest wants the generated names unique and made of
// letters, digits and underscores, which 416x600 satisfies.
INSTANTIATE_TEST_SUITE_P(Sizes, LayoutsInAWindow,
                         ::testing::Values(WindowSize{416, 825}, WindowSize{800, 1000}, WindowSize{1200, 700},
                                           WindowSize{416, 600}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
