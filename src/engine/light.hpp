#pragma once
// A light: adds colour x energy into the light target, which is then
// multiplied over the world layer. Lights only show where a CanvasModulate
// darkens the world (its colour is the ambient the lights add to).
//
// The shape is the texture (an absent or empty name gives a radial
// gradient), scaled by texture_scale and centred on the node + offset; or,
// when `polygon` is set, that polygon in local pixels drawn as a fan from
// its first point, bright at the first point and fading by `falloff`
// towards the others (cones of sight, the player's light).
#include <string>
#include <vector>

#include "engine/node2d.hpp"

namespace eng {

class Light2D : public Node2D {
public:
    explicit Light2D(std::string name = "Light2D") : Node2D(std::move(name)) {}
    std::string get_class() const override { return "Light2D"; }

    bool enabled = true;
    std::string texture;  // "" = radial stand-in
    Vec2 offset;
    double texture_scale = 1.0;
    Color color;
    double energy = 1.0;
    // Lights only light nodes whose global z lies in the range and whose
    // light_mask shares a bit with the cull mask.
    int range_z_min = -1024;
    int range_z_max = 1024;
    uint32_t range_item_cull_mask = 1;

    std::vector<Vec2> polygon;  // empty = texture light
    double falloff = 1.0;       // 0 = flat, 1 = fades to black at the edge

    // Size of the lit rectangle in local pixels (texture size x scale).
    Vec2 get_light_size() const;
    // Emits this light's shape (in the list's transform) with colour x energy.
    // The node's own draw() draws nothing into the world.
    virtual void draw_light(DrawList& list) const;
    // What draw_light() covers.
    bool draw_extent(Rect2& r, bool& global) const override;
    // True when the light can touch a node of this z and light mask.
    bool affects(int z, uint32_t light_mask) const {
        return z >= range_z_min && z <= range_z_max && (light_mask & range_item_cull_mask) != 0;
    }
};

}  // namespace eng
