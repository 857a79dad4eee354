/*
 * Splits shapes into convex pieces and answers ray, overlap, push-out and moving-contact queries
 * about them. Outlines are cleaned and cut up in the shape's own frame, then placed by a transform
 * that rebuilds their normals, and the queries read the result through ConvexView. Polygon tests
 * project both pieces onto edge normals, where one axis with a gap proves them apart. Circles also
 * need nearest points and ray roots, because edge normals alone would treat them as having square
 * corners. A sweep that starts in overlap hands over to the same push search that penetration
 * uses. No state is kept between calls.
 */
#include "engine/collision_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::phys {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Interval {
    double lo, hi;
};

// The axis must be unit length: a circle's span is its centre's coordinate plus or minus the
// radius, which holds only then. A polygon with no vertices gives the inverted span {inf, -inf}.
Interval project(const ConvexView& p, Vec2 axis) {
    if (p.circle) {
        double c = p.center.dot(axis);
        return {c - p.radius, c + p.radius};
    }
    double lo = kInf, hi = -kInf;
    for (int i = 0; i < p.count; ++i) {
        double d = p.v[i].dot(axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    return {lo, hi};
}

// Shoelace sum, left undivided. The order (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2, and
// the reverse order gives -2, so the sign tells the winding.
double signed_area2(const std::vector<Vec2>& v) {
    double a = 0.0;
    for (size_t i = 0; i < v.size(); ++i) a += v[i].cross(v[(i + 1) % v.size()]);
    return a;
}

// Non-finite points go first, then points within 1e-9 of the last one kept, since the limit is on
// squared distance. The closing pair is compared as well, because an outline that repeats its
// first point at the end would have a zero-length edge. Equal points that are not neighbours stay.
std::vector<Vec2> clean(std::vector<Vec2> pts) {
    std::vector<Vec2> out;
    for (Vec2 p : pts) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!out.empty() && out.back().distance_squared_to(p) < 1e-18) continue;
        out.push_back(p);
    }
    while (out.size() > 1 && out.front().distance_squared_to(out.back()) < 1e-18) out.pop_back();
    // Drop points that lie on the line through their neighbours.
    bool changed = true;
    // Each removal restarts the scan, since it gives the points beside it new neighbours and may
    // make them flat too. The loop stops at three points, so it never turns an outline into a
    // segment.
    while (changed && out.size() > 3) {
        changed = false;
        for (size_t i = 0; i < out.size(); ++i) {
            Vec2 a = out[(i + out.size() - 1) % out.size()], b = out[i], c = out[(i + 1) % out.size()];
            // The cross product is twice the area of triangle a, b, c. The limit grows with the
            // squared length of a-c: at length 100 it is 1e-8, while at length 1 or less it stays
            // 1e-12.
            if (std::fabs((b - a).cross(c - b)) < 1e-12 * std::max(1.0, (c - a).length_squared())) {
                out.erase(out.begin() + long(i));
                changed = true;
                break;
            }
        }
    }
    return out;
}

// Either winding passes, because only a change of turn direction fails. Turns within 1e-12 of
// straight have no say.
bool is_convex(const std::vector<Vec2>& v) {
    if (v.size() < 3) return true;
    int s = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        Vec2 a = v[i], b = v[(i + 1) % v.size()], c = v[(i + 2) % v.size()];
        double cr = (b - a).cross(c - b);
        int cs = cr > 1e-12 ? 1 : (cr < -1e-12 ? -1 : 0);
        if (cs == 0) continue;
        if (s == 0) s = cs;
        else if (cs != s) return false;
    }
    return true;
}

Piece make_poly(std::vector<Vec2> v) {
    Piece p;
    p.circle = false;
    p.v = std::move(v);
    // The normals need their room first, as compute_normals writes through a raw pointer.
    p.n.resize(p.v.size());
    compute_normals(p.v.data(), int(p.v.size()), p.n.data());
    Vec2 c;
    for (Vec2 q : p.v) c += q;
    // The centre is the mean of the vertices, not the centroid of the area. The list must not be
    // empty, as its size is the divisor.
    p.center = c / double(p.v.size());
    return p;
}

