#include "engine/render/soft/soft_raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>  // SSE2: part of every x86-64

namespace eng {

namespace {

inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// floor / ceil without a library call (plain SSE2 has no rounding op);
// inputs are pixel-scale numbers, far inside the int64 range.
inline int64_t ffloor(double v) {
    int64_t i = int64_t(v);
    return i - (double(i) > v);
}
inline int64_t fceil(double v) {
    int64_t i = int64_t(v);
    return i + (double(i) < v);
}

inline uint32_t to8(float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Source-over of an ARGB pixel with alpha a (0..255) onto an opaque one:
// red and blue blend together in one multiply, green in another.
inline uint32_t over_opaque(uint32_t s, uint32_t d, uint32_t a) {
    uint32_t inv = 255 - a;
    uint32_t rb = (s & 0xff00ffu) * a + (d & 0xff00ffu) * inv;
    rb = ((rb + 0x800080u + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    uint32_t g = (s & 0x00ff00u) * a + (d & 0x00ff00u) * inv;
    g = ((g + 0x8000u + ((g >> 8) & 0xff00u)) >> 8) & 0xff00u;
    return 0xff000000u | rb | g;
}

// One source pixel (straight alpha, 0..255 each) onto a destination pixel.
template <BlendMode B>
inline void put(uint32_t& d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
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
        uint32_t wd = div255(da * inv);
        uint32_t oa = a + wd;
        if (oa == 0) return;
        uint32_t nr = (r * a + dr * wd + oa / 2) / oa, ng = (g * a + dg * wd + oa / 2) / oa,
                 nb = (b * a + db * wd + oa / 2) / oa;
        d = (oa << 24) | (nr << 16) | (ng << 8) | nb;
    } else if constexpr (B == BlendMode::Add) {
        if (a == 0) return;
        uint32_t dr = std::min(255u, ((d >> 16) & 255) + div255(r * a));
        uint32_t dg = std::min(255u, ((d >> 8) & 255) + div255(g * a));
        uint32_t db = std::min(255u, (d & 255) + div255(b * a));
        d = (d & 0xff000000u) | (dr << 16) | (dg << 8) | db;
    } else {
        uint32_t dr = div255(((d >> 16) & 255) * r), dg = div255(((d >> 8) & 255) * g), db = div255((d & 255) * b);
        d = (d & 0xff000000u) | (dr << 16) | (dg << 8) | db;
    }
}

// Columns k (0-based from x0) of a row where lo <= t0 + step*k < hi;
// inv = 1 / step (0 when step is 0).
inline void span(double t0, double step, double inv, double lo, double hi, int& ka, int& kb) {
    // A step of rounding noise (sin(pi) is not 0) counts as none: its span
    // bounds would overflow int.
    if (std::fabs(step) < 1e-9) {
        if (!(t0 >= lo && t0 < hi)) kb = ka - 1;
        return;
    }
    double a = std::clamp((lo - t0) * inv, -1e9, 1e9), b = std::clamp((hi - t0) * inv, -1e9, 1e9);
    int s, e;
    if (step > 0) {
        s = int(fceil(a));
        e = int(fceil(b)) - 1;
    } else {
        s = int(ffloor(b)) + 1;
        e = int(ffloor(a));
    }
    ka = std::max(ka, s);
    kb = std::min(kb, e);
}

// div255() on every 16-bit lane (inputs up to 255 * 255), rounding alike:
// (x + 1 + (x >> 8)) >> 8 is (x + 1) x 257 >> 16 there.
inline __m128i div255_16(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_set1_epi16(257));
}

// Four pixels as two vectors of 16-bit lanes, blue and red of each pixel
// in one, green and alpha in the other: shifts and masks split and join
// them, leaving the shuffle unit free for gathering texels.
struct Split {
    __m128i br, ga;
    explicit Split(__m128i p) : br(_mm_and_si128(p, _mm_set1_epi32(0x00ff00ff))), ga(_mm_srli_epi16(p, 8)) {}
    Split(__m128i br_, __m128i ga_) : br(br_), ga(ga_) {}
    __m128i join() const { return _mm_or_si128(br, _mm_slli_epi16(ga, 8)); }
    // Each pixel's alpha in both of its lanes.
    __m128i alpha() const {
        const __m128i a = _mm_srli_epi32(ga, 16);
        return _mm_or_si128(a, _mm_slli_epi32(a, 16));
    }
};

// s x a + d x (255 - a) per lane, divided by 255 in one of two roundings:
// Exact as over_opaque() does, else as the plain groups always have,
// ((x + 128) + ((x + 128) >> 8)) >> 8, at most 1 apart. (That one is
// (x + 128) x 257 >> 16 for every x here.)
template <bool Exact>
inline __m128i mix16(__m128i s, __m128i d, __m128i a, __m128i inv) {
    const __m128i r128 = _mm_set1_epi16(128);
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, inv));
    if constexpr (Exact) return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, r128), _mm_srli_epi16(x, 8)), 8);
    return _mm_mulhi_epu16(_mm_add_epi16(x, r128), _mm_set1_epi16(257));
}

// Four texels at a time for the shade() cases that have a 4-wide form,
// giving exactly what shade() gives one pixel at a time over opaque pixels
// (exact()): texels blended, modulated or not, and additive texels.
// Fully clear groups, and fully opaque unmodulated ones, take short ways.
template <BlendMode B, bool Mod>
struct Four {
    // Usable on this destination (a frame, not a see-through chunk).
    static bool usable(const PixelView& dst) { return B != BlendMode::Mod && dst.opaque; }
    __m128i m_br, m_ga;  // the modulate in Split's lanes
    Four(uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma)
        : m_br(_mm_set1_epi32(int32_t((mr << 16) | mb))), m_ga(_mm_set1_epi32(int32_t((ma << 16) | mg))) {}
    // Plain blended groups round their own way (see mix16).
    // (Always inlined: a call per group costs as much as the group.)
    [[gnu::always_inline]] void operator()(uint32_t* d, __m128i s) const {
        shade4<!(B == BlendMode::Blend && !Mod)>(d, s);
    }
    [[gnu::always_inline]] void exact(uint32_t* d, __m128i s) const { shade4<true>(d, s); }

