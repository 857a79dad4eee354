// The snapshot of every shape in world space and the grids over it.
#include "engine/physics_world.hpp"

#include <algorithm>
#include <limits>

#include "engine/area.hpp"

#include "engine/physics_helpers.hpp"

namespace eng {

using namespace phys;

// ---------------------------------------------------------------------------
// Snapshot

namespace {

void append_piece(Core& c, int obj, int shape, const phys::Piece& lp, const Transform2D& t, uint32_t layer, bool area) {
    WPiece w;
    w.obj = obj;
    w.shape = shape;
    w.circle = lp.circle;
    w.area = area;
    w.layer = layer;
    w.center = t.xform(lp.center);
    if (lp.circle) {
        w.radius = lp.radius * std::max(t.x.length(), t.y.length());
        w.aabb = {w.center - Vec2{w.radius, w.radius}, Vec2{2 * w.radius, 2 * w.radius}};
    } else {
        w.first = int(c.verts.size());
        w.count = int(lp.v.size());
        for (Vec2 v : lp.v) c.verts.push_back(t.xform(v));
        c.norms.resize(c.verts.size());
        phys::compute_normals(c.verts.data() + w.first, w.count, c.norms.data() + w.first);
        w.aabb = phys::bounds_of(c.view(w));
        w.box = phys::is_axis_box(c.norms.data() + w.first, w.count);
    }
    w.node = c.objs[size_t(obj)].node;
    if (!finite_rect(w.aabb)) return;  // a node at NaN collides with nothing
    c.pieces.push_back(w);
}

// Appends the pieces of a live object, as it stands now, to the snapshot.
void append_object_pieces(Core& c, int slot) {
    Obj& o = c.objs[size_t(slot)];
    if (o.shapes_dirty) phys::rebuild_shapes(o);
    o.xform = o.node->get_global_transform();
    o.first_piece = int(c.pieces.size());
    uint32_t layer = o.node->collision_layer();
    bool area = o.area != nullptr;
    phys::each_enabled_shape(o, [&](const phys::ShapeRec& r, const Transform2D& local) {
        Transform2D t = o.xform * local;
        for (const phys::Piece& lp : r.local) append_piece(c, slot, r.index, lp, t, layer, area);
    });
    o.piece_count = int(c.pieces.size()) - o.first_piece;
}

// Rewrites an object's pieces in place for its current transform.
void refresh_object_pieces(Core& c, int slot) {
    Obj& o = c.objs[size_t(slot)];
    Transform2D xf = o.node->get_global_transform();
    o.xform = xf;
    int pi = o.first_piece;
    bool ok = true;
    phys::each_enabled_shape(o, [&](const phys::ShapeRec& r, const Transform2D& local) {
        Transform2D t = xf * local;
        for (const phys::Piece& lp : r.local) {
            if (pi >= o.first_piece + o.piece_count) {
                ok = false;
                return;
            }
            WPiece& w = c.pieces[size_t(pi)];
            if (w.circle != lp.circle || (!lp.circle && w.count != int(lp.v.size()))) {
                ok = false;
                return;
            }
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
            if (!w.loose) {
                w.loose = true;
                c.loose.push_back(pi);
            }
            ++pi;
        }
    });
    if (!ok || pi != o.first_piece + o.piece_count) c.structure_dirty = true;
}

// The plain cell array for rays (see Core::ray_start), when the bounds
// span few enough cells for it to stay small beside the entries.
void build_ray_grid(Core& c, const std::vector<int>& in_grid, size_t entries) {
    c.ray_w = c.ray_h = 0;
    if (!c.any_pieces) return;
    c.ray_cell = c.cell;
    c.ray_inv_cell = 1.0 / c.ray_cell;
    const double ic = c.ray_inv_cell;
    const double x0 = std::floor(c.bounds.position.x * ic), y0 = std::floor(c.bounds.position.y * ic);
    const double w = std::floor(c.bounds_end.x * ic) - x0 + 1.0;
    const double h = std::floor(c.bounds_end.y * ic) - y0 + 1.0;
    if (w * h > std::max(4096.0, 4.0 * double(entries))) return;
    c.ray_x0 = int(x0);
    c.ray_y0 = int(y0);
    c.ray_w = int(w);
    c.ray_h = int(h);
    const size_t cells = size_t(c.ray_w) * size_t(c.ray_h);
    c.ray_start.assign(cells + 1, 0);
    auto each_cell = [&](const Rect2& r, auto&& fn) {
        int cx0 = std::max(int(std::floor(r.position.x * ic)), c.ray_x0) - c.ray_x0;
        int cy0 = std::max(int(std::floor(r.position.y * ic)), c.ray_y0) - c.ray_y0;
        int cx1 = std::min(int(std::floor(r.end().x * ic)) - c.ray_x0, c.ray_w - 1);
        int cy1 = std::min(int(std::floor(r.end().y * ic)) - c.ray_y0, c.ray_h - 1);
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx) fn(size_t(cy) * size_t(c.ray_w) + size_t(cx));
    };
    for (int pi : in_grid) each_cell(c.pieces[size_t(pi)].aabb, [&](size_t k) { ++c.ray_start[k + 1]; });
    for (size_t k = 0; k < cells; ++k) c.ray_start[k + 1] += c.ray_start[k];
    c.ray_items.resize(size_t(c.ray_start[cells]));
    std::vector<int>& fill = c.fill_scratch;
    fill.assign(c.ray_start.begin(), c.ray_start.end() - 1);
    for (int pi : in_grid) {
        const Rect2& r = c.pieces[size_t(pi)].aabb;
        const phys::GridEntry e{r.position.x, r.position.y, r.position.x + r.size.x, r.position.y + r.size.y, pi,
                                c.pieces[size_t(pi)].layer};
        each_cell(r, [&](size_t k) { c.ray_items[size_t(fill[k]++)] = e; });
    }
}

}  // namespace

