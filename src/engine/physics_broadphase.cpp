// The snapshot of every shape in world space and the grids over it.
#include "engine/physics_world.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "engine/area.hpp"

#include "engine/physics_helpers.hpp"
#include "engine/scene_tree.hpp"

namespace eng {

using namespace phys;

// ---------------------------------------------------------------------------
// Snapshot

namespace {

// Makes the world piece `w` (its vertex room, if any, already given) from
// the local piece; false when it lands outside finite space.
bool place_piece(Core& c, WPiece& w, const phys::Piece& lp, const Transform2D& t) {
    w.center = t.xform(lp.center);
    if (lp.circle) {
        w.radius = lp.radius * std::max(t.x.length(), t.y.length());
        w.aabb = {w.center - Vec2{w.radius, w.radius}, Vec2{2 * w.radius, 2 * w.radius}};
    } else {
        for (int k = 0; k < w.count; ++k) c.verts[size_t(w.first + k)] = t.xform(lp.v[size_t(k)]);
        phys::compute_normals(c.verts.data() + w.first, w.count, c.norms.data() + w.first);
        w.aabb = phys::bounds_of(c.view(w));
        w.box = phys::is_axis_box(c.norms.data() + w.first, w.count);
    }
    return finite_rect(w.aabb);
}

// Appends a piece with room for at least `vroom` points.
void append_piece(Core& c, int obj, int shape, const phys::Piece& lp, const Transform2D& t, uint32_t layer, bool area,
                  int vroom) {
    WPiece w;
    w.obj = obj;
    w.shape = shape;
    w.circle = lp.circle;
    w.area = area;
    w.layer = layer;
    w.first = int(c.verts.size());
    if (!lp.circle) w.count = int(lp.v.size());
    w.vroom = std::max(w.count, vroom);
    c.verts.resize(c.verts.size() + size_t(w.vroom));
    c.norms.resize(c.verts.size());
    w.node = c.objs[size_t(obj)].node;
    // A node at NaN collides with nothing.
    if (!place_piece(c, w, lp, t)) {
        c.verts.resize(size_t(w.first));
        c.norms.resize(size_t(w.first));
        return;
    }
    c.pieces.push_back(w);
}

// Notes what the object's pieces are made from (see ShapeRec).
void note_shape_state(Obj& o) {
    const auto& direct = o.node->direct_shapes();
    for (phys::ShapeRec& r : o.shapes) {
        if (r.node) {
            r.on = !r.node->is_disabled() && !r.node->is_queued_for_deletion();
            r.pos = r.node->get_position();
            r.rot = r.node->get_rotation();
            r.scale = r.node->get_scale();
        } else {
            r.on = r.direct >= 0 && r.direct < int(direct.size()) && !direct[size_t(r.direct)].disabled;
            if (r.on) r.direct_local = direct[size_t(r.direct)].local;
        }
    }
}

// True while the object's shapes stand as they did when its pieces were made.
bool shapes_unchanged(const Obj& o) {
    const auto& direct = o.node->direct_shapes();
    for (const phys::ShapeRec& r : o.shapes) {
        if (r.node) {
            const bool on = !r.node->is_disabled() && !r.node->is_queued_for_deletion();
            if (on != r.on) return false;
            if (on && !(same_bits(r.node->get_position(), r.pos) && same_bits(r.node->get_rotation(), r.rot) &&
                        same_bits(r.node->get_scale(), r.scale)))
                return false;
        } else {
            const bool on = r.direct >= 0 && r.direct < int(direct.size()) && !direct[size_t(r.direct)].disabled;
            if (on != r.on) return false;
            if (on && !same_bits(direct[size_t(r.direct)].local, r.direct_local)) return false;
        }
    }
    return true;
}

}  // namespace

bool phys::met_by_nothing(const Obj& o) {
    return o.area && o.node->collision_layer() == 0 && !o.area->is_monitorable();
}

namespace {

// Appends the pieces of a live object, as it stands now, to the snapshot.
void append_object_pieces(Core& c, int slot) {
    Obj& o = c.objs[size_t(slot)];
    const Transform2D xf = o.node->get_global_transform();
    uint32_t layer = o.node->collision_layer();
    if (o.shapes_dirty || !same_bits(xf, o.xform) || layer != o.layer || !shapes_unchanged(o)) c.touch(slot);
    if (o.shapes_dirty) phys::rebuild_shapes(o);
    o.xform = xf;
    o.first_piece = int(c.pieces.size());
    o.layer = layer;
    bool area = o.area != nullptr;
    phys::each_enabled_shape(o, [&](const phys::ShapeRec& r, const Transform2D& local) {
        Transform2D t = o.xform * local;
        for (const phys::Piece& lp : r.local) append_piece(c, slot, r.index, lp, t, layer, area, o.room_verts);
    });
    o.piece_count = int(c.pieces.size()) - o.first_piece;
    // The spare places it wants, holding nothing.
    for (int k = o.piece_count; k < o.room; ++k) {
        WPiece w;
        w.obj = slot;
        w.first = int(c.verts.size());
        w.vroom = o.room_verts;
        c.verts.resize(c.verts.size() + size_t(w.vroom));
        c.norms.resize(c.verts.size());
        c.pieces.push_back(w);
    }
    o.places = int(c.pieces.size()) - o.first_piece;
    o.off_grid = phys::met_by_nothing(o);
    for (int i = o.first_piece; i < o.first_piece + o.places; ++i) c.pieces[size_t(i)].off_grid = o.off_grid;
    note_shape_state(o);
}

// Gives up a place its object no longer fills: off the loose list, and out
// of the grids at the next sync.
void give_up_place(Core& c, int pi) {
    WPiece& w = c.pieces[size_t(pi)];
    if (!w.node) return;
    w.node = nullptr;
    if (w.loose) c.drop_loose(pi);
    w.loose = false;
    w.unfiled = false;
    if (w.in_grid) c.unfile.push_back(pi);
}

// After a change of count, kind or size that its old pieces no longer fit,
// the room an object holds for its pieces from the next layout on: more
// than it needs now, so that it seldom outgrows it.
void want_room(Obj& o) {
    int n = 0, verts = 0;
    phys::each_enabled_shape(o, [&](const phys::ShapeRec& r, const Transform2D&) {
        for (const phys::Piece& lp : r.local) {
            ++n;
            if (!lp.circle) verts = std::max(verts, int(lp.v.size()));
        }
    });
    o.room = std::max(o.room, n + n / 2 + 2);
    o.room_verts = std::max(o.room_verts, verts + 2);
}

// Makes the object's pieces again, for transform `xf`, in the places it
// holds, when they no longer fit their old ones but fit those places; the
// places left over are given up. False when they do not fit (nothing
// written) or one went out of finite space (then the snapshot is laid out anew).
bool remake_in_room(Core& c, int slot, const Transform2D& xf) {
    Obj& o = c.objs[size_t(slot)];
    if (o.places <= 0 || o.first_piece + o.places > int(c.pieces.size())) return false;
    for (int i = o.first_piece; i < o.first_piece + o.places; ++i) {
        const WPiece& w = c.pieces[size_t(i)];
        // Each place its own, and none on the big list.
        if (w.obj != slot) return false;
        if (w.node && !w.in_grid && !w.unfiled && !w.off_grid) return false;
    }
    int n = 0;
    bool fits = true;
    phys::each_enabled_shape(o, [&](const phys::ShapeRec& r, const Transform2D&) {
        for (const phys::Piece& lp : r.local) {
            if (n >= o.places || (!lp.circle && int(lp.v.size()) > c.pieces[size_t(o.first_piece + n)].vroom))
                fits = false;
            ++n;
        }
    });
    if (!fits) return false;
    o.xform = xf;
    o.layer = o.node->collision_layer();
    int pi = o.first_piece;
    bool ok = true;
    phys::each_enabled_shape(o, [&](const phys::ShapeRec& r, const Transform2D& local) {
        Transform2D t = xf * local;
        for (const phys::Piece& lp : r.local) {
            WPiece& w = c.pieces[size_t(pi++)];
            if (!w.node && !w.in_grid && !w.off_grid) w.unfiled = true;
            w.node = o.node;
            w.shape = r.index;
            w.circle = lp.circle;
            w.box = false;
            w.area = o.area != nullptr;
            w.layer = o.layer;
            w.count = lp.circle ? 0 : int(lp.v.size());
            ok = place_piece(c, w, lp, t) && ok;
        }
    });
    for (; pi < o.first_piece + o.places; ++pi) give_up_place(c, pi);
    o.piece_count = n;
    note_shape_state(o);
    return ok;
}

// Walks the object's pieces where they stand beside the local pieces they
// are made from now, calling fn(piece, local piece, transform, index) with
// `xf` as the object's transform, until fn returns false. False when it
// stopped, or when the pieces no longer fit their places (another count or
// kind).
template <typename F>
bool each_piece_in_place(Core& c, Obj& o, const Transform2D& xf, F&& fn) {
    int pi = o.first_piece;
    const int end = o.first_piece + o.piece_count;
    bool ok = true;
    phys::each_enabled_shape(o, [&](const phys::ShapeRec& r, const Transform2D& local) {
        Transform2D t = xf * local;
        for (const phys::Piece& lp : r.local) {
            if (!ok || pi >= end) {
                ok = false;
                return;
            }
            WPiece& w = c.pieces[size_t(pi)];
            if (w.circle != lp.circle || (!lp.circle && w.count != int(lp.v.size()))) {
                ok = false;
                return;
            }
            w.shape = r.index;
            ok = fn(w, lp, t, pi);
            ++pi;
        }
    });
    return ok && pi == end;
}

// Makes the object's pieces again where they stand, for transform `xf`,
// as append_object_pieces would make them. False, with some perhaps
// rewritten, when they no longer fit their places or one went out of
// finite space: then the snapshot is laid out anew.
bool remake_in_place(Core& c, int slot, const Transform2D& xf) {
    Obj& o = c.objs[size_t(slot)];
    o.xform = xf;
    o.layer = o.node->collision_layer();
    const bool ok = each_piece_in_place(c, o, xf, [&](WPiece& w, const phys::Piece& lp, const Transform2D& t, int) {
        w.layer = o.layer;
        return place_piece(c, w, lp, t);
    });
    note_shape_state(o);
    return ok;
}

// Rewrites an object's pieces in place for its current transform, to be
// tested from the loose list until the next sync.
void refresh_object_pieces(Core& c, int slot) {
    Obj& o = c.objs[size_t(slot)];
    Transform2D xf = o.node->get_global_transform();
    o.xform = xf;
    c.touch(slot);
    c.check(slot);
    const bool ok = each_piece_in_place(c, o, xf, [&](WPiece& w, const phys::Piece& lp, const Transform2D& t, int pi) {
        place_piece(c, w, lp, t);
        if (!w.loose) c.make_loose(pi);
        else c.file_loose(pi);
        return true;
    });
    if (!ok) c.structure_dirty = true;
}

// Spare entries after each cell's run: a body and the areas it carries
// move into a cell together, and a cell out of room builds every cell again.
constexpr int kRoom = 4;

// The cells of the hashed grid a box is filed in.
struct Span {
    int x0, y0, x1, y1;
};
Span hash_span(const Core& c, const Rect2& r) {
    return {int(std::floor(r.position.x / c.cell)), int(std::floor(r.position.y / c.cell)),
            int(std::floor(r.end().x / c.cell)), int(std::floor(r.end().y / c.cell))};
}
// The same in the plain ray grid, as indices into it.
Span ray_span(const Core& c, const Rect2& r) {
    const double ic = c.ray_inv_cell;
    return {std::max(int(std::floor(r.position.x * ic)), c.ray_x0) - c.ray_x0,
            std::max(int(std::floor(r.position.y * ic)), c.ray_y0) - c.ray_y0,
            std::min(int(std::floor(r.end().x * ic)) - c.ray_x0, c.ray_w - 1),
            std::min(int(std::floor(r.end().y * ic)) - c.ray_y0, c.ray_h - 1)};
}
template <typename F>
void each_bucket(const Core& c, const Span& s, F&& fn) {
    for (int cy = s.y0; cy <= s.y1; ++cy)
        for (int cx = s.x0; cx <= s.x1; ++cx) fn(size_t(Core::hash(cx, cy) & c.hash_mask));
}
template <typename F>
void each_ray_cell(const Core& c, const Span& s, F&& fn) {
    for (int cy = s.y0; cy <= s.y1; ++cy)
        for (int cx = s.x0; cx <= s.x1; ++cx) fn(size_t(cy) * size_t(c.ray_w) + size_t(cx));
}

// Whether a box goes in the grids, and how many hashed cells it takes.
bool fits_grid(const Core& c, const Rect2& r, double& cells) {
    bool far = std::fabs(r.position.x) > kFar || std::fabs(r.position.y) > kFar || std::fabs(r.end().x) > kFar ||
               std::fabs(r.end().y) > kFar;
    cells = (std::floor(r.end().x / c.cell) - std::floor(r.position.x / c.cell) + 1) *
            (std::floor(r.end().y / c.cell) - std::floor(r.position.y / c.cell) + 1);
    return !far && cells <= 256;
}

uint32_t hash_size_for(size_t entries) {
    uint32_t size = 64;
    while (size < entries * 2) size <<= 1;
    return size;
}

phys::GridEntry entry_of(const WPiece& w, int pi) {
    const Rect2& r = w.aabb;
    return {r.position.x, r.position.y, r.position.x + r.size.x, r.position.y + r.size.y, pi, w.layer};
}

void set_bounds(Core& c, Vec2 lo, Vec2 hi) {
    c.lo = lo;
    c.hi = hi;
    c.bounds = c.any_pieces ? Rect2{lo, hi - lo} : Rect2{};
    c.bounds_end = c.bounds.end();
    c.grid_span = 4;
    if (c.any_pieces)
        c.grid_span += int(std::floor(c.bounds_end.x / c.cell) - std::floor(lo.x / c.cell) + 1.0) +
                       int(std::floor(c.bounds_end.y / c.cell) - std::floor(lo.y / c.cell) + 1.0);
}

// The plain ray grid's cells across the bounds; false when it would span
// too many cells to stay small beside the entries.
bool ray_grid_shape(const Core& c, int& x0, int& y0, int& w, int& h) {
    if (!c.any_pieces) return false;
    const double ic = 1.0 / c.cell;
    const double fx0 = std::floor(c.bounds.position.x * ic), fy0 = std::floor(c.bounds.position.y * ic);
    const double fw = std::floor(c.bounds_end.x * ic) - fx0 + 1.0;
    const double fh = std::floor(c.bounds_end.y * ic) - fy0 + 1.0;
    if (fw * fh > std::max(4096.0, 4.0 * double(c.entries))) return false;
    x0 = int(fx0);
    y0 = int(fy0);
    w = int(fw);
    h = int(fh);
    return true;
}

// A piece on no layer is met by no ray (nor sweep, nor query): only areas
// see it, by their mask. The plain ray grid leaves it out.
bool rays_meet(const WPiece& w) { return w.layer != 0; }

// The plain cell array for rays (see Core::ray_cells), when the bounds
// span few enough cells for it to stay small beside the entries.
void build_ray_grid(Core& c) {
    c.ray_w = c.ray_h = 0;
    c.ray_cell = c.cell;
    c.ray_inv_cell = 1.0 / c.ray_cell;
    int x0, y0, w, h;
    const bool plain = ray_grid_shape(c, x0, y0, w, h);
    for (int pi : c.in_grid) c.pieces[size_t(pi)].in_rays = plain && rays_meet(c.pieces[size_t(pi)]);
    if (!plain) return;
    c.ray_x0 = x0;
    c.ray_y0 = y0;
    c.ray_w = w;
    c.ray_h = h;
    std::vector<int>& counts = c.count_scratch;
    counts.assign(size_t(w) * size_t(h), 0);
    for (int pi : c.in_grid)
        if (c.pieces[size_t(pi)].in_rays)
            each_ray_cell(c, ray_span(c, c.pieces[size_t(pi)].aabb), [&](size_t k) { ++counts[k]; });
    c.ray_cells.lay_out(counts);
    for (int pi : c.in_grid) {
        if (!c.pieces[size_t(pi)].in_rays) continue;
        const phys::GridEntry e = entry_of(c.pieces[size_t(pi)], pi);
        each_ray_cell(c, ray_span(c, c.pieces[size_t(pi)].aabb), [&](size_t k) { c.ray_cells.push(k, e); });
    }
}

constexpr int kRowsPerCell = 4;  // rows of Core::ray_row_first to a cell of the ray grid

// The ray grid's pieces for rays to test all at once (see Core::ray_few),
// when they fit one word.
void rank_ray_grid(Core& c) {
    c.ray_few = false;
    if (c.ray_w <= 0) return;
    constexpr int kFew = 64;  // one bit each of a word
    int n = 0;
    // Counted only as far as telling whether there are more: a level files thousands.
    for (size_t k = 0; k < c.in_grid.size() && n <= kFew; ++k) n += c.pieces[size_t(c.in_grid[k])].in_rays;
    if (n > kFew) return;
    std::vector<int>& rank = c.count_scratch;
    rank.assign(c.pieces.size(), -1);
    n = 0;
    for (int pi : c.in_grid)
        if (c.pieces[size_t(pi)].in_rays) rank[size_t(pi)] = n++;
    c.ray_ranked.assign(size_t(n), {});
    c.ray_spans.assign(size_t(n), {c.ray_w, c.ray_h, -1, -1});
    for (int cy = 0; cy < c.ray_h; ++cy)
        for (int cx = 0; cx < c.ray_w; ++cx) {
            const size_t cell = size_t(cy) * size_t(c.ray_w) + size_t(cx);
            for (int k = c.ray_cells.start[cell]; k < c.ray_cells.end[cell]; ++k) {
                const phys::GridEntry& e = c.ray_cells.items[size_t(k)];
                const int r = size_t(e.piece) < rank.size() ? rank[size_t(e.piece)] : -1;
                if (r < 0) return;  // not one of the filed pieces: rays walk the cells
                c.ray_ranked[size_t(r)] = e;
                Core::CellSpan& s = c.ray_spans[size_t(r)];
                s = {std::min(s.x0, cx), std::min(s.y0, cy), std::max(s.x1, cx), std::max(s.y1, cy)};
            }
        }
    // By the tops of their boxes, so that a ray tests only those in the
    // rows it passes: row_first[k], the first whose top lies in row k or
    // below; tallest, the tallest box.
    std::vector<int>& order = c.refile_scratch;
    order.resize(size_t(n));
    for (int k = 0; k < n; ++k) order[size_t(k)] = k;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const phys::GridEntry &ea = c.ray_ranked[size_t(a)], &eb = c.ray_ranked[size_t(b)];
        return ea.y0 != eb.y0 ? ea.y0 < eb.y0 : ea.piece < eb.piece;
    });
    // Put in that order through copies on the stack: this runs at every sync.
    std::array<phys::GridEntry, kFew> ranked;
    std::array<Core::CellSpan, kFew> spans;
    for (int k = 0; k < n; ++k) {
        ranked[size_t(k)] = c.ray_ranked[size_t(order[size_t(k)])];
        spans[size_t(k)] = c.ray_spans[size_t(order[size_t(k)])];
    }
    std::copy_n(ranked.begin(), n, c.ray_ranked.begin());
    std::copy_n(spans.begin(), n, c.ray_spans.begin());
    const double ox = double(c.ray_x0) * c.ray_cell, oy = double(c.ray_y0) * c.ray_cell;
    c.ray_rows = c.ray_h * kRowsPerCell;
    c.ray_row = c.ray_cell / kRowsPerCell;
    c.ray_inv_row = c.ray_inv_cell * kRowsPerCell;
    c.ray_row_first.resize(size_t(c.ray_rows) + 1);
    c.ray_tallest = 0.0;
    int k = 0;
    for (int row = 0; row <= c.ray_rows; ++row) {
        for (; k < n; ++k) {
            const phys::GridEntry& e = c.ray_ranked[size_t(k)];
            if (std::clamp(ifloor((e.y0 - oy) * c.ray_inv_row), 0, c.ray_rows) >= row) break;
        }
        c.ray_row_first[size_t(row)] = k;
    }
    for (const phys::GridEntry& e : c.ray_ranked) c.ray_tallest = std::max(c.ray_tallest, e.y1 - e.y0);
    // The float test errs by a few parts in 10^7 of the distances it
    // works with: the boxes grow by far more than that.
    const double extent = double(std::max(c.ray_w, c.ray_h)) * c.ray_cell;
    c.ray_reach = 4.0 * extent;
    const double m = 1e-5 * (c.ray_reach + extent) + 1e-3;
    const size_t groups = (size_t(n) + 3) / 4;
    c.ray_boxes.assign(groups * 16, 0.0f);  // places past the last piece: no bit is read from them
    for (size_t g = 0; g < groups; ++g)
        for (size_t k = 0; k < 4 && g * 4 + k < size_t(n); ++k) {
            float* b = c.ray_boxes.data() + g * 16 + k;
            const phys::GridEntry& e = c.ray_ranked[g * 4 + k];
            b[0] = float(e.x0 - ox - m);
            b[4] = float(e.y0 - oy - m);
            b[8] = float(e.x1 - ox + m);
            b[12] = float(e.y1 - oy + m);
        }
    c.ray_few = true;
}

