/*
 * Turns drawing calls into DrawCommands appended to cmds_, using the blend mode, modulate and
 * transform in force at that moment, so the setters must run before the shapes they affect.
 * Triangles and lines are baked: their vertices are transformed and coloured here. Textures and
 * text carry the transform in the command instead. Polygons and ellipses end in
 * textured_polygon_colors(), which cuts them up with triangulate(), while circles use fan().
 * clear() hands old commands to spare(), from which texture() takes its storage.
 */
#include "engine/draw_list.hpp"

#include <cmath>

namespace eng {

namespace {

// The cross products over the edges, wrapping from the last point to the first, add up to twice
// the area. The sign gives the winding: (0,0), (1,0), (1,1), (0,1) sums to 2 and returns 1, the
// reverse order returns -1.
double signed_area(const std::vector<Vec2>& p) {
    double a = 0.0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += p[i].cross(p[(i + 1) % n]);
    return a * 0.5;
}

// The three cross products share a sign when p lies inside, whichever way the triangle winds. A
// zero counts for neither sign, so a point on an edge is inside.
bool point_in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    double d1 = (b - a).cross(p - a);
    double d2 = (c - b).cross(p - b);
    double d3 = (a - c).cross(p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Width of a line after the transform's scale (mean of both axes).
double scaled_width(const Transform2D& t, double w) {
    // The determinant is the area scale, and its root the geometric mean of the two axis scales: 4
    // by 9 turns width 2 into 12. fabs keeps a mirrored transform from giving a negative root.
    double det = std::fabs(t.x.cross(t.y));
    return w * std::sqrt(det);
}

}  // namespace

// Ear clipping over a simple polygon; indices into pts, 3 per triangle.
// A polygon that will not clip (self-crossing, degenerate) falls back to a fan.
static void triangulate(const std::vector<Vec2>& pts, std::vector<int>& out) {
    out.clear();
    int n = int(pts.size());
    if (n < 3) return;
    std::vector<int> v(static_cast<size_t>(n));
    bool ccw = signed_area(pts) > 0.0;
    // The ear test below takes a positive cross product as convex, so the other winding is walked
    // backwards. The values stay indices into pts, which keeps colours and uvs matched to their
    // points.
    for (int i = 0; i < n; ++i) v[size_t(i)] = ccw ? i : n - 1 - i;
    int guard = 2 * n;
    // Each round cuts one ear and starts over on the shorter ring. The unit square (0,0), (1,0),
    // (1,1), (0,1) gives {3, 0, 1} first, then the remaining {1, 2, 3}.
    while (v.size() > 3 && guard-- > 0) {
        bool clipped = false;
        int m = int(v.size());
        for (int i = 0; i < m; ++i) {
            int i0 = v[size_t((i + m - 1) % m)], i1 = v[size_t(i)], i2 = v[size_t((i + 1) % m)];
            Vec2 a = pts[size_t(i0)], b = pts[size_t(i1)], c = pts[size_t(i2)];
            if ((b - a).cross(c - b) <= 0.0) continue;  // reflex or flat
            bool inside = false;
            for (int j = 0; j < m && !inside; ++j) {
                int k = v[size_t(j)];
                if (k == i0 || k == i1 || k == i2) continue;
                // A corner repeated at the same position must not block an ear it merely touches.
                if (pts[size_t(k)] == a || pts[size_t(k)] == b || pts[size_t(k)] == c) continue;
                inside = point_in_triangle(pts[size_t(k)], a, b, c);
            }
            if (inside) continue;
            out.insert(out.end(), {i0, i1, i2});
            v.erase(v.begin() + i);
            clipped = true;
            guard = 2 * int(v.size());
            break;
        }
        if (!clipped) break;
    }
    if (v.size() == 3) {
        out.insert(out.end(), {v[0], v[1], v[2]});
    } else if (v.size() > 3) {
        // Covers what is left from its first corner: 5 corners give 3 triangles.
        for (size_t i = 1; i + 1 < v.size(); ++i) out.insert(out.end(), {v[0], v[i], v[i + 1]});
    }
}

void DrawList::rect(Rect2 r, Color c) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Triangles;
    cmd.blend = blend_;
    Color m = mod(c);
    Vec2 p0 = xform_.xform(r.position), p1 = xform_.xform({r.end().x, r.position.y});
    Vec2 p2 = xform_.xform(r.end()), p3 = xform_.xform({r.position.x, r.end().y});
    cmd.verts = {{p0, m, {0, 0}}, {p1, m, {1, 0}}, {p2, m, {1, 1}},
                 {p0, m, {0, 0}}, {p2, m, {1, 1}}, {p3, m, {0, 1}}};
    cmds_.push_back(std::move(cmd));
}

void DrawList::rect_outline(Rect2 r, Color c, double width) {
    Vec2 a = r.position, b{r.end().x, r.position.y}, d = r.end(), e{r.position.x, r.end().y};
    polyline({a, b, d, e}, c, width, true);
}

void DrawList::circle(Vec2 center, double radius, Color c, int segments) {
    if (segments < 3) segments = 3;
    std::vector<Vec2> pts;
    pts.reserve(size_t(segments) + 2);
    pts.push_back(center);
    // The end angle repeats the first rim point to close the fan: 24 segments make 26 points and
    // 24 triangles.
    for (int i = 0; i <= segments; ++i) pts.push_back(center + Vec2::from_angle(TAU * i / segments) * radius);
    fan(pts, c, c);
}

void DrawList::ellipse(Vec2 center, double rx, double ry, Color c, int segments) {
    std::vector<Vec2> pts;
    pts.reserve(size_t(segments));
    for (int i = 0; i < segments; ++i) {
        double a = TAU * i / segments;
        pts.push_back(center + Vec2{std::cos(a) * rx, std::sin(a) * ry});
    }
    polygon(pts, c);
}

void DrawList::line(Vec2 a, Vec2 b, Color c, double width) {
    Vec2 ga = xform_.xform(a), gb = xform_.xform(b);
    Vec2 d = gb - ga;
    double len = d.length();
    if (len <= 0.0) return;
    double w = scaled_width(xform_, width) * 0.5;
    Vec2 n = Vec2{-d.y, d.x} / len * w;
    Color m = mod(c);
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Line;
    cmd.blend = blend_;
    cmd.width = w * 2.0;
    cmd.color = m;
    cmd.verts = {{ga + n, m, {}}, {gb + n, m, {}}, {gb - n, m, {}},
                 {ga + n, m, {}}, {gb - n, m, {}}, {ga - n, m, {}}};
    cmds_.push_back(std::move(cmd));
}

void DrawList::polyline(const std::vector<Vec2>& pts, Color c, double width, bool closed) {
    polyline_colors(pts, std::vector<Color>(pts.size(), c), width, closed);
}

void DrawList::polyline_colors(const std::vector<Vec2>& pts, const std::vector<Color>& colors, double width,
                               bool closed) {
    size_t n = pts.size();
    if (n < 2) return;
    // Closing two points would draw the same segment twice.
    if (n == 2) closed = false;
    double hw = scaled_width(xform_, width) * 0.5;
    std::vector<Vec2> g(n);
    std::vector<Color> col(n);
    for (size_t i = 0; i < n; ++i) {
        g[i] = xform_.xform(pts[i]);
        col[i] = mod(i < colors.size() ? colors[i] : (colors.empty() ? Color{} : colors.back()));
    }
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Line;
    cmd.blend = blend_;
    cmd.width = hw * 2.0;
    cmd.color = col[0];
    // Mitred joints: each point moves along the bisector of its two segment
    // normals; sharp turns (mitre past 4 half-widths) are capped there.
    auto normal = [&](size_t i, size_t j) {
        Vec2 d = g[j] - g[i];
        double l = d.length();
        return l > 0.0 ? Vec2{-d.y / l, d.x / l} : Vec2{};
    };
    size_t segs = closed ? n : n - 1;
    std::vector<Vec2> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        bool has_prev = closed || i > 0, has_next = closed || i + 1 < n;
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i =
        // 0.
        Vec2 np = has_prev ? normal((i + n - 1) % n, i) : Vec2{};
        Vec2 nn = has_next ? normal(i, (i + 1) % n) : Vec2{};
        Vec2 off;
        if (!has_prev) {
            off = nn * hw;
        } else if (!has_next) {
            off = np * hw;
        } else {
            Vec2 bis = np + nn;
            double bl = bis.length();
            // The line doubles back on itself: the normals cancel and leave no bisector to
            // normalise, so the outgoing segment's normal is used.
            if (bl < 1e-6) {
                off = nn * hw;
            } else {
                bis = bis / bl;
                double cosv = bis.dot(nn);
                // Dividing by the cosine keeps the stroke at full width through the bend. At a
                // right angle cosv is about 0.707, so the point moves 1.414 half-widths; at 0.25
                // the quotient reaches the cap of 4.
                off = bis * (cosv > 0.25 ? hw / cosv : hw * 4.0);
            }
        }
        left[i] = g[i] + off;
        right[i] = g[i] - off;
    }
    cmd.verts.reserve(segs * 6);
    for (size_t s = 0; s < segs; ++s) {
        size_t i = s, j = (s + 1) % n;
        if (g[i] == g[j]) continue;
        cmd.verts.push_back({left[i], col[i], {}});
        cmd.verts.push_back({left[j], col[j], {}});
        cmd.verts.push_back({right[j], col[j], {}});
        cmd.verts.push_back({left[i], col[i], {}});
        cmd.verts.push_back({right[j], col[j], {}});
        cmd.verts.push_back({right[i], col[i], {}});
    }
    if (!cmd.verts.empty()) cmds_.push_back(std::move(cmd));
}

