/*
 * Casts a node's ray through the physics world and keeps the last hit. The cast runs from the
 * physics callback while enabled, or on demand, and both ways go through force_raycast_update.
 * cleared_ records whether a disabled ray still holds a hit to drop, which decides if it stays in
 * the physics walk.
 */
#include "engine/ray_cast.hpp"

#include <algorithm>

#include "engine/collision_object.hpp"

namespace eng {

void RayCast2D::set_collision_mask_bit(int bit, bool on) {
    if (bit < 0 || bit >= 32) return;
    collision_mask = on ? (collision_mask | (1u << bit)) : (collision_mask & ~(1u << bit));
}

void RayCast2D::add_exception(const Node* n) {
    if (!n) return;
    for (auto& e : exceptions_)
        if (e.get() == n) return;
    // References whose node is gone are dropped here, so the list does not grow with dead entries.
    exceptions_.erase(std::remove_if(exceptions_.begin(), exceptions_.end(), [](const NodeRef<Node>& r) { return !r; }),
                      exceptions_.end());
    exceptions_.emplace_back(const_cast<Node*>(n));
}

void RayCast2D::remove_exception(const Node* n) {
    exceptions_.erase(std::remove_if(exceptions_.begin(), exceptions_.end(),
                                     [&](const NodeRef<Node>& r) { return !r || r.get() == n; }),
                      exceptions_.end());
}

void RayCast2D::set_enabled(bool on) {
    enabled_ = on;
    if (forced_only_) {
        if (!on && !cleared_) {
            hit_ = RayHit{};
            cleared_ = true;
        }
        return;
    }
    // A disabled ray still clears a kept hit on its next physics step.
    set_physics_process(on || !cleared_);
}

void RayCast2D::cast_only_when_forced() {
    forced_only_ = true;
    // forced_only_ must already be set: set_enabled then takes its early branch, which clears a
    // disabled ray's hit at once.
    set_enabled(enabled_);
    set_physics_process(false);
}

void RayCast2D::force_raycast_update() {
    PhysicsWorld* w = PhysicsWorld::of_node(this);
    // The old hit goes before the world is looked up, so a cast outside a tree leaves no hit.
    hit_ = RayHit{};
    // Disabled, the hit lasts until the ray's own physics step clears it.
    cleared_ = false;
    if (!forced_only_) set_physics_process(true);
    if (!w) return;
    Transform2D t = get_global_transform();
    RayQuery q;
    q.from = t.origin;
    q.to = t.xform(cast_to);
    q.mask = collision_mask;
    q.collide_with_bodies = collide_with_bodies;
    q.collide_with_areas = collide_with_areas;
    // The list keeps its storage from one cast to the next: no allocation per cast.
    q.exclude = std::move(exclude_scratch_);
    q.exclude.clear();
    for (auto& e : exceptions_)
        if (Node* n = e.get()) q.exclude.push_back(n);
    if (exclude_parent)
        if (auto* p = as_collision_object(get_parent())) q.exclude.push_back(p);
    hit_ = w->intersect_ray(q);
    exclude_scratch_ = std::move(q.exclude);
}

void RayCast2D::_physics_process(double) {
    if (enabled_) {
        force_raycast_update();
    } else {
        hit_ = RayHit{};
        cleared_ = true;
        set_physics_process(false);
    }
}

void RayCast2D::draw(DrawList& list) {
    if (!debug_draw) return;
    // The hit point is in world space and is brought back to local; cast_to is local already.
    Vec2 end = hit_.hit ? to_local(hit_.point) : cast_to;
    list.line({}, end, hit_.hit ? Color{1, 0.3f, 0.3f, 0.8f} : Color{0.4f, 0.8f, 1, 0.6f}, 1.0);
}

}  // namespace eng
