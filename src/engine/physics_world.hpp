#pragma once
// The collision world of one scene tree: wall cells of the tile maps, the
// shapes of areas and bodies in a uniform-grid broad phase, ray and shape
// queries, area reports and rigid pieces.
//
// One world per SceneTree, made on first use by PhysicsWorld::of(tree); it
// hooks itself into the tree's post_physics_hooks, so its step runs once per
// tree step, after every _physics_process and before the frame callbacks.
// The step, in order: rigid pieces are integrated and pinned, every object's
// place is read again, then each monitoring area's overlaps are compared
// with the last step's and the reports go out. Only areas that changed, or
// that an object's box (before or after) meets when it moved, changed, came
// or went, work their overlaps out again; the rest keep the last step's,
// which are what they would find. While the tree is paused the step does
// nothing.
//
// The snapshot and its grids are kept from step to step: a sync makes and
// files again only the pieces of objects that moved or changed, and lays
// everything out anew only when objects come or go (or a piece changes
// count, kind or grid), so answers are the same as from a fresh layout.
// To find what moved, a sync reads the fields of each node that places an
// object (the object, its 2D ancestors, its shape nodes) once, and composes
// transforms only below a node that changed.
//
// Freshness: wall cells, shape edits and layer changes are seen by the next
// query. Places are read from the nodes at the first query of each step,
// at the world's step and again at the first query after it (the frame
// callbacks move things too); a kinematic move updates its body and the
// areas it carries at once. So a query sees everything where it stood at
// the start of the step, plus the moves made by move_and_*. Code that moves
// nodes by hand outside a step (tools, tests) calls sync() before querying.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "engine/shape.hpp"

namespace eng {

class SceneTree;
class CollisionObject2D;
class Area2D;
class TileMap;
class RigidBody2D;
class PinJoint2D;
class KinematicBody2D;
struct KinematicCollision2D;
namespace phys { struct Core; }

struct RayQuery {
    Vec2 from, to;
    uint32_t mask = 0xFFFFFFFFu;
    std::vector<const Node*> exclude;  // objects (or tile maps) to pass through
    bool collide_with_bodies = true;   // bodies and wall cells
    bool collide_with_areas = false;
    // A shape or wall cell that holds `from` is passed through unless this is
    // set; then the ray stops at `from` with a zero normal.
    bool hit_from_inside = false;
};

struct RayHit {
    bool hit = false;
    Vec2 point;
    Vec2 normal;                 // unit, facing the ray's start
    double fraction = 1.0;       // of the way from `from` to `to`
    Node* collider = nullptr;    // the area, body or TileMap; valid until the tree changes
    NodeRef<Node> collider_ref;  // keep this one across frames
    int shape = -1;              // shape index of the collider; -1 for a tile map
    bool is_tile = false;
    Vec2i cell;                  // the wall cell met, when is_tile
    int tile = -1;               // its tile id
    explicit operator bool() const { return hit; }
};

struct ShapeQuery {
    Shape2D shape;
    Transform2D transform;       // where the shape stands, world
    uint32_t mask = 0xFFFFFFFFu;
    std::vector<const Node*> exclude;
    bool collide_with_bodies = true;
    bool collide_with_areas = false;
    int max_results = 32;
};

struct ShapeHit {
    Node* collider = nullptr;
    NodeRef<Node> collider_ref;
    int shape = -1;
    bool is_tile = false;
    Vec2i cell;
};

class PhysicsWorld {
public:
    // The world of a tree, made (and hooked into the tree) on first use.
    static PhysicsWorld& of(SceneTree& tree);
    // The world of the node's tree, or nullptr outside a tree.
    static PhysicsWorld* of_node(const Node* n);

    explicit PhysicsWorld(SceneTree* tree);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- queries ---
    RayHit intersect_ray(const RayQuery& q);
    RayHit intersect_ray(Vec2 from, Vec2 to, uint32_t mask = 0xFFFFFFFFu,
                         std::vector<const Node*> exclude = {}, bool bodies = true, bool areas = false);
    // Everything whose shape holds the point (wall cells included).
    std::vector<ShapeHit> intersect_point(Vec2 p, uint32_t mask = 0xFFFFFFFFu, bool bodies = true,
                                          bool areas = false, int max_results = 32);
    std::vector<ShapeHit> intersect_shape(const ShapeQuery& q);

    // --- settings ---
    Vec2 gravity;                      // zero: top-down
    double default_linear_damp = 0.1;  // per second, as a share of the velocity
    double default_angular_damp = 1.0;
    double sleep_time = 0.5;           // seconds still before a rigid piece sleeps
    double sleep_linear_speed = 2.0;   // px/s below which a piece counts as still
    double sleep_angular_speed = 0.14; // rad/s
    int pin_iterations = 8;
    double broadphase_cell = 128.0;    // px per broad-phase cell

    // --- stepping ---
    // One physics step: rigid pieces, then area reports. Run by the tree's hook.
    void step(double delta);
    // Reads every object's place again now (the step and queries do this themselves).
    void sync();
    // At the end of a step that registered many objects (a level added):
    // lays them out there, so the next step only reads what moved since.
    void settle_added();
    // True while area reports are being delivered.
    bool in_callbacks() const;
    uint64_t steps() const;

    // --- registration (called by the nodes themselves) ---
    void add_object(CollisionObject2D* o);
    void remove_object(CollisionObject2D* o);
    void object_changed(CollisionObject2D* o);   // its shapes
    void object_layer_changed(CollisionObject2D* o);
    // Its mask or an area's detection changed: partners that no longer meet
    // it leave its overlaps now (reported at the next step), so the ones
    // still overlapping when it meets them again are reported entering.
    void object_detection_changed(CollisionObject2D* o);
    // Forgets every overlap of the object (both ways): at the next step the
    // partners it still touches are reported leaving and entering again. For
    // a node taken from a pool and placed anew.
    void recheck_overlaps(CollisionObject2D* o);
    // Its collision exceptions changed: the areas near it look again.
    void object_exceptions_changed(CollisionObject2D* o);
    void object_moved(CollisionObject2D* o);     // a kinematic move: refresh its shapes now
    void add_tile_map(TileMap* m);
    void remove_tile_map(TileMap* m);
    void add_joint(PinJoint2D* j);
    void remove_joint(PinJoint2D* j);
    // A change to make once the current reports are delivered (or now, when none are).
    void defer(std::function<void()> fn);

    // --- used by areas and bodies ---
    void area_overlaps(const Area2D* a, std::vector<Node*>* bodies, std::vector<Area2D*>* areas) const;
    // Sweeps a kinematic body; fills `out` with the first contact. Returns
    // the share of the motion that can be made (1 = all of it).
    double sweep_body(CollisionObject2D* body, Vec2 motion, double margin, KinematicCollision2D* out);
    // Pushes a body out of what it overlaps (up to a few tries); returns the push.
    Vec2 depenetrate(CollisionObject2D* body, double margin);

    SceneTree* tree() const { return tree_; }
    int object_count() const;

private:
    SceneTree* tree_;
    std::unique_ptr<phys::Core> core_;
};

}  // namespace eng