void DrawList::polygon(const std::vector<Vec2>& pts, Color c) {
    std::vector<Color> colors(pts.size(), c);
    colored_polygon(pts, colors);
}

void DrawList::colored_polygon(const std::vector<Vec2>& pts, const std::vector<Color>& colors) {
    textured_polygon_colors(pts, {}, colors, {});  // no texture: every uv is zero
}

void DrawList::textured_polygon(const std::vector<Vec2>& pts, const std::vector<Vec2>& uvs,
                                const std::string& texture, Color c) {
    textured_polygon_colors(pts, uvs, std::vector<Color>(pts.size(), c), texture);
}

void DrawList::textured_polygon_colors(const std::vector<Vec2>& pts, const std::vector<Vec2>& uvs,
                                       const std::vector<Color>& colors, const std::string& texture) {
    if (pts.size() < 3) return;
    std::vector<int> idx;
    triangulate(pts, idx);
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Triangles;
    cmd.blend = blend_;
    cmd.texture = texture;
    cmd.verts.reserve(idx.size());
    for (int i : idx) {
        size_t k = size_t(i);
        Vec2 uv = k < uvs.size() ? uvs[k] : Vec2{};
        Color col = k < colors.size() ? colors[k] : (colors.empty() ? Color{} : colors.back());
        cmd.verts.push_back({xform_.xform(pts[k]), mod(col), uv});
    }
    if (!cmd.verts.empty()) cmds_.push_back(std::move(cmd));
}

