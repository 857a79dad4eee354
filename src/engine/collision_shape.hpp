#pragma once
// A node that gives its parent collision object one shape, placed by the
// node's own transform. Only direct children of a CollisionObject2D count.
// Disabling the shape (or changing it) from inside an area callback takes
// effect at the end of that physics step.
#include "engine/node2d.hpp"
#include "engine/shape.hpp"

namespace eng {

class CollisionObject2D;

class CollisionShape2D : public Node2D {
public:
    explicit CollisionShape2D(std::string name = "CollisionShape2D") : Node2D(std::move(name)) {
        kind_ |= kCollisionShape;
    }
    CollisionShape2D(std::string name, Shape2D s) : Node2D(std::move(name)), shape_(std::move(s)) {
        kind_ |= kCollisionShape;
    }
    std::string get_class() const override { return "CollisionShape2D"; }

    const Shape2D& shape() const { return shape_; }
    void set_shape(Shape2D s);
    // Shorthand for cones of sight: a filled outline.
    void set_polygon(std::vector<Vec2> outline) { set_shape(Shape2D::polygon(std::move(outline))); }
    bool is_disabled() const { return disabled_; }
    void set_disabled(bool d);

    // Debug outline, drawn only when `debug_draw` is set.
    bool debug_draw = false;
    Color debug_color{0.3f, 0.6f, 1.0f, 0.4f};
    void draw(DrawList& list) override;

    void _enter_tree() override;
    void _exit_tree() override;

    // The collision object this shape belongs to (its parent), if any.
    CollisionObject2D* object() const;

private:
    friend class CollisionObject2D;
    void notify_parent();
    Shape2D shape_;
    // The object told of our changes; kept from entering until leaving, as a
    // removed child no longer knows its parent when it exits.
    NodeRef<CollisionObject2D> told_;
    bool disabled_ = false;
};

// The node as a CollisionShape2D, or null; no RTTI.
inline CollisionShape2D* as_collision_shape(Node* n) {
    return n && n->is_collision_shape() ? static_cast<CollisionShape2D*>(n) : nullptr;
}

}  // namespace eng
