// Rays against the shapes of areas and bodies.
#include "engine/physics_world.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/physics_helpers.hpp"

namespace eng {

using namespace phys;

namespace {

// One ray against the shapes: what every piece test needs.
struct ShapeRay {
    const RayAsk& q;
    Vec2 from, d, inv_d;
    unsigned kinds;  // 1 bodies, 2 areas
    uint32_t stamp;
    double& best;
    RayHit& out;
};

// The filters of the query: whether it may meet the piece at all.
inline bool query_meets(const ShapeRay& r, const WPiece& w) {
    if (!(w.layer & r.q.mask) || !(r.kinds & (w.area ? 2u : 1u)) || !w.node) return false;
    return r.q.exclude.empty() || !excluded(r.q.exclude, w.node);
}

// The exact test of one piece, met at `t` with normal `n` on a hit. For a
// box piece met through its grid entry the slab test already was the
// exact test: `slab` says so (entering at `tmin`, leaving at `tmax`,
// through an x face when `x_face`). `inside`: the ray starts inside it.
inline bool piece_hit(const Core& c, const ShapeRay& r, const WPiece& w, bool slab, double tmin, double tmax,
                      bool x_face, double& t, Vec2& n, bool& inside) {
    inside = false;
    if (w.box && slab) {
        if (tmin >= 0.0) {
            t = tmin;
            n = x_face ? Vec2{r.inv_d.x > 0 ? -1.0 : 1.0, 0.0} : Vec2{0.0, r.inv_d.y > 0 ? -1.0 : 1.0};
            return true;
        }
        inside = tmax > 0.0;
        return false;
    }
    if (w.box) return phys::ray_box(r.from, r.inv_d, w.aabb, r.best, t, n, inside);
    double te;
    if (!slab && !phys::ray_aabb(r.from, r.inv_d, w.aabb, r.best, te)) return false;
    return phys::ray_piece(c.view(w), r.from, r.d, t, n, inside);
}

// The ray's hit becomes the one on `w` at `t`.
inline void take_hit(const ShapeRay& r, const WPiece& w, double t, Vec2 n) {
    RayHit& out = r.out;
    r.best = t;
    out.hit = true;
    out.fraction = t;
    out.point = t == 0.0 ? r.from : r.from + r.d * t;
    out.normal = n;
    out.is_tile = false;
    out.collider = w.node;
    out.collider_ref = NodeRef<Node>(w.node);
    out.shape = w.shape;
    out.tile = -1;
    out.cell = {};
}

// The filters of the query, then the exact test of one piece (see
// piece_hit). A shape that only ties the current hit does not take it.
__attribute__((noinline)) void ray_test_piece(Core& c, const ShapeRay& r, int pi, bool slab, double tmin, double tmax,
                                              bool x_face) {
    if (c.stamps[size_t(pi)] == r.stamp) return;
    c.stamps[size_t(pi)] = r.stamp;
    const WPiece& w = c.pieces[size_t(pi)];
    if (!query_meets(r, w)) return;
    double t = 0.0;
    Vec2 n;
    bool inside;
    const bool hit = piece_hit(c, r, w, slab, tmin, tmax, x_face, t, n, inside);
    bool take = false;
    if (hit) {
        take = t < r.best || (t == r.best && !r.out.hit);
    } else if (inside && r.q.from_inside && !(r.out.is_tile && r.best == 0.0)) {
        // Held inside a shape: stopped at the start, unless a wall already stops it there.
        take = true;
        t = 0.0;
        n = {};
    }
    if (take) take_hit(r, w, t, n);
}

// A walk through the cells of a grid along the ray, nearest first.
struct CellWalk {
    int cx = 0, cy = 0, sx = 1, sy = 1;
    // From cell (x, y), stepping by (dx, dy), the next crossings at tx, ty
    // and then every ex, ey (infinite along an axis the ray keeps to).
    void start(int x, int y, int dx, int dy, double tx, double ty, double ex, double ey) {
        cx = x, cy = y, sx = dx, sy = dy;
#if defined(__SSE2__)
        tm = _mm_set_pd(ty, tx);
        td = _mm_set_pd(ey, ex);
#else
        tmx = tx, tmy = ty, tdx = ex, tdy = ey;
#endif
    }
#if defined(__SSE2__)
    __m128d tm, td;  // the next crossings and their spacings, x and y in the lanes
    // When the ray leaves the cell it is in: std::min(tmx, tmy).
    double leave() const { return _mm_cvtsd_f64(_mm_min_sd(_mm_shuffle_pd(tm, tm, 1), tm)); }
    // Across the nearer boundary (y on a tie), by masks: which one comes
    // next is close to random, a branch on it mispredicts.
    void step() {
        const __m128d lt = _mm_cmplt_sd(tm, _mm_shuffle_pd(tm, tm, 1));
        const int bx = _mm_movemask_pd(lt) & 1;
        const __m128d zero_then_all = _mm_castsi128_pd(_mm_set_epi32(-1, -1, 0, 0));
        tm = _mm_add_pd(tm, _mm_and_pd(_mm_xor_pd(_mm_unpacklo_pd(lt, lt), zero_then_all), td));
        cx += sx & -bx;
        cy += sy & (bx - 1);
    }
#else
    double tmx = 0.0, tmy = 0.0, tdx = 0.0, tdy = 0.0;
    double leave() const { return std::min(tmx, tmy); }
    void step() {
        if (tmx < tmy) {
            cx += sx;
            tmx += tdx;
        } else {
            cy += sy;
            tmy += tdy;
        }
    }
#endif
};

// The cells of the plain grid the ray passes within [0, best], nearest
// first: fn(cell index) for each.
template <typename F>
void each_loose_cell(const Core& c, const ShapeRay& r, F&& fn) {
    const double g = c.ray_cell;
    const double lo[2] = {double(c.ray_x0) * g, double(c.ray_y0) * g};
    const double hi[2] = {double(c.ray_x0 + c.ray_w) * g, double(c.ray_y0 + c.ray_h) * g};
    const double f[2] = {r.from.x, r.from.y}, d[2] = {r.d.x, r.d.y}, iv[2] = {r.inv_d.x, r.inv_d.y};
    const int size[2] = {c.ray_w, c.ray_h}, origin[2] = {c.ray_x0, c.ray_y0};
    double t0 = 0.0, t1 = r.best;
    bool meets = true;
    for (int a = 0; a < 2; ++a) {
        if (d[a] == 0.0) {
            meets = meets && f[a] >= lo[a] && f[a] <= hi[a];
            continue;
        }
        double ta = (lo[a] - f[a]) * iv[a], tb = (hi[a] - f[a]) * iv[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (!meets || t0 > t1) return;
    constexpr double inf = std::numeric_limits<double>::infinity();
    int cell[2], step[2];
    double next[2], span[2];
    for (int a = 0; a < 2; ++a) {
        // Clamped: at the grid's edge rounding may put the start a cell out.
        cell[a] = std::clamp(ifloor((f[a] + d[a] * t0) * c.ray_inv_cell) - origin[a], 0, size[a] - 1);
        step[a] = d[a] > 0.0 ? 1 : -1;
        span[a] = d[a] != 0.0 ? std::fabs(g * iv[a]) : inf;
        next[a] = d[a] != 0.0 ? (double(origin[a] + cell[a] + int(d[a] > 0.0)) * g - f[a]) * iv[a] : inf;
    }
    CellWalk walk;
    walk.start(cell[0], cell[1], step[0], step[1], next[0], next[1], span[0], span[1]);
    const unsigned w = unsigned(c.ray_w), h = unsigned(c.ray_h);
    for (;;) {
        fn(size_t(walk.cy) * size_t(w) + size_t(walk.cx));
        if (walk.leave() > t1) break;
        walk.step();
        if (unsigned(walk.cx) >= w || unsigned(walk.cy) >= h) break;
    }
}

// ray_loose below, with its bit sets of `words` words: W of them when W
// is not 0, so that a short list's sets are worked in registers.
template <size_t W>
void ray_loose_bits(Core& c, const ShapeRay& r, size_t words) {
    const size_t n = W ? W : words;
    // A few words on the stack; the scratch vectors past that.
    constexpr size_t kStackWords = W ? W : 4;
    uint64_t keep_words[kStackWords], at_words[kStackWords];
    uint64_t* keep = keep_words;
    uint64_t* at = at_words;
    if (n > kStackWords) {
        c.loose_filter.resize(n);
        c.loose_scratch.resize(n);
        keep = c.loose_filter.data();
        at = c.loose_scratch.data();
    }
    // Word k of a bit set that may be shorter.
    auto word = [](const std::vector<uint64_t>& bits, size_t k) { return k < bits.size() ? bits[k] : uint64_t(0); };
    // First the ones the query can meet by layer and kind (the test turns
    // the rest away), ...
    std::fill_n(keep, n, uint64_t(0));
    for (uint32_t bits = c.loose_layers & r.q.mask; bits; bits &= bits - 1) {
        const std::vector<uint64_t>& layer = c.loose_by_layer[std::countr_zero(bits)];
        for (size_t k = 0; k < n; ++k) keep[k] |= word(layer, k);
    }
    // Counted only as far as telling whether more than 8 are kept.
    int count = 0;
    for (size_t k = 0; k < n; ++k) {
        const uint64_t area = word(c.loose_areas, k);
        if (!(r.kinds & 1u)) keep[k] &= area;
        if (!(r.kinds & 2u)) keep[k] &= ~area;
        for (uint64_t b = keep[k]; b && count <= 8; b &= b - 1) ++count;
    }
    auto test = [&](const uint64_t* bits) {
        for (size_t k = 0; k < n; ++k)
            for (uint64_t b = bits[k]; b; b &= b - 1)
                ray_test_piece(c, r, c.loose[k * 64 + size_t(std::countr_zero(b))], false, 0.0, 0.0, false);
    };
    if (count <= 8) {
        // So few the walk would cost more than it saves.
        test(keep);
        return;
    }
    // ... then of those, the far ones and the ones of every cell passed,
    // read in order.
    for (size_t k = 0; k < n; ++k) at[k] = word(c.loose_far, k);
    each_loose_cell(c, r, [&](size_t cell) {
        const std::vector<uint64_t>& bits = c.loose_cells[cell];
        for (size_t k = 0; k < n; ++k) at[k] |= word(bits, k);
    });
    for (size_t k = 0; k < n; ++k) at[k] &= keep[k];
    test(at);
}

// The loose pieces the ray may meet before `best`: those filed in the cells
// of the loose grid it passes through, and the far ones. They are tested in
// the order of the loose list, as if every loose piece were, so that of two
// at the same distance the same one wins.
void ray_loose(Core& c, const ShapeRay& r) {
    if (c.loose.size() <= 8 || c.loose_far_count == int(c.loose.size())) {
        // Few (or all far): the walk would cost more than it saves.
        for (int pi : c.loose)
            if (pi >= 0) ray_test_piece(c, r, pi, false, 0.0, 0.0, false);
        return;
    }
    // A bit per place in the loose list.
    const size_t words = (c.loose.size() + 63) / 64;
    if (words == 1) ray_loose_bits<1>(c, r, words);
    else if (words == 2) ray_loose_bits<2>(c, r, words);
    else ray_loose_bits<0>(c, r, words);
}

// The ray's start and 1 / d per axis, as the slab tests read them.
struct RayLanes {
#if defined(__SSE2__)
    __m128d f, iv;
#else
    double fx, fy, ivx, ivy;
#endif
};

// The best hit so far, as a slab test compares with it.
struct SlabBound {
#if defined(__SSE2__)
    __m128d v;
    explicit SlabBound(double best) : v(_mm_set1_pd(best)) {}
#else
    double v;
    explicit SlabBound(double best) : v(best) {}
#endif
};

// The slab test of a grid entry's box against the ray.
struct Slab {
#if defined(__SSE2__)
    // Both axes at once; the operand order of each min and max is the one
    // std::min / std::max use, so the answers are the same.
    __m128d mn, mx;
    Slab(const phys::GridEntry& e, const RayLanes& l) {
        const __m128d t1v = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(&e.x0), l.f), l.iv);
        const __m128d t2v = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(&e.x1), l.f), l.iv);
        mn = _mm_min_pd(t2v, t1v);
        mx = _mm_max_pd(t2v, t1v);
    }
    // tmax >= max(tmin, 0) and tmin <= best, where tmin is the larger lane
    // of mn and tmax the smaller of mx: each lane of mn against the other
    // lane of mx, 0 against mx, mn against best.
    bool meets(const SlabBound& b) const {
        const __m128d ok = _mm_and_pd(_mm_and_pd(_mm_cmple_pd(mn, _mm_shuffle_pd(mx, mx, 1)), _mm_cmple_pd(mn, b.v)),
                                      _mm_cmpge_pd(mx, _mm_setzero_pd()));
        return _mm_movemask_pd(ok) == 3;
    }
    // Entering at tmin, leaving at tmax, through an x face when x_face.
    void times(double& tmin, double& tmax, bool& x_face) const {
        const __m128d mnh = _mm_unpackhi_pd(mn, mn), mxh = _mm_unpackhi_pd(mx, mx);
        x_face = _mm_cvtsd_f64(mn) >= _mm_cvtsd_f64(mnh);
        tmin = _mm_cvtsd_f64(_mm_max_sd(mnh, mn));
        tmax = _mm_cvtsd_f64(_mm_min_sd(mxh, mx));
    }
#else
    double ex, ey, tmin_, tmax_;
    Slab(const phys::GridEntry& e, const RayLanes& l) {
        const double tx1 = (e.x0 - l.fx) * l.ivx, tx2 = (e.x1 - l.fx) * l.ivx;
        const double ty1 = (e.y0 - l.fy) * l.ivy, ty2 = (e.y1 - l.fy) * l.ivy;
        ex = std::min(tx1, tx2);
        ey = std::min(ty1, ty2);
        tmin_ = std::max(ex, ey);
        tmax_ = std::min(std::max(tx1, tx2), std::max(ty1, ty2));
    }
    bool meets(const SlabBound& b) const { return (tmax_ >= std::max(tmin_, 0.0)) & (tmin_ <= b.v); }
    void times(double& tmin, double& tmax, bool& x_face) const {
        x_face = ex >= ey;
        tmin = tmin_;
        tmax = tmax_;
    }
#endif
};