// The three cross products tell on which side of each edge p lies. Mixed signs mean outside, so
// either winding works, and a point on the border counts as inside.
bool point_in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    double d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping of a simple polygon; appends triangles to `out`.
void triangulate(std::vector<Vec2> v, std::vector<Piece>& out) {
    // The corner test below takes a positive cross product as a convex corner, which is true only
    // for an outline of positive area.
    if (signed_area2(v) < 0) std::reverse(v.begin(), v.end());
    std::vector<size_t> idx(v.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    size_t guard = 0;
    while (idx.size() > 3 && guard < v.size() * v.size() + 8) {
        ++guard;
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            size_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            Vec2 a = v[ia], b = v[ib], c = v[ic];
            if ((b - a).cross(c - b) <= 1e-12) continue;  // reflex or flat
            bool ear = true;
            for (size_t j : idx) {
                // The ear's own corners lie on the triangle's border, which point_in_triangle
                // counts as inside, so without this skip no ear would ever be found.
                if (j == ia || j == ib || j == ic) continue;
                if (point_in_triangle(v[j], a, b, c)) { ear = false; break; }
            }
            if (!ear) continue;
            out.push_back(make_poly({a, b, c}));
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-intersecting input: keep what was found
    }
    // The last three points form the final triangle: a five-point outline gives two ears and this
    // one. It is dropped when flat, since it would have no usable area.
    if (idx.size() == 3) {
        Vec2 a = v[idx[0]], b = v[idx[1]], c = v[idx[2]];
        if (std::fabs((b - a).cross(c - a)) > 1e-12) out.push_back(make_poly({a, b, c}));
    }
}

Vec2 closest_on_segment(Vec2 a, Vec2 b, Vec2 q) {
    Vec2 ab = b - a;
    double l2 = ab.length_squared();
    // The projection is clamped to the segment: for a = (0,0), b = (4,0), q = (6,3) it is 24/16 =
    // 1.5, cut to 1, which gives b. A zero-length segment answers a and avoids dividing by zero.
    double t = l2 > 0.0 ? std::clamp((q - a).dot(ab) / l2, 0.0, 1.0) : 0.0;
    return a + ab * t;
}

// Ray vs circle: first t in [tmin, 1] where |o + d t - c| = r.
bool ray_circle(Vec2 o, Vec2 d, Vec2 c, double r, double tmin, double& t) {
    // Putting the ray into the circle's equation gives a t² + b t + cc = 0. For o = (-5,0), d =
    // (10,0), c = (0,0), r = 1: a = 100, b = -100, cc = 24, disc = 400, so t0 = (100 - 20) / 200 =
    // 0.4, the point (-1,0).
    Vec2 f = o - c;
    double a = d.dot(d);
    if (a <= 0.0) return false;
    double b = 2.0 * f.dot(d);
    double cc = f.dot(f) - r * r;
    double disc = b * b - 4.0 * a * cc;
    // A zero discriminant is a ray that only grazes the circle, and it counts as a miss.
    if (disc <= 0.0) return false;
    double s = std::sqrt(disc);
    double t0 = (-b - s) / (2.0 * a);
    // Only the entry root is tried. From inside the circle it is negative, so with tmin 0 such a
    // start misses.
    if (t0 < tmin || t0 > 1.0) return false;
    t = t0;
    return true;
}

// Which edge of b has this outward normal (-1 when none).
int face_of(const ConvexView& b, Vec2 normal) {
    // Both vectors must be unit length; the 0.9999 limit then accepts directions within about 0.8
    // degrees of the edge's normal.
    for (int i = 0; i < b.count; ++i)
        if (b.n[i].dot(normal) > 0.9999) return i;
    return -1;
}

// An index of -1 (no matching edge) or past the eight bits has no bit to close it, so it counts as
// open. With open = 0b0101, edges 0 and 2 are open and 1 and 3 are closed.
bool face_open(uint8_t open, int i) { return i < 0 || i >= 8 || ((open >> i) & 1u); }

// A vertex of b is a true corner unless an edge beside it is closed (the
// wall goes on past it).
bool vertex_open(const ConvexView& b, uint8_t open, int k) {
    if (open == 0xFF) return true;
    // Vertex k starts edge k and ends the edge before it, so vertex 0 of a box sits between edges
    // 3 and 0.
    int prev = (k + b.count - 1) % b.count;
    return face_open(open, k) && face_open(open, prev);
}

// Push of `a` out of `b` (b inflated by margin); see penetration().
bool push_out(const ConvexView& a, const ConvexView& b, double margin, uint8_t open, Vec2& normal, double& depth) {
    if (a.circle && b.circle) {
        Vec2 d = a.center - b.center;
        double dist = d.length(), r = a.radius + b.radius + margin;
        if (dist >= r) return false;
        // Coincident centres give no direction, so a fixed one is used and the normal stays unit
        // length.
        normal = dist > 1e-12 ? d / dist : Vec2{0.0, -1.0};
        depth = r - dist;
        return true;
    }
    // The mask is not passed on, because its bits number edges of b and a circle has none. The
    // swapped call has the circle first, so it does not swap again.
    if (!a.circle && b.circle) {
        // Push b out of a the other way round.
        if (!push_out(b, a, margin, 0xFF, normal, depth)) return false;
        normal = -normal;
        return true;
    }
    double best = kInf;
    Vec2 best_n;
    bool any_allowed = false;
    // Keeps the shallowest push offered. The comparison is strict, so on a tie the earlier offer
    // stays and the order of the tests decides the normal.
    auto consider = [&](Vec2 n, double d) {
        if (d < best) {
            best = d;
            best_n = n;
        }
        any_allowed = true;
    };
    if (a.circle) {
        bool inside = false;
        Vec2 q = closest_point(b, a.center, &inside);
        double r = a.radius + margin;
        if (!inside) {
            double dist = (a.center - q).length();
            // This distance test is exact at corners. The face tests below treat the circle as
            // square and would report an overlap there that does not exist.
            if (dist >= r) return false;
            // Radial push from the nearest feature, when that feature is open.
            bool allowed = true;
            if (open != 0xFF) {
                // The nearest point counts as a corner when it is within 1e-6 of a vertex.
                // Elsewhere on an edge the radial direction matches that edge's normal, which
                // face_of finds below, so a closed edge refuses the push.
                for (int k = 0; k < b.count; ++k)
                    if (b.v[k].distance_squared_to(q) < 1e-12) allowed = vertex_open(b, open, k);
                if (allowed) {
                    Vec2 rn = dist > 1e-12 ? (a.center - q) / dist : Vec2{};
                    int f = face_of(b, rn);
                    if (f >= 0 && !face_open(open, f)) allowed = false;
                }
            }
            // A centre lying on the border has no radial direction to divide out, which leaves the
            // answer to the face pushes.
            if (allowed && dist > 1e-12) consider((a.center - q) / dist, r - dist);
        }
        // Face pushes.
        for (int i = 0; i < b.count; ++i) {
            if (!face_open(open, i)) continue;
            Vec2 n = b.n[i];
            Interval pa = project(a, n), pb = project(b, n);
            // How far a must travel along n until its lowest point reaches b's inflated face. With
            // the face at 10, margin 0.5 and a's low end at 9, that is 1.5.
            double d = pb.hi + margin - pa.lo;
            if (d <= 0.0) return false;
            consider(n, d);
        }
        if (!any_allowed) return false;
        normal = best_n;
        depth = best;
        return true;
    }
    // Polygon against polygon: test every axis, offer the allowed pushes.
    // `face` is the index of b's edge the axis comes from, -1 for a's.
    auto axis = [&](Vec2 n, int face) {
        Interval pa = project(a, n), pb = project(b, n);
        double dpos = pb.hi + margin - pa.lo;   // push a along +n
        double dneg = pa.hi - (pb.lo - margin); // push a along -n
        // Both distances must be positive for an overlap on this axis. Zero means the pieces only
        // touch, which counts as apart.
        if (dpos <= 0.0 || dneg <= 0.0) return false;
        // With every face open, each axis offers a push in both senses, a's own edge normals
        // included. With a mask, only the outward sense of an open edge of b is offered, yet a's
        // axes still serve to prove a gap.
        if (open == 0xFF) {
            consider(n, dpos);
            consider(-n, dneg);
        } else if (face >= 0 && face_open(open, face)) {
            consider(n, dpos);
        }
        return true;
    };
    // The axes of b come first, so an equally deep push keeps b's normal.
    for (int i = 0; i < b.count; ++i)
        if (!axis(b.n[i], i)) return false;
    for (int i = 0; i < a.count; ++i)
        if (!axis(a.n[i], -1)) return false;
    if (!any_allowed) return false;
    normal = best_n;
    depth = best;
    return true;
}

}  // namespace

