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

// The filters of the query, then the exact test of one piece. For a box
// piece met through its grid entry the slab test already was the exact
// test: `slab` says so (entering at `tmin`, leaving at `tmax`, through an x
// face when `x_face`). A shape that only ties the current hit does not take it.
__attribute__((noinline)) void ray_test_piece(Core& c, const ShapeRay& r, int pi, bool slab, double tmin, double tmax,
                                              bool x_face) {
    if (c.stamps[size_t(pi)] == r.stamp) return;
    c.stamps[size_t(pi)] = r.stamp;
    const WPiece& w = c.pieces[size_t(pi)];
    if (!(w.layer & r.q.mask) || !(r.kinds & (w.area ? 2u : 1u)) || !w.node) return;
    if (!r.q.exclude.empty() && excluded(r.q.exclude, w.node)) return;
    double t = 0.0;
    Vec2 n;
    bool inside = false;
    bool hit;
    if (w.box && slab) {
        hit = tmin >= 0.0;
        if (hit) {
            t = tmin;
            n = x_face ? Vec2{r.inv_d.x > 0 ? -1.0 : 1.0, 0.0} : Vec2{0.0, r.inv_d.y > 0 ? -1.0 : 1.0};
        } else {
            inside = tmax > 0.0;
        }
    } else if (w.box) {
        hit = phys::ray_box(r.from, r.inv_d, w.aabb, r.best, t, n, inside);
    } else {
        double te;
        if (!slab && !phys::ray_aabb(r.from, r.inv_d, w.aabb, r.best, te)) return;
        hit = phys::ray_piece(c.view(w), r.from, r.d, t, n, inside);
    }
    bool take = false;
    if (hit) {
        take = t < r.best || (t == r.best && !r.out.hit);
    } else if (inside && r.q.from_inside && !(r.out.is_tile && r.best == 0.0)) {
        // Held inside a shape: stopped at the start, unless a wall already stops it there.
        take = true;
        t = 0.0;
        n = {};
    }
    if (!take) return;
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
    // The walk in plain locals: picking an axis by index kept them in memory.
    int cx = cell[0], cy = cell[1];
    double nx = next[0], ny = next[1];
    const unsigned w = unsigned(c.ray_w), h = unsigned(c.ray_h);
    for (;;) {
        fn(size_t(cy) * size_t(w) + size_t(cx));
        if (nx < ny) {
            if (nx > t1) break;
            cx += step[0];
            nx += span[0];
            if (unsigned(cx) >= w) break;
        } else {
            if (ny > t1) break;
            cy += step[1];
            ny += span[1];
            if (unsigned(cy) >= h) break;
        }
    }
}

