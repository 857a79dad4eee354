// What a first run of a generated level shows: the pause menu over the
// controls, the camera after a restart.
#include <gtest/gtest.h>

#include <string>

#include "engine/canvas_layer.hpp"
#include "engine/sprite.hpp"
#include "engine/camera.hpp"
#include "level/room_door.hpp"
#include "level/start_gate.hpp"
#include "played_level_fixture.hpp"
#include "overlay/overlay.hpp"
#include "player/joystick.hpp"
#include "player/level_camera.hpp"
#include "player/player.hpp"
#include "engine/view_scaler.hpp"

namespace {

class FirstPlay : public PlayedLevelTest {
protected:
    overlay::Overlay* overlay() const { return level() ? dynamic_cast<overlay::Overlay*>(level()->overlay()) : nullptr; }
};

TEST_F(FirstPlay, TheJoystickIsNotDrawnOverTheOpenPauseMenu) {
    ASSERT_NO_FATAL_FAILURE(openAndPlayIntro(0, 4242));
    player::Joystick* j = player()->joystickNode();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(j->is_visible_in_tree());
    // Drawn under the menu's panel even when shown.
    EXPECT_LT(j->get_index(), overlay()->part2d("pausePanel")->get_index());
    overlay()->pausePressed();
    for (int i = 0; i < 60; ++i) {
        // Switching its side moves it but must not show it here.
        if (i == 20) overlay()->joystickModePressed();
        tree.step();
        ASSERT_FALSE(j->is_visible_in_tree()) << "the joystick shows over the pause menu on step " << i;
    }
    overlay()->pausePressed();
    steps(30);
    EXPECT_TRUE(j->is_visible_in_tree()) << "the joystick did not come back after the pause";
}

}  // namespace

namespace {

class FirstPlayDoors : public FirstPlay {
protected:
    lvl::RoomDoor* sideDoor() const {
        for (auto& r : level()->registry().doors())
            if (auto* d = dynamic_cast<lvl::RoomDoor*>(r.get()); d && d->doorLeftRight && !d->locked()) return d;
        return nullptr;
    }
    player::LevelCamera* camera() const { return dynamic_cast<player::LevelCamera*>(level()->camera()); }
    // Arcade level of biome 0, seed 1: its spawn room's side door, unlocked,
    // stands in the room's left wall, and the player starts on the top wall.
    void openBesideASideDoor() {
        ASSERT_NO_FATAL_FAILURE(openAndPlayIntro(0, 1));
        ASSERT_NE(camera(), nullptr);
        steps(30);
    }
};

// A death in a side doorway, zoomed in and looking along the next column of
// rooms: the restart frames the level as its first start did.
TEST_F(FirstPlayDoors, ARestartAfterADeathInASideDoorFramesTheLevelAfresh) {
    ASSERT_NO_FATAL_FAILURE(openAndPlayIntro(0, 1));
    player::Player* p = player();
    eng::Camera2D* cam = camera();
    ASSERT_NE(cam, nullptr);
    steps(60);
    const eng::Vec2 startZoom = cam->get_zoom();
    const eng::Vec2 start = p->get_global_position();
    const eng::Vec2 startOnScreen = eng::world_to_view(&tree, start);

    lvl::RoomDoor* door = sideDoor();
    ASSERT_NE(door, nullptr);
    door->open();
    for (int i = 0; i < 120 && !door->opened; ++i) tree.step();
    ASSERT_TRUE(door->opened);
    p->set_global_position(door->get_global_position());
    if (!door->inCamZone) door->onCamZoneEntered(p);
    // Caught while the view still zooms in.
    steps(5);
    ASSERT_GT(cam->get_zoom().x, startZoom.x) << "the side door did not zoom in";

    level()->playerCaught(game::Kill{});
    for (int i = 0; i < 60 * 8 && p->is_dead(); ++i) tree.step();
    ASSERT_FALSE(p->is_dead()) << "the level never restarted";
    steps(120);
    EXPECT_EQ(cam->get_zoom(), startZoom);
    EXPECT_NEAR(p->get_global_position().distance_to(start), 0.0, 1e-6);
    eng::Vec2 onScreen = eng::world_to_view(&tree, p->get_global_position());
    EXPECT_NEAR(onScreen.x, startOnScreen.x, 1.0) << "the view no longer sits on the player";
    EXPECT_NEAR(onScreen.y, startOnScreen.y, 1.0);
}

// Through a side door and back, walking: the view moves on to the next room
// as he passes, but he is in it on every step (but while a shake throws the
// view about), and from the doorway a swipe dashes.
TEST_F(FirstPlayDoors, AtASideDoorThePlayerIsAlwaysInView) {
    ASSERT_NO_FATAL_FAILURE(openBesideASideDoor());
    player::Player* p = player();
    player::LevelCamera* cam = camera();
    const eng::Vec2 view = eng::view_scaler().view_size_f();
    int checked = 0;
    std::string firstOut;
    auto check = [&] {
        if (cam->shakeState.running()) return;
        ++checked;
        const eng::Vec2 at = eng::world_to_view(&tree, p->get_global_position());
        if (firstOut.empty() && (at.x < 0.0 || at.x > view.x || at.y < 0.0 || at.y > view.y)) {
            const eng::Vec2 w = p->get_global_position();
            firstOut = "at (" + std::to_string(w.x) + ", " + std::to_string(w.y) + ") he shows at x " +
                       std::to_string(at.x) + " with the view's column " + std::to_string(cam->vertical) +
                       " and zoom " + std::to_string(cam->get_zoom().x);
        }
    };
    auto hold = [&](eng::Vec2 dir, int n) {
        const eng::Vec2 c = joystickCentre();
        eng::Input::get().inject_touch(1, c, true);
        tree.step();
        eng::Input::get().inject_drag(1, c + dir * 15.0);
        tree.step();
        eng::Input::get().inject_drag(1, c + dir * 30.0);
        for (int i = 0; i < n; ++i, check()) tree.step();
        eng::Input::get().inject_touch(1, c + dir * 30.0, false);
        for (int i = 0; i < 40; ++i, check()) tree.step();
    };
    hold({-1.0, 0.0}, 120);  // along the top wall
    hold({0.0, 1.0}, 200);   // down to the door, which opens at him, and round its frame
    lvl::RoomDoor* door = sideDoor();
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->opened);
    hold({-1.0, 0.0}, 100);  // through into the next room
    EXPECT_EQ(cam->vertical, -1.0);
    hold({0.0, 1.0}, 40);    // back into the doorway
    ASSERT_TRUE(door->inCamZone);
    hold({1.0, 0.0}, 100);   // and home again
    EXPECT_EQ(cam->vertical, 0.0);
    EXPECT_GT(checked, 500);
    EXPECT_TRUE(firstOut.empty()) << firstOut;

