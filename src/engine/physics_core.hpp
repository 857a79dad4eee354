#pragma once
// Engine-internal state of a PhysicsWorld: the registry of objects and tile
// maps, the snapshot of every shape in world space and the hashed uniform
// grid over it. Only the physics world's own files include this.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/collision_geometry.hpp"
#include "engine/node.hpp"

namespace eng {
class Node2D;
class CollisionObject2D;
class CollisionShape2D;
class Area2D;
class RigidBody2D;
class TileMap;
class PinJoint2D;
class SceneTree;
}  // namespace eng

namespace eng::phys {

// Names the other side of an overlap: an object slot or a tile map slot,
// with the serial it had when it was registered (slots are reused).
struct Key {
    uint32_t slot = 0;  // top bit set: tile map
    uint32_t serial = 0;
    bool operator==(const Key&) const = default;
    auto operator<=>(const Key&) const = default;
    bool is_map() const { return slot & 0x80000000u; }
    uint32_t index() const { return slot & 0x7FFFFFFFu; }
};

// What a ray asks for besides its ends, read from a RayQuery or from the
// plain call's arguments without copying the exclusion list.
struct RayAsk {
    uint32_t mask = 0xFFFFFFFFu;
    const std::vector<const Node*>& exclude;
    bool bodies = true, areas = false, from_inside = false;
};

struct ShapeRec {
    CollisionShape2D* node = nullptr;  // nullptr: a direct shape
    int direct = -1;
    int index = 0;                     // shape index on the object
    std::vector<Piece> local;          // in the shape's frame
    // What the pieces were last made from, to tell at a sync whether they
    // need making again: enabled, and the shape node's place (or the direct
    // shape's transform).
    bool on = false;
    Vec2 pos, scale;
    double rot = 0.0;
    Transform2D direct_local;
};

struct Obj {
    CollisionObject2D* node = nullptr;
    Area2D* area = nullptr;
    RigidBody2D* rigid = nullptr;
    uint32_t serial = 0;
    bool shapes_dirty = true;
    std::vector<ShapeRec> shapes;
    uint32_t shapes_made = 0;  // grows each time the records are made again
    Transform2D xform;
    uint32_t layer = 0;  // as the pieces were made
    int first_piece = 0, piece_count = 0;
    // Objects whose pieces change in number or size (a cone of sight
    // reshaped) hold places past their pieces, each with room for
    // `room_verts` points, so fresh pieces are made in place rather than
    // laid out anew: `places` held from first_piece, `room` wanted at a layout.
    int places = 0;
    int room = 0, room_verts = 0;
    // Its pieces are kept out of the grids (see WPiece::off_grid), as it
    // stood when they were made.
    bool off_grid = false;
    Rect2 aabb;
    std::vector<Key> overlaps;  // areas: what overlapped at the last step, sorted
    // Areas: partners that stopped meeting it since the last step (a layer,
    // mask or detection change); reported as leaving at the next step, so a
    // partner still there when detection comes back is reported entering.
    std::vector<Key> pending_exits;
    // Since the last step's reports its pieces, layer, mask or detection
    // may have changed: listed in Core::touched.
    bool touched = false;
    // Areas: the overlaps are worked out again at the next step (listed in
    // Core::looking). Else the last step's stand, as nothing that could
    // change them did.
    bool look = false;
    // The box around its pieces as they stood at the last step's reports.
    bool has_box = false;
    Rect2 box;
    // Its entry in Core::watched.
    int watched = -1;
    // Listed in Core::reshaped.
    bool reshaped = false;
    // Its transform was read outside a sync (a kinematic move, fresh
    // pieces): the next sync compares it in full. Listed in Core::to_check.
    bool check = false;
};

struct MapRec {
    TileMap* map = nullptr;
    uint32_t serial = 0;
    Transform2D parent_xform;  // read at sync; the map's own transform is read fresh
    // The map's own transform as last composed, and what it was made from.
    Vec2 local_pos, local_scale;
    double local_rot = 0.0;
    bool composed = false;
    Transform2D xform, inverse;
    // Made along with the transform, for rays: the world normals of the
    // map's -x, +x, -y and +y faces.
    Vec2 face_normal[4];
    // The inverse neither turns nor scales (most maps): a ray is brought
    // into the map's frame by a shift alone.
    bool plain_inverse = false;
    // 1 / cell size, for the cell size it was made from.
    Vec2 cell, inv_cell;
    // What the walls were made from at the last step's reports; any change
    // makes every area look again.
    struct Walls {
        bool enabled = false;
        uint32_t layer = 0, mask = 0;
        uint64_t version = 0, tiles_version = 0;
        const void* tiles = nullptr;
        Vec2 cell, pos, scale;
        double rot = 0.0;
        Transform2D parent;
    } seen;
    bool seen_valid = false;
};

struct WPiece {
    CollisionObject2D* node = nullptr;  // nullptr once the object has left
    int obj = 0;
    int shape = 0;
    bool circle = false;
    bool box = false;  // an axis-aligned rectangle: its box is its shape
    bool area = false;
    bool loose = false;  // moved since the grid was built: tested from the loose list
    bool in_grid = false;  // filed in the grids (else on the big list)
    bool in_rays = false;  // filed in the plain ray grid too (it has a layer)
    // Of an area on no layer that is not monitorable: no ray, sweep, query
    // or other area can meet it, so it is kept out of the grids and the
    // loose list; only the areas' marking looks for it (Core::off_grid).
    bool off_grid = false;
    Vec2 center;
    double radius = 0.0;
    int first = 0, count = 0;
    int vroom = 0;  // points it has room for from `first`
    // Made in a place its object held spare: in no grid yet (the next sync
    // files it).
    bool unfiled = false;
    Rect2 aabb;
    Rect2 filed;  // the box its grid entries were made from
    uint32_t layer = 0;
    // While loose: its place in the loose list, and the cells of the loose
    // grid it is filed in (lx1 < lx0: on the far list instead).
    int loose_at = 0;
    int lx0 = 0, ly0 = 0, lx1 = -1, ly1 = -1;
    uint32_t loose_layer = 0;  // the layer it is filed under
};


// A grid entry: the piece with copies of its box and layer as they were
// when the grid was built, so a ray can reject it without touching the
// piece. Pieces that moved or changed layer since are loose and skipped
// here (their copies are stale).
struct GridEntry {
    double x0, y0, x1, y1;
    int piece;
    uint32_t layer;
};

// The entries of each cell (or hash bucket) of a grid, sorted by piece,
// each cell's run followed by a little room, so that a piece that moves is
// filed again in place and the lists stay as a fresh build would make them.
struct CellLists {
    std::vector<int> start;  // per cell, and one past the last: where its room begins
    std::vector<int> end;    // per cell: where its entries end
    std::vector<GridEntry> items;

