#pragma once
// Helpers shared by the physics world's files: wall cells as quads, the
// map transform cache, the filters every query applies, an object's shape
// records, and the freshness test every query starts with.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/collision_object.hpp"
#include "engine/collision_shape.hpp"
#include "engine/physics_core.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"

namespace eng::phys {

constexpr double kFar = 1e7;  // pieces beyond this go to the big list

// Floor to int without a libm call (|x| below 2^31; callers clamp far values).
inline int ifloor(double x) {
    int i = int(x);
    return i - (x < double(i));
}

inline bool finite_rect(const Rect2& r) {
    return std::isfinite(r.position.x) && std::isfinite(r.position.y) && std::isfinite(r.size.x) &&
           std::isfinite(r.size.y);
}

inline bool excluded(const std::vector<const Node*>& ex, const Node* n) {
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

inline CellQuad make_quad(const TileMap& m, const Transform2D& t, int cx, int cy) {
    CellQuad q;
    Vec2 cs = m.cell_size();
    double x0 = cx * cs.x, y0 = cy * cs.y, x1 = x0 + cs.x, y1 = y0 + cs.y;
    q.v[0] = t.xform({x0, y0});
    q.v[1] = t.xform({x1, y0});
    q.v[2] = t.xform({x1, y1});
    q.v[3] = t.xform({x0, y1});
    compute_normals(q.v, 4, q.n);
    q.open = 0;
    if (!m.is_solid_cell(cx, cy - 1)) q.open |= 1;
    if (!m.is_solid_cell(cx + 1, cy)) q.open |= 2;
    if (!m.is_solid_cell(cx, cy + 1)) q.open |= 4;
    if (!m.is_solid_cell(cx - 1, cy)) q.open |= 8;
    return q;
}

// Cells of the map (clipped to its storage) that a world rectangle may touch.
inline bool cell_range(const TileMap& m, const Transform2D& inv, const Rect2& world, int& x0, int& y0, int& x1, int& y1) {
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
__attribute__((noinline)) inline void recompose_map(MapRec& mr) {
    const TileMap* m = mr.map;
    if (!mr.composed || m->get_position() != mr.local_pos || m->get_rotation() != mr.local_rot || m->get_scale() != mr.local_scale) {
        mr.local_pos = m->get_position();
        mr.local_rot = m->get_rotation();
        mr.local_scale = m->get_scale();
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
inline const MapRec& map_transform(MapRec& mr) {
    const TileMap* m = mr.map;
#if defined(__SSE2__)
    // The same != tests, two at a time (every query makes them).
    const Vec2 cell = m->cell_size();
    const double rot = m->get_rotation();
    const __m128d ne = _mm_or_pd(
        _mm_or_pd(_mm_cmpneq_pd(_mm_loadu_pd(&m->get_position().x), _mm_loadu_pd(&mr.local_pos.x)),
                  _mm_cmpneq_pd(_mm_loadu_pd(&m->get_scale().x), _mm_loadu_pd(&mr.local_scale.x))),
        _mm_or_pd(_mm_cmpneq_pd(_mm_loadu_pd(&cell.x), _mm_loadu_pd(&mr.cell.x)),
                  _mm_cmpneq_sd(_mm_load_sd(&rot), _mm_load_sd(&mr.local_rot))));
    if (!mr.composed || _mm_movemask_pd(ne)) recompose_map(mr);
#else
    if (!mr.composed || m->get_position() != mr.local_pos || m->get_rotation() != mr.local_rot || m->get_scale() != mr.local_scale ||
        m->cell_size() != mr.cell)
        recompose_map(mr);
#endif
    return mr;
}

// Calls fn(x, y, quad) for each wall cell of the map whose box may meet the
// world rectangle `region`, in rows; stops early when fn returns false.
template <typename F>
void for_wall_cells(MapRec& mr, const Rect2& region, F&& fn) {
    const TileMap& m = *mr.map;
    const Transform2D& t = map_transform(mr).xform;
    int x0, y0, x1, y1;
    if (!cell_range(m, mr.inverse, region, x0, y0, x1, y1)) return;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (m.is_solid_cell(x, y) && !fn(x, y, make_quad(m, t, x, y))) return;
}

inline bool layers_meet(uint32_t layer_a, uint32_t mask_a, uint32_t layer_b, uint32_t mask_b) {
    return (mask_a & layer_b) || (mask_b & layer_a);
}

// An area nothing else can meet: on no layer, and not monitorable.
bool met_by_nothing(const Obj& o);
// Moves an object whose layer, mask or being seen changed into the group
// of its kind, made if new; false when the objects must be sorted again.
bool regroup(Core& c, int slot);

inline bool excepted(const CollisionObject2D* a, const Node* b) {
    return a->has_collision_exception_with(b);
}


// Rebuilds an object's shape records from its children and direct shapes.
void rebuild_shapes(Obj& o);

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


// Brings the snapshot up to date: a sync when a step or frame has passed,
// else only the objects changed since. Kept out of line.
void bring_up_to_date(PhysicsWorld& w, Core& c, SceneTree* tree);

inline bool sync_needed(const Core& c, const SceneTree* tree) {
    return c.structure_dirty || c.stale || (tree && tree->frames() != c.synced_frame);
}

// Every query starts here; mostly there is nothing to do, so that test is inline.
inline void ensure_synced(PhysicsWorld& w, Core& c, SceneTree* tree) {
    if (sync_needed(c, tree) || !c.changed.empty()) bring_up_to_date(w, c, tree);
}

// The ray against the shapes, nearest first, beating `best` (the walls'
// answer, or 1): lowers `best` and fills `out` on a hit.
void ray_shapes(Core& c, const RayAsk& q, const Vec2& from, const Vec2& d, double& best, RayHit& out);
// Rigid pieces of a step: integrated, moved, then pinned. False when
// nothing was (no piece awake, no pins): then nothing moved.
bool integrate_rigid(PhysicsWorld& w, Core& c, double dt);

}  // namespace eng::phys
