/*
 * Swaps the overlay's drawn joystick for a real one, renaming the old node before the new one
 * takes the name "Joystick".
 */
#include "game/overlay_api.hpp"

#include "engine/node2d.hpp"

namespace game {

eng::Node2D* OverlayApi::installJoystick(std::unique_ptr<eng::Node> joystick, JoystickSpot spot) {
    auto* self = dynamic_cast<eng::Node*>(this);
    if (!self) return nullptr;
    // Where the level's own overlay draws its stand-in.
    eng::Vec2 at{300.0, 638.0};
    int slot = -1;
    if (eng::Node2D* stand = levelPart(LevelPart::Joystick)) {
        if (spot == JoystickSpot::StandIn) at = stand->get_position();
        stand->set_name("JoystickStandIn");
        stand->hide();
        slot = stand->get_index();
    }
    if (!joystick) return nullptr;
    joystick->set_name("Joystick");
    // Taken before the move below empties the pointer.
    auto* placed = dynamic_cast<eng::Node2D*>(joystick.get());
    if (placed) placed->set_position(at);
    eng::Node* added = self->add_child(std::move(joystick));
    if (spot == JoystickSpot::Rest && slot >= 0) self->move_child(added, slot + 1);
    return placed;
}

}  // namespace game