// The hashed grid's buckets, from nothing, for the pieces filed in the grids.
void build_buckets(Core& c) {
    std::vector<int>& counts = c.count_scratch;
    counts.assign(size_t(c.hash_mask) + 1, 0);
    for (int pi : c.in_grid) each_bucket(c, hash_span(c, c.pieces[size_t(pi)].aabb), [&](size_t b) { ++counts[b]; });
    c.buckets.lay_out(counts);
    for (int pi : c.in_grid) {
        const phys::GridEntry e = entry_of(c.pieces[size_t(pi)], pi);
        each_bucket(c, hash_span(c, c.pieces[size_t(pi)].aabb), [&](size_t b) { c.buckets.push(b, e); });
    }
}

// Files every piece of the snapshot in the grids, from nothing.
void file_all(Core& c) {
    c.big.clear();
    c.off_grid.clear();
    c.in_grid.clear();
    c.stamps.assign(c.pieces.size(), 0u);
    c.stamp = 0;
    Vec2 lo{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    Vec2 hi = -lo;
    size_t entries = 0;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
        WPiece& w = c.pieces[i];
        w.loose = false;
        w.filed = w.aabb;
        if (w.off_grid) {
            w.in_grid = false;
            c.off_grid.push_back(int(i));
            continue;
        }
        if (!w.node) {
            w.in_grid = false;  // gone: nothing to file
            continue;
        }
        const Rect2& r = w.aabb;
        double cells;
        w.in_grid = fits_grid(c, r, cells);
        if (!w.in_grid) {
            c.big.push_back(int(i));
            continue;
        }
        c.in_grid.push_back(int(i));
        entries += size_t(cells);
        lo.x = std::min(lo.x, r.position.x);
        lo.y = std::min(lo.y, r.position.y);
        hi.x = std::max(hi.x, r.end().x);
        hi.y = std::max(hi.y, r.end().y);
    }
    c.any_pieces = !c.in_grid.empty();
    c.entries = entries;
    set_bounds(c, lo, hi);
    c.hash_mask = hash_size_for(entries) - 1;
    build_buckets(c);
    build_ray_grid(c);
    c.filed = true;
}