    template <bool Exact>
    [[gnu::always_inline]] void shade4(uint32_t* d, __m128i s) const {
        const __m128i amask = _mm_set1_epi32(int32_t(0xff000000u));
        const __m128i a = _mm_and_si128(s, amask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xffff) return;
        __m128i* p = reinterpret_cast<__m128i*>(d);
        if (B == BlendMode::Blend && !Mod && _mm_movemask_epi8(_mm_cmpeq_epi32(a, amask)) == 0xffff) {
            _mm_storeu_si128(p, s);
            return;
        }
        Split t(s);
        if constexpr (Mod) t = Split(div255_16(_mm_mullo_epi16(t.br, m_br)), div255_16(_mm_mullo_epi16(t.ga, m_ga)));
        const __m128i al = t.alpha();
        const __m128i dv = _mm_loadu_si128(p);
        if constexpr (B == BlendMode::Blend) {
            const Split o(dv);
            const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), al);
            const Split out(mix16<Exact>(t.br, o.br, al, inv), mix16<Exact>(t.ga, o.ga, al, inv));
            _mm_storeu_si128(p, _mm_or_si128(out.join(), amask));
        } else {
            // Add: d + (t x mod) x alpha, saturated; the destination keeps its alpha.
            const Split add(div255_16(_mm_mullo_epi16(t.br, al)), div255_16(_mm_mullo_epi16(t.ga, al)));
            _mm_storeu_si128(p, _mm_adds_epu8(dv, _mm_andnot_si128(amask, add.join())));
        }
    }
};