// The grid's pieces for a ray that meets the grid's bounds from `t0` to
// `t1`, when they fit one word (Core::ray_few): every box in the rows the
// ray passes tested at once, four at a time in floats, then those kept
// by the exact slab test and the exact test of each, in one loop, each
// piece once and with no walk from cell to cell. The nearest hit is the
// one the walk below would take if the walk reaches a cell the piece is
// filed in before its hit, and nothing ties it: false (nothing written)
// when that is not sure, and the walk is made.
__attribute__((noinline)) bool ray_few(Core& c, const ShapeRay& r, const RayLanes& lanes, double t0, double t1) {
    const size_t n = c.ray_ranked.size();
    if (n == 0) return true;
    const double ox = double(c.ray_x0) * c.ray_cell, oy = double(c.ray_y0) * c.ray_cell;
    const double rx = r.from.x - ox, ry = r.from.y - oy;
    // Far starts, and rays so near an axis or so long that the floats
    // would overflow: the walk.
    if (!(std::fabs(rx) <= c.ray_reach && std::fabs(ry) <= c.ray_reach)) return false;
    if (!(std::fabs(r.d.x) <= 1e7 && std::fabs(r.d.y) <= 1e7)) return false;
    const double ivx = r.d.x == 0.0 ? 1e30 : r.inv_d.x, ivy = r.d.y == 0.0 ? 1e30 : r.inv_d.y;
    if (!(std::fabs(ivx) <= 1e30 && std::fabs(ivy) <= 1e30)) return false;
    // Only those whose tops lie in the rows the ray passes, or as far above
    // as the tallest box reaches.
    const double ya = ry + r.d.y * t0, yb = ry + r.d.y * t1;
    const double ig = c.ray_inv_cell;
    auto row_first = [&](double y) {
        return c.ray_row_first[size_t(std::clamp(ifloor(y * c.ray_inv_row), 0, c.ray_rows))];
    };
    // (Past the row of the lowest point: the first of the next row.)
    const size_t first = size_t(row_first(std::min(ya, yb) - c.ray_tallest - 1.0));
    const size_t last = size_t(row_first(std::max(ya, yb) + 1.0 + c.ray_row));
    // Each box against the whole ray: beyond the bounds there is none.
    uint64_t near = 0;
#if defined(__SSE2__)
    const __m128 fx = _mm_set1_ps(float(rx)), fy = _mm_set1_ps(float(ry));
    const __m128 ix = _mm_set1_ps(float(ivx)), iy = _mm_set1_ps(float(ivy));
    const __m128 one = _mm_set1_ps(float(r.best) + 1e-6f), zero = _mm_setzero_ps();
    const float* b = c.ray_boxes.data() + first / 4 * 16;
    for (size_t g = first / 4; g * 4 < last; ++g, b += 16) {
        const __m128 tx0 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(b), fx), ix);
        const __m128 ty0 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(b + 4), fy), iy);
        const __m128 tx1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(b + 8), fx), ix);
        const __m128 ty1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(b + 12), fy), iy);
        const __m128 mn = _mm_max_ps(_mm_min_ps(tx0, tx1), _mm_min_ps(ty0, ty1));
        const __m128 mx = _mm_min_ps(_mm_max_ps(tx0, tx1), _mm_max_ps(ty0, ty1));
        const __m128 ok =
            _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(mx, mn), _mm_cmpge_ps(mx, zero)), _mm_cmple_ps(mn, one));
        near |= uint64_t(_mm_movemask_ps(ok)) << (g * 4);
    }
