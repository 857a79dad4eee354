/*
 * Gives a debris piece its body, its one-time jump to a start point and a shape coloured by its
 * sheet. The body collides with walls only and sits on no layer itself.
 */
#include "world/props/gore_chunk.hpp"

#include "game/types.hpp"

namespace world {

GoreChunk::GoreChunk() : eng::RigidBody2D("body") {
    set_collision_layer(0);
    set_collision_mask(game::layer::WALLS);
    add_shape(eng::Shape2D::circle(kRadius));
    linear_damp = kDamp;
    angular_damp = kDamp;
    bounce = 0.4;
}

void GoreChunk::_physics_process(double) {
    if (!reset_state) return;
    set_global_position(*reset_state);
    set_rotation(0.0);
    // Cleared after one use, or the piece would be pulled back on every step.
    reset_state.reset();
}

void GoreChunk::draw(eng::DrawList& list) {
    // Splinters of wood, shards of painted steel, or a wet lump.
    eng::Color c{0.45f, 0.03f, 0.05f, 1.0f};
    if (sheet.find("box") != std::string::npos) c = {0.55f, 0.36f, 0.18f, 1.0f};
    else if (sheet.find("red_barrel") != std::string::npos) c = {0.75f, 0.1f, 0.08f, 1.0f};
    else if (sheet.find("blue_barrel") != std::string::npos) c = {0.15f, 0.3f, 0.8f, 1.0f};
    // Half-width runs from 3 to 6: frame 17 gives 3 + 1 = 4.
    double s = 3.0 + (frame % 4);
    list.polygon({{-s, -s * 0.5}, {s, -s * 0.3}, {s * 0.6, s * 0.7}, {-s * 0.8, s * 0.4}}, c);
}

PhysicsBlob::PhysicsBlob() : eng::Node2D("physicsBlob") { add_child(std::make_unique<GoreChunk>()); }

GoreChunk* PhysicsBlob::piece() const { return get_node_as<GoreChunk>("body"); }

}  // namespace world