// Files the pieces in `moved` again where they now stand. False when that
// cannot be done in place (a piece changed grids, the hash grew or shrank,
// a cell ran out of room): then everything is filed from nothing.
bool refile(Core& c, const std::vector<int>& moved) {
    // Places given up since the last sync whose entries are still filed, and
    // pieces of areas gone out of the grids.
    std::vector<int>& out = c.unfile;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](int pi) {
                                 const WPiece& w = c.pieces[size_t(pi)];
                                 return (w.node && !w.off_grid) || !w.in_grid;
                             }),
              out.end());
    Vec2 lo = c.lo, hi = c.hi;
    bool edge = false;
    size_t entries = c.entries;
    auto leaves = [&](const Rect2& f) {
        double old_cells;
        fits_grid(c, f, old_cells);
        entries -= size_t(old_cells);
        // A box that held up the bounds moved: they are found again below.
        if (f.position.x == c.lo.x || f.position.y == c.lo.y || f.end().x == c.hi.x || f.end().y == c.hi.y) edge = true;
    };
    bool added = false;
    for (int pi : moved) {
        const WPiece& w = c.pieces[size_t(pi)];
        double cells;
        const bool fits = fits_grid(c, w.aabb, cells);
        // A piece made in a spare place goes in the grids or everything is laid out anew.
        if (w.unfiled ? !fits : fits != w.in_grid) return false;
        if (!fits) continue;
        if (w.unfiled) added = true;
        else leaves(w.filed);
        entries += size_t(cells);
        lo.x = std::min(lo.x, w.aabb.position.x);
        lo.y = std::min(lo.y, w.aabb.position.y);
        hi.x = std::max(hi.x, w.aabb.end().x);
        hi.y = std::max(hi.y, w.aabb.end().y);
    }
    for (int pi : out) leaves(c.pieces[size_t(pi)].filed);
    if (hash_size_for(entries) != c.hash_mask + 1) return false;
    if (added || !out.empty()) {
        // The list of filed pieces, kept in piece order as a layout makes it.
        for (int pi : out) c.pieces[size_t(pi)].in_grid = false;
        std::vector<int>& list = c.in_grid;
        list.erase(std::remove_if(list.begin(), list.end(), [&](int pi) { return !c.pieces[size_t(pi)].in_grid; }),
                   list.end());
        for (int pi : moved) {
            WPiece& w = c.pieces[size_t(pi)];
            if (!w.unfiled) continue;
            w.in_grid = true;
            list.insert(std::lower_bound(list.begin(), list.end(), pi), pi);
        }
        // The grids emptied or were empty: their bounds are found from nothing.
        if (list.empty() || !c.any_pieces) return false;
    }
    if (edge) {
        lo = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
        hi = -lo;
        for (int pi : c.in_grid) {
            const Rect2& r = c.pieces[size_t(pi)].aabb;
            lo.x = std::min(lo.x, r.position.x);
            lo.y = std::min(lo.y, r.position.y);
            hi.x = std::max(hi.x, r.end().x);
            hi.y = std::max(hi.y, r.end().y);
        }
    }
    // The buckets of the old and the new box, each as often as the box
    // lands in it; every bucket either names is filed again.
    std::vector<int>& ids = c.refile_scratch;
    // Files the piece from its old box (if any) to its new one (if any).
    auto refile_buckets = [&](int pi, const Rect2* was, const Rect2* now) {
        const phys::GridEntry e = entry_of(c.pieces[size_t(pi)], pi);
        ids.clear();
        if (was) each_bucket(c, hash_span(c, *was), [&](size_t b) { ids.push_back(int(b)); });
        const size_t old_n = ids.size();
        if (now) each_bucket(c, hash_span(c, *now), [&](size_t b) { ids.push_back(int(b)); });
        for (size_t i = 0; i < ids.size(); ++i) {
            const int b = ids[i];
            if (std::find(ids.begin(), ids.begin() + std::ptrdiff_t(i), b) != ids.begin() + std::ptrdiff_t(i)) continue;
            const int copies = int(std::count(ids.begin() + std::ptrdiff_t(old_n), ids.end(), b));
            if (!c.buckets.refile(size_t(b), pi, e, copies)) return false;
        }
        return true;
    };
    // A bucket out of room: the buckets are made again from the boxes.
    bool in_place = true;
    for (int pi : moved) {
        const WPiece& w = c.pieces[size_t(pi)];
        if (in_place && w.in_grid) in_place = refile_buckets(pi, w.unfiled ? nullptr : &w.filed, &w.aabb);
    }
    for (int pi : out)
        if (in_place) in_place = refile_buckets(pi, &c.pieces[size_t(pi)].filed, nullptr);
    c.entries = entries;
    set_bounds(c, lo, hi);
    if (!in_place) build_buckets(c);
    // The ray grid: in place while it keeps its cells, else made again.
    int x0 = 0, y0 = 0, gw = 0, gh = 0;
    const bool plain = ray_grid_shape(c, x0, y0, gw, gh);
    bool same_shape = plain ? (c.ray_w > 0 && x0 == c.ray_x0 && y0 == c.ray_y0 && gw == c.ray_w && gh == c.ray_h)
                            : c.ray_w == 0;
    if (same_shape && plain) {
        constexpr Span none{0, 0, -1, -1};
        auto refile_cells = [&](int pi, const Span& old_s, const Span& new_s) {
            const phys::GridEntry e = entry_of(c.pieces[size_t(pi)], pi);
            auto within = [](const Span& s, int x, int y) { return x >= s.x0 && x <= s.x1 && y >= s.y0 && y <= s.y1; };
            bool ok = true;
            auto redo = [&](int x, int y) {
                if (ok) ok = c.ray_cells.refile(size_t(y) * size_t(c.ray_w) + size_t(x), pi, e, within(new_s, x, y));
            };
            for (int y = old_s.y0; y <= old_s.y1; ++y)
                for (int x = old_s.x0; x <= old_s.x1; ++x) redo(x, y);
            for (int y = new_s.y0; y <= new_s.y1; ++y)
                for (int x = new_s.x0; x <= new_s.x1; ++x)
                    if (!within(old_s, x, y)) redo(x, y);
            return ok;
        };
        bool ok = true;
        for (int pi : moved) {
            WPiece& w = c.pieces[size_t(pi)];
            if (!w.in_grid) continue;
            const bool now = rays_meet(w);
            const Span was_s = w.in_rays && !w.unfiled ? ray_span(c, w.filed) : none;
            ok = ok && refile_cells(pi, was_s, now ? ray_span(c, w.aabb) : none);
            w.in_rays = now;
        }
        for (int pi : out) {
            WPiece& w = c.pieces[size_t(pi)];
            ok = ok && refile_cells(pi, w.in_rays ? ray_span(c, w.filed) : none, none);
            w.in_rays = false;
        }
        if (!ok) same_shape = false;
    }
    for (int pi : moved) {
        WPiece& w = c.pieces[size_t(pi)];
        w.filed = w.aabb;
        w.loose = false;
        w.unfiled = false;
    }
    out.clear();
    if (!same_shape) build_ray_grid(c);
    return true;
}

