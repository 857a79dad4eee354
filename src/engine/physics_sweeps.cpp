// Kinematic sweeps and pushes out of overlaps.
#include "engine/physics_world.hpp"

#include <algorithm>
#include <limits>

#include "engine/kinematic_body.hpp"
#include "engine/rigid_body.hpp"

#include "engine/physics_helpers.hpp"

namespace eng {

using namespace phys;

// ---------------------------------------------------------------------------
// Kinematic sweeps

namespace {

// Fills c.body with the body's enabled pieces in world space; false when
// it has none.
bool body_pieces(Core& c, Obj& o) {
    // c.body is scratch space shared by sweep_body and depenetrate: each call here overwrites the
    // last result, so a reference to it holds one body's pieces only until the next call.
    Core::BodyPieces& bp = c.body;
    bp.count = 0;
    if (o.shapes_dirty) phys::rebuild_shapes(o);
    Transform2D xf = o.node->get_global_transform();
    phys::each_enabled_shape(o, [&](const phys::ShapeRec& r, const Transform2D& local) {
        Transform2D t = xf * local;
        for (const phys::Piece& lp : r.local) {
            // The vector only grows; slots from earlier calls are reused, so entries at or past
            // count are stale and must not be read.
            if (bp.count == int(bp.pieces.size())) bp.pieces.emplace_back();
            phys::Piece& w = bp.pieces[size_t(bp.count)];
            phys::transform_piece(lp, t, w);
            Rect2 b = phys::bounds_of(w.view());
            // Leaving before count goes up drops the piece: its slot is written again by the next
            // one, and its bounds stay out of aabb.
            if (!finite_rect(b)) continue;
            // The first piece kept replaces the box left by the previous call instead of merging
            // with it.
            bp.aabb = bp.count ? bp.aabb.merge(b) : b;
            ++bp.count;
        }
    });
    return bp.count > 0;
}

// The box around both the start and the end of the move: a box from x 0 to 10 moved by -5 gives -5
// to 10.
Rect2 swept(const Rect2& r, Vec2 m) {
    Rect2 moved{r.position + m, r.size};
    return r.merge(moved);
}

// Calls fn(view, open_faces, collider info) for every obstacle near `region`.
struct Obstacle {
    ConvexView view;
    // All bits set lets every face be met, which is what shapes keep; tile cells put their own
    // mask here.
    uint8_t open = 0xFF;
    Node* node = nullptr;
    int shape = -1;
    bool is_tile = false;
    Vec2i cell;
    Vec2 velocity;
};

// Picks candidates by mask, exceptions and boxes only; the exact test against the body's pieces is
// left to fn.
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
        // An exception counts from either side, whichever of the two bodies holds it.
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

// Returns the fraction of motion the body can travel before its first contact, 1 when nothing is
// met. The body itself is not moved.
double PhysicsWorld::sweep_body(CollisionObject2D* body, Vec2 motion, double margin, KinematicCollision2D* out) {
    Core& c = *core_;
    ensure_synced(*this, c, tree_);
    int slot = body->slot_;
    if (!c.owns(slot, body)) return 1.0;
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y)) return 0.0;
    if (!body_pieces(c, c.objs[size_t(slot)])) return 1.0;
    const Core::BodyPieces& bp = c.body;
    Rect2 region = swept(bp.aabb, motion).grow(margin + 1.0);
    // Starts above 1, so a first contact at the very end of the motion (t = 1) still counts.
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
            // Fractions within 1e-12 count as the same moment: with 0.5 held at squared distance
            // 9, another contact at 0.5 and squared distance 4 replaces it.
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
    // Written only on a hit; on every other return the caller's struct keeps what it held.
    if (out) *out = res;
    return best;
}

Vec2 PhysicsWorld::depenetrate(CollisionObject2D* body, double margin) {
    Core& c = *core_;
    ensure_synced(*this, c, tree_);
    int slot = body->slot_;
    if (!c.owns(slot, body)) return {};
    Vec2 total;
    // Each round undoes only the deepest overlap, since that push may clear the others or cause
    // new ones. The pieces are rebuilt every time because the body has moved.
    for (int iter = 0; iter < 4; ++iter) {
        if (!body_pieces(c, c.objs[size_t(slot)])) break;
        const Core::BodyPieces& bp = c.body;
        // Overlaps no deeper than this leave push at zero, which ends the loop.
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
                    // The margin is added to leave a gap: depth 3 with margin 0.5 moves the body
                    // 3.5 along n.
                    push = n * (depth + margin);
                }
            }
        });
        if (push == Vec2{}) break;
        // Must come before the next round, whose body_pieces call reads the global transform
        // again.
        body->set_global_position(body->get_global_position() + push);
        total += push;
    }
    // Once after all rounds is enough for the loop: for_obstacles skips the body's own stored
    // pieces.
    if (total != Vec2{}) object_moved(body);
    return total;
}

}  // namespace eng