inline __m128i load4(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

template <BlendMode B, bool Mod>
inline void shade(uint32_t& d, uint32_t t, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    if constexpr (B == BlendMode::Blend && !Mod) {
        // The common case: a plain texel, usually opaque.
        uint32_t a = t >> 24;
        if (a == 255) d = t;
        else if (a != 0) {
            if ((d >> 24) == 255) d = over_opaque(t, d, a);
            else put<B>(d, (t >> 16) & 255, (t >> 8) & 255, t & 255, a);
        }
        return;
    }
    uint32_t a = t >> 24;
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

// The last one to three pixels of a row as one group of four: lanes past
// the end take a clear texel, which leaves their pixel as it was. `room`:
// pixels from `d` on that may be read and written back; nearer the
// buffer's end the group is shaded on a copy.
template <class Four>
inline void tail4(const Four& four, uint32_t* d, int n, int room, __m128i t) {
    t = _mm_and_si128(t, _mm_cmpgt_epi32(_mm_set1_epi32(n), _mm_set_epi32(3, 2, 1, 0)));
    if (room >= 4) {
        four.exact(d, t);
        return;
    }
    uint32_t copy[4] = {0xff000000u, 0xff000000u, 0xff000000u, 0xff000000u};
    std::memcpy(copy, d, size_t(n) * sizeof(uint32_t));
    four.exact(copy, t);
    std::memcpy(d, copy, size_t(n) * sizeof(uint32_t));
}

// A rotated row's texels four at a time. Texel coordinates step in 16.16
// fixed point in 32 bits; each texel's offset is worked out in a general
// register (taking four offsets out of a vector costs more).
struct RotatedTexels {
    const uint32_t* px;
    size_t stride;
    uint32_t du, dv;  // two's complement steps

    // Texture and steps small enough that no coordinate a group past the
    // row's end leaves 31 bits.
    static bool fits(const TexelView& t, int64_t du, int64_t dv) {
        constexpr int64_t kStep = int64_t(1) << 24;
        return t.w <= 16384 && t.h <= 16384 && t.stride <= 16384 && du > -kStep && du < kStep && dv > -kStep &&
               dv < kStep;
    }

    RotatedTexels(const TexelView& t, int64_t du_, int64_t dv_)
        : px(t.px), stride(size_t(t.stride)), du(uint32_t(du_)), dv(uint32_t(dv_)) {}

    // Pixels 0..n-1 of `row`, every one inside the source rectangle, from
    // texel coordinate (u, v); `room` as for tail4(). Exact: every group
    // rounds as Four::exact() (else only the last).
    template <bool Exact, class Four>
    void row(uint32_t* row, int n, int room, int32_t u, int32_t v, const Four& four) const {
        uint32_t cu = uint32_t(u), cv = uint32_t(v);
        // Texel i of the group from (cu, cv).
        auto at = [&](uint32_t i) { return int32_t(px[size_t((cv + i * dv) >> 16) * stride + ((cu + i * du) >> 16)]); };
        int k = 0;
        for (; k + 4 <= n; k += 4, cu += 4 * du, cv += 4 * dv) {
            const __m128i t = _mm_set_epi32(at(3), at(2), at(1), at(0));
            if constexpr (Exact) four.exact(row + k, t);
            else four(row + k, t);
        }
        if (k == n) return;
        // Lanes past the end read the first texel again (tail4 clears them).
        const int left = n - k;
        tail4(four, row + k, left, room - k,
              _mm_set_epi32(at(0), at(left > 2 ? 2 : 0), at(left > 1 ? 1 : 0), at(0)));
    }
};

// Where a row of a turned quad starts: its columns ka..kb, and the texel
// coordinate at ka in 16.16 fixed point.
struct RowStart {
    int ka, kb;
    int64_t u, v;
};

// ceil and floor of two doubles below 2^31 in size, as fceil / ffloor.
inline __m128d ceil2(__m128d v) {
    const __m128d i = _mm_cvtepi32_pd(_mm_cvttpd_epi32(v));
    return _mm_add_pd(i, _mm_and_pd(_mm_cmplt_pd(i, v), _mm_set1_pd(1.0)));
}
inline __m128d floor2(__m128d v) {
    const __m128d i = _mm_cvtepi32_pd(_mm_cvttpd_epi32(v));
    return _mm_sub_pd(i, _mm_and_pd(_mm_cmpgt_pd(i, v), _mm_set1_pd(1.0)));
}

// span() for two rows at once: their first and last columns (as doubles),
// which an empty row gets as 1 and 0.
inline void span2(__m128d t0, double step, double inv, double lo, double hi, __m128d& s, __m128d& e) {
    const __m128d one = _mm_set1_pd(1.0);
    if (std::fabs(step) < 1e-9) {
        const __m128d in = _mm_and_pd(_mm_cmpge_pd(t0, _mm_set1_pd(lo)), _mm_cmplt_pd(t0, _mm_set1_pd(hi)));
        s = _mm_andnot_pd(in, one);
        e = _mm_and_pd(in, _mm_set1_pd(1e9));
        return;
    }
    auto clamp = [](__m128d x) { return _mm_min_pd(_mm_max_pd(x, _mm_set1_pd(-1e9)), _mm_set1_pd(1e9)); };
    const __m128d a = clamp(_mm_mul_pd(_mm_sub_pd(_mm_set1_pd(lo), t0), _mm_set1_pd(inv)));
    const __m128d b = clamp(_mm_mul_pd(_mm_sub_pd(_mm_set1_pd(hi), t0), _mm_set1_pd(inv)));
    if (step > 0) {
        s = ceil2(a);
        e = _mm_sub_pd(ceil2(b), one);
    } else {
        s = _mm_add_pd(floor2(b), one);
        e = floor2(a);
    }
}

// The row setup of quad_rows() two rows at a time in double lanes, each
// step rounding as the one-row setup does. Finite transforms only (SSE2's
// min and max treat NaN their own way), and texel coordinates that fit
// 32 bits (RotatedTexels::fits).
struct RowPairs {
    const Transform2D& T;
    double ax, ay;  // the first column's share of the texel coordinate
    double dux, dvx, inv_u, inv_v, sx0, sy0, sx1, sy1;
    int last;                       // x1 - x0
    double u_lo, u_hi, v_lo, v_hi;  // inside() as 16.16 bounds, the high ones exclusive
    double du, dv;                  // the 16.16 steps per column

    // Sets rows y and y + 1 (the second only when `two`).
    template <class Trim>
    void set(int y, bool two, RowStart* out, const Trim& trim) const {
        const __m128d py = _mm_set_pd(double(y + 1) + 0.5, double(y) + 0.5);
        const __m128d tx = _mm_add_pd(_mm_add_pd(_mm_set1_pd(ax), _mm_mul_pd(_mm_set1_pd(T.y.x), py)),
                                      _mm_set1_pd(T.origin.x));
        const __m128d ty = _mm_add_pd(_mm_add_pd(_mm_set1_pd(ay), _mm_mul_pd(_mm_set1_pd(T.y.y), py)),
                                      _mm_set1_pd(T.origin.y));
        __m128d s1, e1, s2, e2;
        span2(tx, dux, inv_u, sx0, sx1, s1, e1);
        span2(ty, dvx, inv_v, sy0, sy1, s2, e2);
        const __m128d ka = _mm_max_pd(_mm_max_pd(_mm_setzero_pd(), s1), s2);
        const __m128d kb = _mm_min_pd(_mm_min_pd(_mm_set1_pd(double(last)), e1), e2);
        const __m128d k65536 = _mm_set1_pd(65536.0);
        const __m128d u = floor2(_mm_mul_pd(_mm_add_pd(tx, _mm_mul_pd(_mm_set1_pd(dux), ka)), k65536));
        const __m128d v = floor2(_mm_mul_pd(_mm_add_pd(ty, _mm_mul_pd(_mm_set1_pd(dvx), ka)), k65536));
        const __m128d n = _mm_sub_pd(kb, ka);
        // The last column's coordinate, exact in doubles at these sizes.
        const __m128d ue = _mm_add_pd(u, _mm_mul_pd(_mm_set1_pd(du), n));
        const __m128d ve = _mm_add_pd(v, _mm_mul_pd(_mm_set1_pd(dv), n));
        auto in = [&](__m128d c, double lo, double hi) {
            return _mm_and_pd(_mm_cmpge_pd(c, _mm_set1_pd(lo)), _mm_cmplt_pd(c, _mm_set1_pd(hi)));
        };
        // Both ends inside: nothing to trim (the usual case).
        const __m128d ends = _mm_and_pd(_mm_and_pd(in(u, u_lo, u_hi), in(v, v_lo, v_hi)),
                                        _mm_and_pd(in(ue, u_lo, u_hi), in(ve, v_lo, v_hi)));
        const int empty = _mm_movemask_pd(_mm_cmpgt_pd(ka, kb)), clean = _mm_movemask_pd(ends);
        alignas(16) int32_t k[4], c[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(k), _mm_unpacklo_epi32(_mm_cvttpd_epi32(ka), _mm_cvttpd_epi32(kb)));
        _mm_store_si128(reinterpret_cast<__m128i*>(c), _mm_unpacklo_epi32(_mm_cvttpd_epi32(u), _mm_cvttpd_epi32(v)));
        for (int i = 0; i < (two ? 2 : 1); ++i) {
            RowStart& r = out[i];
            if (empty & (1 << i)) {
                r.ka = 1;
                r.kb = 0;
                continue;
            }
            r = {k[2 * i], k[2 * i + 1], c[2 * i], c[2 * i + 1]};
            if (!(clean & (1 << i))) trim(r);
        }
    }
};

template <BlendMode B, bool Mod>
void quad_rows(const PixelView& dst, const TexelView& tex, const Transform2D& T, int x0, int x1, int y0, int y1,
               double sx0, double sy0, double sx1, double sy1, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    // Texel coordinates step in 16.16 fixed point; they stay inside the
    // source rectangle, so they are never negative.
    const int64_t ix_lo = std::clamp(int64_t(sx0), int64_t(0), int64_t(tex.w - 1));
    const int64_t iy_lo = std::clamp(int64_t(sy0), int64_t(0), int64_t(tex.h - 1));
    const int64_t ix_hi = std::clamp(int64_t(fceil(sx1)) - 1, int64_t(0), int64_t(tex.w - 1));
    const int64_t iy_hi = std::clamp(int64_t(fceil(sy1)) - 1, int64_t(0), int64_t(tex.h - 1));
    const double dux = T.x.x, dvx = T.x.y;
    const double inv_u = dux != 0.0 ? 1.0 / dux : 0.0, inv_v = dvx != 0.0 ? 1.0 / dvx : 0.0;
    const int64_t du = int64_t(std::llround(dux * 65536.0)), dv = int64_t(std::llround(dvx * 65536.0));
    const Four<B, Mod> four(mr, mg, mb, ma);
    const bool wide = Four<B, Mod>::usable(dst);
    auto inside = [&](int64_t u, int64_t v) {
        int64_t ix = u >> 16, iy = v >> 16;
        return u >= 0 && v >= 0 && ix >= ix_lo && ix <= ix_hi && iy >= iy_lo && iy <= iy_hi;
    };
    if (dvx == 0.0 && T.y.x == 0.0) {
        // Axis-aligned: the same columns on every row, one texel row per row.
        Vec2 t0 = T.xform({x0 + 0.5, y0 + 0.5});
        int ka = 0, kb = x1 - x0;
        span(t0.x, dux, inv_u, sx0, sx1, ka, kb);
        if (ka > kb) return;
        int64_t u0 = int64_t(ffloor((t0.x + dux * ka) * 65536.0));
        // Both ends against both sides: flipped, the columns run down to ix_lo.
        auto in_x = [&](int64_t u) { return u >= 0 && (u >> 16) >= ix_lo && (u >> 16) <= ix_hi; };
        while (ka <= kb && !in_x(u0)) ++ka, u0 += du;
        while (kb >= ka && !in_x(u0 + du * (kb - ka))) --kb;
        if (ka > kb) return;
        const double dvy = T.y.y;
        for (int y = y0; y <= y1; ++y) {
            double vy = t0.y + dvy * (y - y0);
            if (vy < sy0 || vy >= sy1) continue;
            int64_t iy = std::clamp(int64_t(vy), iy_lo, iy_hi);
            const uint32_t* srow = tex.px + size_t(iy) * size_t(tex.stride);
            uint32_t* row = dst.row(y) + x0;
            int k = ka;
            if (du == 65536) {
                const uint32_t* sp = srow + (u0 >> 16);
                if (wide)
                    for (; k + 4 <= kb + 1; k += 4, sp += 4) four(row + k, load4(sp));
                if constexpr (B == BlendMode::Blend && !Mod) {
                    // Onto a see-through chunk: opaque texels are copied four at a time.
                    if (!dst.opaque)
                        for (; k + 4 <= kb + 1; k += 4, sp += 4) {
                            const __m128i t = load4(sp), amask = _mm_set1_epi32(int32_t(0xff000000u));
                            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(t, amask), amask)) == 0xffff)
                                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k), t);
                            else
                                for (int i = 0; i < 4; ++i) shade<B, Mod>(row[k + i], sp[i], mr, mg, mb, ma);
                        }
                }
                for (; k <= kb; ++k) shade<B, Mod>(row[k], *sp++, mr, mg, mb, ma);
            } else {
                int64_t u = u0;
                if (wide)
                    for (; k + 4 <= kb + 1; k += 4, u += 4 * du)
                        four.exact(row + k, _mm_set_epi32(int32_t(srow[(u + 3 * du) >> 16]), int32_t(srow[(u + 2 * du) >> 16]),
                                                    int32_t(srow[(u + du) >> 16]), int32_t(srow[u >> 16])));
                for (; k <= kb; ++k, u += du) shade<B, Mod>(row[k], srow[u >> 16], mr, mg, mb, ma);
            }
        }
        return;
    }
    // Rotated rows: four texels at a time (see RotatedTexels).
    const bool lanes = wide && RotatedTexels::fits(tex, du, dv);
    const RotatedTexels L(tex, du, dv);
    // Rows are set up a batch ahead of their pixels: a row's span and first
    // texel are a long chain of roundings, and batched, the chains of
    // neighbouring rows overlap instead of each waiting on the last row's
    // pixels.
    constexpr int kBatch = 32;
    RowStart starts[kBatch];
    // Rounding at the span's ends can land a hair outside: trim those pixels.
    auto trim = [&](RowStart& r) {
        while (r.ka <= r.kb && !inside(r.u, r.v)) ++r.ka, r.u += du, r.v += dv;
        while (r.kb >= r.ka && !inside(r.u + du * (r.kb - r.ka), r.v + dv * (r.kb - r.ka))) --r.kb;
    };
    const bool finite = std::isfinite(T.x.x) && std::isfinite(T.x.y) && std::isfinite(T.y.x) &&
                        std::isfinite(T.y.y) && std::isfinite(T.origin.x) && std::isfinite(T.origin.y);
    const bool pairs = lanes && finite;
    const RowPairs P{.T = T,
                     .ax = T.x.x * (x0 + 0.5),
                     .ay = T.x.y * (x0 + 0.5),
                     .dux = dux,
                     .dvx = dvx,
                     .inv_u = inv_u,
                     .inv_v = inv_v,
                     .sx0 = sx0,
                     .sy0 = sy0,
                     .sx1 = sx1,
                     .sy1 = sy1,
                     .last = x1 - x0,
                     .u_lo = double(ix_lo) * 65536.0,
                     .u_hi = double(ix_hi + 1) * 65536.0,
                     .v_lo = double(iy_lo) * 65536.0,
                     .v_hi = double(iy_hi + 1) * 65536.0,
                     .du = double(du),
                     .dv = double(dv)};
    for (int yb = y0; yb <= y1; yb += kBatch) {
        const int rows = std::min(kBatch, y1 - yb + 1);
        if (pairs) {
            for (int i = 0; i < rows; i += 2) P.set(yb + i, i + 1 < rows, starts + i, trim);
        } else {
            for (int i = 0; i < rows; ++i) {
                RowStart& r = starts[i];
                Vec2 t0 = T.xform({x0 + 0.5, yb + i + 0.5});
                r.ka = 0;
                r.kb = x1 - x0;
                span(t0.x, dux, inv_u, sx0, sx1, r.ka, r.kb);
                span(t0.y, dvx, inv_v, sy0, sy1, r.ka, r.kb);
                if (r.ka > r.kb) continue;
                r.u = int64_t(ffloor((t0.x + dux * r.ka) * 65536.0));
                r.v = int64_t(ffloor((t0.y + dvx * r.ka) * 65536.0));
                trim(r);
            }
        }
        for (int i = 0; i < rows; ++i) {
            const int ka = starts[i].ka, kb = starts[i].kb;
            if (ka > kb) continue;
            int64_t u = starts[i].u, v = starts[i].v;
            uint32_t* row = dst.row(yb + i) + x0;
            if (dv == 0 && du == 65536) {  // unscaled, unrotated: texels run one to one
                const uint32_t* sp = tex.px + size_t(v >> 16) * size_t(tex.stride) + (u >> 16);
                int k = ka;
                if (wide)
                    for (; k + 4 <= kb + 1; k += 4, sp += 4) four.exact(row + k, load4(sp));
                for (; k <= kb; ++k) shade<B, Mod>(row[k], *sp++, mr, mg, mb, ma);
                continue;
            }
            if (lanes) {
                // A row along the texture's rows (half a turn, say) rounds as
                // the one-pixel way throughout.
                if (dv == 0) L.row<true>(row + ka, kb - ka + 1, dst.w - x0 - ka, int32_t(u), int32_t(v), four);
                else L.row<false>(row + ka, kb - ka + 1, dst.w - x0 - ka, int32_t(u), int32_t(v), four);
                continue;
            }
            for (int k = ka; k <= kb; ++k, u += du, v += dv)
                shade<B, Mod>(row[k], tex.px[size_t(v >> 16) * size_t(tex.stride) + size_t(u >> 16)], mr, mg, mb, ma);
        }
    }
}