    // Back in the doorway, a swipe towards the next room dashes.
    hold({0.0, 1.0}, 60);
    ASSERT_TRUE(door->inCamZone);
    ASSERT_TRUE(onAWall());
    bool dashed = false;
    for (double tilt : {0.35, -0.35, 0.7, -0.7, 0.0}) {
        const eng::Vec2 away = eng::Vec2::from_angle(p->get_global_rotation() + eng::PI + tilt) * 120.0;
        const eng::Vec2 from{150.0, 300.0};
        eng::Input::get().inject_touch(0, from, true);
        steps(6);
        eng::Input::get().inject_drag(0, from + away);
        steps(1);
        eng::Input::get().inject_touch(0, from + away, false);
        tree.step();
        if ((dashed = p->is_dashing())) break;
        steps(10);
    }
    EXPECT_TRUE(dashed) << "no swipe from the doorway dashes";
}

// Walked for real through the side door of the spawn room, he dies up the
// next room's wall, far from the door, and the death screen runs its course.
// The restart frames the level as its first start did: the screen's close
// zoom must not stay, or the view no longer spans the room he walks along.
enum class Death { Caught, SanityRunOut };

class SideDoorRestart : public FirstPlayDoors, public ::testing::WithParamInterface<Death> {};

TEST_P(SideDoorRestart, FramesTheLevelAsItsFirstStartDid) {
    ASSERT_NO_FATAL_FAILURE(openBesideASideDoor());
    player::Player* p = player();
    player::LevelCamera* cam = camera();
    const eng::Vec2 startZoom = cam->get_zoom();
    const eng::Vec2 start = p->get_global_position();
    const eng::Vec2 startOnScreen = eng::world_to_view(&tree, start);
    ASSERT_EQ(cam->vertical, 0.0);

    // Along the top wall, down the left one to the door, which opens at him,
    // round its frame, through the passage and up the next room's wall.
    walk({-1.0, 0.0}, 120);
    walk({0.0, 1.0}, 200);
    lvl::RoomDoor* door = sideDoor();
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->opened);
    walk({-1.0, 0.0}, 100);
    walk({0.0, -1.0}, 100);
    ASSERT_TRUE(onAWall());
    ASSERT_LT(p->get_global_position().x, door->get_global_position().x - 64.0) << "he is not in the next room";
    ASSERT_EQ(cam->vertical, -1.0) << "the view did not move on to the next room";
    ASSERT_FALSE(door->inCamZone);

    const int resets = level()->resetCount();
    if (GetParam() == Death::Caught) {
        ASSERT_FALSE(level()->registry().monsters().empty());
        p->caughtBy(level()->registry().monsters().front().get());
    } else {
        p->changeSanity(-1000.0, game::SanityCause::Spent);
    }
    steps(2);
    ASSERT_TRUE(p->is_dead());
    for (int i = 0; i < 60 * 8 && p->is_dead(); ++i) tree.step();
    ASSERT_FALSE(p->is_dead()) << "the level never restarted";
    steps(90);
    EXPECT_EQ(level()->resetCount(), resets + 1) << "one death restarted more than once";
    EXPECT_FALSE(p->is_dead());
    EXPECT_EQ(cam->get_zoom().x, startZoom.x) << "restarted at the death screen's close zoom";
    EXPECT_EQ(cam->baseZoom.x, startZoom.x);
    EXPECT_EQ(cam->vertical, 0.0);
    EXPECT_NEAR(p->get_global_position().distance_to(start), 0.0, 1e-6);
    const eng::Vec2 onScreen = eng::world_to_view(&tree, p->get_global_position());
    EXPECT_NEAR(onScreen.x, startOnScreen.x, 1.0);
    EXPECT_NEAR(onScreen.y, startOnScreen.y, 1.0);

    // Walking the top wall to its far end, he stays in view.
    const double viewWidth = eng::view_scaler().view_size_f().x;
    walk({1.0, 0.0}, 90);
    const eng::Vec2 atEnd = eng::world_to_view(&tree, p->get_global_position());
    EXPECT_GT(atEnd.x, 0.0);
    EXPECT_LT(atEnd.x, viewWidth) << "he walked off the side of the view";
}

