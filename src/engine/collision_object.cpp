/*
 * Holds a scene node's layer, mask, shapes and exceptions, and tells the physics world when they
 * change. Entering the tree registers the node and leaving it, or being destroyed, removes it.
 * While world_ is null, changes are only stored. Several of the changing methods check whether the
 * world is running callbacks and, if so, queue a call to themselves and return, so their effect
 * shows only once the queue runs.
 */
#include "engine/collision_object.hpp"

#include <algorithm>

#include "engine/collision_shape.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"

namespace eng {

CollisionObject2D::~CollisionObject2D() {
    if (world_) world_->remove_object(this);
}

void CollisionObject2D::_enter_tree() {
    // Registration comes before the derived hook, and _exit_tree calls its hook before removal, so
    // both hooks run between the two world calls.
    if (SceneTree* t = get_tree()) PhysicsWorld::of(*t).add_object(this);
    _on_enter_tree();
}

void CollisionObject2D::_exit_tree() {
    _on_exit_tree();
    if (world_) world_->remove_object(this);
}

void CollisionObject2D::shapes_changed() {
    if (world_) world_->object_changed(this);
}

void CollisionObject2D::set_collision_layer(uint32_t v) {
    if (world_ && world_->in_callbacks()) {
        // The queued call holds a NodeRef instead of this, because the node may be freed before
        // the queue runs; get() then gives null and the call does nothing.
        NodeRef<CollisionObject2D> self(this);
        world_->defer([self, v] {
            if (auto* o = self.get()) o->set_collision_layer(v);
        });
        return;
    }
    // Setting the same value again returns early, so the world is not told of a change that did
    // not happen.
    if (layer_ == v) return;
    layer_ = v;
    if (world_) world_->object_layer_changed(this);
}

void CollisionObject2D::set_collision_mask(uint32_t v) {
    if (world_ && world_->in_callbacks()) {
        NodeRef<CollisionObject2D> self(this);
        world_->defer([self, v] {
            if (auto* o = self.get()) o->set_collision_mask(v);
        });
        return;
    }
    if (mask_ == v) return;
    mask_ = v;
    if (world_) world_->object_detection_changed(this);
}

void CollisionObject2D::recheck_overlaps() {
    if (world_ && world_->in_callbacks()) {
        NodeRef<CollisionObject2D> self(this);
        world_->defer([self] {
            if (auto* o = self.get()) o->recheck_overlaps();
        });
        return;
    }
    if (world_) world_->recheck_overlaps(this);
}

void CollisionObject2D::set_collision_layer_bit(int bit, bool on) {
    // Shifting a 32-bit value by a negative amount or by 32 and more is undefined, so other bits
    // are ignored.
    if (bit < 0 || bit >= 32) return;
    uint32_t v = on ? (layer_ | (1u << bit)) : (layer_ & ~(1u << bit));
    set_collision_layer(v);
}

void CollisionObject2D::set_collision_mask_bit(int bit, bool on) {
    if (bit < 0 || bit >= 32) return;
    uint32_t v = on ? (mask_ | (1u << bit)) : (mask_ & ~(1u << bit));
    set_collision_mask(v);
}

int CollisionObject2D::shape_count() const {
    int n = 0;
    for (const auto& c : children())
        if (c->is_collision_shape()) ++n;
    return n + int(direct_.size());
}

// Counts only the shape children, so an index past them belongs to a direct shape and gives null.
// With two shape children and one direct shape, index 2 gives null.
CollisionShape2D* CollisionObject2D::shape_node(int index) const {
    int n = 0;
    for (const auto& c : children())
        if (auto* s = as_collision_shape(c.get())) {
            if (n == index) return s;
            ++n;
        }
    return nullptr;
}

int CollisionObject2D::add_shape(Shape2D s, Transform2D local) {
    // Direct shapes are numbered after the shape children, so this count is the base of the
    // returned index.
    int children_shapes = shape_count() - int(direct_.size());
    auto apply = [this, s = std::move(s), local]() mutable {
        direct_.push_back({std::move(s), local, false});
        shapes_changed();
    };
    if (world_ && world_->in_callbacks()) {
        NodeRef<CollisionObject2D> self(this);
        int at = int(direct_.size());
        world_->defer([self, f = std::move(apply)]() mutable {
            // The stored step uses the raw this pointer, so the handle must be tested before it is
            // run.
            if (self) f();
        });
        return children_shapes + at;
    }
    apply();
    return children_shapes + int(direct_.size()) - 1;
}

bool CollisionObject2D::set_direct_shape(int i, Shape2D s) {
    if (i < 0 || i >= int(direct_.size())) return false;
    if (world_ && world_->in_callbacks()) {
        NodeRef<CollisionObject2D> self(this);
        // The queued call goes through the range check again, since the list may have become
        // shorter by then. The true returned here means accepted, not yet applied.
        world_->defer([self, i, s = std::move(s)]() mutable {
            if (auto* o = self.get()) o->set_direct_shape(i, std::move(s));
        });
        return true;
    }
    direct_[size_t(i)].shape = std::move(s);
    shapes_changed();
    return true;
}

bool CollisionObject2D::set_direct_shape_disabled(int i, bool d) {
    if (i < 0 || i >= int(direct_.size())) return false;
    if (world_ && world_->in_callbacks()) {
        NodeRef<CollisionObject2D> self(this);
        world_->defer([self, i, d] {
            if (auto* o = self.get()) o->set_direct_shape_disabled(i, d);
        });
        return true;
    }
    if (direct_[size_t(i)].disabled == d) return true;
    direct_[size_t(i)].disabled = d;
    shapes_changed();
    return true;
}

bool CollisionObject2D::set_direct_shape_transform(int i, Transform2D local) {
    if (i < 0 || i >= int(direct_.size())) return false;
    direct_[size_t(i)].local = local;
    shapes_changed();
    return true;
}

void CollisionObject2D::clear_direct_shapes() {
    if (world_ && world_->in_callbacks()) {
        NodeRef<CollisionObject2D> self(this);
        world_->defer([self] {
            if (auto* o = self.get()) o->clear_direct_shapes();
        });
        return;
    }
    direct_.clear();
    shapes_changed();
}

void CollisionObject2D::add_collision_exception_with(Node* n) {
    if (!n || has_collision_exception_with(n)) return;
    // Adding also drops handles whose nodes are gone, which keeps the list from growing as
    // excluded nodes are freed.
    exceptions_.erase(std::remove_if(exceptions_.begin(), exceptions_.end(), [](const NodeRef<Node>& r) { return !r; }),
                      exceptions_.end());
    exceptions_.emplace_back(n);
    if (world_) world_->object_exceptions_changed(this);
}

void CollisionObject2D::remove_collision_exception_with(Node* n) {
    // Removes the given node and expired handles in one pass; the world is told even if nothing
    // matched.
    exceptions_.erase(std::remove_if(exceptions_.begin(), exceptions_.end(),
                                     [&](const NodeRef<Node>& r) { return !r || r.get() == n; }),
                      exceptions_.end());
    if (world_) world_->object_exceptions_changed(this);
}

bool CollisionObject2D::has_collision_exception_with(const Node* n) const {
    if (exceptions_.empty() || !n) return false;
    for (const auto& r : exceptions_)
        if (r.get() == n) return true;
    return false;
}

}  // namespace eng