// ray_loose below for a loose list of at most 64 places: its bit sets are
// one word each, worked in registers.
void ray_loose_word(Core& c, const ShapeRay& r) {
    uint64_t keep = 0;
    for (uint32_t bits = c.loose_layers & r.q.mask; bits; bits &= bits - 1) {
        const std::vector<uint64_t>& layer = c.loose_by_layer[std::countr_zero(bits)];
        if (!layer.empty()) keep |= layer[0];
    }
    const uint64_t area = c.loose_areas.empty() ? 0 : c.loose_areas[0];
    if (!(r.kinds & 1u)) keep &= area;
    if (!(r.kinds & 2u)) keep &= ~area;
    auto test = [&](uint64_t bits) {
        for (; bits; bits &= bits - 1) ray_test_piece(c, r, c.loose[size_t(std::countr_zero(bits))], false, 0.0, 0.0, false);
    };
    // So few the walk would cost more than it saves.
    uint64_t nine = keep;
    for (int k = 0; k < 8 && nine; ++k) nine &= nine - 1;
    if (!nine) {
        test(keep);
        return;
    }
    uint64_t at = c.loose_far.empty() ? 0 : c.loose_far[0];
    each_loose_cell(c, r, [&](size_t cell) {
        const std::vector<uint64_t>& bits = c.loose_cells[cell];
        if (!bits.empty()) at |= bits[0];
    });
    test(keep & at);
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
    // A bit per place in the loose list: first the ones the query can meet
    // by layer and kind (the test turns the rest away), ...
    const size_t words = (c.loose.size() + 63) / 64;
    if (words == 1) {
        ray_loose_word(c, r);
        return;
    }
    // A few words on the stack; the scratch vectors past that.
    constexpr size_t kStackWords = 4;
    uint64_t keep_words[kStackWords], at_words[kStackWords];
    uint64_t* keep = keep_words;
    uint64_t* at = at_words;
    if (words > kStackWords) {
        c.loose_filter.resize(words);
        c.loose_scratch.resize(words);
        keep = c.loose_filter.data();
        at = c.loose_scratch.data();
    }
    std::fill_n(keep, words, uint64_t(0));
    for (uint32_t bits = c.loose_layers & r.q.mask; bits; bits &= bits - 1) {
        const std::vector<uint64_t>& layer = c.loose_by_layer[std::countr_zero(bits)];
        for (size_t k = 0, n = std::min(layer.size(), words); k < n; ++k) keep[k] |= layer[k];
    }
    // Counted only as far as telling whether more than 8 are kept.
    int count = 0;
    for (size_t k = 0; k < words; ++k) {
        const uint64_t area = k < c.loose_areas.size() ? c.loose_areas[k] : 0;
        if (!(r.kinds & 1u)) keep[k] &= area;
        if (!(r.kinds & 2u)) keep[k] &= ~area;
        for (uint64_t b = keep[k]; b && count <= 8; b &= b - 1) ++count;
    }
    auto test_kept = [&](const uint64_t* also) {
        for (size_t word = 0; word < words; ++word)
            for (uint64_t bits = keep[word] & (also ? also[word] : ~uint64_t(0)); bits; bits &= bits - 1)
                ray_test_piece(c, r, c.loose[word * 64 + size_t(std::countr_zero(bits))], false, 0.0, 0.0, false);
    };
    if (count <= 8) {
        // So few the walk would cost more than it saves.
        test_kept(nullptr);
        return;
    }
    // ... then of those, the far ones and the ones of every cell passed,
    // read in order.
    std::fill_n(at, words, uint64_t(0));
    auto add = [&](const std::vector<uint64_t>& bits) {
        for (size_t k = 0, n = std::min(bits.size(), words); k < n; ++k) at[k] |= bits[k];
    };
    add(c.loose_far);
    each_loose_cell(c, r, [&](size_t cell) { add(c.loose_cells[cell]); });
    test_kept(at);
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
    const double g = plain ? c.ray_cell : c.cell;
    const double ig = plain ? c.ray_inv_cell : c.inv_cell;
    const int span = plain ? c.ray_w + c.ray_h + 4 : c.grid_span;
    constexpr double inf = std::numeric_limits<double>::infinity();
#if defined(__SSE2__)
    // The start cell (floored as ifloor does), the next crossings and their spacing.
    const __m128d gv = _mm_set1_pd(g), infv = _mm_set1_pd(inf);
    const __m128d pv = _mm_mul_pd(_mm_add_pd(fv, _mm_mul_pd(dv, _mm_set1_pd(t0))), _mm_set1_pd(ig));
    const __m128i ti = _mm_cvttpd_epi32(pv);
    const __m128d tf = _mm_cvtepi32_pd(ti);
    const __m128d up = _mm_cmplt_pd(pv, tf);
    const int ups = _mm_movemask_pd(up), fwds = _mm_movemask_pd(fwd);
    int cx = _mm_cvtsi128_si32(ti) - (ups & 1), cy = _mm_cvtsi128_si32(_mm_srli_si128(ti, 4)) - (ups >> 1);
    const int sx = (fwds & 1) ? 1 : -1, sy = (fwds & 2) ? 1 : -1;
    const __m128d cf = _mm_sub_pd(tf, _mm_and_pd(up, one));
    const __m128d tdv = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_mul_pd(gv, iv));
    const __m128d tmv = _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(_mm_add_pd(cf, _mm_and_pd(fwd, one)), gv), fv), iv);
    // The next crossings and their spacings, x and y in the lanes.
    const __m128d td = _mm_or_pd(_mm_and_pd(moving, tdv), _mm_andnot_pd(moving, infv));
    __m128d tm = _mm_or_pd(_mm_and_pd(moving, tmv), _mm_andnot_pd(moving, infv));
    const __m128d zero_then_all = _mm_castsi128_pd(_mm_set_epi32(-1, -1, 0, 0));