template <BlendMode B>
void quad_dispatch(bool mod, const PixelView& dst, const TexelView& tex, const Transform2D& T, int x0, int x1, int y0,
                   int y1, double sx0, double sy0, double sx1, double sy1, uint32_t mr, uint32_t mg, uint32_t mb,
                   uint32_t ma) {
    if (mod) quad_rows<B, true>(dst, tex, T, x0, x1, y0, y1, sx0, sy0, sx1, sy1, mr, mg, mb, ma);
    else quad_rows<B, false>(dst, tex, T, x0, x1, y0, y1, sx0, sy0, sx1, sy1, mr, mg, mb, ma);
}

struct TV {
    Vec2 p;
    float r, g, b, a;
    double u, v;
};

inline uint32_t chan(int64_t v) { return uint32_t(std::clamp<int64_t>((v + 32768) >> 16, 0, 255)); }

// Additive span of opaque colour (lights): four pixels at a time, the
// colour interpolated in 16.16 per channel, added with byte saturation.
// `room`: pixels that may be read and written back from row on (at least
// n); a last group of fewer than four is done when it fits, its lanes past
// the span adding nothing.
struct AddLanes {
    __m128i off_r, off_g, off_b;     // 0, 1, 2, 3 columns' steps
    __m128i step_r, step_g, step_b;  // four columns' step
    explicit AddLanes(const int64_t* d)
        : off_r(lanes(d[0])), off_g(lanes(d[1])), off_b(lanes(d[2])),
          step_r(_mm_set1_epi32(int32_t(4 * d[0]))), step_g(_mm_set1_epi32(int32_t(4 * d[1]))),
          step_b(_mm_set1_epi32(int32_t(4 * d[2]))) {}
    static __m128i lanes(int64_t d0) { return _mm_set_epi32(int32_t(3 * d0), int32_t(2 * d0), int32_t(d0), 0); }
};

