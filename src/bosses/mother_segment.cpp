#include "bosses/mother_segment.hpp"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/collision_shape.hpp"
#include "engine/polygon_node.hpp"
#include "game/boss_api.hpp"
#include "game/level_api.hpp"
#include "game/mother_api.hpp"
#include "game/services.hpp"

namespace bosses {

namespace {
// A ribbed plate of the back: wider than long, flattened at the joints.
std::vector<eng::Vec2> plate(double r) {
    std::vector<eng::Vec2> pts;
    for (int i = 0; i < 20; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 20;
        const double rib = 1.0 + 0.08 * std::cos(a * 6.0);
        pts.push_back({r * 0.8 * rib * std::cos(a), r * 1.15 * rib * std::sin(a)});
    }
    return pts;
}
}  // namespace

MotherSegment::MotherSegment() : eng::RigidBody2D("segment") {
    auto* shape = make_child<eng::CollisionShape2D>("shape");
    shape->set_shape(eng::Shape2D::circle(RADIUS));
    set_collision_layer(0);
    set_collision_mask(32);
    // Dragged by the head through its joints: heavy and slow to spin, so
    // the chain trails instead of whipping.
    mass = 3.0;
    linear_damp = 4.0;
    angular_damp = 6.0;
    bounce = 0.0;
    sprite_ = make_child<eng::Polygon2D>("sprite");
    sprite_->polygon = plate(RADIUS + 4.0);
    sprite_->color = {0.3f, 0.1f, 0.12f, 1.0f};
    sprite_->z_index = 2;
    sprite_->material = std::make_shared<eng::Material>();
    auto* ridge = sprite_->make_child<eng::Polygon2D>("ridge");
    ridge->polygon = {{-RADIUS * 0.6, -4}, {RADIUS * 0.6, -4}, {RADIUS * 0.6, 4}, {-RADIUS * 0.6, 4}};
    ridge->color = {0.42f, 0.16f, 0.17f, 1.0f};
}

void MotherSegment::setSegmentTexture(const std::string& texture) { sprite_->texture = texture; }

void MotherSegment::_integrate_forces(eng::RigidBodyState& state) {
    carry(state.transform.origin, state.transform.rotation());
}

// A sleeping segment is not integrated; its pair still has to stand on it.
void MotherSegment::_physics_process(double /*delta*/) {
    if (is_sleeping()) carry(get_global_position(), get_global_rotation());
}

void MotherSegment::carry(eng::Vec2 at, double rot) {
    game::LevelApi* level = game::services().level();
    game::MotherArmControllerApi* arms = level ? level->armController() : nullptr;
    if (!arms) return;
    if (game::MotherArmPairApi* pair = arms->pair(index)) pair->placeAt(at, rot);
    if (index == TAIL)
        if (game::BossApi* boss = level->boss()) boss->tailPoint(at, rot);
}

}  // namespace bosses
