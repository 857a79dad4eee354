#pragma once
// The base of everything that takes part in collision: areas, static,
// kinematic and rigid bodies. A collision object registers with its tree's
// PhysicsWorld when it enters the tree and leaves it when it exits, so a
// freed object is never seen by a query again.
//
// Shapes: the object's CollisionShape2D children, in child order, followed
// by the shapes given with add_shape(). Query results and area reports name
// a shape by its index in that order.
//
// Layers and masks are 32-bit fields. Two objects interact when either's
// mask meets the other's layer; rays and moves test their own mask against
// the other's layer only. Changing layer, mask or shapes from inside an area
// callback takes effect at the end of that physics step (the reports already
// worked out for the step are all delivered).
//
// _enter_tree and _exit_tree are taken by the registration: derived kinds
// use _on_enter_tree / _on_exit_tree instead.
#include <cstdint>
#include <vector>

#include "engine/node2d.hpp"
#include "engine/shape.hpp"

namespace eng {

class PhysicsWorld;
class CollisionShape2D;

class CollisionObject2D : public Node2D {
public:
    enum class Type { Area, Static, Kinematic, Rigid };

    ~CollisionObject2D() override;
    std::string get_class() const override { return "CollisionObject2D"; }
    Type object_type() const { return type_; }
    bool is_area() const { return type_ == Type::Area; }

    // --- layers and masks ---
    uint32_t collision_layer() const { return layer_; }
    uint32_t collision_mask() const { return mask_; }
    void set_collision_layer(uint32_t v);
    void set_collision_mask(uint32_t v);
    bool get_collision_layer_bit(int bit) const { return bit >= 0 && bit < 32 && (layer_ >> bit) & 1u; }
    bool get_collision_mask_bit(int bit) const { return bit >= 0 && bit < 32 && (mask_ >> bit) & 1u; }
    void set_collision_layer_bit(int bit, bool on);
    void set_collision_mask_bit(int bit, bool on);

    // Changing detection (an area's monitoring or monitorable), a layer or a
    // mask re-checks the overlaps at the next step: partners that stopped
    // meeting it leave, and the ones still overlapping when it meets them
    // again enter anew. After placing a reused node call this: every partner
    // it still touches is reported leaving and entering again.
    void recheck_overlaps();

    // --- shapes given directly (besides CollisionShape2D children) ---
    // Returns the shape's index among all the object's shapes.
    int add_shape(Shape2D s, Transform2D local = {});
    // Index in the direct list (0 = first add_shape()); false when out of range.
    bool set_direct_shape(int direct_index, Shape2D s);
    bool set_direct_shape_disabled(int direct_index, bool disabled);
    bool set_direct_shape_transform(int direct_index, Transform2D local);
    int direct_shape_count() const { return int(direct_.size()); }
    void clear_direct_shapes();
    // All shapes in index order (children first), disabled ones included.
    int shape_count() const;
    // The CollisionShape2D behind a shape index, or nullptr for a direct shape.
    CollisionShape2D* shape_node(int index) const;

    // The node whose kind other scripts test ("areas carry their owner").
    // Unset, it answers nullptr; set_owner keeps a weak handle.
    Node* get_owner() const { return owner_.get(); }
    void set_owner(Node* n) { owner_ = NodeRef<Node>(n); }

    // Objects excluded from this object's own moves (bodies) or reports (areas).
    void add_collision_exception_with(Node* n);
    void remove_collision_exception_with(Node* n);
    bool has_collision_exception_with(const Node* n) const;

    // True while registered with a physics world (inside a tree).
    bool is_registered() const { return world_ != nullptr; }
    PhysicsWorld* world() const { return world_; }

    void _enter_tree() final;
    void _exit_tree() final;
    virtual void _on_enter_tree() {}
    virtual void _on_exit_tree() {}

    // Called by the world and the shape nodes: the shape list changed.
    void shapes_changed();

    struct DirectShape {
        Shape2D shape;
        Transform2D local;
        bool disabled = false;
    };
    const std::vector<DirectShape>& direct_shapes() const { return direct_; }
    const std::vector<NodeRef<Node>>& exceptions() const { return exceptions_; }

protected:
    // Only the four kinds make one (the world trusts the type it is given).
    CollisionObject2D(std::string name, Type type) : Node2D(std::move(name)), type_(type) { kind_ |= kCollisionObject; }
    friend class PhysicsWorld;
    Type type_;
    uint32_t layer_ = 1;
    uint32_t mask_ = 1;
    std::vector<DirectShape> direct_;
    std::vector<NodeRef<Node>> exceptions_;
    NodeRef<Node> owner_;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;  // index in the world's registry
};

// The node as a CollisionObject2D, or null; no RTTI.
inline CollisionObject2D* as_collision_object(Node* n) {
    return n && n->is_collision_object() ? static_cast<CollisionObject2D*>(n) : nullptr;
}

}  // namespace eng