    // Lays out the room for `counts[k]` entries of each cell k, all empty.
    void lay_out(const std::vector<int>& counts);
    void push(size_t cell, const GridEntry& e) { items[size_t(end[cell]++)] = e; }
    // Takes out every entry of the piece, then puts in `copies` of `e` in
    // its place by piece; false (the cell unchanged) when there is no room.
    bool refile(size_t cell, int piece, const GridEntry& e, int copies);
};

// A node whose place makes objects' pieces (an object, one of its 2D
// ancestors up to a canvas layer, or one of its shape nodes), with its
// fields as last read.
struct Watched {
    const Node2D* node = nullptr;
    int up = -1;        // the entry of its nearest 2D ancestor
    int obj = -1;       // the object it is, if any
    int shape_of = -1;  // the object it is a shape node of, if any
    uint32_t made = 0;  // that object's shapes_made when listed
    uint32_t obj_made = 0;  // the same for the object it is
    bool on = false;    // a shape node: enabled and not queued for freeing
    Vec2 pos, scale;
    double rot = 0.0;
};

struct Event {
    uint32_t area_slot, area_serial;
    Key other;
    bool other_is_area;
    bool entered;
};

// Objects alike in what areas can see of them: the same layer and mask,
// and hidden or not (an area that is not monitorable is met by no area).
// An area's overlaps, and the areas a move may change, are looked for only
// among the groups that can meet it.
struct Group {
    uint32_t layer = 0, mask = 0;
    bool hidden = false;
    bool met_by_nothing = false;  // hidden and on no layer: its areas are kept out of the grids
    std::vector<int> slots;     // its objects, in slot order
    std::vector<int> areas;     // those of them that are areas
    std::vector<int> meets;     // the groups its areas can see
    uint64_t seen_by = 0;       // a bit per group whose areas can see it
    size_t meets_objects = 0;   // objects in `meets`
    size_t seen_by_areas = 0;   // areas of the groups in `seen_by`
    size_t hidden_seers = 0;    // of those, the areas of groups met by nothing
};

struct Core {
    SceneTree* tree = nullptr;
    std::vector<Obj> objs;
    std::vector<int> free_objs;
    std::vector<MapRec> maps;
    std::vector<int> free_maps;
    std::vector<NodeRef<PinJoint2D>> joints;
    uint32_t next_serial = 1;