void compute_normals(const Vec2* v, int count, Vec2* out_n) {
    // A segment has no inside, so its two sides get opposite normals and neither depends on
    // winding.
    if (count == 2) {
        Vec2 e = v[1] - v[0];
        Vec2 n = Vec2{e.y, -e.x}.normalized();
        out_n[0] = n;
        out_n[1] = -n;
        return;
    }
    // The sign of the area tells which perpendicular points outward. On a square of positive area
    // the edge (1,0) along the low y side gets (0,-1). This also keeps normals outward when a
    // mirroring transform reverses the winding.
    double area = 0.0;
    for (int i = 0; i < count; ++i) area += v[i].cross(v[(i + 1) % count]);
    for (int i = 0; i < count; ++i) {
        Vec2 e = v[(i + 1) % count] - v[i];
        Vec2 n = area >= 0.0 ? Vec2{e.y, -e.x} : Vec2{-e.y, e.x};
        out_n[i] = n.normalized();
    }
}

std::vector<Piece> decompose(const Shape2D& s) {
    std::vector<Piece> out;
    switch (s.kind) {
    case Shape2D::Kind::Circle:
        if (s.radius > 0.0 && std::isfinite(s.radius)) {
            Piece p;
            p.circle = true;
            p.radius = s.radius;
            out.push_back(std::move(p));
        }
        break;
    case Shape2D::Kind::Rectangle: {
        // Negative extents are accepted as their absolute values. The corner order below fixes the
        // edge numbers: 0 is the low y side, 1 the high x side, 2 the high y side and 3 the low x
        // side.
        Vec2 e = s.extents.abs();
        if (e.x > 0.0 && e.y > 0.0 && std::isfinite(e.x) && std::isfinite(e.y))
            out.push_back(make_poly({{-e.x, -e.y}, {e.x, -e.y}, {e.x, e.y}, {-e.x, e.y}}));
        break;
    }
    case Shape2D::Kind::ConvexPolygon:
    case Shape2D::Kind::Polygon: {
        // Both kinds take the same path, and convexity is tested on the cleaned points rather than
        // taken from the kind. Two points left become a segment; fewer give no piece.
        std::vector<Vec2> v = clean(s.points);
        if (v.size() == 2) {
            out.push_back(make_poly(v));
        } else if (v.size() >= 3) {
            // An outline that encloses no area gives no piece, since its winding, and so its
            // outward side, would be undefined.
            if (std::fabs(signed_area2(v)) < 1e-12) break;
            if (is_convex(v)) out.push_back(make_poly(v));
            else triangulate(v, out);
        }
        break;
    }
    case Shape2D::Kind::Segments:
        // Points are read in pairs, so an odd last one is ignored: five points give two segments.
        for (size_t i = 0; i + 1 < s.points.size(); i += 2) {
            Vec2 a = s.points[i], b = s.points[i + 1];
            if (a.distance_squared_to(b) < 1e-18) continue;
            // One test covers four values, as an infinity or NaN in any of them makes the sum
            // non-finite; opposite infinities add up to NaN.
            if (!std::isfinite(a.x + a.y + b.x + b.y)) continue;
            out.push_back(make_poly({a, b}));
        }
        break;
    }
    return out;
}

