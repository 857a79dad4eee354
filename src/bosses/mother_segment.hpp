#pragma once
// One of the five rigid segments hanging behind the Mother's head on pin
// joints. It carries the arm pair of its number: every integration step it
// puts that pair of the level's arm controller where the segment now is,
// and the tail segment tells the boss where its trail would be laid.
#include <string>

#include "engine/rigid_body.hpp"

namespace eng {
class Polygon2D;
}

namespace bosses {

class MotherSegment : public eng::RigidBody2D {
public:
    static constexpr int TAIL = 4;
    static constexpr double RADIUS = 26.0;

    MotherSegment();
    std::string get_class() const override { return "MotherSegment"; }

    int index = 0;  // the arm pair it carries, 0 next to the head

    void setSegmentTexture(const std::string& texture);
    // The sprite that carries the wound shader.
    eng::Polygon2D* sprite() const { return sprite_; }

    void _integrate_forces(eng::RigidBodyState& state) override;
    void _physics_process(double delta) override;

private:
    void carry(eng::Vec2 at, double rotation);

    eng::Polygon2D* sprite_ = nullptr;
};

}  // namespace bosses