// Reads the parents' transforms of the tile maps again.
void read_map_parents(Core& c) {
    for (auto& m : c.maps) {
        if (!m.map) continue;
        Transform2D pt;
        for (Node* p = m.map->get_parent(); p; p = p->get_parent())
            if (auto* p2 = as_node2d(p)) {
                pt = p2->get_global_transform();
                break;
            }
        m.parent_xform = pt;
        m.composed = false;
    }
}

bool shape_on(const CollisionShape2D* s) { return !s->is_disabled() && !s->is_queued_for_deletion(); }

// The node's place in Core::watch_index, or the empty place it would take.
std::pair<const Node*, int>& watch_place(std::vector<std::pair<const Node*, int>>& at, const Node* n) {
    const size_t size = at.size();
    const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(n) >> 4) * 0x9E3779B97F4A7C15ull;
    for (size_t k = size_t(h >> 20);; ++k) {
        auto& e = at[k & (size - 1)];
        if (e.first == n || !e.first) return e;
    }
}

// Lists every object's chain of places and its shape nodes in
// Core::watched, as the nodes stand now.
void watch_chains(Core& c) {
    c.watched.clear();
    // Node -> entry, open addressing: made afresh at every layout, so kept
    // flat (a node-based map costs more than the walk).
    std::vector<std::pair<const Node*, int>>& at = c.watch_index;
    size_t size = 64;
    while (size < c.objs.size() * 8) size <<= 1;
    at.assign(size, {nullptr, -1});
    auto find = [&](const Node* n) -> std::pair<const Node*, int>& { return watch_place(at, n); };
    // Kept at most half full.
    auto grow = [&] {
        if (c.watched.size() * 2 < size) return;
        size <<= 1;
        at.assign(size, {nullptr, -1});
        for (size_t i = 0; i < c.watched.size(); ++i) find(c.watched[i].node) = {c.watched[i].node, int(i)};
    };
    auto entry = [&](auto&& self, const Node2D* n) -> int {
        if (auto& e = find(n); e.first) return e.second;
        int up = -1;
        // The chain get_global_transform composes: 2D ancestors up to a canvas layer.
        for (const Node* p = n->get_parent(); p && !p->is_canvas_layer(); p = p->get_parent())
            if (const Node2D* p2 = as_node2d(p)) {
                up = self(self, p2);
                break;
            }
        const int i = int(c.watched.size());
        n->watch_placement();
        Watched w;
        w.node = n;
        w.up = up;
        w.pos = n->get_position();
        w.scale = n->get_scale();
        w.rot = n->get_rotation();
        c.watched.push_back(w);
        find(n) = {n, i};
        grow();
        return i;
    };
    for (size_t slot = 0; slot < c.objs.size(); ++slot) {
        Obj& o = c.objs[slot];
        o.check = false;
        o.watched = o.node ? entry(entry, o.node) : -1;
        if (!o.node) continue;
        c.watched[size_t(o.watched)].obj = int(slot);
        c.watched[size_t(o.watched)].obj_made = o.shapes_made;
        for (const phys::ShapeRec& r : o.shapes) {
            if (!r.node) continue;
            Watched& w = c.watched[size_t(entry(entry, r.node))];
            w.shape_of = int(slot);
            w.made = o.shapes_made;
            w.on = shape_on(r.node);
        }
    }
    // What each entry carries a change down to, and each object's shape nodes.
    const size_t n = c.watched.size();
    c.watched_down.assign(n, -1);
    c.watched_side.assign(n, -1);
    c.watched_moved.assign(n, 0);
    c.shape_start.assign(c.objs.size() + 1, 0);
    for (size_t i = n; i-- > 0;) {
        const Watched& w = c.watched[i];
        if (w.up >= 0) {
            c.watched_side[i] = c.watched_down[size_t(w.up)];
            c.watched_down[size_t(w.up)] = int(i);
        }
        if (w.shape_of >= 0) ++c.shape_start[size_t(w.shape_of) + 1];
    }
    for (size_t s = 0; s < c.objs.size(); ++s) c.shape_start[s + 1] += c.shape_start[s];
    c.shape_entries.resize(size_t(c.shape_start.back()));
    std::vector<int>& fill = c.count_scratch;
    fill.assign(c.shape_start.begin(), c.shape_start.end() - 1);
    for (size_t i = 0; i < n; ++i)
        if (const int s = c.watched[i].shape_of; s >= 0) c.shape_entries[size_t(fill[size_t(s)]++)] = int(i);
    for (int s : c.reshaped) c.objs[size_t(s)].reshaped = false;
    c.reshaped.clear();
    c.to_check.clear();
    // Read just now: what moved before counts for nothing.
    if (c.tree) c.tree->take_moved([](Node*) {});
}

