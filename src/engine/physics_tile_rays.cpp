// Rays through the wall cells of tile maps, and the ray query itself.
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

// ---------------------------------------------------------------------------
// Rays

namespace {

// `c ? a : b` without a branch: ray directions are random, so a branch on
// their signs mispredicts half the time.
inline double pick(bool c, double a, double b) {
    const uint64_t m = uint64_t(0) - uint64_t(c);
    return std::bit_cast<double>((std::bit_cast<uint64_t>(a) & m) | (std::bit_cast<uint64_t>(b) & ~m));
}
inline long pick(bool c, long a, long b) {
    const long m = -long(c);
    return (a & m) | (b & ~m);
}
// +1 or -1 by the sign of v (-1 for 0).
inline int step_of(double v) { return 2 * int(v > 0) - 1; }

// How the fast part of the walk ended.
struct LineStop {
    enum Kind { Undecided, Hit, Nothing } kind = Undecided;
    long cell = 0;       // Hit: the wall cell's index
    double t = 0.0;      // Hit: when
    bool minor = false;  // Hit: through a face across the minor axis
};

// The fast part of the grid walk. Of the two axes, the major one is crossed
// more often (its crossing times `ta` come `da` apart, `db` >= `da` on the
// other), so between two major crossings there is at most one minor one.
// Each turn takes one line of cells across the major axis: the minor step
// if it comes first, then the major step, exactly as the cell-by-cell walk
// would (same sums, same order). The turn's quick test widens the corner-tie
// band to twice `tie_cut`, so a step it takes is plainly no tie, and a wall
// (or the storage's edge) met that way is settled on the spot. A line it
// stops at for the band or the ray's end is settled the way the cell-by-cell
// walk would, and at a real corner tie the walk stops before the line
// (Undecided) and leaves the rest to that walk.
// Branches, not masks: a ray's steps come in a pattern the predictor
// follows, and a taken step costs no more than its own few instructions.
__attribute__((always_inline)) inline LineStop walk_open_lines(const uint8_t* solid, long& idx, double& ta, double& tb, double da, double db, long sa, long sb,
                         double t1, double tie_cut) {
    const double cut = 2.0 * tie_cut;
    for (;;) {
        // The band's edges move only with the minor crossing, so they are
        // kept from turn to turn. tb + cut < ta rounds apart from
        // tb < ta - cut by an ulp of ta at most (ta stays below t1 here):
        // far inside the band's margin over the exact tie rule.
        double minor_by = tb + cut, major_by = std::min(tb - cut, t1);
        for (;;) {
            const long idx0 = idx;
            const double tb0 = tb;
            if (minor_by < ta) {
                const long i1 = idx + sb;
                if (solid[i1] != TileMap::SOLID_OPEN) [[unlikely]] {
                    if (tb > t1 || solid[i1] == TileMap::SOLID_RING) return {LineStop::Nothing};
                    return {LineStop::Hit, i1, tb, true};
                }
                idx = i1;
                tb += db;
                minor_by = tb + cut;
                major_by = std::min(tb - cut, t1);
            }
            // Past the ray's end, or the minor crossing within the band of
            // this major one (in one test).
            if (ta > major_by) [[unlikely]] {
                idx = idx0;
                tb = tb0;
                break;
            }
            const long i2 = idx + sa;
            if (solid[i2] != TileMap::SOLID_OPEN) [[unlikely]] {
                if (solid[i2] == TileMap::SOLID_RING) return {LineStop::Nothing};
                return {LineStop::Hit, i2, ta, false};
            }
            idx = i2;
            ta += da;
        }
        // The exact rules for this line (tb - ta < 0 exactly when tb < ta).
        if (std::fabs(tb - ta) <= tie_cut) return {};
        const bool minor = tb < ta;
        const long i1 = idx + (minor ? sb : 0);
        const long i2 = i1 + sa;
        const double nb = minor ? tb + db : tb;
        if (minor) {
            if (tb > t1) return {LineStop::Nothing};
            if (solid[i1] == TileMap::SOLID_RING) return {LineStop::Nothing};
            if (solid[i1] == TileMap::SOLID_WALL) return {LineStop::Hit, i1, tb, true};
            if (nb - ta <= tie_cut) return {};
        }
        if (ta > t1) return {LineStop::Nothing};
        if (solid[i2] == TileMap::SOLID_RING) return {LineStop::Nothing};
        if (solid[i2] == TileMap::SOLID_WALL) return {LineStop::Hit, i2, ta, false};
        // Only the wider band stopped it: an open line after all.
        idx = i2;
        tb = nb;
        ta += da;
    }
}

// A map's solid cells (TileMap::solid_view), for the ray walk below. Only
// a reference: the view is kept with the map, nothing is copied per ray.
struct SolidGrid {
    const TileMap::SolidView& v;
    const uint8_t* solid() const { return v.solid; }
    long stride() const { return v.stride; }
    long index(int x, int y) const { return v.origin + long(y) * v.stride + long(x); }
    Vec2i cell(long i) const {
        // The storage all but always allows the split by multiplies (exact
        // for 32-bit indices and strides): far quicker than a division.
        if (v.split != 0) {
            const uint32_t row = uint32_t((unsigned __int128)v.split * uint64_t(uint32_t(i)) >> 64);
            const uint32_t col = uint32_t(i) - row * uint32_t(v.stride);
            return {int(col) - 1 + v.x0, int(row) - 1 + v.y0};
        }
        return {int(i % v.stride) - 1 + v.x0, int(i / v.stride) - 1 + v.y0};
    }
    bool at(int x, int y) const {
        return x >= v.x0 && y >= v.y0 && x < v.x0 + v.w && y < v.y0 + v.h && v.solid[index(x, y)] == TileMap::SOLID_WALL;
    }
    // A ray running exactly along a cell boundary is blocked only where the
    // cells on both sides are solid.
    bool blocked(int x, int y, bool along_x, bool along_y) const {
        if (!at(x, y)) return false;
        if (along_x && !at(x - 1, y)) return false;
        if (along_y && !at(x, y - 1)) return false;
        return true;
    }
};

// Fills `out` with a wall cell (a stored one) met at fraction `tt` through
// face `face` (an index into MapRec::face_normal; -1: stopped inside, no
// normal).
__attribute__((always_inline)) inline void fill_tile_hit(const phys::MapRec& mr, const Vec2& from, const Vec2& d,
                                                         double tt, int face, Vec2i cell, double& best, RayHit& out) {
    TileMap* m = mr.map;
    best = tt;
    out.hit = true;
    out.fraction = tt;
    out.point = from + d * tt;
    out.normal = face < 0 ? Vec2{} : mr.face_normal[face];
    out.is_tile = true;
    out.cell = cell;
    out.tile = m->stored_cell(cell.x, cell.y);
    out.collider = m;
    out.collider_ref = NodeRef<Node>(m);
    out.shape = -1;
}
// The same for the odd starts and the cell-by-cell walk, kept out of the way.
__attribute__((noinline)) void tile_hit(const phys::MapRec& mr, const Vec2& from, const Vec2& d, double tt, int face,
                                        Vec2i cell, double& best, RayHit& out) {
    fill_tile_hit(mr, from, d, tt, face, cell, best, out);
}

// The face a ray crossing an x boundary (`x_face`) or a y boundary meets,
// moving by sx, sy.
inline int face_of(bool x_face, int sx, int sy) { return (x_face ? 0 : 2) + int((x_face ? sx : sy) < 0); }

// A ray on its way through a map's cells: its cell (as an index into the
// padded storage), the next boundary crossing on each axis and how far
// apart they come, and the start rules' findings.
struct Walk {
    long idx;
    double tmx, tmy, tdx, tdy;
    double t1;       // the walk ends past this
    double tie_cut;  // see ray_tile_map
    int sx, sy;
    bool along_x, along_y;  // running exactly along a boundary
    bool inside_run;        // still in the wall it started in
    bool x_steeper;         // |vx| >= |vy|: the face met through a corner
    bool diagonal;          // moving on both axes: corner ties only happen then
};

// The cell-by-cell walk: a step across the nearer boundary, both at once
// through a corner. Rays slip into it only from an odd start or at a
// corner tie, so it stays out of the way of the common walk.
__attribute__((noinline)) void cell_walk(const phys::MapRec& mr, const SolidGrid& g, const Vec2& from, const Vec2& d,
                                         Walk w, double& best, RayHit& out) {
    const bool plain = !w.along_x && !w.along_y;
    const long row = w.sy * g.stride();
    const uint8_t* solid = g.solid();
    for (;;) {
        const double diff = w.tmx - w.tmy;
        if (std::fabs(diff) <= w.tie_cut && w.diagonal && std::fabs(diff) <= 1e-12 * (1.0 + std::fabs(w.tmx)))
            [[unlikely]] {
            // Through a corner: the two side cells first, so no ray slips
            // between two walls that meet only at a corner.
            const double tt = w.tmx;
            if (tt > w.t1) return;
            const Vec2i c0 = g.cell(w.idx);
            if (!w.inside_run) {
                if (g.blocked(c0.x + w.sx, c0.y, w.along_x, w.along_y)) {
                    tile_hit(mr, from, d, tt, face_of(true, w.sx, w.sy), {c0.x + w.sx, c0.y}, best, out);
                    return;
                }
                if (g.blocked(c0.x, c0.y + w.sy, w.along_x, w.along_y)) {
                    tile_hit(mr, from, d, tt, face_of(false, w.sx, w.sy), {c0.x, c0.y + w.sy}, best, out);
                    return;
                }
            }
            w.idx += long(w.sx) + row;
            w.tmx += w.tdx;
            w.tmy += w.tdy;
            const uint8_t cv = solid[w.idx];
            if (cv == TileMap::SOLID_RING) return;
            const Vec2i c1 = g.cell(w.idx);
            if (cv == TileMap::SOLID_WALL && (plain || g.blocked(c1.x, c1.y, w.along_x, w.along_y))) {
                if (!w.inside_run) {
                    tile_hit(mr, from, d, tt, face_of(w.x_steeper, w.sx, w.sy), c1, best, out);
                    return;
                }
            } else {
                w.inside_run = false;
            }
            continue;
        }
        const bool bx = diff < 0.0;
        const double tt = std::min(w.tmy, w.tmx);  // tmx exactly when bx
        if (tt > w.t1) return;
        if (bx) {
            w.idx += w.sx;
            w.tmx += w.tdx;
        } else {
            w.idx += row;
            w.tmy += w.tdy;
        }
        const uint8_t cv = solid[w.idx];
        if (cv != TileMap::SOLID_OPEN) [[unlikely]] {
            if (cv == TileMap::SOLID_RING) return;  // left the storage
            const Vec2i c1 = g.cell(w.idx);
            if (plain || g.blocked(c1.x, c1.y, w.along_x, w.along_y)) {
                if (!w.inside_run) {
                    tile_hit(mr, from, d, tt, face_of(bx, w.sx, w.sy), c1, best, out);
                    return;
                }
            } else {
                w.inside_run = false;
            }
        } else {
            w.inside_run = false;
        }
    }
}

// A line walk stopped at a corner tie: the cell-by-cell walk takes it up
// from cell `idx`, the next crossings `ta` (major axis) and `tb`.
__attribute__((noinline)) void walk_from_tie(const phys::MapRec& mr, const SolidGrid& g, const Vec2& from,
                                             const Vec2& d, long idx, double ta, double tb, double tdx, double tdy,
                                             bool y_major, int sx, int sy, double t1, double tie_cut, double& best,
                                             RayHit& out) {
    const Transform2D& inv = mr.inverse;
    const double vx = (inv.x.x * d.x + inv.y.x * d.y) * mr.inv_cell.x;
    const double vy = (inv.x.y * d.x + inv.y.y * d.y) * mr.inv_cell.y;
    cell_walk(mr, g, from, d,
              {idx, y_major ? tb : ta, y_major ? ta : tb, tdx, tdy, t1, tie_cut, sx, sy, false, false, false,
               std::fabs(vx) >= std::fabs(vy), true},
              best, out);
}

// A corner tie is |tmx - tmy| <= 1e-12 (1 + tmx). Past 2 t1 + 1 both
// times are beyond t1 and the walk ends whatever the tie says, so below
// this bound is the only place the exact test is needed. Any t1 at least
// the walk's end gives a bound that serves: a wider one only sends a few
// more near-ties to the exact test.
inline double tie_cut_for(double t1) { return 1e-12 * (2.0 + 2.0 * std::fabs(t1)); }

// Across open floor a line of cells at a time (see walk_open_lines); what
// that leaves undecided, the cell-by-cell walk takes up where it stopped.
// For a slantwise ray off the boundaries, out of any wall, from cell `idx`
// with its next crossings `ta` and `tb` on the major and the minor axis,
// `da` and `db` apart (the major axis is y when `y_major`).
__attribute__((always_inline)) inline void line_walk(const phys::MapRec& mr, const SolidGrid& g, const Vec2& from,
                                                    const Vec2& d, long idx, double ta, double tb, double da,
                                                    double db, bool y_major, int sx, int sy, double t1, double& best,
                                                    RayHit& out) {
    // From the hit to beat (t1 <= best), known before the ray's own sums:
    // the walk's first test need not wait on them.
    const double tie_cut = tie_cut_for(best);
    // The steps laid out x, y, x and read from the major one on: a branch
    // on y_major would mispredict.
    const long steps[3] = {long(sx), long(sy) * g.stride(), long(sx)};
    const long sa = steps[int(y_major)], sb = steps[int(y_major) + 1];
    const LineStop stop = walk_open_lines(g.solid(), idx, ta, tb, da, db, sa, sb, t1, tie_cut);
    if (stop.kind == LineStop::Nothing) return;
    if (stop.kind == LineStop::Hit) {
        fill_tile_hit(mr, from, d, stop.t, face_of(stop.minor == y_major, sx, sy), g.cell(stop.cell), best, out);
        return;
    }
    walk_from_tie(mr, g, from, d, idx, ta, tb, y_major ? db : da, y_major ? da : db, y_major, sx, sy, t1, tie_cut, best,
                  out);
}

#if defined(__SSE2__)
// The common start of a ray through a map, both axes at once (each lane
// does the sums the scalar start rules do, in the same order): from open
// floor inside the stored grid, off every cell boundary, slantwise. Walks
// such a ray and returns true; returns false, having done nothing, for the
// rest.
__attribute__((always_inline)) inline bool quick_walk(const phys::MapRec& mr, const SolidGrid& g,
                                                      const TileMap::SolidView& sv, const Vec2& from, const Vec2& d,
                                                      double& best, RayHit& out) {
    const Transform2D& inv = mr.inverse;
    const __m128d f = _mm_loadu_pd(&from.x), dv = _mm_loadu_pd(&d.x), ic = _mm_loadu_pd(&mr.inv_cell.x);
    const __m128d io = _mm_loadu_pd(&inv.origin.x);
    __m128d p, v;
    if (mr.plain_inverse) {
        // 1 * a + 0 * b is a itself, but for the sign of a zero, which
        // nothing below can tell; a zero lane of v is turned away below.
        p = _mm_mul_pd(_mm_add_pd(f, io), ic);
        v = _mm_mul_pd(dv, ic);
    } else {
        const __m128d ix = _mm_loadu_pd(&inv.x.x), iy = _mm_loadu_pd(&inv.y.x);
        p = _mm_mul_pd(
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(ix, _mm_unpacklo_pd(f, f)), _mm_mul_pd(iy, _mm_unpackhi_pd(f, f))), io),
            ic);
        v = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(ix, _mm_unpacklo_pd(dv, dv)), _mm_mul_pd(iy, _mm_unpackhi_pd(dv, dv))), ic);
    }
    const __m128d lo = _mm_loadu_pd(sv.lo), hi = _mm_loadu_pd(sv.hi);
    const __m128d zero = _mm_setzero_pd();
    const __m128d inside = _mm_and_pd(_mm_cmpgt_pd(p, lo), _mm_cmplt_pd(p, hi));
    if (_mm_movemask_pd(_mm_and_pd(inside, _mm_cmpneq_pd(v, zero))) != 3) return false;
    // Floor, as ifloor does it: truncate, one less where that went up.
    const __m128i ti = _mm_cvttpd_epi32(p);
    const __m128d tf = _mm_cvtepi32_pd(ti);
    const __m128d up = _mm_cmplt_pd(p, tf);
    const int ups = _mm_movemask_pd(up);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d cf = _mm_sub_pd(tf, _mm_and_pd(up, one));
    const int cx = _mm_cvtsi128_si32(ti) - (ups & 1), cy = _mm_cvtsi128_si32(_mm_srli_si128(ti, 4)) - (ups >> 1);
    const long idx = g.index(cx, cy);
    if (_mm_movemask_pd(_mm_cmpneq_pd(p, cf)) != 3 || g.solid()[idx] != TileMap::SOLID_OPEN) return false;
    // A zero lane of v has been turned away, so no division here is by zero.
    const __m128d iv = _mm_div_pd(one, v);
    const __m128d fwd = _mm_cmpgt_pd(v, zero);
    const int fwds = _mm_movemask_pd(fwd);
    // Where the ray leaves the stored grid, and the next boundary crossings.
    const __m128d leave = _mm_mul_pd(_mm_sub_pd(_mm_or_pd(_mm_and_pd(fwd, hi), _mm_andnot_pd(fwd, lo)), p), iv);
    const __m128d tm = _mm_mul_pd(_mm_sub_pd(_mm_add_pd(cf, _mm_and_pd(fwd, one)), p), iv);
    const __m128d td = _mm_andnot_pd(_mm_set1_pd(-0.0), iv);
    // min(min(best, leave x), leave y), as std::min takes them.
    const double t1 =
        _mm_cvtsd_f64(_mm_min_sd(_mm_unpackhi_pd(leave, leave), _mm_min_sd(leave, _mm_set_sd(best))));
    if (0.0 > t1) return true;
    // The major axis is y when its crossings come no farther apart: its
    // lanes are swapped to the front by a mask (a branch on it would
    // mispredict).
    const __m128d ym = _mm_cmple_pd(_mm_shuffle_pd(td, td, 3), _mm_shuffle_pd(td, td, 0));
    const int y_major = _mm_movemask_pd(ym) & 1;
    const __m128d tm2 = _mm_or_pd(_mm_and_pd(ym, _mm_shuffle_pd(tm, tm, 1)), _mm_andnot_pd(ym, tm));
    const __m128d td2 = _mm_or_pd(_mm_and_pd(ym, _mm_shuffle_pd(td, td, 1)), _mm_andnot_pd(ym, td));
    line_walk(mr, g, from, d, idx, _mm_cvtsd_f64(tm2), _mm_cvtsd_f64(_mm_unpackhi_pd(tm2, tm2)), _mm_cvtsd_f64(td2),
              _mm_cvtsd_f64(_mm_unpackhi_pd(td2, td2)), y_major, 2 * (fwds & 1) - 1, (fwds & 2) - 1, t1, best, out);
    return true;
}
#endif