// Every field of out is written, so one Piece can be reused for circles and polygons in turn
// without old vertices showing through.
void transform_piece(const Piece& local, const Transform2D& t, Piece& out) {
    out.circle = local.circle;
    out.center = t.xform(local.center);
    if (local.circle) {
        out.radius = local.radius * std::max(t.x.length(), t.y.length());
        out.v.clear();
        out.n.clear();
        return;
    }
    out.radius = 0.0;
    out.v.resize(local.v.size());
    out.n.resize(local.v.size());
    for (size_t i = 0; i < local.v.size(); ++i) out.v[i] = t.xform(local.v[i]);
    // Rotating the old normals would not do: uneven scale or skew changes the angles, so they are
    // built again from the moved vertices.
    compute_normals(out.v.data(), int(out.v.size()), out.n.data());
}

Rect2 bounds_of(const ConvexView& p) {
    if (p.circle) return {p.center - Vec2{p.radius, p.radius}, Vec2{2 * p.radius, 2 * p.radius}};
    Vec2 lo{kInf, kInf}, hi{-kInf, -kInf};
    for (int i = 0; i < p.count; ++i) {
        lo.x = std::min(lo.x, p.v[i].x);
        lo.y = std::min(lo.y, p.v[i].y);
        hi.x = std::max(hi.x, p.v[i].x);
        hi.y = std::max(hi.y, p.v[i].y);
    }
    return {lo, hi - lo};
}