void DrawList::fan(const std::vector<Vec2>& pts, Color center, Color edge) {
    if (pts.size() < 3) return;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Triangles;
    cmd.blend = blend_;
    Color mc = mod(center), me = mod(edge);
    Vec2 o = xform_.xform(pts[0]);
    cmd.verts.reserve((pts.size() - 2) * 3);
    Vec2 prev = xform_.xform(pts[1]);
    // Each step joins the centre to rim points i - 1 and i: 5 points give 3 triangles. The last
    // rim point is not joined to the first, so a full circle must repeat it.
    for (size_t i = 2; i < pts.size(); ++i) {
        Vec2 cur = xform_.xform(pts[i]);
        cmd.verts.push_back({o, mc, {}});
        cmd.verts.push_back({prev, me, {}});
        cmd.verts.push_back({cur, me, {}});
        prev = cur;
    }
    cmds_.push_back(std::move(cmd));
}

void DrawList::clear() {
    // Order matters: the leftovers of the previous round go first, then the swap leaves cmds_
    // empty and its commands in spare_. Clearing twice in a row therefore drops the stored
    // commands.
    spare_.clear();
    cmds_.swap(spare_);
}

// Takes a command from the back of spare_, or a new one if none is left. A field added to
// DrawCommand must be reset here too, or it carries over a value from earlier use. The texture
// name is not reset, so the caller has to set it.
DrawCommand DrawList::spare() {
    if (spare_.empty()) return {};
    DrawCommand c = std::move(spare_.back());
    spare_.pop_back();
    // As new, but with the strings' and vertices' storage kept.
    c.kind = DrawCommand::Kind::Triangles;
    c.blend = BlendMode::Blend;
    c.verts.clear();
    c.dest = c.src = Rect2{};
    c.xform = Transform2D{};
    c.color = Color{};
    c.flip_h = c.flip_v = false;
    c.width = 1.0;
    c.text.clear();
    c.font_size = 16;
    return c;
}

void DrawList::texture(const std::string& name, Rect2 dest, Color c, Rect2 src, bool flip_h, bool flip_v) {
    if (name.empty()) return;
    DrawCommand cmd = spare();
    cmd.kind = DrawCommand::Kind::Texture;
    cmd.blend = blend_;
    cmd.texture = name;
    cmd.dest = dest;
    cmd.src = src;
    cmd.xform = xform_;
    cmd.color = mod(c);
    cmd.flip_h = flip_h;
    cmd.flip_v = flip_v;
    cmds_.push_back(std::move(cmd));
}

void DrawList::text(const std::string& glyphs, Vec2 pos, int font_size, Color c) {
    if (glyphs.empty()) return;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    cmd.blend = blend_;
    cmd.text = glyphs;
    cmd.font_size = font_size;
    cmd.xform = xform_ * Transform2D::make(pos, 0.0);
    cmd.color = mod(c);
    cmds_.push_back(std::move(cmd));
}

}  // namespace eng