// The start rules in full, for the rays the quick start turns away.
__attribute__((noinline)) void ray_tile_map_full(const phys::MapRec& mr, const TileMap::SolidView& sv, const Vec2& from,
                                                 const Vec2& d, bool from_inside, double& best, RayHit& out) {
    const int gx0 = sv.x0, gy0 = sv.y0, gw = sv.w, gh = sv.h;
    const SolidGrid g{sv};
    // Work in cell units of the map's own frame.
    const Transform2D& inv = mr.inverse;
    const double icx = mr.inv_cell.x, icy = mr.inv_cell.y;
    const double px = (inv.x.x * from.x + inv.y.x * from.y + inv.origin.x) * icx;
    const double py = (inv.x.y * from.x + inv.y.y * from.y + inv.origin.y) * icy;
    const double vx = (inv.x.x * d.x + inv.y.x * d.y) * icx;
    const double vy = (inv.x.y * d.x + inv.y.y * d.y) * icy;
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double ivx = vx != 0.0 ? 1.0 / vx : inf, ivy = vy != 0.0 ? 1.0 / vy : inf;
    const double gl = double(gx0), gr = double(gx0 + gw), gt = double(gy0), gb = double(gy0 + gh);
    const int sx = step_of(vx), sy = step_of(vy);
    const double tdx = std::fabs(ivx), tdy = std::fabs(ivy);
    const bool x_steeper = std::fabs(vx) >= std::fabs(vy);

#if !defined(__SSE2__)
    // Most rays start on open floor inside the stored grid, off every cell
    // boundary, and run slantwise: they need none of the start rules below.
    if (vx != 0.0 && vy != 0.0 && px > gl && px < gr && py > gt && py < gb) {
        const int cx = ifloor(px), cy = ifloor(py);
        const long idx = g.index(cx, cy);
        if (px != double(cx) && py != double(cy) && g.solid()[idx] == TileMap::SOLID_OPEN) {
            const double t1 = std::min(std::min(best, (pick(vx > 0, gr, gl) - px) * ivx), (pick(vy > 0, gb, gt) - py) * ivy);
            if (0.0 > t1) return;
            const double tmx = (double(cx + int(vx > 0)) - px) * ivx, tmy = (double(cy + int(vy > 0)) - py) * ivy;
            const bool y_major = tdy <= tdx;
            line_walk(mr, g, from, d, idx, y_major ? tmy : tmx, y_major ? tmx : tmy, y_major ? tdy : tdx,
                      y_major ? tdx : tdy, y_major, sx, sy, t1, best, out);
            return;
        }
    }
#endif

    // Clip to the stored grid; remember through which side the ray came in.
    double t0 = 0.0, t1 = best;
    int entry_axis = -1;
    if (vx == 0.0) {
        if (px < gl || px > gr) return;
    } else {
        double ta = (gl - px) * ivx, tb = (gr - px) * ivx;
        if (ta > tb) std::swap(ta, tb);
        if (ta > t0) {
            t0 = ta;
            entry_axis = 0;
        }
        t1 = std::min(t1, tb);
    }
    if (vy == 0.0) {
        if (py < gt || py > gb) return;
    } else {
        double ta = (gt - py) * ivy, tb = (gb - py) * ivy;
        if (ta > tb) std::swap(ta, tb);
        if (ta > t0) {
            t0 = ta;
            entry_axis = 1;
        }
        t1 = std::min(t1, tb);
    }
    if (t0 > t1) return;

    // Start cell. A coordinate exactly on a boundary belongs to the cell the
    // ray moves into; a ray running exactly along a boundary is blocked only
    // where cells on both sides are solid.
    const double spx = t0 > 0.0 ? px + vx * t0 : px, spy = t0 > 0.0 ? py + vy * t0 : py;
    int cx = ifloor(spx), cy = ifloor(spy);
    const bool on_x = spx == double(cx) || entry_axis == 0;
    const bool on_y = spy == double(cy) || entry_axis == 1;
    if (entry_axis == 0) cx = vx > 0 ? gx0 : gx0 + gw - 1;
    else if (on_x && vx < 0) --cx;
    if (entry_axis == 1) cy = vy > 0 ? gy0 : gy0 + gh - 1;
    else if (on_y && vy < 0) --cy;
    if (cx < gx0 || cy < gy0 || cx >= gx0 + gw || cy >= gy0 + gh) return;

    bool inside_run = false;
    if (g.blocked(cx, cy, on_x && vx == 0.0, on_y && vy == 0.0)) {
        // Entering through a face at the start (from the grid's edge, or
        // starting exactly on a face): a hit right there.
        bool enter_x = on_x && vx != 0.0, enter_y = on_y && vy != 0.0;
        if (entry_axis >= 0) {
            enter_x = entry_axis == 0;
            enter_y = entry_axis == 1;
        }
        if (enter_x || enter_y) {
            const bool x_face = enter_x && (!enter_y || x_steeper);
            tile_hit(mr, from, d, t0, face_of(x_face, sx, sy), {cx, cy}, best, out);
            return;
        }
        if (from_inside) {
            tile_hit(mr, from, d, t0, -1, {cx, cy}, best, out);
            return;
        }
        // Inside a wall: pass through it to open floor, then look again.
        inside_run = true;
    }
    if (vx == 0.0 && vy == 0.0) return;
    const bool along_x = on_x && vx == 0.0, along_y = on_y && vy == 0.0;
    const double tmx = vx != 0.0 ? (double(cx + int(vx > 0)) - px) * ivx : inf;
    const double tmy = vy != 0.0 ? (double(cy + int(vy > 0)) - py) * ivy : inf;
    const bool diagonal = vx != 0.0 && vy != 0.0;
    if (!along_x && !along_y && diagonal && !inside_run) {
        const bool y_major = tdy <= tdx;
        line_walk(mr, g, from, d, g.index(cx, cy), y_major ? tmy : tmx, y_major ? tmx : tmy, y_major ? tdy : tdx,
                  y_major ? tdx : tdy, y_major, sx, sy, t1, best, out);
        return;
    }
    const double tie_cut = tie_cut_for(t1);
    cell_walk(mr, g, from, d,
              {g.index(cx, cy), tmx, tmy, tdx, tdy, t1, tie_cut, sx, sy, along_x, along_y, inside_run, x_steeper, diagonal},
              best, out);
}

