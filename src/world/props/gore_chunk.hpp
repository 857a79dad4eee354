#pragma once
// A gore or debris piece: a small rigid body with its picture, shared by the
// blood effects and the broken props. Setting reset_state sends it to that
// point (rotation 0) on its next physics step; its velocity is kept, so an
// impulse given in the same frame throws it off from there.
#include <optional>
#include <string>

#include "engine/rigid_body.hpp"

namespace world {

class GoreChunk : public eng::RigidBody2D {
public:
    static constexpr double kRadius = 5.0;
    static constexpr double kDamp = 3.0;  // per second: pieces skid to a stop

    GoreChunk();
    std::optional<eng::Vec2> reset_state;
    std::string sheet;  // the sheet its frame is cut from
    int frame = 0;

    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;
};

// The pooled holder ("Scenes/physicsBlob") whose child "body" is the piece.
class PhysicsBlob : public eng::Node2D {
public:
    PhysicsBlob();
    GoreChunk* piece() const;
};

}  // namespace world
