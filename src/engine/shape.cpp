/*
 * Builds collision shape values and answers two geometric questions about them: the box they fill
 * and whether they can collide. The factories set the kind and just the field that kind reads. The
 * other fields keep their defaults, so two shapes built from equal input also compare equal under
 * the defaulted operator==.
 */
#include "engine/shape.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

Shape2D Shape2D::circle(double r) {
    Shape2D s;
    s.kind = Kind::Circle;
    s.radius = r;
    return s;
}

Shape2D Shape2D::rectangle(Vec2 half_size) {
    Shape2D s;
    s.kind = Kind::Rectangle;
    s.extents = half_size;
    return s;
}

namespace {

Shape2D with_points(Shape2D::Kind kind, std::vector<Vec2> points) {
    Shape2D s;
    s.kind = kind;
    s.points = std::move(points);
    return s;
}

}  // namespace

Shape2D Shape2D::convex(std::vector<Vec2> outline) { return with_points(Kind::ConvexPolygon, std::move(outline)); }

Shape2D Shape2D::polygon(std::vector<Vec2> outline) { return with_points(Kind::Polygon, std::move(outline)); }

Shape2D Shape2D::segments(std::vector<Vec2> pairs) { return with_points(Kind::Segments, std::move(pairs)); }

// Signs are dropped for circles and rectangles, so radius -5 gives the box {-5, -5, 10, 10}. The
// point kinds grow a box from their first point; with no points the result is a default Rect2.
Rect2 Shape2D::local_bounds() const {
    switch (kind) {
    case Kind::Circle: {
        double r = std::fabs(radius);
        return {-r, -r, 2 * r, 2 * r};
    }
    case Kind::Rectangle: {
        Vec2 e = extents.abs();
        return {-e.x, -e.y, 2 * e.x, 2 * e.y};
    }
    default: {
        if (points.empty()) return {};
        Vec2 lo = points[0], hi = points[0];
        for (Vec2 p : points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return {lo, hi - lo};
    }
    }
}

// NaN fails the radius > 0 test by itself but passes extents != 0, hence the finite checks. Point
// kinds are judged by count alone.
bool Shape2D::is_valid() const {
    switch (kind) {
    case Kind::Circle: return radius > 0.0 && std::isfinite(radius);
    case Kind::Rectangle: return extents.x != 0.0 && extents.y != 0.0 && std::isfinite(extents.x) && std::isfinite(extents.y);
    case Kind::ConvexPolygon:
    case Kind::Polygon: return points.size() >= 2;
    case Kind::Segments: return points.size() >= 2;
    }
    return false;
}

}  // namespace eng