// Ray through one tile map by grid traversal (Amanatides-Woo). `best` is
// the fraction to beat; on a hit it is lowered and `out` filled.
__attribute__((always_inline)) inline void ray_tile_map(const phys::MapRec& mr, const Vec2& from, const Vec2& d,
                                                        bool from_inside, double& best, RayHit& out) {
    const TileMap::SolidView& sv = mr.map->solid_view();
    if (!sv.solid) return;  // nothing stored
#if defined(__SSE2__)
    if (quick_walk(mr, SolidGrid{sv}, sv, from, d, best, out)) return;
#endif
    ray_tile_map_full(mr, sv, from, d, from_inside, best, out);
}

// The ray against every tile map the query meets: lowers `best` and fills
// `out` on a hit.
__attribute__((always_inline)) inline void ray_walls(Core& c, const RayAsk& q, const Vec2& from, const Vec2& d,
                                                     double& best, RayHit& out) {
    for (auto& mr : c.maps) {
        const TileMap* m = mr.map;
        if (!m || !m->collision_enabled || !(m->collision_layer & q.mask) || excluded(q.exclude, m)) continue;
        ray_tile_map(map_transform(mr), from, d, q.from_inside, best, out);
    }
}

// The query from (fx, fy) to (tx, ty), its ends as the caller holds them:
// walls, then shapes.
inline RayHit cast_ray(Core& c, const RayAsk& q, double fx, double fy, double tx, double ty) {
    RayHit out;
    Vec2 from, d;
#if defined(__SSE2__)
    // x - x is 0 for a finite x and NaN for an infinite or NaN one.
    const __m128d f = _mm_unpacklo_pd(_mm_set_sd(fx), _mm_set_sd(fy));
    const __m128d to = _mm_unpacklo_pd(_mm_set_sd(tx), _mm_set_sd(ty));
    const __m128d z = _mm_add_pd(_mm_sub_pd(f, f), _mm_sub_pd(to, to));
    if (_mm_movemask_pd(_mm_cmpord_pd(z, z)) != 3) return out;
    _mm_storeu_pd(&from.x, f);
    _mm_storeu_pd(&d.x, _mm_sub_pd(to, f));
#else
    if (!std::isfinite(fx) || !std::isfinite(fy) || !std::isfinite(tx) || !std::isfinite(ty)) return out;
    from = {fx, fy};
    d = Vec2{tx, ty} - from;
#endif
    double best = 1.0;

    // Wall cells first: in a closed room they always give a near bound, so
    // the shape grid is walked only up to the wall that stops the ray. A
    // wall wins a tie with a shape at the same fraction.
    if (q.bodies) ray_walls(c, q, from, d, best, out);
    if (c.any_pieces || !c.big.empty() || !c.loose.empty()) ray_shapes(c, q, from, d, best, out);
    return out;
}

}  // namespace

RayHit PhysicsWorld::intersect_ray(Vec2 from, Vec2 to, uint32_t mask, std::vector<const Node*> exclude, bool bodies,
                                   bool areas) {
    Core& c = *core_;
    ensure_synced(*this, c, tree_);
    return cast_ray(c, {mask, exclude, bodies, areas, false}, from.x, from.y, to.x, to.y);
}

RayHit PhysicsWorld::intersect_ray(const RayQuery& q) {
    Core& c = *core_;
    ensure_synced(*this, c, tree_);
    // The ends are read a coordinate at a time: a caller that wrote them so
    // would stall a wider read until the writes land.
    double fx = q.from.x, fy = q.from.y, tx = q.to.x, ty = q.to.y;
#if defined(__SSE2__)
    // Keeps the compiler from merging the reads back into wide ones.
    asm("" : "+x"(fx), "+x"(fy), "+x"(tx), "+x"(ty));
#endif
    return cast_ray(c, {q.mask, q.exclude, q.collide_with_bodies, q.collide_with_areas, q.hit_from_inside}, fx, fy,
                    tx, ty);
}

}  // namespace eng
