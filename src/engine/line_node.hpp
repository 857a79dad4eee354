#pragma once
// A polyline with width: joints are mitred (bevelled past a limit), the
// colour is `default_color` or, when a gradient is set, the gradient along
// the line's length.
#include <vector>

#include "engine/gradient.hpp"
#include "engine/node2d.hpp"

namespace eng {

class Line2D : public Node2D {
public:
    explicit Line2D(std::string name = "Line2D") : Node2D(std::move(name)) {}
    std::string get_class() const override { return "Line2D"; }

    std::vector<Vec2> points;
    double width = 10.0;
    Color default_color{0.4f, 0.5f, 1.0f, 1.0f};
    Gradient gradient;  // empty = default_color

    void add_point(Vec2 p) { points.push_back(p); }
    void clear_points() { points.clear(); }
    int get_point_count() const { return int(points.size()); }
    void set_point_position(int i, Vec2 p) {
        if (i >= 0 && i < int(points.size())) points[size_t(i)] = p;
    }
    void remove_point(int i) {
        if (i >= 0 && i < int(points.size())) points.erase(points.begin() + i);
    }

    void draw(DrawList& list) override;
    bool draw_extent(Rect2& r, bool& global) const override;
};

}  // namespace eng