inline int add_span_sse2(uint32_t* row, int n, int room, const int64_t* c, const AddLanes& L) {
    int k = 0;
    const int groups = room >= ((n + 3) & ~3) ? (n + 3) & ~3 : n & ~3;
    if (groups == 0) return 0;
    // (Sums in 32 bits wrap as the 64-bit ones do, to the same low bits.)
    __m128i cr = _mm_add_epi32(_mm_set1_epi32(int32_t(c[0])), L.off_r);
    __m128i cg = _mm_add_epi32(_mm_set1_epi32(int32_t(c[1])), L.off_g);
    __m128i cb = _mm_add_epi32(_mm_set1_epi32(int32_t(c[2])), L.off_b);
    const __m128i half = _mm_set1_epi32(32768), zero = _mm_setzero_si128();
    const __m128i lane = _mm_set_epi32(3, 2, 1, 0);
    for (; k < groups; k += 4) {
        __m128i r = _mm_srai_epi32(_mm_add_epi32(cr, half), 16);
        __m128i g = _mm_srai_epi32(_mm_add_epi32(cg, half), 16);
        __m128i b = _mm_srai_epi32(_mm_add_epi32(cb, half), 16);
        __m128i rg = _mm_packus_epi16(_mm_packs_epi32(r, g), zero);  // r0..r3 g0..g3
        __m128i bz = _mm_packus_epi16(_mm_packs_epi32(b, zero), zero);  // b0..b3
        __m128i bg = _mm_unpacklo_epi8(bz, _mm_srli_si128(rg, 4));      // b0 g0 b1 g1 ...
        __m128i r0 = _mm_unpacklo_epi8(rg, zero);                        // r0 0 r1 0 ...
        __m128i px = _mm_unpacklo_epi16(bg, r0);                         // b g r 0 per pixel
        if (k + 4 > n) px = _mm_and_si128(px, _mm_cmpgt_epi32(_mm_set1_epi32(n - k), lane));
        __m128i* p = reinterpret_cast<__m128i*>(row + k);
        _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), px));
        cr = _mm_add_epi32(cr, L.step_r);
        cg = _mm_add_epi32(cg, L.step_g);
        cb = _mm_add_epi32(cb, L.step_b);
    }
    return std::min(k, n);
}

