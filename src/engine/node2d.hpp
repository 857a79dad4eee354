#pragma once
// A node placed in 2D: position, rotation and scale relative to its parent,
// visibility inherited from visible ancestors, modulate multiplied down the
// tree (components above 1 brighten), and a z order used by the renderer.
#include <cstdint>
#include <memory>

#include "engine/draw_list.hpp"
#include "engine/node.hpp"

namespace eng {

class Node2D : public Node {
public:
    explicit Node2D(std::string name = "Node2D") : Node(std::move(name)) { kind_ |= kNode2D; }
    std::string get_class() const override { return "Node2D"; }

    // A change of the bits (-0 and 0 give bases whose zeros differ in sign)
    // makes the transforms kept here and below stale.
    const Vec2& get_position() const { return position; }
    void set_position(Vec2 p) {
        if (same_bits(p, position)) return;
        position = p;
        local_.origin = p;
        placement_changed();
        note_watched_change();
    }
    double get_rotation() const { return rotation; }
    void set_rotation(double r) {
        if (same_bits(r, rotation)) return;
        rotation = r;
        basis_changed();
    }
    const Vec2& get_scale() const { return scale; }
    void set_scale(Vec2 s) {
        if (same_bits(s, scale)) return;
        scale = s;
        basis_changed();
    }

private:
    Vec2 position;
    double rotation = 0.0;
    Vec2 scale{1.0, 1.0};
    // sin and cos wait for the next read after a turn or a rescale.
    mutable bool basis_stale_ = true;
    mutable Transform2D global_;
    mutable Transform2D local_;
    void basis_changed() {
        basis_stale_ = true;
        placement_changed();
        note_watched_change();
    }

public:
    bool visible = true;
    Color modulate;       // inherited by children
    Color self_modulate;  // this node only
    int z_index = 0;
    bool z_as_relative = true;
    // 32-bit light mask, read by the light pass.
    uint32_t light_mask = 1;
    // Named parameters read by the draw code; shared between nodes that share a look.
    std::shared_ptr<Material> material;

    // Kept from the last call: sin and cos only when the rotation or the
    // scale changed since.
    Transform2D get_transform() const {
        if (basis_stale_) {
            local_ = Transform2D::make({}, rotation, scale);
            local_.origin = position;
            basis_stale_ = false;
        }
        return local_;
    }
    // Kept until a node on the chain moves, changes parent or is changed.
    Transform2D get_global_transform() const;
    Vec2 get_global_position() const { return get_global_transform().origin; }
    void set_global_position(Vec2 p);
    double get_global_rotation() const;
    void set_global_rotation(double r);
    Vec2 to_local(Vec2 global) const { return get_global_transform().xform_inv(global); }
    Vec2 to_global(Vec2 local) const { return get_global_transform().xform(local); }
    void look_at(Vec2 global_point) { set_global_rotation((global_point - get_global_position()).angle()); }

    // Visible here and in every Node2D ancestor.
    bool is_visible_in_tree() const;
    void show() { visible = true; }
    void hide() { visible = false; }
    Color get_global_modulate() const;
    int get_global_z() const;

    // Called by the renderer with this node's global transform already applied.
    virtual void draw(DrawList& /*list*/) {}
    // A rectangle that holds everything draw() emits, so the renderer can
    // skip nodes the view cannot show. In the node's own space, or in world
    // space when `global` is set. False: not known, always drawn. The
    // engine's kinds answer for themselves only, not for subclasses, which
    // may draw in their own way and say their own extent.
    virtual bool draw_extent(Rect2& /*r*/, bool& /*global*/) const { return false; }

};

// The node as a Node2D, or null; no RTTI.
inline Node2D* as_node2d(Node* n) { return n && n->is_node2d() ? static_cast<Node2D*>(n) : nullptr; }
inline const Node2D* as_node2d(const Node* n) { return n && n->is_node2d() ? static_cast<const Node2D*>(n) : nullptr; }


// The rectangle around points moved by `offset`; false when there are none.
bool points_extent(const std::vector<Vec2>& pts, Vec2 offset, Rect2& r);

}  // namespace eng
