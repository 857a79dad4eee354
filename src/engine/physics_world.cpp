#include "engine/physics_world.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/area.hpp"
#include "engine/collision_object.hpp"
#include "engine/collision_shape.hpp"
#include "engine/kinematic_body.hpp"
#include "engine/physics_core.hpp"
#include "engine/pin_joint.hpp"
#include "engine/rigid_body.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"

namespace eng {

using phys::ConvexView;
using phys::Core;
using phys::Key;
using phys::Obj;
using phys::WPiece;

namespace {

constexpr double kFar = 1e7;  // pieces beyond this go to the big list

struct WorldEntry {
    uint64_t root_generation = 0;
    std::unique_ptr<PhysicsWorld> world;
};
std::unordered_map<const SceneTree*, WorldEntry>& worlds() {
    static std::unordered_map<const SceneTree*, WorldEntry> m;
    return m;
}

// Floor to int without a libm call (|x| below 2^31; callers clamp far values).
inline int ifloor(double x) {
    int i = int(x);
    return i - (x < double(i));
}

bool finite_rect(const Rect2& r) {
    return std::isfinite(r.position.x) && std::isfinite(r.position.y) && std::isfinite(r.size.x) &&
           std::isfinite(r.size.y);
}

bool excluded(const std::vector<const Node*>& ex, const Node* n) {
    for (const Node* e : ex)
        if (e == n) return true;
    return false;
}

// A wall cell as a world-space quad. Edge order: top, right, bottom, left
// in the map's frame; `open` bit i set when edge i faces an empty cell.
struct CellQuad {
    Vec2 v[4];
    Vec2 n[4];
    uint8_t open = 0xF;
    ConvexView view() const { return {false, {}, 0.0, v, n, 4}; }
};

CellQuad make_quad(const TileMap& m, const Transform2D& t, int cx, int cy) {
    CellQuad q;
    Vec2 cs = m.cell_size();
    double x0 = cx * cs.x, y0 = cy * cs.y, x1 = x0 + cs.x, y1 = y0 + cs.y;
    q.v[0] = t.xform({x0, y0});
    q.v[1] = t.xform({x1, y0});
    q.v[2] = t.xform({x1, y1});
    q.v[3] = t.xform({x0, y1});
    phys::compute_normals(q.v, 4, q.n);
    q.open = 0;
    if (!m.is_solid_cell(cx, cy - 1)) q.open |= 1;
    if (!m.is_solid_cell(cx + 1, cy)) q.open |= 2;
    if (!m.is_solid_cell(cx, cy + 1)) q.open |= 4;
    if (!m.is_solid_cell(cx - 1, cy)) q.open |= 8;
    return q;
}

// Cells of the map (clipped to its storage) that a world rectangle may touch.
bool cell_range(const TileMap& m, const Transform2D& inv, const Rect2& world, int& x0, int& y0, int& x1, int& y1) {
    if (m.grid_w() == 0 || m.grid_h() == 0 || !finite_rect(world)) return false;
    Vec2 c[4] = {inv.xform(world.position), inv.xform({world.end().x, world.position.y}), inv.xform(world.end()),
                 inv.xform({world.position.x, world.end().y})};
    double lx = c[0].x, ly = c[0].y, hx = c[0].x, hy = c[0].y;
    for (auto& p : c) {
        lx = std::min(lx, p.x);
        ly = std::min(ly, p.y);
        hx = std::max(hx, p.x);
        hy = std::max(hy, p.y);
    }
    Vec2 cs = m.cell_size();
    double fx0 = std::floor(lx / cs.x), fy0 = std::floor(ly / cs.y);
    double fx1 = std::floor(hx / cs.x), fy1 = std::floor(hy / cs.y);
    fx0 = std::max(fx0, double(m.grid_x0()));
    fy0 = std::max(fy0, double(m.grid_y0()));
    fx1 = std::min(fx1, double(m.grid_x0() + m.grid_w() - 1));
    fy1 = std::min(fy1, double(m.grid_y0() + m.grid_h() - 1));
    if (fx0 > fx1 || fy0 > fy1) return false;
    x0 = int(fx0);
    y0 = int(fy0);
    x1 = int(fx1);
    y1 = int(fy1);
    return true;
}

// Recomposes what MapRec keeps of the map's transform and cell size.
__attribute__((noinline)) void recompose_map(phys::MapRec& mr) {
    const TileMap* m = mr.map;
    if (!mr.composed || m->position != mr.local_pos || m->rotation != mr.local_rot || m->scale != mr.local_scale) {
        mr.local_pos = m->position;
        mr.local_rot = m->rotation;
        mr.local_scale = m->scale;
        mr.xform = mr.parent_xform * m->get_transform();
        mr.inverse = mr.xform.affine_inverse();
        mr.plain_inverse =
            mr.inverse.x.x == 1.0 && mr.inverse.x.y == 0.0 && mr.inverse.y.x == 0.0 && mr.inverse.y.y == 1.0;
        // Normals go through the inverse transpose.
        const Vec2 local[4] = {{-1.0, 0.0}, {1.0, 0.0}, {0.0, -1.0}, {0.0, 1.0}};
        for (int i = 0; i < 4; ++i)
            mr.face_normal[i] = Vec2{mr.inverse.x.dot(local[i]), mr.inverse.y.dot(local[i])}.normalized();
        mr.composed = true;
    }
    if (m->cell_size() != mr.cell) {
        mr.cell = m->cell_size();
        mr.inv_cell = {1.0 / mr.cell.x, 1.0 / mr.cell.y};
    }
}

// The map's global transform: the parent's from the last sync, its own
// read now (a map moved for parallax is seen at once). Cached while unchanged.
inline const phys::MapRec& map_transform(phys::MapRec& mr) {
    const TileMap* m = mr.map;
#if defined(__SSE2__)
    // The same != tests, two at a time (every query makes them).
    const Vec2 cell = m->cell_size();
    const __m128d ne = _mm_or_pd(
        _mm_or_pd(_mm_cmpneq_pd(_mm_loadu_pd(&m->position.x), _mm_loadu_pd(&mr.local_pos.x)),
                  _mm_cmpneq_pd(_mm_loadu_pd(&m->scale.x), _mm_loadu_pd(&mr.local_scale.x))),
        _mm_or_pd(_mm_cmpneq_pd(_mm_loadu_pd(&cell.x), _mm_loadu_pd(&mr.cell.x)),
                  _mm_cmpneq_sd(_mm_load_sd(&m->rotation), _mm_load_sd(&mr.local_rot))));
    if (!mr.composed || _mm_movemask_pd(ne)) recompose_map(mr);
#else
    if (!mr.composed || m->position != mr.local_pos || m->rotation != mr.local_rot || m->scale != mr.local_scale ||
        m->cell_size() != mr.cell)
        recompose_map(mr);
#endif
    return mr;
}

// Calls fn(x, y, quad) for each wall cell of the map whose box may meet the
// world rectangle `region`, in rows; stops early when fn returns false.
template <typename F>
void for_wall_cells(phys::MapRec& mr, const Rect2& region, F&& fn) {
    const TileMap& m = *mr.map;
    const Transform2D& t = map_transform(mr).xform;
    int x0, y0, x1, y1;
    if (!cell_range(m, mr.inverse, region, x0, y0, x1, y1)) return;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (m.is_solid_cell(x, y) && !fn(x, y, make_quad(m, t, x, y))) return;
}

bool layers_meet(uint32_t layer_a, uint32_t mask_a, uint32_t layer_b, uint32_t mask_b) {
    return (mask_a & layer_b) || (mask_b & layer_a);
}

bool excepted(const CollisionObject2D* a, const Node* b) {
    return a->has_collision_exception_with(b);
}

}  // namespace

namespace phys {

// Rebuilds an object's shape records from its children and direct shapes.
void rebuild_shapes(Obj& o) {
    o.shapes.clear();
    int index = 0;
    for (const auto& c : o.node->children()) {
        auto* cs = dynamic_cast<CollisionShape2D*>(c.get());
        if (!cs) continue;
        ShapeRec r;
        r.node = cs;
        r.index = index++;
        r.local = decompose(cs->shape());
        o.shapes.push_back(std::move(r));
    }
    const auto& direct = o.node->direct_shapes();
    for (size_t i = 0; i < direct.size(); ++i) {
        ShapeRec r;
        r.direct = int(i);
        r.index = index++;
        r.local = decompose(direct[i].shape);
        o.shapes.push_back(std::move(r));
    }
    o.shapes_dirty = false;
}

// The enabled shape records with their transforms relative to the object.
template <typename F>
void each_enabled_shape(const Obj& o, F&& fn) {
    const auto& direct = o.node->direct_shapes();
    for (const ShapeRec& r : o.shapes) {
        Transform2D local;
        if (r.node) {
            if (r.node->is_disabled() || r.node->is_queued_for_deletion()) continue;
            local = r.node->get_transform();
        } else {
            if (r.direct < 0 || r.direct >= int(direct.size()) || direct[size_t(r.direct)].disabled) continue;
            local = direct[size_t(r.direct)].local;
        }
        fn(r, local);
    }
}

}  // namespace phys

// ---------------------------------------------------------------------------
// World lookup

PhysicsWorld& PhysicsWorld::of(SceneTree& tree) {
    auto& m = worlds();
    WorldEntry& e = m[&tree];
    uint64_t gen = tree.root() ? tree.root()->generation() : 0;
    if (!e.world || e.root_generation != gen) {
        e.world = std::make_unique<PhysicsWorld>(&tree);
        e.root_generation = gen;
        PhysicsWorld* w = e.world.get();
        tree.post_physics_hooks.push_back([w](double delta) { w->step(delta); });
    }
    return *e.world;
}

PhysicsWorld* PhysicsWorld::of_node(const Node* n) {
    if (!n || !n->get_tree()) return nullptr;
    return &of(*n->get_tree());
}

PhysicsWorld::PhysicsWorld(SceneTree* tree) : tree_(tree), core_(std::make_unique<Core>()) { core_->tree = tree; }

PhysicsWorld::~PhysicsWorld() {
    // Objects still registered (a tree torn down without exits) forget us.
    for (auto& o : core_->objs)
        if (o.node) {
            o.node->world_ = nullptr;
            o.node->slot_ = -1;
        }
}

int PhysicsWorld::object_count() const {
    int n = 0;
    for (auto& o : core_->objs)
        if (o.node) ++n;
    return n;
}

bool PhysicsWorld::in_callbacks() const { return core_->in_callbacks; }
uint64_t PhysicsWorld::steps() const { return core_->steps; }

void PhysicsWorld::defer(std::function<void()> fn) {
    if (core_->in_callbacks) core_->deferred.push_back(std::move(fn));
    else fn();
}

// ---------------------------------------------------------------------------
// Registration

void PhysicsWorld::add_object(CollisionObject2D* o) {
    Core& c = *core_;
    int slot;
    if (!c.free_objs.empty()) {
        slot = c.free_objs.back();
        c.free_objs.pop_back();
    } else {
        slot = int(c.objs.size());
        c.objs.emplace_back();
    }
    Obj& e = c.objs[size_t(slot)];
    e = Obj{};
    e.node = o;
    e.area = o->is_area() ? static_cast<Area2D*>(o) : nullptr;
    e.rigid = o->object_type() == CollisionObject2D::Type::Rigid ? static_cast<RigidBody2D*>(o) : nullptr;
    e.serial = c.next_serial++;
    e.shapes_dirty = true;
    o->world_ = this;
    o->slot_ = slot;
    c.structure_dirty = true;
}

void PhysicsWorld::remove_object(CollisionObject2D* o) {
    Core& c = *core_;
    int slot = o->slot_;
    if (!c.owns(slot, o)) return;
    Obj& e = c.objs[size_t(slot)];
    // Its pieces stay in the snapshot until the next sync: mark them gone.
    c.for_own_pieces(slot, [](int, WPiece& w) { w.node = nullptr; });
    e.node = nullptr;
    e.area = nullptr;
    e.rigid = nullptr;
    e.shapes.clear();
    e.overlaps.clear();
    e.pending_exits.clear();
    e.serial = 0;
    c.free_objs.push_back(slot);
    o->world_ = nullptr;
    o->slot_ = -1;
    c.structure_dirty = true;
}

void PhysicsWorld::object_changed(CollisionObject2D* o) {
    Core& c = *core_;
    int slot = o->slot_;
    if (!c.owns(slot, o)) return;
    Obj& e = c.objs[size_t(slot)];
    // Picked up by the next query on its own, without reading the whole world again
    // (cones of sight reshape their areas every few frames).
    if (!e.shapes_dirty) c.changed.push_back(slot);
    e.shapes_dirty = true;
}

void PhysicsWorld::object_layer_changed(CollisionObject2D* o) {
    Core& c = *core_;
    int slot = o->slot_;
    if (!c.owns(slot, o)) return;
    c.for_own_pieces(slot, [&](int i, WPiece& w) {
        w.layer = o->collision_layer();
        // Its grid entries hold the old layer: test it from the loose list.
        if (!w.loose) {
            w.loose = true;
            c.loose.push_back(i);
        }
    });
    object_detection_changed(o);
}

namespace {

// Moves the keys that fail `keep` from an area's overlaps to its pending exits.
template <typename F>
void drop_overlaps(Obj& a, F keep) {
    auto& ov = a.overlaps;
    for (size_t i = 0; i < ov.size();) {
        if (keep(ov[i])) {
            ++i;
            continue;
        }
        a.pending_exits.push_back(ov[i]);
        ov.erase(ov.begin() + std::ptrdiff_t(i));
    }
}

}  // namespace

void PhysicsWorld::object_detection_changed(CollisionObject2D* o) {
    Core& c = *core_;
    int slot = o->slot_;
    if (!c.owns(slot, o)) return;
    Obj& e = c.objs[size_t(slot)];
    const Key self{uint32_t(slot), e.serial};
    auto meets = [&](const Obj& a, uint32_t layer, uint32_t mask, const Area2D* other) {
        if (!a.area->is_monitoring()) return false;
        if (other && !other->is_monitorable()) return false;
        return layers_meet(a.node->collision_layer(), a.node->collision_mask(), layer, mask);
    };
    if (e.area)
        drop_overlaps(e, [&](const Key& k) {
            if (k.is_map()) {
                const TileMap* m = k.index() < c.maps.size() ? c.maps[k.index()].map : nullptr;
                return m && meets(e, m->collision_layer, m->collision_mask, nullptr);
            }
            if (k.slot >= c.objs.size() || !c.objs[k.slot].node) return true;
            const Obj& p = c.objs[k.slot];
            return meets(e, p.node->collision_layer(), p.node->collision_mask(), p.area);
        });
    for (size_t s = 0; s < c.objs.size(); ++s) {
        Obj& a = c.objs[s];
        if (!a.area || !a.node || int(s) == slot) continue;
        if (!std::binary_search(a.overlaps.begin(), a.overlaps.end(), self)) continue;
        if (meets(a, o->collision_layer(), o->collision_mask(), e.area)) continue;
        drop_overlaps(a, [&](const Key& k) { return k != self; });
    }
}

void PhysicsWorld::recheck_overlaps(CollisionObject2D* o) {
    Core& c = *core_;
    int slot = o->slot_;
    if (!c.owns(slot, o)) return;
    Obj& e = c.objs[size_t(slot)];
    const Key self{uint32_t(slot), e.serial};
    if (e.area) drop_overlaps(e, [](const Key&) { return false; });
    for (size_t s = 0; s < c.objs.size(); ++s) {
        Obj& a = c.objs[s];
        if (a.area && a.node && int(s) != slot) drop_overlaps(a, [&](const Key& k) { return k != self; });
    }
}

void PhysicsWorld::add_tile_map(TileMap* m) {
    Core& c = *core_;
    for (auto& r : c.maps)
        if (r.map == m) return;
    int slot;
    if (!c.free_maps.empty()) {
        slot = c.free_maps.back();
        c.free_maps.pop_back();
    } else {
        slot = int(c.maps.size());
        c.maps.emplace_back();
    }
    phys::MapRec rec;
    rec.map = m;
    rec.serial = c.next_serial++;
    c.maps[size_t(slot)] = rec;
    c.structure_dirty = true;
}

void PhysicsWorld::remove_tile_map(TileMap* m) {
    Core& c = *core_;
    for (size_t i = 0; i < c.maps.size(); ++i)
        if (c.maps[i].map == m) {
            c.maps[i] = {};
            c.free_maps.push_back(int(i));
        }
}

void PhysicsWorld::add_joint(PinJoint2D* j) {
    for (auto& r : core_->joints)
        if (r.get() == j) return;
    core_->joints.emplace_back(j);
}

void PhysicsWorld::remove_joint(PinJoint2D* j) {
    auto& js = core_->joints;
    js.erase(std::remove_if(js.begin(), js.end(), [&](const NodeRef<PinJoint2D>& r) { return !r || r.get() == j; }),
             js.end());
}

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

bool sync_needed(const Core& c, const SceneTree* tree) {
    return c.structure_dirty || c.stale || (tree && tree->frames() != c.synced_frame);
}

__attribute__((noinline)) void bring_up_to_date(PhysicsWorld& w, Core& c, SceneTree* tree) {
    if (sync_needed(c, tree)) {
        w.sync();
        return;
    }
    std::vector<int> slots = std::move(c.changed);
    c.changed.clear();
    for (int slot : slots)
        if (slot >= 0 && slot < int(c.objs.size())) reattach(c, slot);
}

// Every query starts here; mostly there is nothing to do, so that test is inline.
inline void ensure_synced(PhysicsWorld& w, Core& c, SceneTree* tree) {
    if (sync_needed(c, tree) || !c.changed.empty()) bring_up_to_date(w, c, tree);
}

}  // namespace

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
// would (same sums, same order), but with the choice made by a mask: which
// axis comes next is close to random, a branch on it mispredicts often.
// The quick test of a line widens the corner-tie band to twice `tie_cut`,
// so a line it passes is plainly no tie; a line it stops at (a wall, the
// storage's edge, the ray's end or a near tie) is settled the way the
// cell-by-cell walk would, and at a real corner tie the walk stops before
// the line (Undecided) and leaves the rest to that walk.
__attribute__((always_inline)) inline LineStop walk_open_lines(const uint8_t* solid, long& idx, double& ta, double& tb, double da, double db, long sa, long sb,
                         double t1, double tie_cut) {
    const double cut = 2.0 * tie_cut;
    for (;;) {
#if defined(__SSE2__)
        // Kept in vector registers from turn to turn: no moves in and out.
        // The upper lanes stay 0, so the mask's sign bits read 0 or 1: the
        // index of the minor step to take. The next tb is picked from tb
        // and tb + db by the mask, both made beforehand: from one turn to
        // the next only the compare and the pick wait on each other.
        const __m128d vcut = _mm_set_sd(cut), vdb = _mm_set_sd(db), vda = _mm_set_sd(da);
        const long minor_step[2] = {0, sb};
        const uint8_t* const solid_a = solid + sa;
        __m128d va = _mm_set_sd(ta), vb = _mm_set_sd(tb);
        const __m128d vt1 = _mm_set_sd(t1);
        for (;;) {
            const __m128d m = _mm_cmplt_sd(vb, _mm_sub_sd(va, vcut));
            const __m128d nb = _mm_or_pd(_mm_and_pd(m, _mm_add_sd(vb, vdb)), _mm_andnot_pd(m, vb));
            const long i1 = idx + minor_step[_mm_movemask_pd(m)];
            if (_mm_comile_sd(nb, _mm_add_sd(va, vcut)) || _mm_comigt_sd(va, vt1) || (solid[i1] | solid_a[i1])) [[unlikely]]
                break;
            idx = i1 + sa;
            vb = nb;
            va = _mm_add_sd(va, vda);
        }
        ta = _mm_cvtsd_f64(va);
        tb = _mm_cvtsd_f64(vb);
#else
        for (;;) {
            const bool minor = tb < ta - cut;
            const double nb = minor ? tb + db : tb;
            const long i1 = idx + (minor ? sb : 0);
            const long i2 = i1 + sa;
            if (nb <= ta + cut || ta > t1 || (solid[i1] | solid[i2])) break;
            idx = i2;
            tb = nb;
            ta += da;
        }
#endif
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
// this bound is the only place the exact test is needed.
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
    const double tie_cut = tie_cut_for(t1);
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
inline bool quick_walk(const phys::MapRec& mr, const SolidGrid& g, const TileMap::SolidView& sv, const Vec2& from,
                       const Vec2& d, double& best, RayHit& out) {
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
    // The major axis is y when its crossings come no farther apart. The
    // lanes are laid out x, y, x and read from the major one on: no branch
    // (it would mispredict) and none of the shuffling a mask would take.
    const int y_major = _mm_movemask_pd(_mm_cmple_sd(_mm_unpackhi_pd(td, td), td)) & 1;
    alignas(16) double tml[3], tdl[3];
    _mm_store_pd(tml, tm);
    _mm_store_sd(tml + 2, tm);
    _mm_store_pd(tdl, td);
    _mm_store_sd(tdl + 2, td);
    line_walk(mr, g, from, d, idx, tml[y_major], tml[y_major + 1], tdl[y_major], tdl[y_major + 1], y_major,
              2 * (fwds & 1) - 1, (fwds & 2) - 1, t1, best, out);
    return true;
}
#endif

// Ray through one tile map by grid traversal (Amanatides-Woo). `best` is
// the fraction to beat; on a hit it is lowered and `out` filled.
inline void ray_tile_map(const phys::MapRec& mr, const Vec2& from, const Vec2& d, bool from_inside,
                                            double& best, RayHit& out) {
    const TileMap::SolidView& sv = mr.map->solid_view();
    if (!sv.solid) return;  // nothing stored
    const int gx0 = sv.x0, gy0 = sv.y0, gw = sv.w, gh = sv.h;
    const SolidGrid g{sv};
#if defined(__SSE2__)
    if (quick_walk(mr, g, sv, from, d, best, out)) return;
#endif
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

// One ray against the shapes: what every piece test needs.
struct ShapeRay {
    const RayQuery& q;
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
    } else if (inside && r.q.hit_from_inside && !(r.out.is_tile && r.best == 0.0)) {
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

// The ray against the shapes, nearest first, beating `best` (the walls'
// answer, or 1).
void ray_shapes(Core& c, const RayQuery& q, const Vec2& from, const Vec2& d, double& best, RayHit& out) {
    if (!c.any_pieces && c.big.empty() && c.loose.empty()) return;
    const unsigned kinds = (q.collide_with_bodies ? 1u : 0u) | (q.collide_with_areas ? 2u : 0u);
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
    for (int pi : c.loose) ray_test_piece(c, r, pi, false, 0.0, 0.0, false);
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
    const int* starts = plain ? c.ray_start.data() : c.bucket_start.data();
    const phys::GridEntry* items = plain ? c.ray_items.data() : c.bucket_items.data();
    const uint32_t hmask = c.hash_mask, mask = q.mask;
    const unsigned pw = unsigned(c.ray_w), ph = unsigned(c.ray_h);
    for (int i = 0; i < span; ++i) {
        int kb = 0, ke = 0;
        if (plain) {
            const unsigned ux = unsigned(cx - c.ray_x0), uy = unsigned(cy - c.ray_y0);
            if (ux < pw && uy < ph) {
                const size_t cell = size_t(uy) * pw + ux;
                kb = starts[cell];
                ke = starts[cell + 1];
            }
        } else {
            const uint32_t bucket = Core::hash(cx, cy) & hmask;
            kb = starts[bucket];
            ke = starts[bucket + 1];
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

}  // namespace

RayHit PhysicsWorld::intersect_ray(Vec2 from, Vec2 to, uint32_t mask, std::vector<const Node*> exclude, bool bodies,
                                   bool areas) {
    RayQuery q;
    q.from = from;
    q.to = to;
    q.mask = mask;
    q.exclude = std::move(exclude);
    q.collide_with_bodies = bodies;
    q.collide_with_areas = areas;
    return intersect_ray(q);
}

RayHit PhysicsWorld::intersect_ray(const RayQuery& q) {
    Core& c = *core_;
    ensure_synced(*this, c, tree_);
    RayHit out;
    // The ends are read a coordinate at a time: a caller that wrote them so
    // (a Vec2 passed by value is) would stall a wider read until the
    // writes land. From here on the local copies are read.
    Vec2 from, d;
#if defined(__SSE2__)
    // x - x is 0 for a finite x and NaN for an infinite or NaN one.
    double fx = q.from.x, fy = q.from.y, tx = q.to.x, ty = q.to.y;
    // Keeps the compiler from merging the reads back into wide ones.
    asm("" : "+x"(fx), "+x"(fy), "+x"(tx), "+x"(ty));
    const __m128d f = _mm_unpacklo_pd(_mm_set_sd(fx), _mm_set_sd(fy));
    const __m128d to = _mm_unpacklo_pd(_mm_set_sd(tx), _mm_set_sd(ty));
    const __m128d z = _mm_add_pd(_mm_sub_pd(f, f), _mm_sub_pd(to, to));
    if (_mm_movemask_pd(_mm_cmpord_pd(z, z)) != 3) return out;
    _mm_storeu_pd(&from.x, f);
    _mm_storeu_pd(&d.x, _mm_sub_pd(to, f));
#else
    if (!std::isfinite(q.from.x) || !std::isfinite(q.from.y) || !std::isfinite(q.to.x) || !std::isfinite(q.to.y))
        return out;
    from = q.from;
    d = q.to - q.from;
#endif
    double best = 1.0;

    // Wall cells first: in a closed room they always give a near bound, so
    // the shape grid is walked only up to the wall that stops the ray. A
    // wall wins a tie with a shape at the same fraction.
    if (q.collide_with_bodies) {
        for (auto& mr : c.maps) {
            const TileMap* m = mr.map;
            if (!m || !m->collision_enabled || !(m->collision_layer & q.mask) || excluded(q.exclude, m)) continue;
            ray_tile_map(map_transform(mr), from, d, q.hit_from_inside, best, out);
        }
    }
    ray_shapes(c, q, from, d, best, out);
    return out;
}

// ---------------------------------------------------------------------------
// Point and shape queries

std::vector<ShapeHit> PhysicsWorld::intersect_point(Vec2 p, uint32_t mask, bool bodies, bool areas, int max_results) {
    ShapeQuery q;
    q.shape = Shape2D::circle(1e-6);
    q.transform = Transform2D::make(p, 0.0);
    q.mask = mask;
    q.collide_with_bodies = bodies;
    q.collide_with_areas = areas;
    q.max_results = max_results;
    return intersect_shape(q);
}

std::vector<ShapeHit> PhysicsWorld::intersect_shape(const ShapeQuery& q) {
    Core& c = *core_;
    ensure_synced(*this, c, tree_);
    std::vector<ShapeHit> out;
    std::vector<phys::Piece> local = phys::decompose(q.shape);
    std::vector<phys::Piece> wp(local.size());
    for (size_t i = 0; i < local.size(); ++i) phys::transform_piece(local[i], q.transform, wp[i]);
    auto full = [&]() { return q.max_results > 0 && int(out.size()) >= q.max_results; };
    if (q.collide_with_bodies) {
        for (auto& mr : c.maps) {
            TileMap* m = mr.map;
            if (!m || !m->collision_enabled || !(m->collision_layer & q.mask) || excluded(q.exclude, m)) continue;
            for (auto& p : wp) {
                for_wall_cells(mr, phys::bounds_of(p.view()), [&](int x, int y, const CellQuad& cq) {
                    if (full()) return false;
                    if (!phys::overlaps(p.view(), cq.view())) return true;
                    for (auto& h : out)
                        if (h.is_tile && h.collider == m && h.cell == Vec2i{x, y}) return true;
                    ShapeHit h;
                    h.collider = m;
                    h.collider_ref = NodeRef<Node>(m);
                    h.is_tile = true;
                    h.cell = {x, y};
                    out.push_back(h);
                    return true;
                });
            }
        }
    }
    for (auto& p : wp) {
        Rect2 r = phys::bounds_of(p.view());
        c.for_region(r, [&](int pi) {
            if (full()) return;
            const WPiece& w = c.pieces[size_t(pi)];
            if (w.area ? !q.collide_with_areas : !q.collide_with_bodies) return;
            if (!(w.layer & q.mask) || !w.aabb.intersects(r.grow(1e-9))) return;
            if (!w.node) return;
            const Obj& o = c.objs[size_t(w.obj)];
            if (!o.node || excluded(q.exclude, o.node)) return;
            if (!phys::overlaps(p.view(), c.view(w))) return;
            for (auto& h : out)
                if (h.collider == o.node && h.shape == w.shape) return;
            ShapeHit h;
            h.collider = o.node;
            h.collider_ref = NodeRef<Node>(o.node);
            h.shape = w.shape;
            out.push_back(h);
        });
    }
    return out;
}

// ---------------------------------------------------------------------------
// Areas

void PhysicsWorld::area_overlaps(const Area2D* a, std::vector<Node*>* bodies, std::vector<Area2D*>* areas) const {
    const Core& c = *core_;
    int slot = a->slot_;
    if (!c.owns(slot, a)) return;
    for (const Key& k : c.objs[size_t(slot)].overlaps) {
        if (k.is_map()) {
            uint32_t i = k.index();
            if (i < c.maps.size() && c.maps[i].map && c.maps[i].serial == k.serial && bodies)
                bodies->push_back(c.maps[i].map);
            continue;
        }
        if (k.slot >= c.objs.size()) continue;
        const Obj& o = c.objs[k.slot];
        if (!o.node || o.serial != k.serial) continue;
        if (o.area) {
            if (areas) areas->push_back(o.area);
        } else if (bodies) {
            bodies->push_back(o.node);
        }
    }
}

namespace {

void integrate_rigid(PhysicsWorld& w, Core& c, double dt);

void compute_area(Core& c, int slot, std::vector<Key>& keys) {
    keys.clear();
    Obj& a = c.objs[size_t(slot)];
    Area2D* an = a.area;
    if (!an->is_monitoring()) return;
    uint32_t alayer = an->collision_layer(), amask = an->collision_mask();
    for (int i = 0; i < a.piece_count; ++i) {
        const WPiece& ap = c.pieces[size_t(a.first_piece + i)];
        ConvexView av = c.view(ap);
        c.for_region(ap.aabb, [&](int pi) {
            const WPiece& w = c.pieces[size_t(pi)];
            if (w.obj == slot || !w.aabb.intersects(ap.aabb)) return;
            if (!w.node) return;
            const Obj& o = c.objs[size_t(w.obj)];
            if (!o.node) return;
            if (o.area && !o.area->is_monitorable()) return;
            if (!layers_meet(alayer, amask, o.node->collision_layer(), o.node->collision_mask())) return;
            if (excepted(an, o.node) || excepted(o.node, an)) return;
            Key k{uint32_t(w.obj), o.serial};
            if (!keys.empty() && keys.back() == k) return;
            if (std::find(keys.begin(), keys.end(), k) != keys.end()) return;
            if (phys::overlaps(av, c.view(w))) keys.push_back(k);
        });
        for (size_t mi = 0; mi < c.maps.size(); ++mi) {
            phys::MapRec& mr = c.maps[mi];
            const TileMap* m = mr.map;
            if (!m || !m->collision_enabled) continue;
            if (!layers_meet(alayer, amask, m->collision_layer, m->collision_mask)) continue;
            if (excepted(an, m)) continue;
            Key k{uint32_t(mi) | 0x80000000u, mr.serial};
            if (std::find(keys.begin(), keys.end(), k) != keys.end()) continue;
            bool found = false;
            for_wall_cells(mr, ap.aabb, [&](int, int, const CellQuad& q) {
                found = phys::overlaps(av, q.view());
                return !found;
            });
            if (found) keys.push_back(k);
        }
    }
    std::sort(keys.begin(), keys.end());
}

bool key_alive(const Core& c, const Key& k) {
    if (k.is_map()) {
        uint32_t i = k.index();
        return i < c.maps.size() && c.maps[i].map && c.maps[i].serial == k.serial;
    }
    return k.slot < c.objs.size() && c.objs[k.slot].node && c.objs[k.slot].serial == k.serial;
}

}  // namespace

void PhysicsWorld::step(double delta) {
    Core& c = *core_;
    if (tree_ && tree_->is_paused()) return;
    ++c.steps;

    // Rigid pieces first, so the reports below see where they went.
    ensure_synced(*this, c, tree_);
    integrate_rigid(*this, c, delta);
    sync();

    // Area reports: leavers, then newcomers, area by area.
    c.events.clear();
    for (size_t slot = 0; slot < c.objs.size(); ++slot) {
        Obj& o = c.objs[slot];
        if (!o.node || !o.area) continue;
        compute_area(c, int(slot), c.scratch_keys);
        const std::vector<Key>& now = c.scratch_keys;
        const std::vector<Key>& before = o.overlaps;
        // Partners dropped by a detection change since the last step leave first.
        for (const Key& k : o.pending_exits)
            if (key_alive(c, k))
                c.events.push_back({uint32_t(slot), o.serial, k, !k.is_map() && c.objs[k.slot].area != nullptr, false});
        o.pending_exits.clear();
        // Leavers: in before, not in now (dead ones are dropped without a report).
        size_t i = 0, j = 0;
        std::vector<phys::Event> enters;
        while (i < before.size() || j < now.size()) {
            if (j >= now.size() || (i < before.size() && before[i] < now[j])) {
                const Key& k = before[i++];
                if (key_alive(c, k))
                    c.events.push_back({uint32_t(slot), o.serial, k, !k.is_map() && c.objs[k.slot].area != nullptr, false});
            } else if (i >= before.size() || now[j] < before[i]) {
                const Key& k = now[j++];
                enters.push_back({uint32_t(slot), o.serial, k, !k.is_map() && c.objs[k.slot].area != nullptr, true});
            } else {
                ++i;
                ++j;
            }
        }
        c.events.insert(c.events.end(), enters.begin(), enters.end());
        o.overlaps = now;
    }

    // Deliver. Anything the callbacks change about collision waits until
    // every report of this step has gone out.
    c.in_callbacks = true;
    std::vector<phys::Event> events = std::move(c.events);
    c.events.clear();
    for (const phys::Event& e : events) {
        if (e.area_slot >= c.objs.size()) continue;
        Obj& ao = c.objs[e.area_slot];
        if (!ao.node || ao.serial != e.area_serial || !ao.area) continue;
        if (!key_alive(c, e.other)) continue;
        Area2D* area = ao.area;
        if (e.other.is_map()) {
            Node* m = c.maps[e.other.index()].map;
            if (e.entered) area->body_entered.emit(m);
            else area->body_exited.emit(m);
            continue;
        }
        Obj& oo = c.objs[e.other.slot];
        if (e.other_is_area && oo.area) {
            if (e.entered) area->area_entered.emit(oo.area);
            else area->area_exited.emit(oo.area);
        } else {
            if (e.entered) area->body_entered.emit(oo.node);
            else area->body_exited.emit(oo.node);
        }
    }
    c.in_callbacks = false;
    for (int round = 0; round < 8 && !c.deferred.empty(); ++round) {
        auto fns = std::move(c.deferred);
        c.deferred.clear();
        for (auto& f : fns) f();
    }
    // Frame callbacks follow and may move things: read them again at the next query.
    c.stale = true;
}

// ---------------------------------------------------------------------------
// Kinematic sweeps

namespace {

// Fills c.body with the body's enabled pieces in world space; false when
// it has none.
bool body_pieces(Core& c, Obj& o) {
    Core::BodyPieces& bp = c.body;
    bp.count = 0;
    if (o.shapes_dirty) phys::rebuild_shapes(o);
    Transform2D xf = o.node->get_global_transform();
    phys::each_enabled_shape(o, [&](const phys::ShapeRec& r, const Transform2D& local) {
        Transform2D t = xf * local;
        for (const phys::Piece& lp : r.local) {
            if (bp.count == int(bp.pieces.size())) bp.pieces.emplace_back();
            phys::Piece& w = bp.pieces[size_t(bp.count)];
            phys::transform_piece(lp, t, w);
            Rect2 b = phys::bounds_of(w.view());
            if (!finite_rect(b)) continue;
            bp.aabb = bp.count ? bp.aabb.merge(b) : b;
            ++bp.count;
        }
    });
    return bp.count > 0;
}

Rect2 swept(const Rect2& r, Vec2 m) {
    Rect2 moved{r.position + m, r.size};
    return r.merge(moved);
}

// Calls fn(view, open_faces, collider info) for every obstacle near `region`.
struct Obstacle {
    ConvexView view;
    uint8_t open = 0xFF;
    Node* node = nullptr;
    int shape = -1;
    bool is_tile = false;
    Vec2i cell;
    Vec2 velocity;
};

template <typename F>
void for_obstacles(Core& c, int self_slot, const CollisionObject2D* self, uint32_t mask, const Rect2& region, F&& fn) {
    for (auto& mr : c.maps) {
        TileMap* m = mr.map;
        if (!m || !m->collision_enabled || !(m->collision_layer & mask) || excepted(self, m)) continue;
        for_wall_cells(mr, region, [&](int x, int y, const CellQuad& q) {
            if (q.open == 0) return true;  // buried: no face to meet
            Obstacle ob;
            ob.view = q.view();
            ob.open = q.open;
            ob.node = m;
            ob.is_tile = true;
            ob.cell = {x, y};
            fn(ob);
            return true;
        });
    }
    c.for_region(region, [&](int pi) {
        const WPiece& w = c.pieces[size_t(pi)];
        if (w.obj == self_slot || w.area || !(w.layer & mask) || !w.aabb.intersects(region)) return;
        if (!w.node) return;
        const Obj& o = c.objs[size_t(w.obj)];
        if (!o.node || excepted(self, o.node) || excepted(o.node, self)) return;
        Obstacle ob;
        ob.view = c.view(w);
        ob.node = o.node;
        ob.shape = w.shape;
        if (o.rigid) ob.velocity = o.rigid->linear_velocity;
        fn(ob);
    });
}

}  // namespace

double PhysicsWorld::sweep_body(CollisionObject2D* body, Vec2 motion, double margin, KinematicCollision2D* out) {
    Core& c = *core_;
    ensure_synced(*this, c, tree_);
    int slot = body->slot_;
    if (!c.owns(slot, body)) return 1.0;
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y)) return 0.0;
    if (!body_pieces(c, c.objs[size_t(slot)])) return 1.0;
    const Core::BodyPieces& bp = c.body;
    Rect2 region = swept(bp.aabb, motion).grow(margin + 1.0);
    double best = 2.0, best_dist = std::numeric_limits<double>::infinity();
    bool hit = false;
    KinematicCollision2D res;
    for_obstacles(c, slot, body, body->collision_mask(), region, [&](const Obstacle& ob) {
        for (int pi = 0; pi < bp.count; ++pi) {
            const phys::Piece& p = bp.pieces[size_t(pi)];
            double t;
            Vec2 n;
            bool si = false;
            if (!phys::sweep(p.view(), motion, ob.view, margin, t, n, si, ob.open)) continue;
            // Of contacts at the same moment, the one nearest the body's middle
            // (the cell straight ahead rather than the one beside it).
            Vec2 at = p.center + motion * t;
            Vec2 cp = phys::closest_point(ob.view, at);
            double dist = cp.distance_squared_to(at);
            if (t < best - 1e-12 || (t <= best + 1e-12 && dist < best_dist)) {
                best = t;
                best_dist = dist;
                hit = true;
                res.position = cp;
                res.normal = n;
                res.collider = ob.node;
                res.collider_ref = NodeRef<Node>(ob.node);
                res.collider_shape = ob.shape;
                res.is_tile = ob.is_tile;
                res.cell = ob.cell;
                res.collider_velocity = ob.velocity;
            }
        }
    });
    if (!hit) return 1.0;
    best = std::clamp(best, 0.0, 1.0);
    if (out) *out = res;
    return best;
}

Vec2 PhysicsWorld::depenetrate(CollisionObject2D* body, double margin) {
    Core& c = *core_;
    ensure_synced(*this, c, tree_);
    int slot = body->slot_;
    if (!c.owns(slot, body)) return {};
    Vec2 total;
    for (int iter = 0; iter < 4; ++iter) {
        if (!body_pieces(c, c.objs[size_t(slot)])) break;
        const Core::BodyPieces& bp = c.body;
        double deepest = 1e-9;
        Vec2 push;
        for_obstacles(c, slot, body, body->collision_mask(), bp.aabb.grow(margin), [&](const Obstacle& ob) {
            for (int pi = 0; pi < bp.count; ++pi) {
                const phys::Piece& p = bp.pieces[size_t(pi)];
                Vec2 n;
                double depth;
                if (!phys::penetration(p.view(), ob.view, n, depth, ob.open)) continue;
                if (depth > deepest) {
                    deepest = depth;
                    push = n * (depth + margin);
                }
            }
        });
        if (push == Vec2{}) break;
        body->set_global_position(body->get_global_position() + push);
        total += push;
    }
    if (total != Vec2{}) object_moved(body);
    return total;
}

// ---------------------------------------------------------------------------
// Rigid pieces and pins

namespace {

void move_rigid(PhysicsWorld& w, RigidBody2D* rb, double dt) {
    Vec2 motion = rb->linear_velocity * dt;
    if (!rb->collide_with_walls) {
        rb->set_global_position(rb->get_global_position() + motion);
        w.object_moved(rb);
        return;
    }
    for (int k = 0; k < 3 && motion.length_squared() > 1e-18; ++k) {
        KinematicCollision2D col;
        double t = w.sweep_body(rb, motion, 0.01, &col);
        rb->set_global_position(rb->get_global_position() + motion * t);
        w.object_moved(rb);
        if (t >= 1.0) break;
        Vec2 n = col.normal;
        auto bounce = [&](Vec2 v) {
            double vn = v.dot(n);
            if (vn >= 0.0) return v;
            Vec2 vt = v - n * vn;
            return vt * std::max(0.0, 1.0 - rb->friction) - n * (vn * rb->bounce);
        };
        rb->linear_velocity = bounce(rb->linear_velocity - col.collider_velocity) + col.collider_velocity;
        motion = bounce(motion * (1.0 - t));
    }
}

void solve_pins(Core& c, double dt, int iterations) {
    struct End {
        Node2D* node = nullptr;
        RigidBody2D* rigid = nullptr;
        double im = 0.0, ii = 0.0;
    };
    auto end_of = [](Node2D* n) {
        End e;
        e.node = n;
        e.rigid = dynamic_cast<RigidBody2D*>(n);
        if (e.rigid && !e.rigid->is_sleeping() &&
            (e.rigid->mode == RigidBody2D::Mode::Rigid || e.rigid->mode == RigidBody2D::Mode::Character)) {
            e.im = e.rigid->inverse_mass();
            e.ii = e.rigid->inverse_inertia();
        }
        return e;
    };
    struct Live {
        PinJoint2D* j;
        End a, b;
    };
    std::vector<Live> live;
    for (auto& r : c.joints) {
        PinJoint2D* j = r.get();
        if (!j) continue;
        if (!j->is_bound() && !j->bind()) continue;
        Node2D* a = j->node_a();
        Node2D* b = j->node_b();
        if (!a || !b || !a->is_inside_tree() || !b->is_inside_tree()) continue;
        live.push_back({j, end_of(a), end_of(b)});
    }
    if (live.empty()) return;
    for (int it = 0; it < iterations; ++it) {
        for (Live& l : live) {
            Transform2D ta = l.a.node->get_global_transform(), tb = l.b.node->get_global_transform();
            Vec2 pa = ta.xform(l.j->anchor_a()), pb = tb.xform(l.j->anchor_b());
            Vec2 err = pb - pa;
            double dist = err.length();
            if (dist < 1e-9) continue;
            Vec2 n = err / dist;
            Vec2 ra = pa - ta.origin, rb = pb - tb.origin;
            double ca = ra.cross(n), cb = rb.cross(n);
            double wa = l.a.im + l.a.ii * ca * ca, wb = l.b.im + l.b.ii * cb * cb;
            if (wa + wb <= 0.0) continue;
            double lambda = dist / (wa + wb) * (1.0 - std::clamp(l.j->softness, 0.0, 0.95));
            if (wa > 0.0) {
                Vec2 dp = n * (lambda * l.a.im);
                double dr = l.a.ii * ra.cross(n * lambda);
                l.a.node->set_global_position(ta.origin + dp);
                l.a.node->rotation += dr;
                if (dt > 0.0) {
                    l.a.rigid->linear_velocity += dp / dt;
                    l.a.rigid->angular_velocity += dr / dt;
                }
            }
            if (wb > 0.0) {
                Vec2 dp = n * (-lambda * l.b.im);
                double dr = -l.b.ii * rb.cross(n * lambda);
                l.b.node->set_global_position(tb.origin + dp);
                l.b.node->rotation += dr;
                if (dt > 0.0) {
                    l.b.rigid->linear_velocity += dp / dt;
                    l.b.rigid->angular_velocity += dr / dt;
                }
            }
        }
    }
}

void integrate_rigid(PhysicsWorld& w, Core& c, double dt) {
    if (dt <= 0.0) return;
    for (size_t slot = 0; slot < c.objs.size(); ++slot) {
        Obj& o = c.objs[slot];
        if (!o.node || !o.rigid) continue;
        RigidBody2D* rb = o.rigid;
        if (rb->mode == RigidBody2D::Mode::Static || rb->mode == RigidBody2D::Mode::Kinematic) continue;
        if (rb->is_sleeping()) continue;
        NodeRef<RigidBody2D> ref(rb);
        double im = rb->inverse_mass(), ii = rb->inverse_inertia();
        RigidBodyState st;
        st.transform = rb->get_global_transform();
        st.linear_velocity = rb->linear_velocity;
        st.angular_velocity = rb->angular_velocity;
        st.step = dt;
        st.inverse_mass = im;
        if (!rb->custom_integrator) {
            st.linear_velocity += (w.gravity * rb->gravity_scale + rb->applied_force() * im) * dt;
            st.angular_velocity += rb->applied_torque() * ii * dt;
            double ld = rb->linear_damp >= 0.0 ? rb->linear_damp : w.default_linear_damp;
            double ad = rb->angular_damp >= 0.0 ? rb->angular_damp : w.default_angular_damp;
            st.linear_velocity *= std::max(0.0, 1.0 - ld * dt);
            st.angular_velocity *= std::max(0.0, 1.0 - ad * dt);
        }
        Transform2D before = st.transform;
        rb->_integrate_forces(st);
        if (!ref || !rb->is_inside_tree()) continue;
        if (st.transform.origin != before.origin || st.transform.x != before.x || st.transform.y != before.y) {
            rb->set_global_position(st.transform.origin);
            rb->set_global_rotation(st.transform.rotation());
        }
        rb->linear_velocity = st.linear_velocity;
        rb->angular_velocity = rb->mode == RigidBody2D::Mode::Character ? 0.0 : st.angular_velocity;
        if (!std::isfinite(rb->linear_velocity.x) || !std::isfinite(rb->linear_velocity.y)) rb->linear_velocity = {};
        if (!std::isfinite(rb->angular_velocity)) rb->angular_velocity = 0.0;
        move_rigid(w, rb, dt);
        rb->rotation += rb->angular_velocity * dt;
        if (rb->linear_velocity.length() < w.sleep_linear_speed && std::fabs(rb->angular_velocity) < w.sleep_angular_speed) {
            rb->still_time += dt;
            if (rb->can_sleep && rb->still_time >= w.sleep_time) rb->set_sleeping(true);
        } else {
            rb->still_time = 0.0;
        }
    }
    solve_pins(c, dt, std::max(1, w.pin_iterations));
}

}  // namespace

}  // namespace eng
