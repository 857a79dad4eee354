// The first story level of a new game, as one player met it: after freeing
// the prisoner he walked along the walls through the top door, and the door
// opening beside him left him where nothing could move him again.
#include <gtest/gtest.h>

#include <cmath>

#include "characters/prisoner.hpp"
#include "engine/camera.hpp"
#include "level/room_door.hpp"
#include "overlay/overlay.hpp"
#include "overlay/overlay_button.hpp"
#include "played_level_fixture.hpp"

namespace {

constexpr int kEntry = 0;
constexpr int64_t kSeed = 1409975608;

class PrisonerCorridor : public PlayedLevelTest {
protected:
    overlay::Overlay* overlayNode() const { return dynamic_cast<overlay::Overlay*>(level()->get_node("static")); }

    bool tappable(const std::string& n) const {
        overlay::OverlayButton* b = overlayNode()->button(n);
        return b && b->takesTouches() && b->modulate.a > 0.0f;
    }
    void tapAt(eng::Vec2 at) {
        eng::Input::get().inject_touch(0, at, true);
        tree.step();
        eng::Input::get().inject_touch(0, at, false);
        tree.step();
    }
    // Taps through the prisoner's lines until the player has his controls.
    void talkThrough() {
        for (int i = 0; i < 60 * 60; ++i) {
            overlay::Overlay* ov = overlayNode();
            if (tappable("choice1") && ov->controls().talkInTime() <= 0.0 && !ov->choosing) tapAt(ov->button("choice1")->viewRect().center());
            else if (tappable("talk")) tapAt(ov->button("talk")->viewRect().center());
            else tree.step();
            if (i > 100 && !player()->is_frozen()) return;
        }
        FAIL() << "the talk never gave the player back his controls";
    }
    void rightClick(eng::Vec2 world) {
        const eng::Vec2 at = eng::world_to_view(&tree, world);
        eng::Input::get().inject_mouse_button(eng::MouseButton::Right, at, true);
        tree.step();
        eng::Input::get().inject_mouse_button(eng::MouseButton::Right, at, false);
        tree.step();
    }
    void settle() {
        for (int i = 0; i < 240 && (player()->is_dashing() || player()->is_frozen()); ++i) tree.step();
    }
    lvl::RoomDoor* topDoor() const {
        for (auto& r : level()->registry().doors())
            if (auto* d = dynamic_cast<lvl::RoomDoor*>(r.get()); d && d->roomNumber == 1) return d;
        return nullptr;
    }
};

TEST_F(PrisonerCorridor, TheDoorOpeningBesideHimLeavesHimOnTheCorridorWallAndEveryWayOutWorks) {
    ASSERT_NO_FATAL_FAILURE(openStoryEntry(kEntry, kSeed));
    player::Player* p = player();
    ASSERT_NO_FATAL_FAILURE(talkThrough());

    // Freed by a dash through the cage, the prisoner talks once more.
    auto* prisoner = dynamic_cast<characters::Prisoner*>(level()->get_node("abovecontainer2")->get_child(0));
    ASSERT_NE(prisoner, nullptr);
    rightClick(prisoner->get_global_position());
    settle();
    ASSERT_TRUE(prisoner->broken);
    ASSERT_NO_FATAL_FAILURE(talkThrough());
    ASSERT_TRUE(onAWall());

    // Up the room's right wall and round its corner onto the top wall.
    walk({0.0, -1.0}, 150);
    ASSERT_TRUE(onAWall());
    ASSERT_LT(p->get_global_position().y, 8.0) << "he is not on the top wall";

    // Left along it: at the door's frame the door opens beside him, and the
    // walk goes on round the frame onto the corridor's right wall.
    lvl::RoomDoor* door = topDoor();
    ASSERT_NE(door, nullptr);
    walk({-1.0, 0.0}, 200);
    ASSERT_TRUE(door->opened) << "the door did not open at him";
    settle();
    ASSERT_TRUE(onAWall()) << "after rounding the door's frame";
    const eng::Vec2i right = walls()->global_to_map(p->get_global_transform().xform({16.0, 0.0}));
    EXPECT_TRUE(right.x == door->rPos.x + 1 && right.y < door->rPos.y)
        << "not on the corridor's right wall (" << right.x << ", " << right.y << ")";
    const eng::Vec2 onCorridorWall = p->get_global_position();
    const double onCorridorRot = p->get_global_rotation();

    // Every way out from there: up the corridor and round onto the next
    // room's wall, back down round the frame, and a dash out.
    EXPECT_GT(walk({0.0, -1.0}, 120), 40.0) << "walking up the corridor does nothing";
    EXPECT_TRUE(onAWall()) << "after walking up the corridor";
    EXPECT_LT(p->get_global_position().y, onCorridorWall.y - 60.0) << "he did not reach the next room";

    p->set_global_position(onCorridorWall);
    p->set_global_rotation(onCorridorRot);
    tree.step();
    EXPECT_GT(walk({0.0, 1.0}, 120), 20.0) << "walking back down does nothing";
    EXPECT_TRUE(onAWall()) << "after walking back down";

    p->set_global_position(onCorridorWall);
    p->set_global_rotation(onCorridorRot);
    tree.step();
    const eng::Vec2 inNextRoom = onCorridorWall + eng::Vec2{-160.0, -300.0};
    rightClick(inNextRoom);
    EXPECT_TRUE(p->is_dashing()) << "a right-button release does not dash";
    settle();
    EXPECT_GT(p->get_global_position().distance_to(onCorridorWall), 100.0);
    EXPECT_TRUE(onAWall()) << "after the dash";
}

}  // namespace