// Everything laid out anew: every piece made from its object, in slot order.
void lay_out_all(Core& c) {
    ++c.layouts;
    c.unfile.clear();
    c.pieces.clear();
    c.verts.clear();
    c.norms.clear();
    for (size_t slot = 0; slot < c.objs.size(); ++slot) {
        if (c.objs[slot].node) append_object_pieces(c, int(slot));
    }
    file_all(c);
    watch_chains(c);
}

// Reads the fields of the watched nodes the tree listed as changed; lists
// in Core::candidates the objects at or below a node that changed since
// the last read, and those whose shape nodes changed (or were listed anew
// since the layout). Only listed nodes, the reshaped objects and what lies
// below a change are visited, not every entry.
void read_watched(Core& c) {
    std::vector<int>& out = c.candidates;
    std::vector<int>& from = c.watched_marked;
    from.clear();
    // A shape node of an object whose shapes changed since the layout may
    // be gone: it is not read, and anything placed below it is compared.
    auto reshaped = [&](const Watched& w) {
        if (w.shape_of < 0) return false;
        const Obj& owner = c.objs[size_t(w.shape_of)];
        return owner.shapes_dirty || owner.shapes_made != w.made;
    };
    auto read = [&](size_t i) {
        Watched& w = c.watched[i];
        if (reshaped(w)) return;
        const Node2D* n = w.node;
        bool moved = false;
        if (!same_bits(n->get_position(), w.pos) || !same_bits(n->get_rotation(), w.rot) ||
            !same_bits(n->get_scale(), w.scale)) {
            w.pos = n->get_position();
            w.rot = n->get_rotation();
            w.scale = n->get_scale();
            moved = true;
        }
        if (w.shape_of >= 0) {
            const bool on = shape_on(static_cast<const CollisionShape2D*>(n));
            if (on != w.on) {
                w.on = on;
                moved = true;
            }
        }
        if (moved) from.push_back(int(i));
    };
    // A node not listed kept its fields: only listed ones are read (all of
    // them without a tree, as nothing lists the changes then).
    if (c.tree)
        c.tree->take_moved([&](Node* n) {
            if (const auto& e = watch_place(c.watch_index, n); e.first) read(size_t(e.second));
        });
    else
        for (size_t i = 0; i < c.watched.size(); ++i) read(i);
    for (int s : c.reshaped) {
        for (int k = c.shape_start[size_t(s)]; k < c.shape_start[size_t(s) + 1]; ++k)
            if (reshaped(c.watched[size_t(c.shape_entries[size_t(k)])])) from.push_back(c.shape_entries[size_t(k)]);
        // An object whose shape records were made again since the layout
        // has shape nodes not listed here: it is compared in full.
        const Obj& o = c.objs[size_t(s)];
        if (o.watched >= 0 && c.watched[size_t(o.watched)].obj == s && o.shapes_made != c.watched[size_t(o.watched)].obj_made)
            out.push_back(s);
    }
    // Everything below a change moved with it: the list grows by what it reaches.
    for (size_t k = 0; k < from.size(); ++k) {
        const int i = from[k];
        if (c.watched_moved[size_t(i)]) continue;
        c.watched_moved[size_t(i)] = 1;
        const Watched& w = c.watched[size_t(i)];
        if (w.shape_of >= 0) out.push_back(w.shape_of);
        if (w.obj >= 0) out.push_back(w.obj);
        for (int d = c.watched_down[size_t(i)]; d >= 0; d = c.watched_side[size_t(d)])
            if (!c.watched_moved[size_t(d)]) from.push_back(d);
    }
    for (int i : from) c.watched_moved[size_t(i)] = 0;
}

