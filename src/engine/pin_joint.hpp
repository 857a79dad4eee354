#pragma once
// Pins two bodies together at the joint's position: the point where the
// joint stood when it took hold stays common to both. Either side may be a
// rigid body (it is moved) or any other Node2D (it holds still and drags the
// other: a steered head dragging a chain of segments). The joint takes hold
// on the first physics step after both ends are set and in the tree; moving
// the joint afterwards does nothing.
#include "engine/node2d.hpp"

namespace eng {

class PinJoint2D : public Node2D {
public:
    explicit PinJoint2D(std::string name = "PinJoint2D") : Node2D(std::move(name)) {}
    std::string get_class() const override { return "PinJoint2D"; }

    // Node paths relative to the joint ("../segment1"), or set directly.
    std::string node_a_path, node_b_path;
    void set_node_a(Node2D* n) { a_ = NodeRef<Node2D>(n); bound_ = false; }
    void set_node_b(Node2D* n) { b_ = NodeRef<Node2D>(n); bound_ = false; }
    Node2D* node_a() const { return a_.get(); }
    Node2D* node_b() const { return b_.get(); }

    // 0 = rigid; up to 1 = springy.
    double softness = 0.0;
    // The two bodies do not collide with each other (they never do here).
    bool disable_collision = true;

    // Anchors in each body's frame, once bound.
    bool is_bound() const { return bound_; }
    Vec2 anchor_a() const { return anchor_a_; }
    Vec2 anchor_b() const { return anchor_b_; }

    // Resolves the ends and records the anchors (the world calls it; call it
    // again after moving the joint to take hold anew).
    bool bind();

    void _enter_tree() override;
    void _exit_tree() override;

private:
    NodeRef<Node2D> a_, b_;
    Vec2 anchor_a_, anchor_b_;
    bool bound_ = false;
};

}  // namespace eng
