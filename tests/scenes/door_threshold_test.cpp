// A player who dashes onto a closed door of a generated level: the door
// opens under him, and the joystick still walks him on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/input.hpp"
#include "engine/tile_map.hpp"
#include "level/room_door.hpp"
#include "played_level_fixture.hpp"
#include "level/start_gate.hpp"
#include "player/joystick.hpp"
#include "player/player.hpp"

namespace {

class DoorThreshold : public PlayedLevelTest {
protected:
    eng::TileMap* walls() const { return level()->get_node_as<eng::TileMap>("Walls"); }

    // The first door that opens by itself: unlocked, its room still covered.
    lvl::RoomDoor* coveredDoor() const {
        for (auto& r : level()->registry().doors())
            if (auto* d = dynamic_cast<lvl::RoomDoor*>(r.get()); d && !d->locked() && d->coverShown()) return d;
        return nullptr;
    }
    eng::Vec2 cellCentre(eng::Vec2i c) const { return walls()->map_to_global(c) + eng::Vec2{16.0, 16.0}; }
    // The unit step from the door's gap into the room it leads out of.
    static eng::Vec2 intoRoom(const lvl::RoomDoor* d) {
        switch (d->lastRoomOrient) {
            case game::ORIENTATION::North: return {0.0, 1.0};
            case game::ORIENTATION::South: return {0.0, -1.0};
            case game::ORIENTATION::East: return {-1.0, 0.0};
            default: return {1.0, 0.0};
        }
    }
    // A wall cell behind the player ("inWallPos", 16 px into his wall) and
    // none where his body is ("bodyPointer", 16 px out).
    bool onAWall(const player::Player* p) const {
        eng::Vec2 behind = p->get_global_transform().xform({16.0, 0.0});
        eng::Vec2 body = p->get_global_transform().xform({-16.0, 0.0});
        return walls()->get_cell_at_global(behind) >= 0 && walls()->get_cell_at_global(body) < 0;
    }
    // Holds the joystick pushed toward `dir` for `n` steps; how far he got.
    double walk(eng::Vec2 dir, int n) {
        player::Player* p = player();
        eng::Vec2 c = joystickCentre();
        eng::Vec2 from = p->get_global_position();
        eng::Input::get().inject_touch(1, c, true);
        tree.step();
        eng::Input::get().inject_drag(1, c + dir * 30.0);
        double farthest = 0.0;
        for (int i = 0; i < n; ++i) {
            tree.step();
            farthest = std::max(farthest, p->get_global_position().distance_to(from));
        }
        eng::Input::get().inject_touch(1, c + dir * 30.0, false);
        tree.step();
        return farthest;
    }
};

TEST_F(DoorThreshold, ADoorThatOpensUnderThePlayerLeavesHimOnAWallHeCanWalk) {
    ASSERT_NO_FATAL_FAILURE(openAndPlayIntro(0, 4242));
    player::Player* p = player();
    lvl::RoomDoor* door = coveredDoor();
    ASSERT_NE(door, nullptr);

    // He stands on the wall across the room from the door and right-clicks
    // its middle threshold cell: the dash lands on the closed door.
    eng::Vec2 mid = cellCentre(door->mPos);
    eng::Vec2 in = intoRoom(door);
    eng::Vec2 across = mid + in * (32.0 * 6);
    p->set_global_position(across);
    p->set_global_rotation(in.angle());
    tree.step();
    eng::Vec2 pointer = eng::world_to_view(&tree, mid);
    eng::Input::get().inject_mouse_button(eng::MouseButton::Right, pointer, true);
    eng::Input::get().inject_mouse_button(eng::MouseButton::Right, pointer, false);
    tree.step();
    ASSERT_TRUE(p->is_dashing());
    for (int i = 0; i < 120 && p->is_dashing(); ++i) tree.step();
    ASSERT_FALSE(p->is_dashing());
    eng::Vec2i landedOn = walls()->global_to_map(p->get_global_transform().xform({16.0, 0.0}));
    EXPECT_TRUE(landedOn == door->lPos || landedOn == door->mPos || landedOn == door->rPos)
        << "the dash did not land on the door (" << landedOn.x << ", " << landedOn.y << ")";

    // Standing on it opens it: the threshold cells are cleared under him.
    for (int i = 0; i < 120 && !door->opened; ++i) tree.step();
    ASSERT_TRUE(door->opened);
    for (int i = 0; i < 120 && p->is_frozen(); ++i) tree.step();
    ASSERT_FALSE(p->is_frozen());
    EXPECT_TRUE(onAWall(p)) << "left standing on the opened threshold";

    // He stands on the door frame beside the opening, and the joystick walks
    // him on: one way along the room's wall, the other round the frame into
    // the doorway (after the second that a turn back waits for).
    eng::Vec2 along{-in.y, in.x};
    double moved = std::max(walk(along, 90), walk(along * -1.0, 90));
    EXPECT_GT(moved, 20.0) << "the joystick does nothing after the door opened under him";
    EXPECT_TRUE(onAWall(p));
}

}  // namespace
