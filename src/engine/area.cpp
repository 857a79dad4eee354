/*
 * Stores an area's two monitoring switches and answers overlap questions through the physics
 * world. A setter changes its flag first and then tells the world, or postpones both while physics
 * callbacks run. Queries ask the world afresh on each call, and give an empty list outside a world
 * or while monitoring is off.
 */
#include "engine/area.hpp"

#include <algorithm>

#include "engine/physics_world.hpp"

namespace eng {

void Area2D::set_monitoring(bool on) {
    if (world_ && world_->in_callbacks()) {
        NodeRef<Area2D> self(this);
        // The deferred call runs this same setter again; going through the NodeRef lets it do
        // nothing if the node has gone by then.
        world_->defer([self, on] {
            if (Area2D* a = self.get()) a->set_monitoring(on);
        });
        return;
    }
    if (monitoring_ == on) return;
    monitoring_ = on;
    if (world_) world_->object_detection_changed(this);
}

void Area2D::set_monitorable(bool on) {
    if (world_ && world_->in_callbacks()) {
        NodeRef<Area2D> self(this);
        world_->defer([self, on] {
            if (Area2D* a = self.get()) a->set_monitorable(on);
        });
        return;
    }
    if (monitorable_ == on) return;
    monitorable_ = on;
    if (world_) world_->object_detection_changed(this);
}

std::vector<Node*> Area2D::get_overlapping_bodies() const {
    std::vector<Node*> out;
    if (world_ && monitoring_) world_->area_overlaps(this, &out, nullptr);
    return out;
}

std::vector<Area2D*> Area2D::get_overlapping_areas() const {
    std::vector<Area2D*> out;
    if (world_ && monitoring_) world_->area_overlaps(this, nullptr, &out);
    return out;
}

bool Area2D::overlaps_body(const Node* body) const {
    auto v = get_overlapping_bodies();
    return std::find(v.begin(), v.end(), body) != v.end();
}

bool Area2D::overlaps_area(const Area2D* area) const {
    auto v = get_overlapping_areas();
    return std::find(v.begin(), v.end(), area) != v.end();
}

}  // namespace eng