Vec2 closest_point(const ConvexView& p, Vec2 q, bool* inside) {
    if (inside) *inside = false;
    if (p.circle) {
        Vec2 d = q - p.center;
        double l = d.length();
        // The border counts as inside. Returning here also means that l is above zero when it
        // divides below.
        if (l <= p.radius) {
            if (inside) *inside = true;
            return q;
        }
        return p.center + d * (p.radius / l);
    }
    // A segment is kept out of this test: its two normals are opposite, so a point on its line but
    // beyond an end would pass both and be called inside.
    if (p.count >= 3) {
        bool in = true;
        for (int i = 0; i < p.count; ++i)
            if (p.n[i].dot(q - p.v[i]) > 0.0) { in = false; break; }
        if (in) {
            if (inside) *inside = true;
            return q;
        }
    }
    Vec2 best = p.v[0];
    double bd = kInf;
    // A segment's second edge is the first one reversed, so one is enough.
    int edges = p.count == 2 ? 1 : p.count;
    for (int i = 0; i < edges; ++i) {
        Vec2 c = closest_on_segment(p.v[i], p.v[(i + 1) % p.count], q);
        double d = c.distance_squared_to(q);
        if (d < bd) {
            bd = d;
            best = c;
        }
    }
    return best;
}

bool ray_piece(const ConvexView& p, Vec2 from, Vec2 d, double& t, Vec2& normal, bool& inside) {
    inside = false;
    if (p.circle) {
        // Set before the cast, which fails from inside, so the caller can tell that case from a
        // plain miss.
        inside = (from - p.center).length_squared() < p.radius * p.radius;
        if (!ray_circle_from_outside(p.center, p.radius, from, d, t)) return false;
        normal = circle_normal_at(p.center, from, d, t);
        return true;
    }
    if (p.count == 2) {
        Vec2 a = p.v[0], e = p.v[1] - p.v[0];
        // Solves from + d * tt = a + e * s by cross products. With from = (0,0), d = (4,0), a =
        // (2,-1), e = (0,2), denom is 8 and both tt and s are 4/8 = 0.5.
        double denom = d.cross(e);
        if (std::fabs(denom) < 1e-18) return false;
        double tt = (a - from).cross(e) / denom;
        double s = (a - from).cross(d) / denom;
        if (tt < 0.0 || tt > 1.0 || s < 0.0 || s > 1.0) return false;
        t = tt;
        // A segment can be hit from both sides, so the normal facing the ray's start is chosen.
        normal = p.n[0].dot(from - a) >= 0.0 ? p.n[0] : p.n[1];
        return true;
    }
    // Clips the ray by each edge's half-plane: te is the latest entry and tx the earliest exit.
    // The piece is hit only if the ray has entered every half-plane before leaving one.
    double te = -kInf, tx = kInf;
    Vec2 en;
    for (int i = 0; i < p.count; ++i) {
        double denom = p.n[i].dot(d);
        double dist = p.n[i].dot(from - p.v[i]);
        // A ray parallel to an edge never crosses its line: outside it the ray misses, otherwise
        // this edge sets no limit.
        if (std::fabs(denom) < 1e-18) {
            if (dist > 0.0) return false;
            continue;
        }
        double tt = -dist / denom;
        if (denom < 0.0) {
            if (tt > te) {
                te = tt;
                en = p.n[i];
            }
        } else {
            tx = std::min(tx, tt);
        }
        if (te > tx) return false;
    }
    // Every entry lies behind the start. If the exit is still ahead, the start is within the
    // piece; if not, the piece is behind the ray.
    if (te < 0.0) {
        inside = tx > 0.0;
        return false;
    }
    if (te > 1.0) return false;
    t = te;
    normal = en;
    return true;
}

