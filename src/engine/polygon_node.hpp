#pragma once
// A filled polygon, plain or textured. `uv` is in texture pixels, one per
// point; without it a textured polygon maps texture pixels to local pixels
// (texture_offset shifts the mapping). `vertex_colors` (one per point)
// replace `color` where given. `offset` moves every point.
#include <string>
#include <vector>

#include "engine/node2d.hpp"

namespace eng {

class Polygon2D : public Node2D {
public:
    explicit Polygon2D(std::string name = "Polygon2D") : Node2D(std::move(name)) {}
    std::string get_class() const override { return "Polygon2D"; }

    std::vector<Vec2> polygon;
    std::vector<Vec2> uv;
    std::vector<Color> vertex_colors;
    Color color;
    std::string texture;
    Vec2 offset;
    Vec2 texture_offset;

    void set_polygon(std::vector<Vec2> pts) { polygon = std::move(pts); }
    void draw(DrawList& list) override;
    bool draw_extent(Rect2& r, bool& global) const override;
};

}  // namespace eng
