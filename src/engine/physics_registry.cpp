// The world of a tree, and what registers with it: objects, tile maps, pins.
#include "engine/physics_world.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/area.hpp"
#include "engine/pin_joint.hpp"
#include "engine/rigid_body.hpp"

#include "engine/physics_helpers.hpp"

namespace eng {

using namespace phys;

namespace {

struct WorldEntry {
    uint64_t root_generation = 0;
    std::unique_ptr<PhysicsWorld> world;
};
std::unordered_map<const SceneTree*, WorldEntry>& worlds() {
    static std::unordered_map<const SceneTree*, WorldEntry> m;
    return m;
}

}  // namespace

namespace phys {

// Rebuilds an object's shape records from its children and direct shapes.
void rebuild_shapes(Obj& o) {
    o.shapes.clear();
    int index = 0;
    for (const auto& c : o.node->children()) {
        auto* cs = as_collision_shape(c.get());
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
    ++o.shapes_made;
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
        tree.step_end_hooks.push_back([w] { w->settle_added(); });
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
    c.groups_dirty = true;
    ++c.added_since_sync;
    c.touch(slot);
    if (e.rigid) c.rigid_slots.insert(std::lower_bound(c.rigid_slots.begin(), c.rigid_slots.end(), slot), slot);
}

void PhysicsWorld::remove_object(CollisionObject2D* o) {
    Core& c = *core_;
    int slot = o->slot_;
    if (!c.owns(slot, o)) return;
    Obj& e = c.objs[size_t(slot)];
    // Its pieces stay in the snapshot until the next sync: mark them gone.
    c.for_own_pieces(slot, [](int, WPiece& w) { w.node = nullptr; });
    // Areas its box met at the last reports drop it at the next.
    if (e.has_box) c.gone.push_back(e.box);
    e.has_box = false;
    e.touched = false;
    if (e.rigid) c.rigid_slots.erase(std::lower_bound(c.rigid_slots.begin(), c.rigid_slots.end(), slot));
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
    c.groups_dirty = true;
}

void PhysicsWorld::object_changed(CollisionObject2D* o) {
    Core& c = *core_;
    int slot = o->slot_;
    if (!c.owns(slot, o)) return;
    Obj& e = c.objs[size_t(slot)];
    // Picked up by the next query on its own, without reading the whole world again
    // (cones of sight reshape their areas every few frames).
    if (!e.shapes_dirty) c.changed.push_back(slot);
    if (!e.reshaped) c.reshaped.push_back(slot);
    e.reshaped = true;
    e.shapes_dirty = true;
    c.touch(slot);
}

void PhysicsWorld::object_layer_changed(CollisionObject2D* o) {
    Core& c = *core_;
    int slot = o->slot_;
    if (!c.owns(slot, o)) return;
    c.check(slot);
    c.for_own_pieces(slot, [&](int i, WPiece& w) {
        w.layer = o->collision_layer();
        // Its grid entries hold the old layer: test it from the loose list.
        if (!w.loose) c.make_loose(i);
        else c.file_loose(i);
    });
    object_detection_changed(o);
}

namespace {

// An area that became met by nothing, or stopped being, leaves the grids or
// joins them without a layout: going out, its entries are taken out at the
// next sync; coming in, its pieces are tested from the loose list until the
// next sync files them. Only while it stays on no layer, so that no ray or
// query meets it wherever it is filed. False when that cannot be done (a
// piece on the big list, pieces not made yet): then everything is laid out.
bool switch_grids(Core& c, int slot) {
    Obj& o = c.objs[size_t(slot)];
    const bool off = met_by_nothing(o);
    if (!c.filed || o.shapes_dirty || o.node->collision_layer() != 0 || o.first_piece + o.places > int(c.pieces.size()))
        return false;
    for (int i = o.first_piece; i < o.first_piece + o.places; ++i) {
        const WPiece& w = c.pieces[size_t(i)];
        if (w.obj != slot || (w.node && !w.in_grid && !w.unfiled && !w.off_grid)) return false;
    }
    for (int i = o.first_piece; i < o.first_piece + o.places; ++i) {
        WPiece& w = c.pieces[size_t(i)];
        w.off_grid = off;
        // Listed in piece order, as a layout lists them.
        const auto at = std::lower_bound(c.off_grid.begin(), c.off_grid.end(), i);
        if (off) c.off_grid.insert(at, i);
        else if (at != c.off_grid.end() && *at == i) c.off_grid.erase(at);
        if (!w.node) continue;
        if (off) {
            if (w.loose) c.drop_loose(i);
            w.loose = false;
            w.unfiled = false;
            if (w.in_grid) c.unfile.push_back(i);
        } else {
            // Still filed from before it went out: it moves as any loose piece.
            if (!w.in_grid) w.unfiled = true;
            c.make_loose(i);
        }
    }
    o.off_grid = off;
    return true;
}

// Moves the keys that fail `keep` from an area's overlaps to its pending exits.
template <typename F>
void drop_overlaps(Core& c, int slot, F keep) {
    Obj& a = c.objs[size_t(slot)];
    auto& ov = a.overlaps;
    for (size_t i = 0; i < ov.size();) {
        if (keep(ov[i])) {
            ++i;
            continue;
        }
        a.pending_exits.push_back(ov[i]);
        ov.erase(ov.begin() + std::ptrdiff_t(i));
        c.look(slot);
    }
}

}  // namespace

void PhysicsWorld::object_detection_changed(CollisionObject2D* o) {
    Core& c = *core_;
    int slot = o->slot_;
    if (!c.owns(slot, o)) return;
    Obj& e = c.objs[size_t(slot)];
    c.touch(slot);
    if (!regroup(c, slot)) c.groups_dirty = true;
    // Kept out of the grids or put back: its pieces leave or join them, or
    // everything is laid out anew.
    if (e.off_grid != met_by_nothing(e) && !c.structure_dirty && !switch_grids(c, slot)) c.structure_dirty = true;
    const Key self{uint32_t(slot), e.serial};
    auto meets = [&](const Obj& a, uint32_t layer, uint32_t mask, const Area2D* other) {
        if (!a.area->is_monitoring()) return false;
        if (other && !other->is_monitorable()) return false;
        return layers_meet(a.node->collision_layer(), a.node->collision_mask(), layer, mask);
    };
    if (e.area)
        drop_overlaps(c, slot, [&](const Key& k) {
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
        drop_overlaps(c, int(s), [&](const Key& k) { return k != self; });
    }
}

void PhysicsWorld::object_exceptions_changed(CollisionObject2D* o) {
    Core& c = *core_;
    if (c.owns(o->slot_, o)) c.touch(o->slot_);
}

void PhysicsWorld::recheck_overlaps(CollisionObject2D* o) {
    Core& c = *core_;
    int slot = o->slot_;
    if (!c.owns(slot, o)) return;
    Obj& e = c.objs[size_t(slot)];
    const Key self{uint32_t(slot), e.serial};
    if (e.area) drop_overlaps(c, slot, [](const Key&) { return false; });
    for (size_t s = 0; s < c.objs.size(); ++s) {
        Obj& a = c.objs[s];
        if (a.area && a.node && int(s) != slot) drop_overlaps(c, int(s), [&](const Key& k) { return k != self; });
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
    c.all_areas = true;
}

void PhysicsWorld::remove_tile_map(TileMap* m) {
    Core& c = *core_;
    for (size_t i = 0; i < c.maps.size(); ++i)
        if (c.maps[i].map == m) {
            c.maps[i] = {};
            c.free_maps.push_back(int(i));
            c.all_areas = true;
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

}  // namespace eng
