/*
 * Moves a body by sweeping it through the physics world and stopping at the first contact.
 * move_and_slide repeats that sweep with the motion left over, turned along each surface met, and
 * keeps the contacts in slides_; test_move sweeps from a borrowed placement and then puts the old
 * one back.
 */
#include "engine/kinematic_body.hpp"

#include <cmath>

#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"

namespace eng {

std::optional<KinematicCollision2D> KinematicBody2D::move_and_collide(Vec2 motion, bool test_only) {
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y)) return std::nullopt;
    PhysicsWorld* w = world();
    if (!w) {
        if (!test_only) set_global_position(get_global_position() + motion);
        return std::nullopt;
    }
    Vec2 start = get_global_position();
    // Overlaps are resolved before the sweep, so t is measured from the pushed-out position; a
    // test leaves the body where it is.
    if (!test_only) w->depenetrate(this, safe_margin);
    KinematicCollision2D col;
    double t = w->sweep_body(this, motion, safe_margin, &col);
    Vec2 travel = motion * t;
    if (test_only) {
        set_global_position(start);
    } else if (travel != Vec2{}) {
        set_global_position(get_global_position() + travel);
        w->object_moved(this);
    }
    if (t >= 1.0) return std::nullopt;
    col.travel = travel;
    col.remainder = motion - travel;
    return col;
}

Vec2 KinematicBody2D::move_and_slide(Vec2 velocity, Vec2 up_direction, int max_slides, double delta) {
    if (delta < 0.0) {
        SceneTree* t = get_tree();
        delta = (t && t->in_step()) ? t->delta() : 1.0 / 60.0;
    }
    slides_.clear();
    on_wall_ = on_floor_ = on_ceiling_ = false;
    // Taken before any move, so last_velocity_ reflects the real displacement, including any push
    // out of an overlap.
    Vec2 start = get_global_position();
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y)) {
        last_velocity_ = {};
        return {};
    }
    Vec2 motion = velocity * delta;
    Vec2 up = up_direction.normalized();
    for (int i = 0; i < std::max(1, max_slides); ++i) {
        if (motion.length_squared() < 1e-18) break;
        auto col = move_and_collide(motion);
        if (!col) break;
        Vec2 n = col->normal;
        if (up == Vec2{}) {
            on_wall_ = true;
        } else {
            double d = n.dot(up);
            // 0.7071 is about the cosine of 45 degrees: a normal within that angle of up is floor,
            // within it of down is ceiling.
            if (d > 0.7071) on_floor_ = true;
            else if (d < -0.7071) on_ceiling_ = true;
            else on_wall_ = true;
        }
        slides_.push_back(*col);
        // Slide the rest of the motion, and the velocity, along the surface.
        Vec2 rem = col->remainder;
        double rn = rem.dot(n);
        if (rn < 0.0) rem -= n * rn;
        // Only the part heading into the surface is removed: velocity (100, 100) against normal
        // (-1, 0) gives vn = -100 and leaves (0, 100).
        double vn = velocity.dot(n);
        if (vn < 0.0) velocity -= n * vn;
        motion = rem;
    }
    last_velocity_ = delta > 0.0 ? (get_global_position() - start) / delta : Vec2{};
    return velocity;
}

bool KinematicBody2D::test_move(const Transform2D& from, Vec2 motion) {
    Vec2 pos = get_position();
    double rot = get_rotation();
    Vec2 sc = get_scale();
    set_global_position(from.origin);
    set_global_rotation(from.rotation());
    PhysicsWorld* w = world();
    bool hit = false;
    if (w) {
        // The world must learn of the borrowed placement before sweeping, and of the restored one
        // afterwards.
        w->object_moved(this);
        KinematicCollision2D col;
        hit = w->sweep_body(this, motion, safe_margin, &col) < 1.0;
    }
    set_position(pos);
    set_rotation(rot);
    set_scale(sc);
    if (w) w->object_moved(this);
    return hit;
}

}  // namespace eng