#else
    const float fx = float(rx), fy = float(ry), ix = float(ivx), iy = float(ivy), one = float(r.best) + 1e-6f;
    for (size_t k = first; k < last; ++k) {
        const float* b = c.ray_boxes.data() + k / 4 * 16 + k % 4;
        const float tx0 = (b[0] - fx) * ix, ty0 = (b[4] - fy) * iy, tx1 = (b[8] - fx) * ix, ty1 = (b[12] - fy) * iy;
        const float mn = std::max(std::min(tx0, tx1), std::min(ty0, ty1));
        const float mx = std::min(std::max(tx0, tx1), std::max(ty0, ty1));
        near |= uint64_t(mx >= mn && mx >= 0.0f && mn <= one) << k;
    }
#endif
    if (n < 64) near &= (uint64_t(1) << n) - 1;
    const phys::GridEntry* ranked = c.ray_ranked.data();
    const uint32_t mask = r.q.mask;
    const SlabBound whole(r.best);
    double t_win = std::numeric_limits<double>::infinity(), tmin_win = 0.0;
    int win = 0;
    bool tie = false;
    Vec2 n_win;
    for (; near; near &= near - 1) {
        const int k = std::countr_zero(near);
        const phys::GridEntry& e = ranked[k];
        if (!(e.layer & mask)) continue;
        const Slab sl(e, lanes);
        if (!sl.meets(whole)) continue;
        const WPiece& w = c.pieces[size_t(e.piece)];
        if (w.loose || !query_meets(r, w)) continue;  // loose ones are tested from the loose list
        double tmin, tmax, t;
        bool x_face, inside;
        Vec2 nv;
        sl.times(tmin, tmax, x_face);
        // A circle's normal waits until it has won.
        const bool hit = w.circle ? phys::ray_circle_from_outside(w.center, w.radius, r.from, r.d, t)
                                  : piece_hit(c, r, w, true, tmin, tmax, x_face, t, nv, inside);
        if (!hit) continue;
        tie = (t == t_win) | (tie & !(t < t_win));
        const bool nearer = t < t_win;
        t_win = nearer ? t : t_win;
        tmin_win = nearer ? tmin : tmin_win;
        n_win = nearer ? nv : n_win;
        win = nearer ? k : win;
    }
    const double best = r.best;
    if (!(t_win < best)) {
        // None taken, or one that ties the best so far: the walk's order decides.
        return t_win > best;
    }
    const WPiece& w = c.pieces[size_t(ranked[win].piece)];
    // Until the winner is tested the best so far lies beyond its hit, so
    // the walk goes on through the cell it is in at the hit, and tests the
    // winner there if it is filed there (or before). That cell is the one
    // under the hit point unless the point lies within rounding of a cell
    // side: then each cell it may be is asked to be one of the winner's.
    const Vec2 p = r.from + r.d * t_win;
    const double m = 1e-6 * c.ray_cell;
    const Core::CellSpan& s = c.ray_spans[size_t(win)];
    const bool reached = (ifloor((p.x - m) * ig) - c.ray_x0 >= s.x0) & (ifloor((p.x + m) * ig) - c.ray_x0 <= s.x1) &
                         (ifloor((p.y - m) * ig) - c.ray_y0 >= s.y0) & (ifloor((p.y + m) * ig) - c.ray_y0 <= s.y1);
    // Which of a tie the walk takes depends on its order.
    const bool sure = !tie & (tmin_win <= t_win) & (t_win >= t0) & (t_win <= t1) & reached;
    if (!sure) [[unlikely]]
        return false;
    if (w.circle) n_win = phys::circle_normal_at(w.center, r.from, r.d, t_win);
    take_hit(r, w, t_win, n_win);
    return true;
}

}  // namespace

