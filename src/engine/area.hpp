#pragma once
// An area reports what enters and leaves it. Once per physics step (after
// the physics callbacks) the world works out each monitoring area's overlaps
// and compares them with the last step's: leavers are reported first, then
// newcomers, each as a signal with the other node.
//
//   body_entered / body_exited    static, kinematic and rigid bodies, and
//                                 tile maps with collision (the Node* is the
//                                 TileMap then)
//   area_entered / area_exited    other areas that are monitorable
//
// A pair counts when either's mask meets the other's layer. Switching
// monitoring, monitorable, a layer, a mask or a shape off makes the other
// side leave at the next step (exited is reported); switching it back on
// while they still overlap reports them entering again, even within one
// step (see CollisionObject2D::recheck_overlaps). A node that leaves the
// tree while overlapping is dropped silently: no exited report is made for
// it, since it may already be half torn down, and no handle to it is kept.
// Changes made inside these callbacks apply at the end of the physics step.
#include <vector>

#include "engine/collision_object.hpp"
#include "engine/signal.hpp"

namespace eng {

class Area2D : public CollisionObject2D {
public:
    explicit Area2D(std::string name = "Area2D") : CollisionObject2D(std::move(name), Type::Area) {}
    std::string get_class() const override { return "Area2D"; }

    bool is_monitoring() const { return monitoring_; }
    void set_monitoring(bool on);
    bool is_monitorable() const { return monitorable_; }
    void set_monitorable(bool on);

    Signal<Node*> body_entered;
    Signal<Node*> body_exited;
    Signal<Area2D*> area_entered;
    Signal<Area2D*> area_exited;

    // What overlapped at the last physics step (empty while not monitoring).
    std::vector<Node*> get_overlapping_bodies() const;
    std::vector<Area2D*> get_overlapping_areas() const;
    bool overlaps_body(const Node* body) const;
    bool overlaps_area(const Area2D* area) const;

private:
    friend class PhysicsWorld;
    bool monitoring_ = true;
    bool monitorable_ = true;
};

}  // namespace eng