    // Snapshot.
    std::vector<WPiece> pieces;
    std::vector<Vec2> verts, norms;
    std::vector<uint32_t> stamps;
    uint32_t stamp = 0;
    std::vector<int> loose;  // -1: a place given up (its piece listed again further on)
    // The loose pieces by the cells of the plain ray grid (as it stood at
    // the last sync), so a ray tests only those along its way; the ones off
    // that grid, or all of them when there is none, are far. Each cell holds
    // a bit per place in the loose list: a ray ORs the cells it passes.
    std::vector<std::vector<uint64_t>> loose_cells;
    std::vector<int> loose_touched;  // cells of loose_cells in use
    std::vector<uint64_t> loose_far;
    int loose_far_count = 0;
    // The same places by layer bit (of the layers in loose_layers), and
    // the areas': a ray keeps only those its query can meet.
    std::vector<uint64_t> loose_by_layer[32];
    uint32_t loose_layers = 0;
    std::vector<uint64_t> loose_areas;
    std::vector<uint64_t> loose_filter;
    std::vector<uint64_t> loose_scratch;
    std::vector<uint64_t> near_bits;  // scratch for loose_near
    std::vector<int> near;
    std::vector<int> big;  // pieces too large for the grid
    std::vector<int> off_grid;  // the places of objects kept out of the grids
    Rect2 bounds;
    Vec2 bounds_end;       // bounds.end(), kept for the ray walk
    int grid_span = 0;     // cells across the bounds plus cells down, plus a margin
    bool any_pieces = false;

    // Hashed grid.
    double cell = 128.0;
    double inv_cell = 1.0 / 128.0;
    uint32_t hash_mask = 0;
    CellLists buckets;
    size_t entries = 0;            // in the hashed grid
    Vec2 lo, hi;                   // the bounds as corners, as they were made
    std::vector<int> in_grid;      // the pieces filed in the grids
    std::vector<int> count_scratch;
    // The same entries in a plain array of the cells across the bounds, for
    // rays: no hashing per cell walked, and no other cells' entries, nor
    // those of pieces on no layer (no ray meets them). Empty
    // (ray_w == 0) when the bounds span too many cells.
    int ray_x0 = 0, ray_y0 = 0, ray_w = 0, ray_h = 0;
    double ray_cell = 64.0, ray_inv_cell = 1.0 / 64.0;
    CellLists ray_cells;
    // When the ray grid holds no more than 64 pieces, a ray tests all their
    // boxes at once rather than walking the cells: per piece (its rank, a
    // bit of one word) its entry and the span of cells it is filed in, and
    // its box as floats from the grid's corner, grown so that the float
    // test keeps every piece the exact one keeps (4 at a time: x0, y0, x1,
    // y1 of each). Rays from no farther than `ray_reach` from the corner
    // may use it. Made at every sync.
    bool ray_few = false;
    std::vector<GridEntry> ray_ranked;
    struct CellSpan {
        int x0, y0, x1, y1;
    };
    std::vector<CellSpan> ray_spans;
    std::vector<float> ray_boxes;
    double ray_reach = 0.0;
    // The pieces are ranked by the tops of their boxes: the first whose
    // top lies in each row or below (rows a few to a cell; one more at the
    // end), and the tallest box.
    int ray_rows = 0;
    double ray_row = 0.0, ray_inv_row = 0.0;
    std::vector<int> ray_row_first;
    double ray_tallest = 0.0;
    bool filed = false;      // the grids hold every piece (else a sync lays everything out)
    bool needs_full = false; // pieces were added out of order since the last sync
    std::vector<int> refile_scratch;
    std::vector<int> unfile;  // places given up with grid entries, taken out at the next sync