#else
    int cx = ifloor((fx + dx * t0) * ig), cy = ifloor((fy + dy * t0) * ig);
    const int sx = step_of(dx), sy = step_of(dy);
    const double tdx = dx != 0.0 ? std::fabs(g * ivx) : inf, tdy = dy != 0.0 ? std::fabs(g * ivy) : inf;
    double tmx = dx != 0.0 ? ((double(cx + int(dx > 0)) * g) - fx) * ivx : inf;
    double tmy = dy != 0.0 ? ((double(cy + int(dy > 0)) * g) - fy) * ivy : inf;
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
            const unsigned ux = unsigned(cx - c.ray_x0), uy = unsigned(cy - c.ray_y0);
            if (ux < pw && uy < ph) {
                const size_t cell = size_t(uy) * pw + ux;
                kb = starts[cell];
                ke = ends[cell];
            }
        } else {
            const uint32_t bucket = Core::hash(cx, cy) & hmask;
            kb = starts[bucket];
            ke = ends[bucket];
        }
#if defined(__SSE2__)
        __m128d bestv = _mm_set1_pd(best);
#endif
        for (int k = kb; k < ke; ++k) {
            // Slab test on the entry's own copy of the box, against the best so far.
            const phys::GridEntry& e = items[k];
            if (!(e.layer & mask)) continue;
#if defined(__SSE2__)
            // Both axes at once; the operand order of each min and max is
            // the one std::min / std::max use, so the answers are the same.
            const __m128d t1v = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(&e.x0), fv), iv);
            const __m128d t2v = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(&e.x1), fv), iv);
            const __m128d mn = _mm_min_pd(t2v, t1v), mx = _mm_max_pd(t2v, t1v);
            // tmax >= max(tmin, 0) and tmin <= best, where tmin is the larger
            // lane of mn and tmax the smaller of mx: each lane of mn against
            // the other lane of mx, 0 against mx, mn against best. Most
            // entries miss: one well-predicted branch for the lot.
            const __m128d ok = _mm_and_pd(_mm_and_pd(_mm_cmple_pd(mn, _mm_shuffle_pd(mx, mx, 1)), _mm_cmple_pd(mn, bestv)),
                                          _mm_cmpge_pd(mx, _mm_setzero_pd()));
            if (_mm_movemask_pd(ok) != 3) [[likely]] continue;
            const __m128d mnh = _mm_unpackhi_pd(mn, mn), mxh = _mm_unpackhi_pd(mx, mx);
            const double ex = _mm_cvtsd_f64(mn), ey = _mm_cvtsd_f64(mnh);
            const double tmin = _mm_cvtsd_f64(_mm_max_sd(mnh, mn));
            const double tmax = _mm_cvtsd_f64(_mm_min_sd(mxh, mx));
            if (c.pieces[size_t(e.piece)].loose) continue;  // tested from the loose list
            ray_test_piece(c, r, e.piece, true, tmin, tmax, ex >= ey);
            bestv = _mm_set1_pd(best);
#else
            const double tx1 = (e.x0 - fx) * ivx, tx2 = (e.x1 - fx) * ivx;
            const double ty1 = (e.y0 - fy) * ivy, ty2 = (e.y1 - fy) * ivy;
            const double ex = std::min(tx1, tx2), ey = std::min(ty1, ty2);
            const double tmin = std::max(ex, ey);
            const double tmax = std::min(std::max(tx1, tx2), std::max(ty1, ty2));
            // Most entries miss: one well-predicted branch for the lot.
            const bool pass = (tmax >= std::max(tmin, 0.0)) & (tmin <= best);
            if (!pass) [[likely]] continue;
            if (c.pieces[size_t(e.piece)].loose) continue;  // tested from the loose list
            ray_test_piece(c, r, e.piece, true, tmin, tmax, ex >= ey);
#endif
        }
#if defined(__SSE2__)
        // The step across the nearer boundary (y on a tie) by masks: which
        // one comes next is close to random, a branch on it mispredicts.
        const __m128d sw = _mm_shuffle_pd(tm, tm, 1);
        const double leave = _mm_cvtsd_f64(_mm_min_sd(sw, tm));  // std::min(tmx, tmy)
        if (best <= leave || leave > t1) break;
        const __m128d lt = _mm_cmplt_sd(tm, sw);
        const int bx = _mm_movemask_pd(lt) & 1;
        tm = _mm_add_pd(tm, _mm_and_pd(_mm_xor_pd(_mm_unpacklo_pd(lt, lt), zero_then_all), td));
        cx += sx & -bx;
        cy += sy & (bx - 1);
#else
        const double leave = std::min(tmx, tmy);
        if (best <= leave || leave > t1) break;
        if (tmx < tmy) {
            cx += sx;
            tmx += tdx;
        } else {
            cy += sy;
            tmy += tdy;
        }
#endif
    }
}

}  // namespace eng