void phys::ray_shapes(Core& c, const RayAsk& q, const Vec2& from, const Vec2& d, double& best, RayHit& out) {
    const unsigned kinds = (q.bodies ? 1u : 0u) | (q.areas ? 2u : 0u);
    if (!kinds) return;
    const double fx = from.x, fy = from.y, dx = d.x, dy = d.y;
    // 1 / d per axis, 1e300 where d is 0. (Under SSE2 the start is worked
    // out on both axes at once: each lane does the scalar sums, in order.)
#if defined(__SSE2__)
    const __m128d fv = _mm_loadu_pd(&from.x), dv = _mm_loadu_pd(&d.x);
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
    const __m128d moving = _mm_cmpneq_pd(dv, zero), fwd = _mm_cmpgt_pd(dv, zero);
    const __m128d iv = _mm_or_pd(
        _mm_and_pd(moving, _mm_div_pd(one, _mm_or_pd(_mm_and_pd(moving, dv), _mm_andnot_pd(moving, one)))),
        _mm_andnot_pd(moving, _mm_set1_pd(1e300)));
    alignas(16) double ivs[2];
    _mm_store_pd(ivs, iv);
    const double ivx = ivs[0], ivy = ivs[1];
#else
    const double ivx = dx != 0.0 ? 1.0 / dx : 1e300, ivy = dy != 0.0 ? 1.0 / dy : 1e300;
#endif
    const ShapeRay r{q, from, d, {ivx, ivy}, kinds, c.next_stamp(), best, out};
    for (int pi : c.big) ray_test_piece(c, r, pi, false, 0.0, 0.0, false);
    if (!c.loose.empty()) ray_loose(c, r);
    if (!c.any_pieces) return;

    // Walk the broad-phase cells along the ray, nearest first, and stop once
    // the best hit lies before the cell being left.
    double t0 = 0.0, t1 = best;
    const double bx0 = c.bounds.position.x, by0 = c.bounds.position.y;
    const double bx1 = c.bounds_end.x, by1 = c.bounds_end.y;
    // Starting inside the bounds: only the way out matters.
#if defined(__SSE2__)
    const __m128d b0 = _mm_loadu_pd(&c.bounds.position.x), b1 = _mm_loadu_pd(&c.bounds_end.x);
    const bool inside =
        _mm_movemask_pd(_mm_and_pd(moving, _mm_and_pd(_mm_cmpgt_pd(fv, b0), _mm_cmplt_pd(fv, b1)))) == 3;
    if (inside) {
        alignas(16) double tl[2];
        _mm_store_pd(tl, _mm_mul_pd(_mm_sub_pd(_mm_or_pd(_mm_and_pd(fwd, b1), _mm_andnot_pd(fwd, b0)), fv), iv));
        t1 = std::min(std::min(t1, tl[0]), tl[1]);
    }
#else
    const bool inside = dx != 0.0 && dy != 0.0 && fx > bx0 && fx < bx1 && fy > by0 && fy < by1;
    if (inside) {
        t1 = std::min(t1, (pick(dx > 0, bx1, bx0) - fx) * ivx);
        t1 = std::min(t1, (pick(dy > 0, by1, by0) - fy) * ivy);
    }
#endif
    if (!inside) {
        if (dx == 0.0) {
            if (fx < bx0 || fx > bx1) return;
        } else {
            double ta = (bx0 - fx) * ivx, tb = (bx1 - fx) * ivx;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        if (dy == 0.0) {
            if (fy < by0 || fy > by1) return;
        } else {
            double ta = (by0 - fy) * ivy, tb = (by1 - fy) * ivy;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
    }
    if (t0 > t1) return;
    const bool plain = c.ray_w > 0;
#if defined(__SSE2__)
    const RayLanes lanes{fv, iv};
#else
    const RayLanes lanes{fx, fy, ivx, ivy};
#endif
    if (plain && c.ray_few && !q.from_inside && ray_few(c, r, lanes, t0, t1)) return;
    const double g = plain ? c.ray_cell : c.cell;
    const double ig = plain ? c.ray_inv_cell : c.inv_cell;
    const int span = plain ? c.ray_w + c.ray_h + 4 : c.grid_span;
    constexpr double inf = std::numeric_limits<double>::infinity();
    CellWalk walk;
#if defined(__SSE2__)
    // The start cell (floored as ifloor does), the next crossings and their spacing.
    const __m128d gv = _mm_set1_pd(g), infv = _mm_set1_pd(inf);
    const __m128d pv = _mm_mul_pd(_mm_add_pd(fv, _mm_mul_pd(dv, _mm_set1_pd(t0))), _mm_set1_pd(ig));
    const __m128i ti = _mm_cvttpd_epi32(pv);
    const __m128d tf = _mm_cvtepi32_pd(ti);
    const __m128d up = _mm_cmplt_pd(pv, tf);
    const int ups = _mm_movemask_pd(up), fwds = _mm_movemask_pd(fwd);
    walk.cx = _mm_cvtsi128_si32(ti) - (ups & 1);
    walk.cy = _mm_cvtsi128_si32(_mm_srli_si128(ti, 4)) - (ups >> 1);
    walk.sx = (fwds & 1) ? 1 : -1;
    walk.sy = (fwds & 2) ? 1 : -1;
    const __m128d cf = _mm_sub_pd(tf, _mm_and_pd(up, one));
    const __m128d tdv = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_mul_pd(gv, iv));
    const __m128d tmv = _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(_mm_add_pd(cf, _mm_and_pd(fwd, one)), gv), fv), iv);
    // The next crossings and their spacings, x and y in the lanes.
    walk.td = _mm_or_pd(_mm_and_pd(moving, tdv), _mm_andnot_pd(moving, infv));
    walk.tm = _mm_or_pd(_mm_and_pd(moving, tmv), _mm_andnot_pd(moving, infv));
