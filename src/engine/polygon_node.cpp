/*
 * Draws a filled polygon, moving the points by offset and choosing between a plain and a textured
 * fill.
 */
#include "engine/polygon_node.hpp"

#include <typeinfo>

#include "engine/texture_cache.hpp"

namespace eng {

bool Polygon2D::draw_extent(Rect2& r, bool& /*global*/) const {
    if (typeid(*this) != typeid(Polygon2D)) return false;  // a kind drawing its own way says its own extent
    if (!points_extent(polygon, offset, r)) r = {};
    return true;
}

void Polygon2D::draw(DrawList& list) {
    size_t n = polygon.size();
    if (n < 3) return;
    std::vector<Vec2> pts(n);
    for (size_t i = 0; i < n; ++i) pts[i] = polygon[i] + offset;
    std::vector<Color> cols(n, color);
    // A list of any other length is ignored, and every point keeps `color`.
    if (vertex_colors.size() == n) cols = vertex_colors;
    if (texture.empty()) {
        list.colored_polygon(pts, cols);
        return;
    }
    Vec2 ts = textures().size(texture).to_vec2();
    if (ts.x <= 0.0 || ts.y <= 0.0) return;
    std::vector<Vec2> uvs(n);
    for (size_t i = 0; i < n; ++i) {
        // On a 64 x 64 texture with no uv and no texture_offset, point (32, 16) maps to (0.5,
        // 0.25); offset does not shift the texture.
        Vec2 px = uv.size() == n ? uv[i] : polygon[i] + texture_offset;
        uvs[i] = {px.x / ts.x, px.y / ts.y};
    }
    list.textured_polygon_colors(pts, uvs, cols, texture);
}

}  // namespace eng