// Only what moved or changed since the last sync is made and filed again;
// false when the snapshot has to be laid out anew.
bool bring_forward(Core& c) {
    std::vector<int> moved;
    moved.reserve(c.loose.size() + 16);
    uint32_t s = c.next_stamp();
    auto take = [&](int pi) {
        if (c.pieces[size_t(pi)].off_grid || c.stamps[size_t(pi)] == s) return;
        c.stamps[size_t(pi)] = s;
        moved.push_back(pi);
    };
    for (int pi : c.loose)
        if (pi >= 0) take(pi);
    // Only objects that may have moved or changed are compared: the rest
    // stand as their pieces were made, since nothing they are made from changed.
    std::vector<int>& cand = c.candidates;
    cand.clear();
    read_watched(c);
    cand.insert(cand.end(), c.to_check.begin(), c.to_check.end());
    cand.insert(cand.end(), c.changed.begin(), c.changed.end());  // shapes to make again
    // In slot order, each once. Many of them (a crowd moving, each listed by
    // several of its nodes): a mark per slot, read in order, beats a sort.
    const size_t slots = c.objs.size();
    if (cand.size() * 4 >= slots &&
        std::all_of(cand.begin(), cand.end(), [&](int slot) { return slot >= 0 && size_t(slot) < slots; })) {
        std::vector<uint8_t>& marks = c.slot_marks;
        marks.assign(slots, 0);
        for (int slot : cand) marks[size_t(slot)] = 1;
        cand.clear();
        for (size_t slot = 0; slot < slots; ++slot)
            if (marks[slot]) cand.push_back(int(slot));
    } else {
        std::sort(cand.begin(), cand.end());
        cand.erase(std::unique(cand.begin(), cand.end()), cand.end());
    }
    for (int slot : cand) {
        Obj& o = c.objs[size_t(slot)];
        if (!o.node) continue;
        const Transform2D xf = o.node->get_global_transform();
        if (!o.shapes_dirty && same_bits(xf, o.xform) && o.node->collision_layer() == o.layer && shapes_unchanged(o))
            continue;
        c.touch(slot);
        if (o.shapes_dirty) phys::rebuild_shapes(o);
        if (!remake_in_place(c, slot, xf) && !remake_in_room(c, slot, xf)) {
            want_room(o);
            return false;
        }
        for (int i = o.first_piece; i < o.first_piece + o.piece_count; ++i) take(i);
    }
    for (int slot : c.to_check) c.objs[size_t(slot)].check = false;
    c.to_check.clear();
    return refile(c, moved);
}

}  // namespace

