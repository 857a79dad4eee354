// What a first run of a generated level shows: the pause menu over the
// controls, the camera after a restart.
#include <gtest/gtest.h>

#include "engine/canvas_layer.hpp"
#include "engine/sprite.hpp"
#include "engine/camera.hpp"
#include "level/room_door.hpp"
#include "level/start_gate.hpp"
#include "played_level_fixture.hpp"
#include "overlay/overlay.hpp"
#include "player/joystick.hpp"
#include "player/player.hpp"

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
            if (auto* d = dynamic_cast<lvl::RoomDoor*>(r.get()); d && d->doorLeftRight && !d->locked) return d;
        return nullptr;
    }
    eng::Camera2D* camera() const { return dynamic_cast<eng::Camera2D*>(level()->camera.get()); }
};

// A death in a side doorway, zoomed in and looking along the next column of
// rooms: the restart frames the level as its first start did.
TEST_F(FirstPlayDoors, ARestartAfterADeathInASideDoorFramesTheLevelAfresh) {
    ASSERT_NO_FATAL_FAILURE(openAndPlayIntro(0, 1));
    player::Player* p = player();
    eng::Camera2D* cam = camera();
    ASSERT_NE(cam, nullptr);
    steps(60);
    const eng::Vec2 startZoom = cam->zoom;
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
    ASSERT_GT(cam->zoom.x, startZoom.x) << "the side door did not zoom in";

    level()->playerCaught(game::Kill{});
    for (int i = 0; i < 60 * 8 && p->is_dead(); ++i) tree.step();
    ASSERT_FALSE(p->is_dead()) << "the level never restarted";
    steps(120);
    EXPECT_EQ(cam->zoom, startZoom);
    EXPECT_NEAR(p->get_global_position().distance_to(start), 0.0, 1e-6);
    eng::Vec2 onScreen = eng::world_to_view(&tree, p->get_global_position());
    EXPECT_NEAR(onScreen.x, startOnScreen.x, 1.0) << "the view no longer sits on the player";
    EXPECT_NEAR(onScreen.y, startOnScreen.y, 1.0);
}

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