#else
    const int cx = ifloor((fx + dx * t0) * ig), cy = ifloor((fy + dy * t0) * ig);
    walk.start(cx, cy, step_of(dx), step_of(dy), dx != 0.0 ? ((double(cx + int(dx > 0)) * g) - fx) * ivx : inf,
               dy != 0.0 ? ((double(cy + int(dy > 0)) * g) - fy) * ivy : inf, dx != 0.0 ? std::fabs(g * ivx) : inf,
               dy != 0.0 ? std::fabs(g * ivy) : inf);
#endif
    // The entries of a cell: from the plain array when there is one, else
    // from the hashed grid (whose buckets may hold other cells' entries).
    const phys::CellLists& lists = plain ? c.ray_cells : c.buckets;
    const int* starts = lists.start.data();
    const int* ends = lists.end.data();
    const phys::GridEntry* items = lists.items.data();
    const uint32_t hmask = c.hash_mask, mask = q.mask;
    const unsigned pw = unsigned(c.ray_w), ph = unsigned(c.ray_h);
    for (int i = 0; i < span; ++i) {
        int kb = 0, ke = 0;
        if (plain) {
            const unsigned ux = unsigned(walk.cx - c.ray_x0), uy = unsigned(walk.cy - c.ray_y0);
            if (ux < pw && uy < ph) {
                const size_t cell = size_t(uy) * pw + ux;
                kb = starts[cell];
                ke = ends[cell];
            }
        } else {
            const uint32_t bucket = Core::hash(walk.cx, walk.cy) & hmask;
            kb = starts[bucket];
            ke = ends[bucket];
        }
        SlabBound bound(best);
        for (int k = kb; k < ke; ++k) {
            // Slab test on the entry's own copy of the box, against the best so far.
            const phys::GridEntry& e = items[k];
            if (!(e.layer & mask)) continue;
            const Slab sl(e, lanes);
            // Most entries miss: one well-predicted branch for the lot.
            if (!sl.meets(bound)) [[likely]] continue;
            if (c.pieces[size_t(e.piece)].loose) continue;  // tested from the loose list
            double tmin, tmax;
            bool x_face;
            sl.times(tmin, tmax, x_face);
            ray_test_piece(c, r, e.piece, true, tmin, tmax, x_face);
            bound = SlabBound(best);
        }
        const double leave = walk.leave();
        if (best <= leave || leave > t1) break;
        walk.step();
    }
}

}  // namespace eng
