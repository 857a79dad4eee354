#pragma once
// Where a finger goes to press the player's joystick: its centre on the screen.
#include "engine/canvas_layer.hpp"
#include "player/joystick.hpp"

inline eng::Vec2 joystickCentre(const player::Joystick* j) {
    eng::Vec2 c = j->get_global_transform().xform(j->get_center_of_joystick());
    if (auto* layer = eng::get_canvas_layer(j)) c = layer->get_transform().xform(c);
    return c;
}