void phys::CellLists::lay_out(const std::vector<int>& counts) {
    const size_t n = counts.size();
    start.resize(n + 1);
    end.resize(n);
    int at = 0;
    for (size_t k = 0; k < n; ++k) {
        start[k] = at;
        end[k] = at;
        // Busy cells get more room: pieces come and go there more often.
        at += counts[k] + kRoom + counts[k] / 4;
    }
    start[n] = at;
    // Every entry is written before it is read: only a change of size needs the vector resized.
    if (items.size() != size_t(at)) items.resize(size_t(at));
}

void phys::Core::make_loose(int pi) {
    WPiece& w = pieces[size_t(pi)];
    if (w.off_grid) return;  // nothing looks for it there
    w.loose = true;
    w.loose_at = int(loose.size());
    w.lx0 = w.ly0 = 0;
    w.lx1 = w.ly1 = -1;
    w.loose_layer = 0;
    loose.push_back(pi);
    file_loose(pi);
}

namespace {

void set_bit(std::vector<uint64_t>& bits, int k) {
    const size_t word = size_t(k) >> 6;
    if (bits.size() <= word) bits.resize(word + 1, 0);
    bits[word] |= uint64_t(1) << (k & 63);
}
void clear_bit(std::vector<uint64_t>& bits, int k) {
    const size_t word = size_t(k) >> 6;
    if (word < bits.size()) bits[word] &= ~(uint64_t(1) << (k & 63));
}

}  // namespace

void phys::Core::unfile_loose(const WPiece& w) {
    const int k = w.loose_at;
    if (w.lx1 < w.lx0) {
        const size_t word = size_t(k) >> 6;
        if (word < loose_far.size() && (loose_far[word] >> (k & 63) & 1)) --loose_far_count;
        clear_bit(loose_far, k);
    } else {
        for (int y = w.ly0; y <= w.ly1; ++y)
            for (int x = w.lx0; x <= w.lx1; ++x) clear_bit(loose_cells[size_t(y) * size_t(ray_w) + size_t(x)], k);
    }
}

void phys::Core::drop_loose(int pi) {
    WPiece& w = pieces[size_t(pi)];
    const int k = w.loose_at;
    for (uint32_t bits = w.loose_layer; bits; bits &= bits - 1) clear_bit(loose_by_layer[std::countr_zero(bits)], k);
    clear_bit(loose_areas, k);
    unfile_loose(w);
    loose[size_t(k)] = -1;
}

void phys::Core::relist_loose(int pi) {
    drop_loose(pi);
    make_loose(pi);
}

void phys::Core::file_loose(int pi) {
    WPiece& w = pieces[size_t(pi)];
    const int k = w.loose_at;
    // Under its layer as it is now.
    for (uint32_t bits = w.loose_layer; bits; bits &= bits - 1) clear_bit(loose_by_layer[std::countr_zero(bits)], k);
    for (uint32_t bits = w.layer; bits; bits &= bits - 1) set_bit(loose_by_layer[std::countr_zero(bits)], k);
    w.loose_layer = w.layer;
    loose_layers |= w.layer;
    if (w.area) set_bit(loose_areas, k);
    unfile_loose(w);
    // The box grown a little, so that a ray the walk puts in the next cell
    // over at a border or a corner still finds it.
    const double m = 1e-6 * ray_cell;
    const Rect2& r = w.aabb;
    const bool fits = ray_w > 0 && loose_cells.size() == size_t(ray_w) * size_t(ray_h) && finite_rect(r) &&
                      r.position.x - m >= double(ray_x0) * ray_cell && r.position.y - m >= double(ray_y0) * ray_cell &&
                      r.end().x + m < double(ray_x0 + ray_w) * ray_cell && r.end().y + m < double(ray_y0 + ray_h) * ray_cell;
    if (!fits) {
        w.lx0 = w.ly0 = 0;
        w.lx1 = w.ly1 = -1;
        set_bit(loose_far, k);
        ++loose_far_count;
        return;
    }
    w.lx0 = std::max(ifloor((r.position.x - m) * ray_inv_cell) - ray_x0, 0);
    w.ly0 = std::max(ifloor((r.position.y - m) * ray_inv_cell) - ray_y0, 0);
    w.lx1 = std::min(ifloor((r.end().x + m) * ray_inv_cell) - ray_x0, ray_w - 1);
    w.ly1 = std::min(ifloor((r.end().y + m) * ray_inv_cell) - ray_y0, ray_h - 1);
    for (int y = w.ly0; y <= w.ly1; ++y)
        for (int x = w.lx0; x <= w.lx1; ++x) {
            const size_t cell = size_t(y) * size_t(ray_w) + size_t(x);
            if (loose_cells[cell].empty()) loose_touched.push_back(int(cell));
            set_bit(loose_cells[cell], k);
        }
}

void phys::Core::clear_loose() {
    loose.clear();
    for (uint32_t bits = loose_layers; bits; bits &= bits - 1) loose_by_layer[std::countr_zero(bits)].clear();
    loose_layers = 0;
    loose_areas.clear();
    loose_far.clear();
    loose_far_count = 0;
    for (int k : loose_touched)
        if (size_t(k) < loose_cells.size()) loose_cells[size_t(k)].clear();
    loose_touched.clear();
    loose_cells.resize(ray_w > 0 ? size_t(ray_w) * size_t(ray_h) : 0);
}

