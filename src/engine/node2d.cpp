/*
 * Works out what a node inherits by walking up its parent links: placement, visibility, colour and
 * draw order. The placement walks end at a canvas layer, while visibility, modulate and z pass
 * through it. Of these results only the global transform is kept between calls. A helper bounds a
 * list of points.
 */
#include "engine/node2d.hpp"

#include <algorithm>

namespace eng {

bool points_extent(const std::vector<Vec2>& pts, Vec2 offset, Rect2& r) {
    if (pts.empty()) return false;
    Vec2 lo = pts[0], hi = pts[0];
    for (const Vec2& p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // The offset moves only the corner: points (1,2) and (4,6) with offset (10,0) give corner
    // (11,2) and size (3,4).
    r = {lo + offset, hi - lo};
    return true;
}

Transform2D Node2D::get_global_transform() const {
    if (global_clean_) return global_;
    // Multiplied from this node up, as always: the same roundings every time.
    Transform2D t = get_transform();
    // A canvas layer starts a new space: what lies under it is placed in view coordinates.
    for (Node* p = get_parent(); p && !p->is_canvas_layer(); p = p->get_parent()) {
        // Plain nodes are marked too, since the kept transform depends on the whole chain of
        // parents.
        p->clean_below_ = true;
        if (auto* p2 = as_node2d(p)) t = p2->get_transform() * t;
    }
    global_ = t;
    global_clean_ = true;
    return t;
}

void Node2D::set_global_position(Vec2 p) {
    for (Node* a = get_parent(); a && !a->is_canvas_layer(); a = a->get_parent()) {
        if (auto* a2 = as_node2d(a)) {
            // Position is measured in this ancestor's space: under an unturned, unscaled parent at
            // (100,0), a target of (130,20) becomes (30,20).
            set_position(a2->get_global_transform().xform_inv(p));
            return;
        }
    }
    set_position(p);
}

double Node2D::get_global_rotation() const { return get_global_transform().rotation(); }

void Node2D::set_global_rotation(double r) {
    double parent_rot = 0.0;
    for (Node* a = get_parent(); a && !a->is_canvas_layer(); a = a->get_parent()) {
        if (auto* a2 = as_node2d(a)) {
            parent_rot = a2->get_global_rotation();
            break;
        }
    }
    set_rotation(r - parent_rot);
}

bool Node2D::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->get_parent()) {
        if (auto* n2 = as_node2d(n))
            if (!n2->visible) return false;
    }
    return true;
}

Color Node2D::get_global_modulate() const {
    Color c = modulate;
    for (Node* p = get_parent(); p; p = p->get_parent())
        if (auto* p2 = as_node2d(p)) c = c * p2->modulate;
    return c;
}

int Node2D::get_global_z() const {
    int z = z_index;
    if (!z_as_relative) return z;
    for (Node* p = get_parent(); p; p = p->get_parent()) {
        if (auto* p2 = as_node2d(p)) {
            z += p2->z_index;
            // An absolute ancestor still adds its own z, then ends the sum: 2 here, 5 in an
            // absolute parent and 10 above it give 7.
            if (!p2->z_as_relative) break;
        }
    }
    return z;
}

}  // namespace eng
