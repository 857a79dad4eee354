/*
 * Paints textured quads, colour triangles and whole-image operations into 32-bit ARGB buffers on
 * the CPU, with straight (not premultiplied) alpha. A quad or triangle call maps its corners to
 * pixels, clips their bounding box to the destination and picks a template instance by blend mode.
 * The row loops then solve for the run of columns whose centres are covered and hand each pixel of
 * it to shade or put. Nothing is kept between calls: the result depends on the arguments and on
 * what the destination already holds.
 */
#include "engine/soft_raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

// Divides by 255, rounding down, without a division. It is exact for products of two bytes: 255 *
// 255 = 65025 gives 65280 >> 8 = 255, and 254 gives 0.
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// Clamping first keeps the conversion within a byte; adding 0.5 rounds to nearest, so 0.5 becomes
// 128.
inline uint32_t to8(float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Source-over of an ARGB pixel with alpha a (0..255) onto an opaque one:
// red and blue blend together in one multiply, green in another.
inline uint32_t over_opaque(uint32_t s, uint32_t d, uint32_t a) {
    // The weights a and inv sum to 255, so a channel's sum is at most 65025 and fits its 16-bit
    // lane. Even with the rounding terms it reaches only 65407, so blue cannot carry into red.
    uint32_t inv = 255 - a;
    uint32_t rb = (s & 0xff00ffu) * a + (d & 0xff00ffu) * inv;
    // Divides both lanes by 255 with rounding: source 255 over 0 at alpha 128 gives 32640 + 128 +
    // 127 = 32895, and >> 8 leaves 128.
    rb = ((rb + 0x800080u + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    uint32_t g = (s & 0x00ff00u) * a + (d & 0x00ff00u) * inv;
    g = ((g + 0x8000u + ((g >> 8) & 0xff00u)) >> 8) & 0xff00u;
    return 0xff000000u | rb | g;
}

// One source pixel (straight alpha, 0..255 each) onto a destination pixel.
template <BlendMode B>
inline void put(uint32_t& d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    // The colour arrives unscaled by alpha. The cheap cases go first: alpha 0 leaves the pixel
    // alone, alpha 255 replaces it, and an opaque destination needs no division by the resulting
    // alpha.
    if constexpr (B == BlendMode::Blend) {
        if (a == 0) return;
        uint32_t sp = (r << 16) | (g << 8) | b;
        if (a == 255) {
            d = 0xff000000u | sp;
            return;
        }
        uint32_t da = d >> 24;
        if (da == 255) {
            d = over_opaque(sp, d, a);
            return;
        }
        // Over a see-through pixel (cached chunks): straight-alpha "over".
        uint32_t dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
        uint32_t inv = 255 - a;
        // The weight left to the destination is its own alpha seen through the source. With a =
        // 128 and da = 128, wd is 63 and oa is 191; the colours are divided by oa to stay
        // straight, so red 255 over 0 gives 171.
        uint32_t wd = div255(da * inv);
        uint32_t oa = a + wd;
        if (oa == 0) return;
        uint32_t nr = (r * a + dr * wd + oa / 2) / oa, ng = (g * a + dg * wd + oa / 2) / oa,
                 nb = (b * a + db * wd + oa / 2) / oa;
        d = (oa << 24) | (nr << 16) | (ng << 8) | nb;
    } else if constexpr (B == BlendMode::Add) {
        // The source is scaled by its alpha before it is added, sums stop at 255 so no channel
        // spills into the next, and the destination keeps its alpha.
        if (a == 0) return;
        uint32_t dr = std::min(255u, ((d >> 16) & 255) + div255(r * a));
        uint32_t dg = std::min(255u, ((d >> 8) & 255) + div255(g * a));
        uint32_t db = std::min(255u, (d & 255) + div255(b * a));
        d = (d & 0xff000000u) | (dr << 16) | (dg << 8) | db;
    } else {
        // The source alpha plays no part here: white leaves the colour as it was, black turns it
        // black, and the destination alpha is kept.
        uint32_t dr = div255(((d >> 16) & 255) * r), dg = div255(((d >> 8) & 255) * g), db = div255((d & 255) * b);
        d = (d & 0xff000000u) | (dr << 16) | (dg << 8) | db;
    }
}

// Columns k (0-based from x0) of a row where lo <= t0 + step*k < hi.
inline void span(double t0, double step, double lo, double hi, int& ka, int& kb) {
    // ka and kb are an inclusive range that the caller has already set; this only narrows it, so
    // several calls intersect. An empty result is kb < ka. With a zero step the whole row is in or
    // out.
    if (step == 0.0) {
        if (!(t0 >= lo && t0 < hi)) kb = ka - 1;
        return;
    }
    // Because hi is excluded, a column landing exactly on it must drop out, hence ceil(b) - 1 here
    // and floor(b) + 1 for falling steps. For t0 = 0.25, step 0.5 and range 0 to 4, a = -0.5 and b
    // = 7.5 give columns 0 to 7.
    double a = (lo - t0) / step, b = (hi - t0) / step;
    int s, e;
    if (step > 0) {
        s = int(std::ceil(a));
        e = int(std::ceil(b)) - 1;
    } else {
        s = int(std::floor(b)) + 1;
        e = int(std::floor(a));
    }
    ka = std::max(ka, s);
    kb = std::min(kb, e);
}

// Columns k where e0 + A*k >= 0 (inclusive) or > 0 (strict).
inline void edge_span(double e0, double A, bool inclusive, int& ka, int& kb) {
    if (A == 0.0) {
        if (!(e0 > 0.0 || (inclusive && e0 == 0.0))) kb = ka - 1;
        return;
    }
    // The edge value crosses zero at column r, and the sign of A tells which side is kept. For e0
    // = -3 and A = 1, r is 3: an inclusive edge starts at column 3, a strict one at column 4.
    double r = -e0 / A;
    if (A > 0) {
        int s = inclusive ? int(std::ceil(r)) : int(std::floor(r)) + 1;
        ka = std::max(ka, s);
    } else {
        int e = inclusive ? int(std::floor(r)) : int(std::ceil(r)) - 1;
        kb = std::min(kb, e);
    }
}

// Applies one texel to one pixel. Mod says whether the texel is first multiplied by the tint mr,
// mg, mb, ma; being a template argument, it costs no test per pixel.
template <BlendMode B, bool Mod>
inline void shade(uint32_t& d, uint32_t t, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    if constexpr (B == BlendMode::Blend && !Mod) {
        // The common case: a plain texel, usually opaque.
        uint32_t a = t >> 24;
        // An opaque texel already has the destination's layout and alpha 255, so the whole word is
        // copied without unpacking.
        if (a == 255) d = t;
        else if (a != 0) {
            if ((d >> 24) == 255) d = over_opaque(t, d, a);
            else put<B>(d, (t >> 16) & 255, (t >> 8) & 255, t & 255, a);
        }
        return;
    }
    uint32_t a = t >> 24;
    // A clear texel changes nothing when blending or adding, but the multiply mode ignores alpha,
    // so there its colour still counts.
    if constexpr (B != BlendMode::Mod) {
        if (a == 0) return;
    }
    uint32_t r = (t >> 16) & 255, g = (t >> 8) & 255, b = t & 255;
    if constexpr (Mod) {
        r = div255(r * mr);
        g = div255(g * mg);
        b = div255(b * mb);
        a = div255(a * ma);
    }
    if constexpr (B == BlendMode::Blend) {
        if (a == 255) {
            d = 0xff000000u | (r << 16) | (g << 8) | b;
            return;
        }
        if (a != 0 && (d >> 24) == 255) {
            d = over_opaque((r << 16) | (g << 8) | b, d, a);
            return;
        }
    }
    put<B>(d, r, g, b, a);
}

// T maps a pixel centre to texel coordinates. The pixel box x0..x1, y0..y1 is inclusive and must
// lie inside dst, while sx0..sx1 and sy0..sy1 are the half-open source range inside the texture.
template <BlendMode B, bool Mod>
void quad_rows(const PixelView& dst, const TexelView& tex, const Transform2D& T, int x0, int x1, int y0, int y1,
               double sx0, double sy0, double sx1, double sy1, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    // Texel coordinates step in 16.16 fixed point; they stay inside the
    // source rectangle, so they are never negative.
    const int64_t ix_lo = std::clamp(int64_t(sx0), int64_t(0), int64_t(tex.w - 1));
    const int64_t iy_lo = std::clamp(int64_t(sy0), int64_t(0), int64_t(tex.h - 1));
    // The last texel the range touches: an end of 16 or of 15.5 both give 15.
    const int64_t ix_hi = std::clamp(int64_t(std::ceil(sx1)) - 1, int64_t(0), int64_t(tex.w - 1));
    const int64_t iy_hi = std::clamp(int64_t(std::ceil(sy1)) - 1, int64_t(0), int64_t(tex.h - 1));
    // Moving one pixel right adds T's x column to the texel position; 65536 stands for one whole
    // texel.
    const double dux = T.x.x, dvx = T.x.y;
    const int64_t du = int64_t(std::llround(dux * 65536.0)), dv = int64_t(std::llround(dvx * 65536.0));
    auto inside = [&](int64_t u, int64_t v) {
        int64_t ix = u >> 16, iy = v >> 16;
        return u >= 0 && v >= 0 && ix >= ix_lo && ix <= ix_hi && iy >= iy_lo && iy <= iy_hi;
    };
    if (dvx == 0.0 && T.y.x == 0.0) {
        // Axis-aligned: the same columns on every row, one texel row per row.
        Vec2 t0 = T.xform({x0 + 0.5, y0 + 0.5});
        int ka = 0, kb = x1 - x0;
        span(t0.x, dux, sx0, sx1, ka, kb);
        if (ka > kb) return;
        // The start comes from the exact position at ka, but later columns add the rounded du,
        // which can drift past the last texel. The two loops below trim such columns, and the
        // drawing loops then read without bounds tests.
        int64_t u0 = int64_t(std::floor((t0.x + dux * ka) * 65536.0));
        while (ka <= kb && (u0 < 0 || (u0 >> 16) < ix_lo || (u0 >> 16) > ix_hi)) ++ka, u0 += du;
        while (kb >= ka && ((u0 + du * (kb - ka)) >> 16) > ix_hi) --kb;
        if (ka > kb) return;
        const double dvy = T.y.y;
        for (int y = y0; y <= y1; ++y) {
            // Each row's position is computed from the first row instead of summed up, so no error
            // builds from row to row.
            double vy = t0.y + dvy * (y - y0);
            if (vy < sy0 || vy >= sy1) continue;
            int64_t iy = std::clamp(int64_t(vy), iy_lo, iy_hi);
            const uint32_t* srow = tex.px + size_t(iy) * size_t(tex.stride);
            uint32_t* row = dst.row(y) + x0;
            // At one texel per pixel a pointer can simply run along the source row.
            if (du == 65536) {
                const uint32_t* sp = srow + (u0 >> 16);
                for (int k = ka; k <= kb; ++k) shade<B, Mod>(row[k], *sp++, mr, mg, mb, ma);
            } else {
                int64_t u = u0;
                for (int k = ka; k <= kb; ++k, u += du) shade<B, Mod>(row[k], srow[u >> 16], mr, mg, mb, ma);
            }
        }
        return;
    }
    for (int y = y0; y <= y1; ++y) {
        Vec2 t0 = T.xform({x0 + 0.5, y + 0.5});
        int ka = 0, kb = x1 - x0;
        span(t0.x, dux, sx0, sx1, ka, kb);
        // A rotated or skewed row must lie inside the source in both directions, so the second
        // call narrows the columns the first one left.
        span(t0.y, dvx, sy0, sy1, ka, kb);
        if (ka > kb) continue;
        int64_t u = int64_t(std::floor((t0.x + dux * ka) * 65536.0));
        int64_t v = int64_t(std::floor((t0.y + dvx * ka) * 65536.0));
        // Rounding at the span's ends can land a hair outside: trim those pixels.
        while (ka <= kb && !inside(u, v)) ++ka, u += du, v += dv;
        while (kb >= ka && !inside(u + du * (kb - ka), v + dv * (kb - ka))) --kb;
        if (ka > kb) continue;
        uint32_t* row = dst.row(y) + x0;
        // With no vertical step the whole run reads a single texel row, whose address is worked
        // out once.
        if (dv == 0) {
            const uint32_t* srow = tex.px + size_t(v >> 16) * size_t(tex.stride);
            if (du == 65536) {  // unscaled, unrotated: texels run one to one
                const uint32_t* sp = srow + (u >> 16);
                for (int k = ka; k <= kb; ++k) shade<B, Mod>(row[k], *sp++, mr, mg, mb, ma);
            } else {
                for (int k = ka; k <= kb; ++k, u += du) shade<B, Mod>(row[k], srow[u >> 16], mr, mg, mb, ma);
            }
            continue;
        }
        // u and v change linearly, so with both trimmed ends inside the source all pixels between
        // them are inside too.
        for (int k = ka; k <= kb; ++k, u += du, v += dv)
            shade<B, Mod>(row[k], tex.px[size_t(v >> 16) * size_t(tex.stride) + size_t(u >> 16)], mr, mg, mb, ma);
    }
}

template <BlendMode B>
void quad_dispatch(bool mod, const PixelView& dst, const TexelView& tex, const Transform2D& T, int x0, int x1, int y0,
                   int y1, double sx0, double sy0, double sx1, double sy1, uint32_t mr, uint32_t mg, uint32_t mb,
                   uint32_t ma) {
    // Turns the run-time flag into a template argument here, once per quad, outside the pixel
    // loops.
    if (mod) quad_rows<B, true>(dst, tex, T, x0, x1, y0, y1, sx0, sy0, sx1, sy1, mr, mg, mb, ma);
    else quad_rows<B, false>(dst, tex, T, x0, x1, y0, y1, sx0, sy0, sx1, sy1, mr, mg, mb, ma);
}

// A triangle corner ready for drawing: p in destination pixels, colours as 0 to 1 floats, u and v
// as fractions of the texture's size.
struct TV {
    Vec2 p;
    float r, g, b, a;
    double u, v;
};

// Fills the pixels whose centres lie inside the three edges, taking colour and texture position
// from planes across the triangle. An invalid texture means colour alone.
template <BlendMode B>
void raster_triangle(const PixelView& dst, TV v0, TV v1, TV v2, const TexelView& tex) {
    // Twice the signed area. Triangles with next to none are dropped, as the division below needs
    // it; a negative one has two corners swapped so that inside is positive on all three edges.
    double area = (v1.p - v0.p).cross(v2.p - v0.p);
    if (std::fabs(area) < 1e-12) return;
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    double minx = std::min({v0.p.x, v1.p.x, v2.p.x}), maxx = std::max({v0.p.x, v1.p.x, v2.p.x});
    double miny = std::min({v0.p.y, v1.p.y, v2.p.y}), maxy = std::max({v0.p.y, v1.p.y, v2.p.y});
    // Pixel x has its centre at x + 0.5, so a left end of 2.3 starts at pixel 2 and a right end of
    // 5.5 stops at pixel 5. Clipping to dst here is what keeps the row writes in bounds.
    int x0 = std::max(0, int(std::ceil(minx - 0.5))), x1 = std::min(dst.w - 1, int(std::floor(maxx - 0.5)));
    int y0 = std::max(0, int(std::ceil(miny - 0.5))), y1 = std::min(dst.h - 1, int(std::floor(maxy - 0.5)));
    if (x0 > x1 || y0 > y1) return;
    // Edge i is opposite vertex i: E_i(p) = (b - a) x (p - a), positive inside.
    const Vec2 a[3] = {v1.p, v2.p, v0.p}, b[3] = {v2.p, v0.p, v1.p};
    double A[3], Bq[3], e_row[3];
    bool incl[3];
    const double px0 = x0 + 0.5, py0 = y0 + 0.5;
    for (int i = 0; i < 3; ++i) {
        Vec2 d = b[i] - a[i];
        A[i] = -d.y;  // dE/dx
        Bq[i] = d.x;  // dE/dy
        e_row[i] = d.cross(Vec2{px0, py0} - a[i]);
        // Shared edges run opposite ways in their two triangles: one side takes the tie.
        incl[i] = d.y > 0 || (d.y == 0 && d.x < 0);
    }
    // Dividing an edge value by the area gives the weight of the opposite corner, and the three
    // weights add up to 1.
    const double inv = 1.0 / area;
    bool flat = v0.r == v1.r && v1.r == v2.r && v0.g == v1.g && v1.g == v2.g && v0.b == v1.b && v1.b == v2.b &&
                v0.a == v1.a && v1.a == v2.a;
    bool textured = tex.valid();
    uint32_t fr = to8(v0.r), fg = to8(v0.g), fb = to8(v0.b), fa = to8(v0.a);
    // Attributes are planes over the triangle: value at the first pixel
    // centre and steps per column and per row, in 16.16 fixed point.
    struct Plane {
        int64_t at = 0, dx = 0, dy = 0;
    };
    auto plane = [&](double q0, double q1, double q2, double scale) {
        // l0 = E0 / area weighs vertex 0, and so on.
        double qx = (A[0] * q0 + A[1] * q1 + A[2] * q2) * inv * scale;
        double qy = (Bq[0] * q0 + Bq[1] * q1 + Bq[2] * q2) * inv * scale;
        double q = (e_row[0] * q0 + e_row[1] * q1 + e_row[2] * q2) * inv * scale;
        auto fx = [](double v) { return int64_t(std::floor(v * 65536.0 + 0.5)); };
        return Plane{fx(q), fx(qx), fx(qy)};
    };
    // Slots 0 to 3 hold red, green, blue and alpha scaled to 255; slots 4 and 5 hold the texture
    // position in texels.
    Plane P[6];
    int np = 0;
    if (!flat) {
        P[0] = plane(v0.r, v1.r, v2.r, 255);
        P[1] = plane(v0.g, v1.g, v2.g, 255);
        P[2] = plane(v0.b, v1.b, v2.b, 255);
        P[3] = plane(v0.a, v1.a, v2.a, 255);
        np = 4;
    }
    if (textured) {
        P[4] = plane(v0.u, v1.u, v2.u, tex.w);
        P[5] = plane(v0.v, v1.v, v2.v, tex.h);
    }
    // Rounds to nearest and clamps, since rounded steps can carry a channel slightly beyond its
    // corner values.
    auto ch = [](int64_t v) { return uint32_t(std::clamp<int64_t>((v + 32768) >> 16, 0, 255)); };
    for (int y = y0; y <= y1; ++y) {
        int row_i = y - y0;
        double e[3] = {e_row[0] + Bq[0] * row_i, e_row[1] + Bq[1] * row_i, e_row[2] + Bq[2] * row_i};
        int ka = 0, kb = x1 - x0;
        // A triangle is convex, so each row has one unbroken run, found by narrowing the same
        // range with each edge in turn.
        for (int i = 0; i < 3; ++i) edge_span(e[i], A[i], incl[i], ka, kb);
        if (ka > kb) continue;
        uint32_t* row = dst.row(y) + x0;
        if (flat && !textured) {
            for (int k = ka; k <= kb; ++k) put<B>(row[k], fr, fg, fb, fa);
            continue;
        }
        int64_t c[6], d[6];
        for (int i = 0; i < 6; ++i) {
            // Unused slots stay unset: colours when the triangle is flat, texture positions when
            // there is no texture. The pixel loop skips them under the same conditions.
            if (i >= np && i < 4) continue;
            if (i >= 4 && !textured) break;
            c[i] = P[i].at + P[i].dy * row_i + P[i].dx * ka;
            d[i] = P[i].dx;
        }
        for (int k = ka; k <= kb; ++k) {
            uint32_t r = fr, g = fg, bb = fb, al = fa;
            if (!flat) {
                r = ch(c[0]), g = ch(c[1]), bb = ch(c[2]), al = ch(c[3]);
                c[0] += d[0], c[1] += d[1], c[2] += d[2], c[3] += d[3];
            }
            if (textured) {
                // Positions beyond the texture repeat its border texels instead of wrapping round.
                int ix = std::clamp(int(c[4] >> 16), 0, tex.w - 1), iy = std::clamp(int(c[5] >> 16), 0, tex.h - 1);
                c[4] += d[4], c[5] += d[5];
                uint32_t t = tex.px[size_t(iy) * size_t(tex.stride) + size_t(ix)];
                r = div255(r * ((t >> 16) & 255));
                g = div255(g * ((t >> 8) & 255));
                bb = div255(bb * (t & 255));
                al = div255(al * (t >> 24));
            }
            put<B>(row[k], r, g, bb, al);
        }
    }
}

// Cuts a colour brighter than 1 into layers of at most 1: a channel of 2.5 gives 1, 1 and 0.5 for
// k = 0, 1 and 2. Alpha is only clamped, so it is the same in each layer.
Color band_of(Color c, int k) {
    auto f = [k](float v) { return std::clamp(v - float(k), 0.0f, 1.0f); };
    return {f(c.r), f(c.g), f(c.b), std::clamp(c.a, 0.0f, 1.0f)};
}

}  // namespace

uint32_t SoftRaster::pack(Color c) { return (to8(c.a) << 24) | (to8(c.r) << 16) | (to8(c.g) << 8) | to8(c.b); }

// Overwrites the pixels, alpha included, without blending.
void SoftRaster::clear(const PixelView& dst, Color c) {
    uint32_t p = pack(c);
    for (int y = 0; y < dst.h; ++y) std::fill(dst.row(y), dst.row(y) + dst.w, p);
}

void SoftRaster::quad(const PixelView& dst, const TexelView& tex, Rect2 src, Rect2 dest, const Transform2D& m,
                      Color mod, BlendMode blend, bool flip_h, bool flip_v) {
    if (!tex.valid() || !dst.px) return;
    // A source without a positive size stands for the whole texture.
    if (src.size.x <= 0.0 || src.size.y <= 0.0) src = {0, 0, double(tex.w), double(tex.h)};
    // Keep the source inside the texture.
    double sx0 = std::max(0.0, src.position.x), sy0 = std::max(0.0, src.position.y);
    // Only the limits are clipped. The mapping below still uses the full src, so a source reaching
    // past the texture leaves that part undrawn and does not stretch the rest.
    double sx1 = std::min(double(tex.w), src.end().x), sy1 = std::min(double(tex.h), src.end().y);
    if (sx1 <= sx0 || sy1 <= sy0 || dest.size.x == 0.0 || dest.size.y == 0.0) return;
    double det = m.x.cross(m.y);
    // A transform that flattens the quad to a line or point has no inverse and covers no area.
    if (std::fabs(det) < 1e-12) return;
    // Pixel -> texel: undo m, then dest space -> source rectangle (mirrored for flips).
    Transform2D inv = m.affine_inverse();
    double kx = src.size.x / dest.size.x, ky = src.size.y / dest.size.y;
    Transform2D S;
    S.x = {flip_h ? -kx : kx, 0};
    S.y = {0, flip_v ? -ky : ky};
    // Source 16..32 drawn to 100..132 has kx = 0.5 and origin -34, so 100 maps to 16 and 132 to
    // 32. Flipped, the origin is 82 and the same ends map to 32 and 16.
    S.origin = {flip_h ? src.end().x + dest.position.x * kx : src.position.x - dest.position.x * kx,
                flip_v ? src.end().y + dest.position.y * ky : src.position.y - dest.position.y * ky};
    Transform2D T = S * inv;
    // m may rotate or mirror, so the pixel box is taken from all four corners.
    Vec2 c[4] = {m.xform(dest.position), m.xform({dest.end().x, dest.position.y}), m.xform(dest.end()),
                 m.xform({dest.position.x, dest.end().y})};
    double minx = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxx = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    double miny = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxy = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    int x0 = std::max(0, int(std::ceil(minx - 0.5))), x1 = std::min(dst.w - 1, int(std::floor(maxx - 0.5)));
    int y0 = std::max(0, int(std::ceil(miny - 0.5))), y1 = std::min(dst.h - 1, int(std::floor(maxy - 0.5)));
    if (x0 > x1 || y0 > y1) return;
    uint32_t mr = to8(mod.r), mg = to8(mod.g), mb = to8(mod.b), ma = to8(mod.a);
    // The AND equals 255 only when all four bytes are 255, that is, when the tint changes nothing.
    bool modulate = (mr & mg & mb & ma) != 255;
    // The multiply mode does not read alpha, so a clear tint cannot end it early.
    if (blend != BlendMode::Mod && ma == 0) return;
    switch (blend) {
        case BlendMode::Blend:
            quad_dispatch<BlendMode::Blend>(modulate, dst, tex, T, x0, x1, y0, y1, sx0, sy0, sx1, sy1, mr, mg, mb, ma);
            break;
        case BlendMode::Add:
            quad_dispatch<BlendMode::Add>(modulate, dst, tex, T, x0, x1, y0, y1, sx0, sy0, sx1, sy1, mr, mg, mb, ma);
            break;
        case BlendMode::Mod:
            quad_dispatch<BlendMode::Mod>(modulate, dst, tex, T, x0, x1, y0, y1, sx0, sy0, sx1, sy1, mr, mg, mb, ma);
            break;
    }
}

void SoftRaster::triangles(const PixelView& dst, const DrawVertex* v, size_t n, const Transform2D& m,
                           const TexelView& tex, BlendMode blend, Color extra, int band) {
    if (!dst.px) return;
    auto mk = [&](const DrawVertex& d) {
        // The tint is applied before the band is cut, so a product above 1 reaches the higher
        // bands.
        Color c = band_of(d.color * extra, band);
        return TV{m.xform(d.pos), c.r, c.g, c.b, c.a, d.uv.x, d.uv.y};
    };
    // Vertices are taken in separate threes; one or two left over are ignored, and fewer than
    // three draw nothing.
    for (size_t i = 0; i + 2 < n; i += 3) {
        TV a = mk(v[i]), b = mk(v[i + 1]), c = mk(v[i + 2]);
        switch (blend) {
            case BlendMode::Blend: raster_triangle<BlendMode::Blend>(dst, a, b, c, tex); break;
            case BlendMode::Add: raster_triangle<BlendMode::Add>(dst, a, b, c, tex); break;
            case BlendMode::Mod: raster_triangle<BlendMode::Mod>(dst, a, b, c, tex); break;
        }
    }
}

// Darkens the overlap of the two images, aligned at their top left corners. The destination keeps
// its alpha and the source's is ignored.
void SoftRaster::multiply(const PixelView& dst, const TexelView& src) {
    int w = std::min(dst.w, src.w), h = std::min(dst.h, src.h);
    for (int y = 0; y < h; ++y) {
        uint32_t* d = dst.row(y);
        const uint32_t* s = src.px + size_t(y) * size_t(src.stride);
        for (int x = 0; x < w; ++x) {
            uint32_t dp = d[x], sp = s[x];
            uint32_t r = div255(((dp >> 16) & 255) * ((sp >> 16) & 255));
            uint32_t g = div255(((dp >> 8) & 255) * ((sp >> 8) & 255));
            uint32_t b = div255((dp & 255) * (sp & 255));
            d[x] = (dp & 0xff000000u) | (r << 16) | (g << 8) | b;
        }
    }
}

// Enlarges the source by whole steps, each pixel becoming a scale by scale block, with offset
// placing the top left corner in dst.
void SoftRaster::upscale(const PixelView& dst, const TexelView& src, int scale, Vec2i offset) {
    if (scale < 1) scale = 1;
    for (int sy = 0; sy < src.h; ++sy) {
        int dy0 = offset.y + sy * scale;
        // Later source rows land lower still, so none of them could be visible.
        if (dy0 >= dst.h) break;
        const uint32_t* s = src.px + size_t(sy) * size_t(src.stride);
        if (dy0 < 0) continue;
        uint32_t* d = dst.row(dy0);
        for (int sx = 0; sx < src.w; ++sx) {
            int dx0 = offset.x + sx * scale;
            // Blocks may stick out at the left or right, so columns are tested one by one. Alpha
            // is forced to 255: the result is opaque.
            for (int k = 0; k < scale; ++k)
                if (dx0 + k >= 0 && dx0 + k < dst.w) d[dx0 + k] = s[sx] | 0xff000000u;
        }
        // The block's first line is finished by now, so its remaining lines are plain copies of
        // that destination row, stopping at the bottom edge.
        for (int k = 1; k < scale && dy0 + k < dst.h; ++k)
            std::memcpy(dst.row(dy0 + k), d, size_t(dst.w) * sizeof(uint32_t));
    }
}

}  // namespace eng
