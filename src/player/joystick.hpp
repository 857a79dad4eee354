#pragma once
// The on-screen joystick of the overlay: a textured rectangle with one child,
// the knob "Joystick_Ring". A finger put down inside its 100 x 100 px touch
// box takes hold of it; dragging moves the knob within a circle of `radius`
// and gives a vector from the finger toward the centre, at most 1 long.
// Readers negate the vector to get the direction of the push.
//
// Positions are the overlay's view coordinates: the node's own position is
// the rectangle's top-left corner.
#include <optional>
#include <string>

#include "engine/node2d.hpp"
#include "engine/signal.hpp"
#include "game/player_api.hpp"

namespace eng {
struct InputEvent;
class Sprite;
}  // namespace eng

namespace player {

class Joystick : public eng::Node2D, public game::JoystickApi {
public:
    explicit Joystick(std::string name = "Joystick");
    std::string get_class() const override { return "Joystick"; }

    static constexpr double TOUCH_BOX = 100.0;

    double radius = 30.0;
    eng::Vec2 joystick_vector;
    bool joystick_active = false;
    std::optional<int> joystick_touch_id;  // none for a mouse and when free
    bool restoreActive = false;
    bool enabled = true;
    bool aimMode = false;

    // The rectangle's size and its picture; the knob's size and picture.
    eng::Vec2 size{100.0, 100.0};
    std::string texture = "Assets/UI/joystick_base.png";
    eng::Vec2 knobSize{40.0, 40.0};

    // While set (the player), events reach the joystick through its router,
    // which hands each one over before acting on it itself.
    eng::NodeRef<eng::Node> router;
    void clearRouter() override { router.reset(); }

    eng::Signal<> Joystick_Updated;
    eng::Signal<> Joystick_End;

    void _ready() override;
    void _input(const eng::InputEvent& event) override;
    // Handles one event; public so owners that route input can call it.
    void handle_event(const eng::InputEvent& event);

    void kill();
    eng::Vec2 get_center_of_joystick() const { return size * 0.5; }
    eng::Sprite* knob() const { return knob_; }
    void draw(eng::DrawList& list) override;

private:
    // A view point in the joystick's own coordinates (top-left at 0, 0).
    eng::Vec2 to_own(eng::Vec2 view_point) const;
    void centre_knob();
    void let_go();
    eng::Sprite* knob_ = nullptr;
    bool baseStandIn_ = false;
    bool knobStandIn_ = false;
};

}  // namespace player