// A span of one colour blended over opaque pixels, four at a time, rounding
// as over_opaque() does; returns the pixels done.
inline int blend_span_sse2(uint32_t* row, int n, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (n < 4) return 0;
    const __m128i zero = _mm_setzero_si128(), r128 = _mm_set1_epi16(128);
    const __m128i sa = _mm_set_epi16(0, short(r * a), short(g * a), short(b * a), 0, short(r * a), short(g * a),
                                     short(b * a));
    const __m128i inv = _mm_set1_epi16(short(255 - a)), amask = _mm_set1_epi32(int32_t(0xff000000u));
    auto half = [&](__m128i d16) {
        __m128i x = _mm_add_epi16(sa, _mm_mullo_epi16(d16, inv));
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, r128), _mm_srli_epi16(x, 8)), 8);
    };
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(row + k);
        __m128i dv = _mm_loadu_si128(p);
        __m128i out = _mm_packus_epi16(half(_mm_unpacklo_epi8(dv, zero)), half(_mm_unpackhi_epi8(dv, zero)));
        _mm_storeu_si128(p, _mm_or_si128(out, amask));
    }
    return k;
}

// One span of a triangle: attributes in 16.16 fixed point stepping per column.
template <BlendMode B, bool Gouraud, bool Textured>
inline void shade_span(uint32_t* row, int n, int64_t* c, const int64_t* d, uint32_t fr, uint32_t fg, uint32_t fb,
                       uint32_t fa, const TexelView& tex, bool opaque, bool dst_opaque, int room,
                       const AddLanes& lanes) {
    if constexpr (B == BlendMode::Blend && !Gouraud && !Textured) {
        if (fa == 0) return;
        if (dst_opaque && fa < 255) {
            int done = blend_span_sse2(row, n, fr, fg, fb, fa);
            row += done;
            n -= done;
        }
    }
    if constexpr (B == BlendMode::Add && !Textured) {
        if (opaque) {
            int64_t cc[3] = {Gouraud ? c[0] : int64_t(fr) << 16, Gouraud ? c[1] : int64_t(fg) << 16,
                             Gouraud ? c[2] : int64_t(fb) << 16};
            int done = add_span_sse2(row, n, room, cc, lanes);
            if (done == n) return;
            if (done) {
                row += done;
                n -= done;
                if constexpr (Gouraud)
                    for (int i = 0; i < 4; ++i) c[i] += d[i] * done;
            }
        }
    }
    for (int k = 0; k < n; ++k) {
        uint32_t r = fr, g = fg, b = fb, a = fa;
        if constexpr (Gouraud) {
            r = chan(c[0]), g = chan(c[1]), b = chan(c[2]), a = chan(c[3]);
            c[0] += d[0], c[1] += d[1], c[2] += d[2], c[3] += d[3];
        }
        if constexpr (Textured) {
            int ix = std::clamp(int(c[4] >> 16), 0, tex.w - 1), iy = std::clamp(int(c[5] >> 16), 0, tex.h - 1);
            c[4] += d[4], c[5] += d[5];
            uint32_t t = tex.px[size_t(iy) * size_t(tex.stride) + size_t(ix)];
            r = div255(r * ((t >> 16) & 255));
            g = div255(g * ((t >> 8) & 255));
            b = div255(b * (t & 255));
            a = div255(a * (t >> 24));
        }
        put<B>(row[k], r, g, b, a);
    }
}

