#include "engine/line_node.hpp"

#include <cmath>
#include <typeinfo>

namespace eng {

bool Line2D::draw_extent(Rect2& r, bool& /*global*/) const {
    if (typeid(*this) != typeid(Line2D)) return false;  // a kind drawing its own way says its own extent
    if (!points_extent(points, {}, r)) r = {};
    // Mitred joints reach out to four half-widths.
    r = r.grow(std::fabs(width) * 2.0 + 1.0);
    return true;
}

void Line2D::draw(DrawList& list) {
    if (points.size() < 2) return;
    if (gradient.empty()) {
        list.polyline(points, default_color, width);
        return;
    }
    // Gradient runs along the length of the line.
    std::vector<double> along(points.size(), 0.0);
    for (size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + points[i - 1].distance_to(points[i]);
    double total = along.back();
    std::vector<Color> cols(points.size());
    for (size_t i = 0; i < points.size(); ++i) cols[i] = gradient.sample(safe_div(along[i], total));
    list.polyline_colors(points, cols, width);
}

}  // namespace eng