bool overlaps(const ConvexView& a, const ConvexView& b) {
    if (a.circle && b.circle) {
        double r = a.radius + b.radius;
        return a.center.distance_squared_to(b.center) < r * r;
    }
    if (a.circle || b.circle) {
        const ConvexView& c = a.circle ? a : b;
        const ConvexView& p = a.circle ? b : a;
        bool inside = false;
        Vec2 q = closest_point(p, c.center, &inside);
        // Inside, q is the centre itself at distance 0, which is not below a zero radius squared,
        // so the flag is what lets a circle of radius 0 overlap.
        return inside || q.distance_squared_to(c.center) < c.radius * c.radius;
    }
    for (int i = 0; i < a.count; ++i) {
        Interval pa = project(a, a.n[i]), pb = project(b, a.n[i]);
        // One axis with a gap is enough to answer no, and spans that only touch count as a gap.
        if (pa.hi <= pb.lo || pb.hi <= pa.lo) return false;
    }
    for (int i = 0; i < b.count; ++i) {
        Interval pa = project(a, b.n[i]), pb = project(b, b.n[i]);
        if (pa.hi <= pb.lo || pb.hi <= pa.lo) return false;
    }
    return true;
}

bool penetration(const ConvexView& a, const ConvexView& b, Vec2& normal, double& depth, uint8_t open_faces) {
    return push_out(a, b, 0.0, open_faces, normal, depth);
}