    std::vector<int> changed;  // objects whose shapes changed since the last sync
    // Every object's chain of places, each node once and parents first,
    // made with each layout. A sync reads the fields of the nodes the tree
    // lists as changed; only objects below a node that changed (or listed
    // in to_check) have their transforms composed and compared.
    std::vector<Watched> watched;
    // Per entry, the first entry whose nearest 2D ancestor it is, and the
    // next of its parent's: a change is carried down to those only.
    std::vector<int> watched_down, watched_side;
    // Per slot, its shape nodes' entries (from shape_start[slot] on).
    std::vector<int> shape_start, shape_entries;
    // Objects whose shapes changed since the layout (Obj::reshaped): their
    // shape nodes' fields are not read, and each is compared in full.
    std::vector<int> reshaped;
    std::vector<uint8_t> watched_moved;  // scratch, per entry, cleared after each read
    std::vector<int> watched_marked;     // scratch: the entries a read marked moved
    std::vector<int> to_check;
    std::vector<int> candidates;  // scratch: the objects a sync compares
    std::vector<uint8_t> slot_marks;  // scratch, per object slot
    std::vector<std::pair<const Node*, int>> watch_index;  // scratch
    // What the next step's area reports must look at again: objects
    // touched since the last ones, the boxes of objects that left since,
    // and whether every area must (tile maps came, went or changed).
    std::vector<int> touched;
    std::vector<int> looking;
    std::vector<Rect2> gone;
    bool all_areas = true;
    std::vector<Rect2> regions;  // scratch
    std::vector<int> region_of;  // scratch: the touched object each region is of, -1 for any
    // The objects by group, made again after objects come or go or change
    // layer, mask or being seen; `grouped` is false when there are too many
    // groups to be worth it (then every area looks at everything near).
    std::vector<Group> groups;
    std::vector<int> group_of;  // per slot, -1: none
    bool groups_dirty = true;
    uint64_t groupings = 0;  // grows with each make_groups
    uint64_t layouts = 0;    // grows with each layout of every piece
    bool grouped = false;
    std::vector<int> look_scratch;
    // The pieces of the areas in groups met by nothing (kept out of the
    // grids), filed by cell of the hashed grid's size for one step's
    // marking: a region reads those near it, not every one. Each entry is
    // a piece and its group; `wide` holds those too big or far to file.
    // Kept from step to step while the same groups are wanted and no layout
    // or grouping came between; the few areas of those groups that changed
    // since are listed in `moved` and read whole.
    struct HiddenCells {
        bool made = false, usable = false, kept = false;
        uint64_t groups = 0, layouts = 0, groupings = 0;
        std::vector<int> moved;
        int x0 = 0, y0 = 0, w = 0, h = 0;
        std::vector<int> start;  // per cell, and one past the last
        std::vector<std::pair<int, int>> items, wide;
    } hidden_cells;
    std::vector<std::pair<int, int>> hidden_scratch;
    // The rigid bodies' slots, in order: the step integrates only these.
    std::vector<int> rigid_slots;
    std::vector<int> rigid_scratch;
    uint64_t synced_frame = ~0ull;
    bool stale = true;
    bool structure_dirty = true;
    int added_since_sync = 0;  // objects registered since the last sync
    bool in_callbacks = false;
    std::vector<std::function<void()>> deferred;
    uint64_t steps = 0;

    // Scratch.
    std::vector<Event> events;
    std::vector<Key> scratch_keys;
    // A moving body's pieces in world space, refilled for each sweep; the
    // pieces and their point lists keep their storage from one to the next.
    struct BodyPieces {
        std::vector<Piece> pieces;  // the first `count` are in use
        int count = 0;
        Rect2 aabb;
    } body;

    // Marks a piece loose (it moved or changed layer since the grids were
    // built) and files it in the loose grid.
    void make_loose(int pi);
    // Files a loose piece again where its box now stands.
    void file_loose(int pi);
    // Takes a loose piece out of the loose grid's cells (or the far list).
    void unfile_loose(const WPiece& w);
    // Gives up a loose piece's place in the list and lists it again at the end.
    void relist_loose(int pi);
    // Takes a loose piece off the loose list and grid.
    void drop_loose(int pi);
    // Empties the loose list and grid (at a sync, once everything is filed).
    void clear_loose();
    // The loose pieces whose box may meet `r`, in the loose list's order:
    // those filed in the loose grid's cells under it, and the far ones.
    const std::vector<int>& loose_near(const Rect2& r);

