#pragma once
// A ray fixed to a node: from the node's origin along `cast_to` (local).
// While enabled it is cast in its own physics callback each step, and at
// once by force_update. Results stay until the next cast; a disabled ray's
// next physics callback clears them. A kind derived from it that overrides
// _physics_process calls this one first, and runs only while this one does.
#include <vector>

#include "engine/node2d.hpp"
#include "engine/physics_world.hpp"

namespace eng {

class RayCast2D : public Node2D {
public:
    explicit RayCast2D(std::string name = "RayCast2D") : Node2D(std::move(name)) {}
    std::string get_class() const override { return "RayCast2D"; }

    // A disabled ray with no hit to clear leaves the step's walk; switched
    // on (or forced) it joins again.
    void set_enabled(bool on);
    bool is_enabled() const { return enabled_; }
    // For an owner that casts the ray itself and, at each of its steps,
    // casts it again or switches it off: the ray never casts on its own
    // nor joins the step's walk (a crowd's cones would move in and out of
    // it every few steps), and switching it off clears its hit at once.
    void cast_only_when_forced();
    Vec2 cast_to{0.0, 50.0};
    uint32_t collision_mask = 1;
    bool collide_with_bodies = true;
    bool collide_with_areas = false;
    // The collision object this ray hangs under is skipped (like the original).
    bool exclude_parent = true;

    void set_collision_mask_bit(int bit, bool on);
    bool get_collision_mask_bit(int bit) const { return bit >= 0 && bit < 32 && (collision_mask >> bit) & 1u; }

    void add_exception(const Node* n);
    void remove_exception(const Node* n);
    void clear_exceptions() { exceptions_.clear(); }
    const std::vector<NodeRef<Node>>& exceptions() const { return exceptions_; }

    // Casts now (outside the step too), whether or not enabled.
    void force_raycast_update();
    void force_update() { force_raycast_update(); }

    bool is_colliding() const { return hit_.hit; }
    Node* get_collider() const { return hit_.collider_ref.get(); }
    int get_collider_shape() const { return hit_.shape; }
    Vec2 get_collision_point() const { return hit_.point; }
    Vec2 get_collision_normal() const { return hit_.normal; }
    bool is_tile_hit() const { return hit_.is_tile; }
    Vec2i get_collision_cell() const { return hit_.cell; }
    const RayHit& result() const { return hit_; }

    void _physics_process(double delta) override;

    // Debug line, drawn only when `debug_draw` is set.
    bool debug_draw = false;
    void draw(DrawList& list) override;

private:
    std::vector<NodeRef<Node>> exceptions_;
    std::vector<const Node*> exclude_scratch_;  // the last cast's exclusions, for their storage
    RayHit hit_;
    bool enabled_ = true;
    bool cleared_ = true;  // hit_ is as a disabled ray's step leaves it
    bool forced_only_ = false;
};

}  // namespace eng
