#pragma once
// Collision shapes, described in the local frame of the node that carries
// them. A shape is a plain value: copy it, compare it, hand it to a
// CollisionShape2D or straight to a collision object with add_shape().
//
//   Circle          radius around the origin
//   Rectangle       half size `extents` around the origin
//   ConvexPolygon   outline of a convex polygon (either winding)
//   Polygon         outline of any simple polygon, filled; split into
//                   triangles internally (cones of sight use this)
//   Segments        pairs of points, each pair one solid line; hollow
//                   (a concave outline, a laser line)
#include <vector>

#include "engine/math.hpp"

namespace eng {

struct Shape2D {
    enum class Kind { Circle, Rectangle, ConvexPolygon, Polygon, Segments };

    Kind kind = Kind::Circle;
    double radius = 10.0;           // Circle
    Vec2 extents{10.0, 10.0};       // Rectangle: half width, half height
    std::vector<Vec2> points;       // ConvexPolygon / Polygon outline; Segments: a0, b0, a1, b1, ...

    static Shape2D circle(double r);
    static Shape2D rectangle(Vec2 half_size);
    // A rectangle from its full size, centred on the origin.
    static Shape2D rectangle_size(Vec2 size) { return rectangle(size * 0.5); }
    static Shape2D convex(std::vector<Vec2> outline);
    static Shape2D polygon(std::vector<Vec2> outline);
    static Shape2D segments(std::vector<Vec2> pairs);
    static Shape2D segment(Vec2 a, Vec2 b) { return segments({a, b}); }

    // Bounds in the shape's own frame.
    Rect2 local_bounds() const;
    // False for shapes that can never collide (no points, zero radius...).
    bool is_valid() const;
    bool operator==(const Shape2D&) const = default;
};

}  // namespace eng
