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

    const Vec2& get_position() const { return position; }
    void set_position(Vec2 p) { position = p; }
    double get_rotation() const { return rotation; }
    void set_rotation(double r) { rotation = r; }
    const Vec2& get_scale() const { return scale; }
    void set_scale(Vec2 s) { scale = s; }

private:
    Vec2 position;
    double rotation = 0.0;
    Vec2 scale{1.0, 1.0};
    // The fields as the cached local transform last saw them, right after
    // the fields themselves: the check reads one stretch of memory.
    mutable Vec2 local_position_;
    mutable double local_rotation_ = 0.0;
    mutable Vec2 local_scale_;
    mutable bool local_valid_ = false;
    mutable uint64_t global_at_ = 0;  // the placement clock when global_ was made
    mutable Transform2D global_;
    mutable Transform2D local_;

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
        refresh_local();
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

private:
    // Brings local_ up to the fields, compared bit for bit (-0 and 0 give
    // bases whose zeros differ in sign); a change stamps the node.
    void refresh_local() const {
        const bool basis_same = same_bits(rotation, local_rotation_) && same_bits(scale.x, local_scale_.x) &&
                                same_bits(scale.y, local_scale_.y);
        if (basis_same && local_valid_ && same_bits(position.x, local_position_.x) &&
            same_bits(position.y, local_position_.y))
            return;
        if (!basis_same || !local_valid_) {
            local_ = Transform2D::make({}, rotation, scale);
            local_rotation_ = rotation;
            local_scale_ = scale;
        }
        local_.origin = position;
        local_position_ = position;
        local_valid_ = true;
        note_moved();
    }
    bool global_holds() const;
};

// The node as a Node2D, or null; no RTTI.
inline Node2D* as_node2d(Node* n) { return n && n->is_node2d() ? static_cast<Node2D*>(n) : nullptr; }
inline const Node2D* as_node2d(const Node* n) { return n && n->is_node2d() ? static_cast<const Node2D*>(n) : nullptr; }


// The rectangle around points moved by `offset`; false when there are none.
bool points_extent(const std::vector<Vec2>& pts, Vec2 offset, Rect2& r);

}  // namespace eng
