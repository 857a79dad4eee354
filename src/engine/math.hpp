/*
 * Value types and inline helpers for 2D geometry, colour, angles and decibels, holding no shared
 * state. Transforms are built from the vector operations, and most degenerate input (zero length,
 * zero determinant, zero divisor) gets a defined result rather than NaN. Rectangle tests are
 * half-open and assume sizes that are not negative.
 */
#pragma once
// Small 2D math: vectors, rectangles and transforms in pixels, angles in radians.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace eng {

// Bit for bit: -0 and 0 differ, and so does anything a transform made of them.
template <typename T>
bool same_bits(const T& a, const T& b) {
    // Compares storage, not values: a NaN equals an identical NaN, and any padding bytes in T
    // would count too.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

struct Vec2 {
    double x = 0.0, y = 0.0;
    constexpr Vec2() = default;
    constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(double s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(double s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    double length() const { return std::sqrt(x * x + y * y); }
    constexpr double length_squared() const { return x * x + y * y; }
    // The zero vector stays zero instead of becoming NaN, so callers can normalize without testing
    // the length.
    Vec2 normalized() const { double l = length(); return l > 0.0 ? Vec2{x / l, y / l} : Vec2{}; }
    constexpr double dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when o lies towards increasing angles from this vector: (1, 0) cross (0, 1) is 1.
    // The transform's scale() reads mirroring from this sign.
    constexpr double cross(Vec2 o) const { return x * o.y - y * o.x; }
    double angle() const { return std::atan2(y, x); }
    double angle_to_point(Vec2 to) const { return (to - *this).angle(); }
    double distance_to(Vec2 o) const { return (o - *this).length(); }
    constexpr double distance_squared_to(Vec2 o) const { return (o - *this).length_squared(); }
    Vec2 rotated(double a) const {
        double c = std::cos(a), s = std::sin(a);
        return {x * c - y * s, x * s + y * c};
    }
    constexpr Vec2 lerp(Vec2 to, double t) const { return {x + (to.x - x) * t, y + (to.y - y) * t}; }
    static Vec2 from_angle(double a) { return {std::cos(a), std::sin(a)}; }
    // Mirrors the vector about the surface whose normal is n, which must have unit length: (1, 1)
    // against (0, -1) has dot -1 and gives (1, -1).
    Vec2 bounce(Vec2 n) const { return *this - n * (2.0 * dot(n)); }
    Vec2 floor() const { return {std::floor(x), std::floor(y)}; }
    Vec2 round() const { return {std::round(x), std::round(y)}; }
    Vec2 abs() const { return {std::fabs(x), std::fabs(y)}; }
    // The perpendicular of equal length, with (1, 0) giving (0, -1); swapping the signs would give
    // the opposite side.
    constexpr Vec2 tangent() const { return {y, -x}; }
};
constexpr Vec2 operator*(double s, Vec2 v) { return v * s; }

struct Vec2i {
    int x = 0, y = 0;
    constexpr Vec2i() = default;
    constexpr Vec2i(int x_, int y_) : x(x_), y(y_) {}
    constexpr Vec2i operator+(Vec2i o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2i operator-(Vec2i o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2i operator*(int s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2i&) const = default;
    // Orders by x, then y, which lets cells serve as keys in sorted containers.
    constexpr auto operator<=>(const Vec2i&) const = default;
    constexpr Vec2 to_vec2() const { return {double(x), double(y)}; }
};

struct Rect2 {
    Vec2 position;
    Vec2 size;
    constexpr Rect2() = default;
    constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
    constexpr Rect2(double x, double y, double w, double h) : position(x, y), size(w, h) {}
    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5; }
    constexpr bool has_point(Vec2 p) const {
        // The left and top edges are inside, the right and bottom ones outside, so adjoining
        // rectangles never both claim a point and an empty one holds none.
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    constexpr bool intersects(const Rect2& o) const {
        // Strict comparisons: rectangles that merely share an edge do not intersect.
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    Rect2 merge(const Rect2& o) const {
        // An empty rectangle still contributes its position, so start a union from the first real
        // rectangle; starting from a default one pulls in (0, 0).
        Vec2 a{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        Vec2 b{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return {a, b - a};
    }
    // Moves every edge outwards by this amount, hence twice as much on the size; the centre stays
    // put.
    Rect2 grow(double by) const { return {position - Vec2{by, by}, size + Vec2{2 * by, 2 * by}}; }
};

struct Rect2i {
    Vec2i position;
    Vec2i size;
    constexpr Rect2i() = default;
    constexpr Rect2i(int x, int y, int w, int h) : position(x, y), size(w, h) {}
    constexpr Vec2i end() const { return position + size; }
    constexpr bool has_point(Vec2i p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    constexpr bool intersects(const Rect2i& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    constexpr bool operator==(const Rect2i&) const = default;
};

// 2D affine transform: columns x, y and origin, as in x' = x*a.x + y*b.x + o.x.
struct Transform2D {
    Vec2 x{1, 0}, y{0, 1}, origin{0, 0};
    static Transform2D make(Vec2 pos, double rot, Vec2 scale = {1, 1}) {
        Transform2D t;
        double c = std::cos(rot), s = std::sin(rot);
        // Scale applies first, then rotation, then the move to pos. With a quarter turn and scale
        // (2, 1), the point (1, 0) lands at pos + (0, 2).
        t.x = Vec2{c, s} * scale.x;
        t.y = Vec2{-s, c} * scale.y;
        t.origin = pos;
        return t;
    }
    constexpr Vec2 xform(Vec2 v) const { return x * v.x + y * v.y + origin; }
    // Leaves the origin out, as directions and sizes need; points go through xform().
    constexpr Vec2 basis_xform(Vec2 v) const { return x * v.x + y * v.y; }
    Transform2D operator*(const Transform2D& o) const {
        Transform2D r;
        // The product applies o first and this transform second, so a parent goes on the left and
        // its child on the right.
        r.x = basis_xform(o.x);
        r.y = basis_xform(o.y);
        r.origin = xform(o.origin);
        return r;
    }
    Transform2D affine_inverse() const {
        double det = x.x * y.y - x.y * y.x;
        // A flattened transform (a scale of 0) has no inverse; a zero factor then collapses every
        // point to the origin instead of spreading infinities.
        double idet = det != 0.0 ? 1.0 / det : 0.0;
        Transform2D r;
        r.x = Vec2{y.y, -x.y} * idet;
        r.y = Vec2{-y.x, x.x} * idet;
        // Uses the inverted basis, so both columns must be set before this line.
        r.origin = -(r.basis_xform(origin));
        return r;
    }
    Vec2 xform_inv(Vec2 v) const { return affine_inverse().xform(v); }
    double rotation() const { return std::atan2(x.y, x.x); }
    // Mirroring is reported on y whichever axis was flipped: scale (-2, 3) without rotation reads
    // back as (2, -3), with rotation() giving a half turn, which describes the same transform.
    Vec2 scale() const { return {x.length(), (x.cross(y) < 0 ? -1.0 : 1.0) * y.length()}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color lerp(const Color& o, float t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    static Color from_rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
// If lo exceeds hi the answer is lo, where std::clamp would be undefined. A NaN value gives hi.
inline double clamp(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }
inline double deg2rad(double d) { return d * PI / 180.0; }
inline double rad2deg(double r) { return r * 180.0 / PI; }
// Wraps to (-PI, PI].
inline double wrap_angle(double a) {
    a = std::fmod(a + PI, TAU);
    // fmod keeps the sign of its input, so a negative remainder is lifted by one turn: -1.5 PI
    // becomes -0.5 PI, then 1.5 PI, and ends as 0.5 PI.
    if (a < 0) a += TAU;
    return a - PI;
}
// Turns the short way round: from 170 to -170 degrees moves +20, not -340. The result itself is
// not wrapped and may pass PI.
inline double lerp_angle(double from, double to, double t) { return from + wrap_angle(to - from) * t; }
inline double move_toward(double from, double to, double delta) {
    // Lands exactly on the target instead of overshooting, so callers may test for equality: 0 to
    // 10 by 3 gives 3, 6, 9, 10. Delta must not be negative.
    return std::fabs(to - from) <= delta ? to : from + (to > from ? delta : -delta);
}
inline int sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
inline double db_to_linear(double db) { return std::pow(10.0, db / 20.0); }
// Zero and negative gains have no logarithm and answer -80.
inline double linear_to_db(double lin) { return lin > 0.0 ? 20.0 * std::log10(lin) : -80.0; }
// Division that answers `fallback` where the divisor is zero (time scale, widths, counts).
inline double safe_div(double a, double b, double fallback = 0.0) { return b != 0.0 ? a / b : fallback; }

}  // namespace eng
