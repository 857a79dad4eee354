#pragma once
// The gatling turret's bullet: only a picture flying to where the shot
// already struck.
#include <optional>

#include "engine/node2d.hpp"

namespace world {

class Bullet : public eng::Node2D {
public:
    Bullet() : eng::Node2D("bullet") {}
    static constexpr double kSpeed = 1500.0;
    static constexpr double kNear = 750.0;  // times the frame time
    std::optional<eng::Vec2> destination;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& dl) override;
};

}  // namespace world
