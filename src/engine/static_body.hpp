#pragma once
// A body that never moves by itself: pillars, cages, occluders. It can be
// moved by setting its position; queries see the new place after the next
// sync (first query of a step, or the world's step).
#include "engine/collision_object.hpp"

namespace eng {

class StaticBody2D : public CollisionObject2D {
public:
    explicit StaticBody2D(std::string name = "StaticBody2D") : CollisionObject2D(std::move(name), Type::Static) {}
    std::string get_class() const override { return "StaticBody2D"; }
    // Velocity reported to bodies that touch it (conveyors); it does not move it.
    Vec2 constant_linear_velocity;
};

}  // namespace eng