const std::vector<int>& phys::Core::loose_near(const Rect2& r) {
    const size_t n = loose.size();
    if (n <= 16 || loose_far_count == int(n) || ray_w <= 0 || loose_cells.size() != size_t(ray_w) * size_t(ray_h) ||
        !finite_rect(r))
        return loose;
    // Wider than the pieces are filed with, and than the callers' own box
    // tests reach, so that every piece that may meet it is kept.
    const double m = 1e-6 * ray_cell + 1e-6;
    const double gx0 = double(ray_x0) * ray_cell, gy0 = double(ray_y0) * ray_cell;
    const double gx1 = double(ray_x0 + ray_w) * ray_cell, gy1 = double(ray_y0 + ray_h) * ray_cell;
    auto cell_of = [&](double v, double lo, double hi, int origin, int size) {
        return std::clamp(ifloor(std::clamp(v, lo, hi) * ray_inv_cell) - origin, 0, size - 1);
    };
    const int x0 = cell_of(r.position.x - m, gx0, gx1, ray_x0, ray_w);
    const int y0 = cell_of(r.position.y - m, gy0, gy1, ray_y0, ray_h);
    const int x1 = cell_of(r.end().x + m, gx0, gx1, ray_x0, ray_w);
    const int y1 = cell_of(r.end().y + m, gy0, gy1, ray_y0, ray_h);
    const size_t words = (n + 63) / 64;
    // Reading that many cells would cost more than testing every one.
    if (size_t(x1 - x0 + 1) * size_t(y1 - y0 + 1) * words * 2 > n) return loose;
    near_bits.assign(words, 0);
    auto add = [&](const std::vector<uint64_t>& bits) {
        for (size_t k = 0; k < bits.size() && k < words; ++k) near_bits[k] |= bits[k];
    };
    add(loose_far);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) add(loose_cells[size_t(y) * size_t(ray_w) + size_t(x)]);
    near.clear();
    for (size_t word = 0; word < words; ++word)
        for (uint64_t bits = near_bits[word]; bits; bits &= bits - 1)
            near.push_back(loose[word * 64 + size_t(std::countr_zero(bits))]);
    return near;
}

bool phys::CellLists::refile(size_t cell, int piece, const GridEntry& e, int copies) {
    GridEntry* first = items.data() + start[cell];
    GridEntry* last = items.data() + end[cell];
    // The piece's entries sit together, sorted by piece: where they are, or would go.
    GridEntry* out = std::find_if(first, last, [&](const GridEntry& g) { return g.piece >= piece; });
    GridEntry* after = std::find_if(out, last, [&](const GridEntry& g) { return g.piece != piece; });
    const std::ptrdiff_t had = after - out;
    if (int(last - first - had) + copies > start[cell + 1] - start[cell]) return false;
    if (had != copies) {
        if (copies > had) std::copy_backward(after, last, last + (copies - had));
        else std::copy(after, last, out + copies);
        end[cell] = int(last - items.data() + (copies - had));
    }
    for (int k = 0; k < copies; ++k) out[k] = e;
    return true;
}

void PhysicsWorld::sync() {
    Core& c = *core_;
    const double cell = broadphase_cell > 1.0 ? broadphase_cell : 128.0;
    const bool full = c.structure_dirty || c.needs_full || !c.filed || cell != c.cell;
    c.cell = cell;
    c.inv_cell = 1.0 / c.cell;
    if (full || !bring_forward(c)) lay_out_all(c);
    read_map_parents(c);
    rank_ray_grid(c);
    c.clear_loose();
    c.changed.clear();
    c.needs_full = false;
    c.synced_frame = tree_ ? tree_->frames() : 0;
    c.stale = false;
    c.structure_dirty = false;
    c.added_since_sync = 0;
}

void PhysicsWorld::settle_added() {
    // A few objects added cost the next step little: the full layout it
    // would make then is not worth making twice.
    constexpr int kManyAdded = 256;
    Core& c = *core_;
    if (!c.structure_dirty || c.added_since_sync < kManyAdded || c.in_callbacks) return;
    sync();
    // Anything may move before the next step: its first query reads them again.
    c.stale = true;
}

namespace {

// Gives one object fresh pieces. Where they fit the places of its old
// ones they are made there; else they go at the end of the snapshot (the
// old ones marked gone) until the next sync lays it out anew. Either way
// they are tested from the loose list until then.
void reattach(Core& c, int slot) {
    Obj& o = c.objs[size_t(slot)];
    if (!o.node) return;
    c.touch(slot);
    c.check(slot);
    bool fits = true;
    for (int i = o.first_piece; i < o.first_piece + o.piece_count; ++i) {
        const WPiece& w = c.pieces[size_t(i)];
        if ((!w.in_grid && !w.unfiled && !w.off_grid) || w.obj != slot) fits = false;
    }
    if (fits) {
        if (o.shapes_dirty) phys::rebuild_shapes(o);
        const Transform2D xf = o.node->get_global_transform();
        if (remake_in_place(c, slot, xf) || remake_in_room(c, slot, xf)) {
            // Those loose already go to the end of the list, as fresh pieces would.
            for (int i = o.first_piece; i < o.first_piece + o.piece_count; ++i) {
                if (!c.pieces[size_t(i)].loose) c.make_loose(i);
                else c.relist_loose(i);
            }
            return;
        }
        // Some were rewritten: from here on they are wrong, as the old ones
        // would be. Mark them gone and make fresh ones.
        want_room(o);
    }
    c.for_own_pieces(slot, [](int, WPiece& w) { w.node = nullptr; });
    append_object_pieces(c, slot);
    for (int i = o.first_piece; i < int(c.pieces.size()); ++i) c.make_loose(i);
    c.stamps.resize(c.pieces.size(), 0u);
    c.needs_full = true;
}

}  // namespace

void phys::bring_up_to_date(PhysicsWorld& w, Core& c, SceneTree* tree) {
    if (sync_needed(c, tree)) {
        w.sync();
        return;
    }
    std::vector<int> slots = std::move(c.changed);
    c.changed.clear();
    for (int slot : slots)
        if (slot >= 0 && slot < int(c.objs.size())) reattach(c, slot);
}

void PhysicsWorld::object_moved(CollisionObject2D* o) {
    Core& c = *core_;
    int slot = o->slot_;
    if (!c.owns(slot, o)) return;
    if (c.structure_dirty) return;  // the next sync reads everything anyway
    if (!c.objs[size_t(slot)].shapes_dirty) refresh_object_pieces(c, slot);
    // Areas and bodies carried by this one moved with it.
    auto carried = [&](auto&& self, const Node* n) -> void {
        for (const auto& ch : n->children()) {
            if (auto* co = as_collision_object(ch.get())) {
                int s2 = co->slot_;
                if (co->world_ == this && c.owns(s2, co) && !c.objs[size_t(s2)].shapes_dirty)
                    refresh_object_pieces(c, s2);
            }
            if (!ch->children().empty()) self(self, ch.get());
        }
    };
    carried(carried, o);
}

}  // namespace eng