// Scanline triangle: pixel centres inside [left, right) x [top, bottom),
// so triangles that share an edge never both take a pixel.
template <BlendMode B, bool Gouraud, bool Textured>
void raster_triangle(const PixelView& dst, const TV& v0, const TV& v1, const TV& v2, const TexelView& tex) {
    Vec2 e1 = v1.p - v0.p, e2 = v2.p - v0.p;
    double det = e1.cross(e2);
    if (std::fabs(det) < 1e-12) return;
    // Sort by y for the edge walk.
    const TV* t[3] = {&v0, &v1, &v2};
    if (t[1]->p.y < t[0]->p.y) std::swap(t[0], t[1]);
    if (t[2]->p.y < t[1]->p.y) std::swap(t[1], t[2]);
    if (t[1]->p.y < t[0]->p.y) std::swap(t[0], t[1]);
    const Vec2 top = t[0]->p, mid = t[1]->p, bot = t[2]->p;
    int y0 = std::max(0, int(fceil(top.y - 0.5))), y1 = std::min(dst.h, int(fceil(bot.y - 0.5)));
    if (y0 >= y1 || bot.y <= top.y) return;
    double minx = std::min({top.x, mid.x, bot.x}), maxx = std::max({top.x, mid.x, bot.x});
    if (maxx < 0.0 || minx > dst.w) return;
    // Attribute planes q(p) = q0 + qx (p.x - v0.x) + qy (p.y - v0.y).
    struct Plane {
        int64_t at, dx, dy;  // at the centre of pixel (0, y0), per column, per row
    };
    double idet = 1.0 / det;
    auto plane = [&](double q0, double q1, double q2, double scale) {
        double d1 = (q1 - q0) * scale, d2 = (q2 - q0) * scale;
        double qx = (d1 * e2.y - d2 * e1.y) * idet, qy = (d2 * e1.x - d1 * e2.x) * idet;
        double q = q0 * scale + qx * (0.5 - v0.p.x) + qy * (y0 + 0.5 - v0.p.y);
        auto fx = [](double v) { return int64_t(ffloor(v * 65536.0 + 0.5)); };
        return Plane{fx(q), fx(qx), fx(qy)};
    };
    Plane P[6]{};
    if constexpr (Gouraud) {
        P[0] = plane(v0.r, v1.r, v2.r, 255);
        P[1] = plane(v0.g, v1.g, v2.g, 255);
        P[2] = plane(v0.b, v1.b, v2.b, 255);
        P[3] = plane(v0.a, v1.a, v2.a, 255);
    }
    if constexpr (Textured) {
        P[4] = plane(v0.u, v1.u, v2.u, tex.w);
        P[5] = plane(v0.v, v1.v, v2.v, tex.h);
    }
    uint32_t fr = to8(v0.r), fg = to8(v0.g), fb = to8(v0.b), fa = to8(v0.a);
    // Every vertex fully opaque: additive spans need no alpha weighting.
    const bool opaque = to8(v0.a) == 255 && to8(v1.a) == 255 && to8(v2.a) == 255;
    const double long_slope = (bot.x - top.x) / (bot.y - top.y);
    // Is the long edge (top to bottom) on the left? Decided by the turn at mid.
    const bool long_left = (mid - top).cross(bot - top) > 0;
    const double s_top = mid.y > top.y ? (mid.x - top.x) / (mid.y - top.y) : 0.0;
    const double s_bot = bot.y > mid.y ? (bot.x - mid.x) / (bot.y - mid.y) : 0.0;
    constexpr int first_plane = Gouraud ? 0 : 4, last_plane = Textured ? 6 : 4;
    int64_t c[6] = {}, d[6] = {}, at_row[6] = {};
    for (int i = first_plane; i < last_plane; ++i) d[i] = P[i].dx, at_row[i] = P[i].at;
    const AddLanes lanes(d);
    // Rows' ends are found a batch ahead of their pixels (thin fans are
    // mostly rows of a few pixels; see quad_rows).
    constexpr int kBatch = 32;
    int ends[kBatch][2];
    for (int yb = y0; yb < y1; yb += kBatch) {
        const int rows = std::min(kBatch, y1 - yb);
        for (int i = 0; i < rows; ++i) {
            double yc = yb + i + 0.5;
            double xl = top.x + (yc - top.y) * long_slope;
            double xs = yc < mid.y ? (mid.y > top.y ? top.x + (yc - top.y) * s_top : mid.x)
                                   : (bot.y > mid.y ? mid.x + (yc - mid.y) * s_bot : mid.x);
            double left = long_left ? xl : xs, right = long_left ? xs : xl;
            ends[i][0] = std::max(0, int(fceil(left - 0.5)));
            ends[i][1] = std::min(dst.w, int(fceil(right - 0.5)));
        }
        for (int i = 0; i < rows; ++i) {
            const int xa = ends[i][0], xb = ends[i][1];
            if (xa < xb) {
                uint32_t* row = dst.row(yb + i) + xa;
                for (int p = first_plane; p < last_plane; ++p) c[p] = at_row[p] + P[p].dx * xa;
                shade_span<B, Gouraud, Textured>(row, xb - xa, c, d, fr, fg, fb, fa, tex, opaque, dst.opaque,
                                                 dst.w - xa, lanes);
            }
            for (int p = first_plane; p < last_plane; ++p) at_row[p] += P[p].dy;
        }
    }
}

template <BlendMode B>
void raster_dispatch(const PixelView& dst, const TV& a, const TV& b, const TV& c, const TexelView& tex) {
    bool flat = a.r == b.r && b.r == c.r && a.g == b.g && b.g == c.g && a.b == b.b && b.b == c.b && a.a == b.a &&
                b.a == c.a;
    if (tex.valid()) {
        if (flat) raster_triangle<B, false, true>(dst, a, b, c, tex);
        else raster_triangle<B, true, true>(dst, a, b, c, tex);
    } else {
        if (flat) raster_triangle<B, false, false>(dst, a, b, c, tex);
        else raster_triangle<B, true, false>(dst, a, b, c, tex);
    }
}

Color band_of(Color c, int k) {
    auto f = [k](float v) { return std::clamp(v - float(k), 0.0f, 1.0f); };
    return {f(c.r), f(c.g), f(c.b), std::clamp(c.a, 0.0f, 1.0f)};
}

}  // namespace

uint32_t SoftRaster::pack(Color c) { return (to8(c.a) << 24) | (to8(c.r) << 16) | (to8(c.g) << 8) | to8(c.b); }

void SoftRaster::clear(const PixelView& dst, Color c) {
    const uint32_t p = pack(c);
    const __m128i v = _mm_set1_epi32(int32_t(p));
    // Rows back to back are one run; four pixels a store either way.
    const bool run = dst.stride == dst.w;
    const int rows = run ? 1 : dst.h;
    const size_t n = run ? size_t(dst.w) * size_t(dst.h) : size_t(dst.w);
    for (int y = 0; y < rows; ++y) {
        uint32_t* d = dst.row(y);
        size_t x = 0;
        for (; x + 4 <= n; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), v);
        for (; x < n; ++x) d[x] = p;
    }
}

