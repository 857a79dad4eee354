/*
 * Applies impulses to a piece's velocities, wakes or rests it, and works out how readily it turns.
 * Both impulse methods scale by the inverse mass or inertia, which is 0 for a body that may not
 * move that way, so such a body is woken but keeps its velocity.
 */
#include "engine/rigid_body.hpp"

#include <algorithm>
#include <cmath>

#include "engine/collision_shape.hpp"

namespace eng {

void RigidBody2D::apply_central_impulse(Vec2 impulse) {
    if (!std::isfinite(impulse.x) || !std::isfinite(impulse.y)) return;
    linear_velocity += impulse * inverse_mass();
    set_sleeping(false);
}

void RigidBody2D::apply_impulse(Vec2 offset, Vec2 impulse) {
    if (!std::isfinite(impulse.x) || !std::isfinite(impulse.y) || !std::isfinite(offset.x) || !std::isfinite(offset.y))
        return;
    linear_velocity += impulse * inverse_mass();
    angular_velocity += offset.cross(impulse) * inverse_inertia();
    set_sleeping(false);
}

void RigidBody2D::set_sleeping(bool s) {
    sleeping_ = s;
    still_time = 0.0;
    if (s) {
        linear_velocity = {};
        angular_velocity = 0.0;
    }
}

double RigidBody2D::inverse_inertia() const {
    if (mode != Mode::Rigid || mass <= 0.0) return 0.0;
    if (inertia > 0.0) return 1.0 / inertia;
    // A disc as large as the shapes.
    double r = 0.0;
    for (const auto& c : children())
        if (auto* s = dynamic_cast<CollisionShape2D*>(c.get())) {
            Rect2 b = s->shape().local_bounds();
            r = std::max(r, (b.size * 0.5).length() + s->get_position().length());
        }
    for (const auto& d : direct_shapes()) {
        Rect2 b = d.shape.local_bounds();
        r = std::max(r, (b.size * 0.5).length() + d.local.origin.length());
    }
    // Without a shape of any size the disc gets radius 8, which keeps the division finite: mass 1
    // gives 2 / (1 * 64) = 0.03125.
    if (r <= 0.0) r = 8.0;
    return 2.0 / (mass * r * r);
}

}  // namespace eng
