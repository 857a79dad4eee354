/*
 * Stores the shape and the disabled flag, then reports each change to the parent collision object
 * through notify_parent(). While the world is running callbacks, both setters queue their work
 * with defer() instead. Entering the tree records the parent in told_, which notify_parent() falls
 * back on during exit.
 */
#include "engine/collision_shape.hpp"

#include "engine/collision_object.hpp"
#include "engine/physics_world.hpp"

namespace eng {

CollisionObject2D* CollisionShape2D::object() const { return as_collision_object(get_parent()); }

void CollisionShape2D::notify_parent() {
    if (CollisionObject2D* o = object()) o->shapes_changed();
    else if (CollisionObject2D* t = told_.get()) t->shapes_changed();
}

void CollisionShape2D::set_shape(Shape2D s) {
    PhysicsWorld* w = object() ? object()->world() : nullptr;
    if (w && w->in_callbacks()) {
        // The queued call may run after this node is gone, so it holds a NodeRef and does nothing
        // when get() gives null.
        NodeRef<CollisionShape2D> self(this);
        w->defer([self, s = std::move(s)]() mutable {
            if (CollisionShape2D* n = self.get()) {
                n->shape_ = std::move(s);
                n->notify_parent();
            }
        });
        return;
    }
    shape_ = std::move(s);
    notify_parent();
}

void CollisionShape2D::set_disabled(bool d) {
    PhysicsWorld* w = object() ? object()->world() : nullptr;
    if (w && w->in_callbacks()) {
        NodeRef<CollisionShape2D> self(this);
        w->defer([self, d] {
            // Runs the whole setter again, so the comparison uses the value at that later time.
            if (CollisionShape2D* n = self.get()) n->set_disabled(d);
        });
        return;
    }
    if (disabled_ == d) return;
    disabled_ = d;
    note_watched_change();
    notify_parent();
}

void CollisionShape2D::_enter_tree() {
    told_ = NodeRef<CollisionObject2D>(object());
    notify_parent();
}

void CollisionShape2D::_exit_tree() {
    // Must come before the reset: with the parent link gone, told_ is the one way left to reach
    // the object.
    notify_parent();
    told_.reset();
}

void CollisionShape2D::draw(DrawList& list) {
    if (!debug_draw) return;
    switch (shape_.kind) {
    case Shape2D::Kind::Circle: list.circle({}, shape_.radius, debug_color); break;
    case Shape2D::Kind::Rectangle:
        list.rect({-shape_.extents.x, -shape_.extents.y, 2 * shape_.extents.x, 2 * shape_.extents.y}, debug_color);
        break;
    case Shape2D::Kind::ConvexPolygon:
    case Shape2D::Kind::Polygon:
        if (shape_.points.size() >= 3) list.polygon(shape_.points, debug_color);
        break;
    case Shape2D::Kind::Segments:
        // Points go in pairs, so 5 points draw two lines and the last point is left out.
        for (size_t i = 0; i + 1 < shape_.points.size(); i += 2)
            list.line(shape_.points[i], shape_.points[i + 1], debug_color, 2.0);
        break;
    }
}

}  // namespace eng
