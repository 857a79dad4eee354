// The overlay's OPEN / CLOSE button works a room door of a generated level:
// the tap goes through the input, the overlay and the level to the door.
#include <gtest/gtest.h>

#include <string>

#include "engine/input.hpp"
#include "engine/label.hpp"
#include "level/room_door.hpp"
#include "level_scene_fixture.hpp"
#include "overlay/overlay.hpp"
#include "overlay/overlay_button.hpp"

namespace {

class DoorButton : public AllKindsLevelTest {
protected:
    overlay::Overlay* overlayNode() const {
        return level() ? dynamic_cast<overlay::Overlay*>(level()->get_node("static")) : nullptr;
    }
    std::string caption() const {
        auto* l = overlayNode() ? dynamic_cast<eng::Label*>(overlayNode()->part("actionButton/label")) : nullptr;
        return l ? l->get_text() : std::string();
    }
    void tapAction() {
        overlay::OverlayButton* b = overlayNode()->button("actionButton");
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->is_visible_in_tree());
        const eng::Vec2 at = b->viewRect().center();
        eng::Input::get().inject_touch(0, at, true);
        eng::Input::get().inject_touch(0, at, false);
    }
};

TEST_F(DoorButton, TheActionButtonClosesAndReopensARoomDoor) {
    global->game.mode = state::Mode::Arcade;
    global->game.theme = 1;
    global->game.currentSeed = 4;
    ASSERT_TRUE(tree.change_scene("proc"));
    steps(400);
    ASSERT_NE(level(), nullptr);
    ASSERT_NE(overlayNode(), nullptr) << "the level holds the game's overlay";

    // The first unlocked door: standing at it opens the room behind, uncovered at once.
    lvl::RoomDoor* door = nullptr;
    for (auto& r : level()->registry().doors())
        if (auto* d = dynamic_cast<lvl::RoomDoor*>(r.get()); d && !d->locked()) {
            door = d;
            break;
        }
    ASSERT_NE(door, nullptr);
    level()->byDoor(door, door->opened);
    steps(90);
    ASSERT_TRUE(door->opened) << "a covered room opens when the player reaches its door";

    // At the open door the button offers CLOSE; a tap closes it.
    level()->byDoor(door, true);
    steps(1);
    EXPECT_EQ(caption(), "CLOSE");
    tapAction();
    steps(90);
    EXPECT_FALSE(door->opened);

    // At the closed door it offers OPEN; a tap opens it again.
    level()->byDoor(door, false);
    steps(1);
    EXPECT_EQ(caption(), "OPEN");
    tapAction();
    steps(90);
    EXPECT_TRUE(door->opened);
}

}  // namespace
