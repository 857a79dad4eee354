// Point and shape queries.
#include "engine/physics_world.hpp"

#include <vector>

#include "engine/physics_helpers.hpp"

namespace eng {

using namespace phys;

// ---------------------------------------------------------------------------
// Point and shape queries

std::vector<ShapeHit> PhysicsWorld::intersect_point(Vec2 p, uint32_t mask, bool bodies, bool areas, int max_results) {
    ShapeQuery q;
    // A point is asked as a tiny circle, so it goes through the same overlap test as any other
    // shape.
    q.shape = Shape2D::circle(1e-6);
    q.transform = Transform2D::make(p, 0.0);
    q.mask = mask;
    q.collide_with_bodies = bodies;
    q.collide_with_areas = areas;
    q.max_results = max_results;
    return intersect_shape(q);
}

// Tile cells are collected before objects, so a small max_results can be used up by tiles alone.
// Zero or a negative max_results means no limit.
std::vector<ShapeHit> PhysicsWorld::intersect_shape(const ShapeQuery& q) {
    Core& c = *core_;
    // Must come before any read of c.pieces: changes to objects are only marked when made, and
    // reach the pieces at a sync.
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
                    // Two pieces of the query shape can overlap one cell: if both cover cell (3,
                    // 4), it is still reported once.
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
            // This callback returns nothing, so once the list is full the remaining pieces are
            // skipped one by one.
            if (full()) return;
            const WPiece& w = c.pieces[size_t(pi)];
            if (w.area ? !q.collide_with_areas : !q.collide_with_bodies) return;
            if (!(w.layer & q.mask) || !w.aabb.intersects(r.grow(1e-9))) return;
            // Removing an object nulls the node of its pieces, which stay listed until the next
            // sync.
            if (!w.node) return;
            const Obj& o = c.objs[size_t(w.obj)];
            if (!o.node || excluded(q.exclude, o.node)) return;
            if (!phys::overlaps(p.view(), c.view(w))) return;
            // One hit per shape, not per object: a body overlapped through its shapes 0 and 2
            // gives two hits, however many pieces each has.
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

}  // namespace eng