bool sweep(const ConvexView& a, Vec2 m, const ConvexView& b, double margin, double& t, Vec2& normal,
           bool& started_inside, uint8_t open) {
    started_inside = false;
    double mlen2 = m.length_squared();
    // The tolerance scales with the length of the motion, so it limits the angle rather than the
    // speed. With zero motion both sides are 0 and nothing approaches, so a sweep that does not
    // move reports no hit.
    auto approaching = [&](Vec2 n) { return m.dot(n) < -1e-9 * std::sqrt(mlen2); };
    // An overlap at the start is a hit only if the motion goes against the push. A piece moving
    // out is not stopped, and neither is one for which no push is offered.
    auto start_inside = [&]() {
        Vec2 n;
        double depth;
        if (!push_out(a, b, margin, open, n, depth)) return false;
        if (!approaching(n)) return false;  // moving out, or along it
        started_inside = true;
        t = 0.0;
        normal = n;
        return true;
    };

    if (a.circle && b.circle) {
        double r = a.radius + b.radius + margin;
        Vec2 f = a.center - b.center;
        if (f.length_squared() < r * r) return start_inside();
        double tt;
        // Two circles reduce to a's centre cast against a circle of the summed radii and margin.
        if (!ray_circle(a.center, m, b.center, r, 0.0, tt)) return false;
        Vec2 n = (a.center + m * tt - b.center).normalized();
        if (!approaching(n)) return false;
        t = tt;
        normal = n;
        return true;
    }
    if (!a.circle && b.circle) {
        bool si = false;
        Vec2 n;
        double tt;
        // Moving a by m against b is the same as moving b by -m against a: the time is equal and
        // the normal flips. The mask numbers edges of b, here a circle, so all faces count as
        // open.
        if (!sweep(b, -m, a, margin, tt, n, si, 0xFF)) return false;
        t = tt;
        normal = -n;
        started_inside = si;
        return true;
    }

    // Swept separating axes: the time each axis starts and stops overlapping.
    double t_enter = -kInf, t_exit = kInf;
    Vec2 enter_n;
    auto axis = [&](Vec2 n) {
        Interval pa = project(a, n), pb = project(b, n);
        pb.lo -= margin;
        pb.hi += margin;
        double v = m.dot(n);
        // No motion along this axis means the spans must overlap already, or they never will.
        if (std::fabs(v) < 1e-12) {
            return !(pa.hi <= pb.lo || pa.lo >= pb.hi);
        }
        double te, tx;
        Vec2 an;
        // Contact starts when a's leading end meets b's near side. With a at [0,2], b at [5,7] and
        // v = 10, te is 0.3 and tx is 0.7, and the normal points against the motion.
        if (v > 0.0) {
            te = (pb.lo - pa.hi) / v;
            tx = (pb.hi - pa.lo) / v;
            an = -n;
        } else {
            te = (pb.hi - pa.lo) / v;
            tx = (pb.lo - pa.hi) / v;
            an = n;
        }
        if (te > t_enter) {
            t_enter = te;
            enter_n = an;
        }
        t_exit = std::min(t_exit, tx);
        // All axes must overlap at the same moment, so the latest entry must come before the
        // earliest exit.
        return t_enter < t_exit;
    };
    // Contact through the face of b entered last, if that face is open and
    // a moves into it.
    auto face_contact = [&]() {
        if (!face_open(open, face_of(b, enter_n)) || !approaching(enter_n)) return false;
        t = t_enter;
        normal = enter_n;
        return true;
    };
    for (int i = 0; i < b.count; ++i)
        if (!axis(b.n[i])) return false;
    if (!a.circle)
        for (int i = 0; i < a.count; ++i)
            if (!axis(a.n[i])) return false;
    // The first case is an overlap that ended by the start, the second a contact beyond the end of
    // the motion.
    if (t_exit <= 0.0 || t_enter > 1.0) return false;
    if (t_enter < 0.0) {
        if (a.circle) {
            // The square-cornered test overlaps more than the circle does.
            bool inside = false;
            Vec2 q = closest_point(b, a.center, &inside);
            if (!inside && q.distance_squared_to(a.center) >= (a.radius + margin) * (a.radius + margin)) {
                // Not really inside: the true contact (a corner) lies ahead.
                t_enter = 0.0;
            } else {
                return start_inside();
            }
        } else {
            // For two polygons the axis test is exact, so an entry before the start means they
            // really overlap.
            return start_inside();
        }
    }

    if (a.circle) {
        // A face contact is real only when the circle touches that face; in
        // a corner region the rounded corner is met later, if at all.
        Vec2 c = a.center + m * t_enter;
        Vec2 q = closest_point(b, c);
        double r = a.radius + margin;
        bool at_vertex = false;
        for (int k = 0; k < b.count; ++k)
            if (b.v[k].distance_squared_to(q) < 1e-12) at_vertex = true;
        // The 1e-7 slack absorbs rounding in the contact time, which could otherwise place the
        // circle just short of the face.
        if (!at_vertex && q.distance_squared_to(c) <= (r + 1e-7) * (r + 1e-7)) return face_contact();
        double best = kInf;
        Vec2 bn;
        for (int k = 0; k < b.count; ++k) {
            if (!vertex_open(b, open, k)) continue;
            double tt;
            // The lower limit sits slightly before the entry time so that rounding cannot lose a
            // corner met exactly then; t is clamped back to 0 or more below. The earliest corner
            // wins.
            if (ray_circle(a.center, m, b.v[k], r, std::max(0.0, t_enter) - 1e-9, tt) && tt < best) {
                best = tt;
                bn = (a.center + m * tt - b.v[k]).normalized();
            }
        }
        // With no corner hit, best is still infinite, so the first test returns before the unset
        // normal is read.
        if (best > 1.0 || !approaching(bn)) return false;
        t = std::max(0.0, best);
        normal = bn;
        return true;
    }

    return face_contact();
}

}  // namespace eng::phys