void SoftRaster::quad(const PixelView& dst, const TexelView& tex, Rect2 src, Rect2 dest, const Transform2D& m,
                      Color mod, BlendMode blend, bool flip_h, bool flip_v) {
    if (!tex.valid() || !dst.px) return;
    if (src.size.x <= 0.0 || src.size.y <= 0.0) src = {0, 0, double(tex.w), double(tex.h)};
    // Keep the source inside the texture.
    double sx0 = std::max(0.0, src.position.x), sy0 = std::max(0.0, src.position.y);
    double sx1 = std::min(double(tex.w), src.end().x), sy1 = std::min(double(tex.h), src.end().y);
    if (sx1 <= sx0 || sy1 <= sy0 || dest.size.x == 0.0 || dest.size.y == 0.0) return;
    double det = m.x.cross(m.y);
    if (std::fabs(det) < 1e-12) return;
    // Pixel -> texel: undo m, then dest space -> source rectangle (mirrored for flips).
    Transform2D inv = m.affine_inverse();
    double kx = src.size.x / dest.size.x, ky = src.size.y / dest.size.y;
    Transform2D S;
    S.x = {flip_h ? -kx : kx, 0};
    S.y = {0, flip_v ? -ky : ky};
    S.origin = {flip_h ? src.end().x + dest.position.x * kx : src.position.x - dest.position.x * kx,
                flip_v ? src.end().y + dest.position.y * ky : src.position.y - dest.position.y * ky};
    Transform2D T = S * inv;
    Vec2 c[4] = {m.xform(dest.position), m.xform({dest.end().x, dest.position.y}), m.xform(dest.end()),
                 m.xform({dest.position.x, dest.end().y})};
    double minx = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxx = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    double miny = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxy = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    int x0 = std::max(0, int(fceil(minx - 0.5))), x1 = std::min(dst.w - 1, int(ffloor(maxx - 0.5)));
    int y0 = std::max(0, int(fceil(miny - 0.5))), y1 = std::min(dst.h - 1, int(ffloor(maxy - 0.5)));
    if (x0 > x1 || y0 > y1) return;
    uint32_t mr = to8(mod.r), mg = to8(mod.g), mb = to8(mod.b), ma = to8(mod.a);
    bool modulate = (mr & mg & mb & ma) != 255;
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
        Color c = band_of(d.color * extra, band);
        return TV{m.xform(d.pos), c.r, c.g, c.b, c.a, d.uv.x, d.uv.y};
    };
    for (size_t i = 0; i + 2 < n; i += 3) {
        TV a = mk(v[i]), b = mk(v[i + 1]), c = mk(v[i + 2]);
        switch (blend) {
            case BlendMode::Blend: raster_dispatch<BlendMode::Blend>(dst, a, b, c, tex); break;
            case BlendMode::Add: raster_dispatch<BlendMode::Add>(dst, a, b, c, tex); break;
            case BlendMode::Mod: raster_dispatch<BlendMode::Mod>(dst, a, b, c, tex); break;
        }
    }
}

void SoftRaster::multiply(const PixelView& dst, const TexelView& src) {
    int w = std::min(dst.w, src.w), h = std::min(dst.h, src.h);
    const __m128i r128 = _mm_set1_epi16(128), k257 = _mm_set1_epi16(257);
    // Alpha of the destination is kept: the light's alpha byte counts as 255.
    const __m128i alpha = _mm_set1_epi32(int32_t(0xff000000u));
    auto mul8 = [&](__m128i a, __m128i b) {
        // Per byte a x b / 255, rounded: ((x + 128) + ((x + 128) >> 8)) >> 8,
        // which is (x + 128) x 257 >> 16.
        auto mul = [&](__m128i p, __m128i q) {
            return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(p, q), r128), k257);
        };
        const Split x(a), y(b);
        return Split(mul(x.br, y.br), mul(x.ga, y.ga)).join();
    };
    for (int y = 0; y < h; ++y) {
        uint32_t* d = dst.row(y);
        const uint32_t* s = src.px + size_t(y) * size_t(src.stride);
        int x = 0;
        for (; x + 4 <= w; x += 4) {
            __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            __m128i sv = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), alpha);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), mul8(dv, sv));
        }
        for (; x < w; ++x) {
            uint32_t dp = d[x], sp = s[x];
            uint32_t r = div255(((dp >> 16) & 255) * ((sp >> 16) & 255));
            uint32_t g = div255(((dp >> 8) & 255) * ((sp >> 8) & 255));
            uint32_t b = div255((dp & 255) * (sp & 255));
            d[x] = (dp & 0xff000000u) | (r << 16) | (g << 8) | b;
        }
    }
}

void SoftRaster::upscale(const PixelView& dst, const TexelView& src, int scale, Vec2i offset) {
    if (scale < 1) scale = 1;
    for (int sy = 0; sy < src.h; ++sy) {
        int dy0 = offset.y + sy * scale;
        if (dy0 >= dst.h) break;
        const uint32_t* s = src.px + size_t(sy) * size_t(src.stride);
        if (dy0 < 0) continue;
        uint32_t* d = dst.row(dy0);
        for (int sx = 0; sx < src.w; ++sx) {
            int dx0 = offset.x + sx * scale;
            for (int k = 0; k < scale; ++k)
                if (dx0 + k >= 0 && dx0 + k < dst.w) d[dx0 + k] = s[sx] | 0xff000000u;
        }
        for (int k = 1; k < scale && dy0 + k < dst.h; ++k)
            std::memcpy(dst.row(dy0 + k), d, size_t(dst.w) * sizeof(uint32_t));
    }
}

void SoftRaster::fit(const PixelView& dst, const TexelView& src, Rect2i to) {
    if (to.size.x <= 0 || to.size.y <= 0 || src.w <= 0 || src.h <= 0) return;
    for (int y = std::max(0, to.position.y); y < std::min(dst.h, to.position.y + to.size.y); ++y) {
        const int sy = std::min(src.h - 1, int((int64_t(y - to.position.y) * src.h) / to.size.y));
        const uint32_t* s = src.px + size_t(sy) * size_t(src.stride);
        uint32_t* d = dst.row(y);
        for (int x = std::max(0, to.position.x); x < std::min(dst.w, to.position.x + to.size.x); ++x)
            d[x] = s[std::min(src.w - 1, int((int64_t(x - to.position.x) * src.w) / to.size.x))] | 0xff000000u;
    }
}

}  // namespace eng
