#pragma once
// Geometry behind the collision world: convex pieces (circles and convex
// polygons, a two-point polygon being a segment), ray casts against them,
// overlap tests with the push that separates them, and swept tests for a
// piece moving in a straight line. Engine-internal; game code uses the
// PhysicsWorld queries.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math.hpp"
#include "engine/shape.hpp"

namespace eng::phys {

// A convex piece seen through pointers into vertex and normal pools.
// Circle: center + radius, no vertices. Poly: `count` vertices and one
// outward unit normal per edge (edge i runs from v[i] to v[(i+1) % count]);
// a segment has count 2 and normals n, -n.
struct ConvexView {
    bool circle = false;
    Vec2 center;
    double radius = 0.0;
    const Vec2* v = nullptr;
    const Vec2* n = nullptr;
    int count = 0;
};

// A piece owning its points, in some frame.
struct Piece {
    bool circle = false;
    Vec2 center;
    double radius = 0.0;
    std::vector<Vec2> v;
    std::vector<Vec2> n;
    ConvexView view() const { return {circle, center, radius, v.data(), n.data(), int(v.size())}; }
};

// Splits a shape into convex pieces, in the shape's own frame. Polygons are
// cleaned (repeated points dropped), convex outlines wound consistently and
// filled outlines split into triangles.
std::vector<Piece> decompose(const Shape2D& s);

// Outward normals for a convex outline (or the two of a segment).
void compute_normals(const Vec2* v, int count, Vec2* out_n);
// Transforms a local piece into `out` (normals recomputed; circles take the
// largest axis scale).
void transform_piece(const Piece& local, const Transform2D& t, Piece& out);

Rect2 bounds_of(const ConvexView& p);

// Ray from `from` along `d` (t in [0, 1]). Fills t and the surface normal
// (facing the ray's start). `inside` tells that `from` lies within the piece
// (then no surface hit is reported by this call).
bool ray_piece(const ConvexView& p, Vec2 from, Vec2 d, double& t, Vec2& normal, bool& inside);

// Overlap (touching does not count).
bool overlaps(const ConvexView& a, const ConvexView& b);

// Overlap with the smallest push that moves `a` out of `b`: push = normal * depth.
// `open_faces` (for a wall cell, b a 4-sided box): bit i allows pushing
// out through b's edge i; pushes through closed edges are not offered. A
// box with no open face gives no push (answers false).
bool penetration(const ConvexView& a, const ConvexView& b, Vec2& normal, double& depth,
                 uint8_t open_faces = 0xFF);

// `a` moves by `m` against still `b` inflated by `margin`. On a hit, t in
// [0, 1] is the first time of contact and `normal` points out of b towards a.
// `started_inside`: a already overlapped (inflated) b at t = 0; then t = 0
// and normal is the push direction. Returns false when they never meet
// within the motion.
bool sweep(const ConvexView& a, Vec2 m, const ConvexView& b, double margin, double& t, Vec2& normal,
           bool& started_inside, uint8_t open_faces = 0xFF);

// Closest point of a piece to p (p itself when inside).
Vec2 closest_point(const ConvexView& p, Vec2 q, bool* inside = nullptr);

// Ray from `from` along `d` against a circle, from outside it: the first
// t in [0, 1] on its edge. False from inside (see ray_piece).
inline bool ray_circle_from_outside(Vec2 center, double radius, Vec2 from, Vec2 d, double& t) {
    const Vec2 f = from - center;
    if (f.length_squared() < radius * radius) return false;
    const double a = d.dot(d);
    if (a <= 0.0) return false;
    const double b = 2.0 * f.dot(d);
    const double cc = f.dot(f) - radius * radius;
    const double disc = b * b - 4.0 * a * cc;
    if (disc <= 0.0) return false;
    const double t0 = (-b - std::sqrt(disc)) / (2.0 * a);
    if (t0 < 0.0 || t0 > 1.0) return false;
    t = t0;
    return true;
}
// The circle's normal where the ray meets it at t.
inline Vec2 circle_normal_at(Vec2 center, Vec2 from, Vec2 d, double t) { return (from + d * t - center).normalized(); }

// Ray against an axis-aligned box [lo, hi]: entry and exit fractions.
inline bool ray_aabb(Vec2 from, Vec2 inv_d, const Rect2& r, double tmax, double& tenter) {
    double tx1 = (r.position.x - from.x) * inv_d.x, tx2 = (r.position.x + r.size.x - from.x) * inv_d.x;
    double ty1 = (r.position.y - from.y) * inv_d.y, ty2 = (r.position.y + r.size.y - from.y) * inv_d.y;
    double tmin = std::max(std::min(tx1, tx2), std::min(ty1, ty2));
    double tmx = std::min(std::max(tx1, tx2), std::max(ty1, ty2));
    tenter = tmin;
    return tmx >= std::max(tmin, 0.0) && tmin <= tmax;
}

// Ray against a box that is the shape itself: fraction and face normal.
// `inside`: the start lies strictly within.
inline bool ray_box(Vec2 from, Vec2 inv_d, const Rect2& r, double tmax, double& t, Vec2& normal, bool& inside) {
    inside = false;
    double tx1 = (r.position.x - from.x) * inv_d.x, tx2 = (r.position.x + r.size.x - from.x) * inv_d.x;
    double ty1 = (r.position.y - from.y) * inv_d.y, ty2 = (r.position.y + r.size.y - from.y) * inv_d.y;
    double ex = std::min(tx1, tx2), ey = std::min(ty1, ty2);
    double tmin = std::max(ex, ey);
    double tmx = std::min(std::max(tx1, tx2), std::max(ty1, ty2));
    if (tmx < std::max(tmin, 0.0) || tmin > tmax) return false;
    if (tmin < 0.0) {
        inside = tmx > 0.0;
        return false;
    }
    t = tmin;
    if (ex >= ey) normal = {inv_d.x > 0 ? -1.0 : 1.0, 0.0};
    else normal = {0.0, inv_d.y > 0 ? -1.0 : 1.0};
    return true;
}

// An outline whose four edges all run along the axes.
inline bool is_axis_box(const Vec2* n, int count) {
    if (count != 4) return false;
    for (int i = 0; i < 4; ++i)
        if (!((std::fabs(n[i].x) == 1.0 && n[i].y == 0.0) || (std::fabs(n[i].y) == 1.0 && n[i].x == 0.0))) return false;
    return true;
}

}  // namespace eng::phys