    ConvexView view(const WPiece& p) const {
        return {p.circle, p.center, p.radius, verts.data() + p.first, norms.data() + p.first, p.count};
    }
    // Something about the object that areas see changed (see Obj::touched).
    void touch(int slot) {
        Obj& o = objs[size_t(slot)];
        if (o.touched) return;
        o.touched = true;
        touched.push_back(slot);
    }
    // The area works out its overlaps again at the next step.
    void look(int slot) {
        Obj& o = objs[size_t(slot)];
        if (o.look) return;
        o.look = true;
        looking.push_back(slot);
    }
    // Its transform was composed outside a sync (see Obj::check).
    void check(int slot) {
        Obj& o = objs[size_t(slot)];
        if (o.check) return;
        o.check = true;
        to_check.push_back(slot);
    }
    bool obj_alive(int slot) const { return slot >= 0 && slot < int(objs.size()) && objs[size_t(slot)].node; }
    // True when `slot` is where this world keeps `node`.
    bool owns(int slot, const Node* node) const {
        return slot >= 0 && slot < int(objs.size()) && objs[size_t(slot)].node == node;
    }
    // Calls fn(index, piece) for each piece of the snapshot made from the object in `slot`.
    template <typename F>
    void for_own_pieces(int slot, F&& fn) {
        const Obj& o = objs[size_t(slot)];
        for (int i = o.first_piece; i < o.first_piece + o.piece_count && i < int(pieces.size()); ++i)
            if (pieces[size_t(i)].obj == slot) fn(i, pieces[size_t(i)]);
    }

    uint32_t next_stamp() {
        if (++stamp == 0) {
            std::fill(stamps.begin(), stamps.end(), 0u);
            stamp = 1;
        }
        return stamp;
    }
    static uint32_t hash(int cx, int cy) {
        uint32_t h = uint32_t(cx) * 0x9E3779B1u ^ uint32_t(cy) * 0x85EBCA77u;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        return h;
    }
    // Calls fn(entry) for every grid entry of the cell (may repeat across
    // cells, and a bucket may hold entries of other cells).
    template <typename F>
    void for_cell_entries(int cx, int cy, F&& fn) const {
        if (buckets.end.empty()) return;
        uint32_t b = hash(cx, cy) & hash_mask;
        const GridEntry* e = buckets.items.data();
        for (int i = buckets.start[b], end = buckets.end[b]; i < end; ++i) fn(e[i]);
    }
    // The same, by piece index.
    template <typename F>
    void for_cell(int cx, int cy, F&& fn) const {
        for_cell_entries(cx, cy, [&](const GridEntry& e) { fn(e.piece); });
    }
    // Every piece whose box may meet `r` (grid, big and loose lists); each once.
    template <typename F>
    void for_region(const Rect2& r, F&& fn) {
        uint32_t s = next_stamp();
        auto visit = [&](int pi) {
            if (stamps[size_t(pi)] == s) return;
            stamps[size_t(pi)] = s;
            fn(pi);
        };
        if (any_pieces && r.intersects(bounds.grow(1.0))) {
            int cx0 = int(std::floor(std::max(r.position.x, bounds.position.x) / cell));
            int cy0 = int(std::floor(std::max(r.position.y, bounds.position.y) / cell));
            int cx1 = int(std::floor(std::min(r.end().x, bounds.end().x) / cell));
            int cy1 = int(std::floor(std::min(r.end().y, bounds.end().y) / cell));
            // An entry's box is its piece's (loose ones aside): those clear
            // of `r` by more than the callers' own box tests allow are
            // passed over unread.
            const double m = 1e-6 * (1.0 + std::fabs(r.position.x) + std::fabs(r.position.y) + r.size.x + r.size.y);
            const double x0 = r.position.x - m, y0 = r.position.y - m;
            const double x1 = r.position.x + r.size.x + m, y1 = r.position.y + r.size.y + m;
            for (int cy = cy0; cy <= cy1; ++cy)
                for (int cx = cx0; cx <= cx1; ++cx)
                    for_cell_entries(cx, cy, [&](const GridEntry& e) {
                        if (e.x0 < x1 && x0 < e.x1 && e.y0 < y1 && y0 < e.y1 && !pieces[size_t(e.piece)].loose)
                            visit(e.piece);
                    });
        }
        for (int pi : big) visit(pi);
        if (!loose.empty())
            for (int pi : loose_near(r))
                if (pi >= 0) visit(pi);
    }
};

}  // namespace eng::phys