INSTANTIATE_TEST_SUITE_P(ByMonsterOrSanity, SideDoorRestart, ::testing::Values(Death::Caught, Death::SanityRunOut),
                         [](const auto& info) { return info.param == Death::Caught ? "Caught" : "SanityRunOut"; });

}  // namespace

namespace {

// The score screen offers only its own way on; the level's pause menu would
// replay the level behind it and count it as played.
TEST_F(FirstPlay, TheScoreScreenShowsNoPauseButton) {
    global->game.mode = state::Mode::Arcade;
    ASSERT_TRUE(tree.change_scene("score"));
    steps(30);
    auto* ov = dynamic_cast<overlay::Overlay*>(tree.current_scene()->get_node("static"));
    ASSERT_NE(ov, nullptr) << "the score screen has not the game's overlay";
    ASSERT_NE(ov->part2d("pause"), nullptr);
    EXPECT_FALSE(ov->part2d("pause")->is_visible_in_tree());
}

}  // namespace

namespace {

// From the throw to the landing the dagger is seen flying in its own
// picture, and leaves fading copies of it along its path.
TEST_F(FirstPlay, AThrownDaggerIsSeenAllAlongItsFlight) {
    ASSERT_NO_FATAL_FAILURE(openAndPlayIntro(0, 4242));
    player::Player* p = player();
    eng::Node2D* dagger = level()->genItem(5, p->get_global_position());
    ASSERT_NE(dagger, nullptr);
    level()->pickedUpItem(dagger);
    level()->useItem();
    ASSERT_TRUE(level()->isAimMode());
    auto* aim = p->get_node_as<eng::Node2D>("aim");
    ASSERT_NE(aim, nullptr);
    aim->set_global_position(p->get_global_position() + eng::Vec2{0.0, -300.0});
    level()->throwItem();
    ASSERT_EQ(level()->heldItems().inFlight().size(), 1u);
    eng::Node2D* copy = level()->heldItems().inFlight()[0].item.get();
    ASSERT_NE(copy, nullptr);
    int flying = 0;
    for (int i = 0; i < 60 && !level()->heldItems().inFlight().empty(); ++i) {
        tree.step();
        if (level()->heldItems().inFlight().empty()) break;
        ++flying;
        auto* spr = copy->get_node_as<eng::Sprite>("Sprite");
        ASSERT_NE(spr, nullptr) << "the flying copy has no picture";
        EXPECT_EQ(spr->texture, "Assets/Items/dagger_thrown.png");
        EXPECT_TRUE(spr->is_visible_in_tree());
    }
    EXPECT_GT(flying, 3);
    ASSERT_FALSE(level()->heldItems().trails().empty());
    for (auto& t : level()->heldItems().trails()) {
        auto* copyOnPath = dynamic_cast<eng::Sprite*>(t.get());
        ASSERT_NE(copyOnPath, nullptr);
        EXPECT_EQ(copyOnPath->texture, "Assets/Items/dagger_thrown.png") << "a copy on the path shows nothing";
    }
}

}  // namespace