void PhysicsWorld::sync() {
    Core& c = *core_;
    c.pieces.clear();
    c.verts.clear();
    c.norms.clear();
    c.loose.clear();
    c.big.clear();
    c.changed.clear();
    c.cell = broadphase_cell > 1.0 ? broadphase_cell : 128.0;
    c.inv_cell = 1.0 / c.cell;
    for (size_t slot = 0; slot < c.objs.size(); ++slot) {
        if (c.objs[slot].node) append_object_pieces(c, int(slot));
    }
    for (auto& m : c.maps) {
        if (!m.map) continue;
        Transform2D pt;
        for (Node* p = m.map->get_parent(); p; p = p->get_parent())
            if (auto* p2 = dynamic_cast<Node2D*>(p)) {
                pt = p2->get_global_transform();
                break;
            }
        m.parent_xform = pt;
        m.composed = false;
    }

    // Grid.
    c.stamps.assign(c.pieces.size(), 0u);
    c.stamp = 0;
    c.any_pieces = false;
    Vec2 lo{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    Vec2 hi = -lo;
    std::vector<int>& in_grid = c.grid_scratch;
    in_grid.clear();
    size_t entries = 0;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
        const Rect2& r = c.pieces[i].aabb;
        bool far = std::fabs(r.position.x) > kFar || std::fabs(r.position.y) > kFar ||
                   std::fabs(r.end().x) > kFar || std::fabs(r.end().y) > kFar;
        double cells = (std::floor(r.end().x / c.cell) - std::floor(r.position.x / c.cell) + 1) *
                       (std::floor(r.end().y / c.cell) - std::floor(r.position.y / c.cell) + 1);
        if (far || cells > 256) {
            c.big.push_back(int(i));
            continue;
        }
        in_grid.push_back(int(i));
        entries += size_t(cells);
        lo.x = std::min(lo.x, r.position.x);
        lo.y = std::min(lo.y, r.position.y);
        hi.x = std::max(hi.x, r.end().x);
        hi.y = std::max(hi.y, r.end().y);
    }
    c.any_pieces = !in_grid.empty();
    c.bounds = c.any_pieces ? Rect2{lo, hi - lo} : Rect2{};
    c.bounds_end = c.bounds.end();
    c.grid_span = 4;
    if (c.any_pieces)
        c.grid_span += int(std::floor(c.bounds_end.x / c.cell) - std::floor(lo.x / c.cell) + 1.0) +
                       int(std::floor(c.bounds_end.y / c.cell) - std::floor(lo.y / c.cell) + 1.0);
    uint32_t size = 64;
    while (size < entries * 2) size <<= 1;
    c.hash_mask = size - 1;
    c.bucket_start.assign(size + 1, 0);
    auto each_cell = [&](const Rect2& r, auto&& fn) {
        int cx0 = int(std::floor(r.position.x / c.cell)), cy0 = int(std::floor(r.position.y / c.cell));
        int cx1 = int(std::floor(r.end().x / c.cell)), cy1 = int(std::floor(r.end().y / c.cell));
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx) fn(Core::hash(cx, cy) & c.hash_mask);
    };
    for (int pi : in_grid) each_cell(c.pieces[size_t(pi)].aabb, [&](uint32_t b) { ++c.bucket_start[b + 1]; });
    for (uint32_t b = 0; b < size; ++b) c.bucket_start[b + 1] += c.bucket_start[b];
    // Every entry is written below: only a change of size needs the vector resized.
    if (c.bucket_items.size() != size_t(c.bucket_start[size])) c.bucket_items.resize(size_t(c.bucket_start[size]));
    std::vector<int>& fill = c.fill_scratch;
    fill.assign(c.bucket_start.begin(), c.bucket_start.end() - 1);
    for (int pi : in_grid) {
        const Rect2& r = c.pieces[size_t(pi)].aabb;
        const phys::GridEntry e{r.position.x, r.position.y, r.position.x + r.size.x, r.position.y + r.size.y, pi,
                                c.pieces[size_t(pi)].layer};
        each_cell(r, [&](uint32_t b) { c.bucket_items[size_t(fill[b]++)] = e; });
    }
    build_ray_grid(c, in_grid, entries);

    c.synced_frame = tree_ ? tree_->frames() : 0;
    c.stale = false;
    c.structure_dirty = false;
}

namespace {

// Gives one object fresh pieces at the end of the snapshot (its old ones
// are marked gone); they stay off the grid, on the loose list, until the
// next full sync.
void reattach(Core& c, int slot) {
    Obj& o = c.objs[size_t(slot)];
    if (!o.node) return;
    c.for_own_pieces(slot, [](int, WPiece& w) { w.node = nullptr; });
    append_object_pieces(c, slot);
    for (int i = o.first_piece; i < int(c.pieces.size()); ++i) {
        c.pieces[size_t(i)].loose = true;
        c.loose.push_back(i);
    }
    c.stamps.resize(c.pieces.size(), 0u);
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
            if (auto* co = dynamic_cast<CollisionObject2D*>(ch.get())) {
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
