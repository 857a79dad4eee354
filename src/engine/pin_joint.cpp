/*
 * Registers the joint with its tree's physics world while it is in the tree, and turns its
 * position into two anchors, one in each end's own frame.
 */
#include "engine/pin_joint.hpp"

#include "engine/physics_world.hpp"

namespace eng {

void PinJoint2D::_enter_tree() {
    if (PhysicsWorld* w = PhysicsWorld::of_node(this)) w->add_joint(this);
}

void PinJoint2D::_exit_tree() {
    if (PhysicsWorld* w = PhysicsWorld::of_node(this)) w->remove_joint(this);
    bound_ = false;
}

bool PinJoint2D::bind() {
    // An end set directly wins: its path is looked up only while the reference is empty.
    if (!a_ && !node_a_path.empty()) a_ = NodeRef<Node2D>(get_node_as<Node2D>(node_a_path));
    if (!b_ && !node_b_path.empty()) b_ = NodeRef<Node2D>(get_node_as<Node2D>(node_b_path));
    Node2D* a = a_.get();
    Node2D* b = b_.get();
    if (!a || !b || a == b || !a->is_inside_tree() || !b->is_inside_tree()) return false;
    Vec2 p = get_global_position();
    anchor_a_ = a->get_global_transform().xform_inv(p);
    anchor_b_ = b->get_global_transform().xform_inv(p);
    bound_ = true;
    return true;
}

}  // namespace eng
