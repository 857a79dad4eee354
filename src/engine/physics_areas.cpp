// Area overlaps and their reports: the world's step.
#include "engine/physics_world.hpp"

#include <algorithm>
#include <bit>

#include "engine/area.hpp"

#include "engine/physics_helpers.hpp"

namespace eng {

using namespace phys;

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

constexpr size_t kMaxGroups = 64;  // one bit each in Group::seen_by
// Up to this many objects are looked at one by one rather than through the grid.
constexpr size_t kFewObjects = 24;
// Up to this many hidden areas changed since their filing are read whole.
constexpr size_t kFewMoved = 16;

// Which groups' areas can see which groups, and how many objects that makes.
void relate_groups(Core& c) {
    for (Group& g : c.groups) {
        g.meets.clear();
        g.seen_by = 0;
        g.meets_objects = g.seen_by_areas = g.hidden_seers = 0;
    }
    for (size_t a = 0; a < c.groups.size(); ++a)
        for (size_t b = 0; b < c.groups.size(); ++b) {
            Group& ga = c.groups[a];
            Group& gb = c.groups[b];
            if (ga.areas.empty() || gb.hidden || !layers_meet(ga.layer, ga.mask, gb.layer, gb.mask)) continue;
            ga.meets.push_back(int(b));
            ga.meets_objects += gb.slots.size();
            gb.seen_by |= uint64_t(1) << a;
            gb.seen_by_areas += ga.areas.size();
            if (ga.met_by_nothing) gb.hidden_seers += ga.areas.size();
        }
}

// The group of the objects of o's kind (layer, mask, being seen), made at
// the end when there is none yet; -1 when no more can be made.
int group_for(Core& c, const Obj& o) {
    const uint32_t layer = o.node->collision_layer(), mask = o.node->collision_mask();
    const bool hidden = o.area && !o.area->is_monitorable();
    size_t g = 0;
    while (g < c.groups.size() &&
           !(c.groups[g].layer == layer && c.groups[g].mask == mask && c.groups[g].hidden == hidden))
        ++g;
    if (g == c.groups.size()) {
        if (g == kMaxGroups) return -1;
        c.groups.push_back({});
        c.groups[g].layer = layer;
        c.groups[g].mask = mask;
        c.groups[g].hidden = hidden;
        c.groups[g].met_by_nothing = hidden && layer == 0;
    }
    return int(g);
}

// Sorts the objects into groups (see Group).
void make_groups(Core& c) {
    c.groups_dirty = false;
    ++c.groupings;
    c.groups.clear();
    c.group_of.assign(c.objs.size(), -1);
    c.grouped = false;
    for (size_t slot = 0; slot < c.objs.size(); ++slot) {
        const Obj& o = c.objs[slot];
        if (!o.node) continue;
        const int g = group_for(c, o);
        if (g < 0) return;
        c.groups[size_t(g)].slots.push_back(int(slot));
        if (o.area) c.groups[size_t(g)].areas.push_back(int(slot));
        c.group_of[slot] = g;
    }
    relate_groups(c);
    c.grouped = true;
}

}  // namespace

bool phys::regroup(Core& c, int slot) {
    if (c.groups_dirty || !c.grouped || size_t(slot) >= c.group_of.size() || c.group_of[size_t(slot)] < 0) return false;
    const Obj& o = c.objs[size_t(slot)];
    const size_t from = size_t(c.group_of[size_t(slot)]);
    // The groups keep their places, one it leaves empty too (a fresh sorting
    // may order them otherwise): no area's finds depend on the order. Each
    // kind has one group, so when it still fits its own, that is the one found.
    const int found = group_for(c, o);
    if (found < 0) return false;
    const size_t to = size_t(found);
    if (to == from) return true;
    auto take = [&](std::vector<int>& v) { v.erase(std::lower_bound(v.begin(), v.end(), slot)); };
    auto put = [&](std::vector<int>& v) { v.insert(std::lower_bound(v.begin(), v.end(), slot), slot); };
    take(c.groups[from].slots);
    put(c.groups[to].slots);
    if (o.area) {
        take(c.groups[from].areas);
        put(c.groups[to].areas);
    }
    c.group_of[size_t(slot)] = int(to);
    relate_groups(c);
    return true;
}

namespace {

// The object's group, or nullptr when the objects are not grouped.
const Group* group_of(const Core& c, int slot) {
    if (!c.grouped || slot < 0 || size_t(slot) >= c.group_of.size() || c.group_of[size_t(slot)] < 0) return nullptr;
    return &c.groups[size_t(c.group_of[size_t(slot)])];
}

void compute_area(Core& c, int slot, std::vector<Key>& keys) {
    keys.clear();
    Obj& a = c.objs[size_t(slot)];
    Area2D* an = a.area;
    if (!an->is_monitoring()) return;
    uint32_t alayer = an->collision_layer(), amask = an->collision_mask();
    const int first = a.first_piece, count = a.piece_count;
    const Group* group = group_of(c, slot);
    // What meets its pieces [lo, hi), looked for in `region` around them:
    // the few objects it can see one by one, else the grid there.
    auto look_over = [&](const Rect2& region, int lo, int hi) {
        auto consider = [&](int pi) {
            const WPiece& w = c.pieces[size_t(pi)];
            if (w.obj == slot || !w.aabb.intersects(region)) return;
            if (!w.node) return;
            const Obj& o = c.objs[size_t(w.obj)];
            if (!o.node) return;
            if (o.area && !o.area->is_monitorable()) return;
            if (!layers_meet(alayer, amask, o.node->collision_layer(), o.node->collision_mask())) return;
            if (excepted(an, o.node) || excepted(o.node, an)) return;
            Key k{uint32_t(w.obj), o.serial};
            if (!keys.empty() && keys.back() == k) return;
            if (std::find(keys.begin(), keys.end(), k) != keys.end()) return;
            for (int i = lo; i < hi; ++i) {
                const WPiece& ap = c.pieces[size_t(first + i)];
                if (w.aabb.intersects(ap.aabb) && phys::overlaps(c.view(ap), c.view(w))) {
                    keys.push_back(k);
                    return;
                }
            }
        };
        if (group && group->meets_objects <= kFewObjects) {
            for (int g : group->meets)
                for (int other : c.groups[size_t(g)].slots) c.for_own_pieces(other, [&](int pi, const WPiece&) { consider(pi); });
        } else {
            c.for_region(region, consider);
        }
    };
    // One look over the box around all its pieces, so the cells they share
    // are read once; piece by piece when one stands outside finite space.
    bool finite = count > 0;
    Rect2 all = finite ? c.pieces[size_t(first)].aabb : Rect2{};
    for (int i = 0; i < count; ++i) {
        finite = finite && finite_rect(c.pieces[size_t(first + i)].aabb);
        all = all.merge(c.pieces[size_t(first + i)].aabb);
    }
    if (finite) look_over(all, 0, count);
    else
        for (int i = 0; i < count; ++i) look_over(c.pieces[size_t(first + i)].aabb, i, i + 1);
    for (int i = 0; i < count; ++i) {
        const WPiece& ap = c.pieces[size_t(first + i)];
        ConvexView av = c.view(ap);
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

// The box around the object's pieces as they stand; false when it has none.
bool own_box(Core& c, int slot, Rect2& box) {
    bool any = false;
    Vec2 lo, hi;
    c.for_own_pieces(slot, [&](int, const WPiece& w) {
        if (!w.node) return;
        const Vec2 a = w.aabb.position, b = w.aabb.end();
        lo = any ? Vec2{std::min(lo.x, a.x), std::min(lo.y, a.y)} : a;
        hi = any ? Vec2{std::max(hi.x, b.x), std::max(hi.y, b.y)} : b;
        any = true;
    });
    // A margin beyond rounding, so every piece's box lies inside.
    const double far = std::max({std::fabs(lo.x), std::fabs(lo.y), std::fabs(hi.x), std::fabs(hi.y)});
    if (any) box = Rect2{lo, hi - lo}.grow(1.0 + far * 1e-9);
    return any;
}

// True when a map's walls stand as they did at the last step's reports;
// notes how they stand now.
bool walls_unchanged(MapRec& mr) {
    const TileMap* m = mr.map;
    MapRec::Walls now;
    now.enabled = m->collision_enabled;
    now.layer = m->collision_layer;
    now.mask = m->collision_mask;
    now.version = m->version();
    now.tiles = m->tile_set().get();
    now.tiles_version = m->tile_set() ? m->tile_set()->version() : 0;
    now.cell = m->cell_size();
    now.pos = m->get_position();
    now.scale = m->get_scale();
    now.rot = m->get_rotation();
    now.parent = mr.parent_xform;
    const MapRec::Walls& was = mr.seen;
    const bool same = mr.seen_valid && now.enabled == was.enabled && now.layer == was.layer &&
                      now.mask == was.mask && now.version == was.version && now.tiles == was.tiles &&
                      now.tiles_version == was.tiles_version && same_bits(now.cell, was.cell) &&
                      same_bits(now.pos, was.pos) && same_bits(now.scale, was.scale) &&
                      same_bits(now.rot, was.rot) && same_bits(now.parent, was.parent);
    mr.seen = now;
    mr.seen_valid = true;
    return same;
}

// Files the pieces of the areas in the groups met by nothing among
// `groups` (a bit each; see Core::HiddenCells); unusable when they span
// too many cells.
void file_hidden(Core& c, uint64_t groups) {
    Core::HiddenCells& hc = c.hidden_cells;
    hc.made = true;
    hc.usable = false;
    hc.moved.clear();
    hc.items.clear();
    hc.wide.clear();
    std::vector<std::pair<int, int>>& pieces = c.hidden_scratch;
    pieces.clear();
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    auto cells_of = [&](const Rect2& r, int& a0, int& b0, int& a1, int& b1) {
        a0 = ifloor(r.position.x * c.inv_cell);
        b0 = ifloor(r.position.y * c.inv_cell);
        a1 = ifloor(r.end().x * c.inv_cell);
        b1 = ifloor(r.end().y * c.inv_cell);
    };
    for (size_t g = 0; g < c.groups.size(); ++g) {
        if (!c.groups[g].met_by_nothing || !(groups >> g & 1)) continue;
        for (int area : c.groups[g].areas)
            c.for_own_pieces(area, [&](int pi, const WPiece& w) {
                const Rect2& r = w.aabb;
                const bool near = finite_rect(r) && std::fabs(r.position.x) < kFar && std::fabs(r.position.y) < kFar &&
                                  std::fabs(r.end().x) < kFar && std::fabs(r.end().y) < kFar;
                int a0, b0, a1, b1;
                if (near) cells_of(r, a0, b0, a1, b1);
                if (!near || double(a1 - a0 + 1) * double(b1 - b0 + 1) > 16.0) {
                    hc.wide.push_back({pi, int(g)});
                    return;
                }
                if (x1 < x0) {
                    x0 = a0, y0 = b0, x1 = a1, y1 = b1;
                } else {
                    x0 = std::min(x0, a0), y0 = std::min(y0, b0), x1 = std::max(x1, a1), y1 = std::max(y1, b1);
                }
                pieces.push_back({pi, int(g)});
            });
    }
    if (x1 < x0) {
        hc.usable = true;
        hc.w = hc.h = 0;
        return;
    }
    if (double(x1 - x0 + 1) * double(y1 - y0 + 1) > 4096.0) return;
    hc.x0 = x0, hc.y0 = y0, hc.w = x1 - x0 + 1, hc.h = y1 - y0 + 1;
    std::vector<int>& start = hc.start;
    start.assign(size_t(hc.w) * size_t(hc.h) + 1, 0);
    auto each_cell = [&](const Rect2& r, auto&& fn) {
        int a0, b0, a1, b1;
        cells_of(r, a0, b0, a1, b1);
        for (int y = b0; y <= b1; ++y)
            for (int x = a0; x <= a1; ++x) fn(size_t(y - y0) * size_t(hc.w) + size_t(x - x0));
    };
    for (const auto& e : pieces) each_cell(c.pieces[size_t(e.first)].aabb, [&](size_t k) { ++start[k + 1]; });
    for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    hc.items.resize(size_t(start.back()));
    std::vector<int>& fill = c.count_scratch;
    fill.assign(start.begin(), start.end() - 1);
    for (const auto& e : pieces)
        each_cell(c.pieces[size_t(e.first)].aabb, [&](size_t k) { hc.items[size_t(fill[k]++)] = e; });
    hc.usable = true;
}

// Calls fn(piece) for the pieces filed by file_hidden whose group is in
// `groups` (a bit each) and whose box may meet `r`; some more than once.
template <typename F>
bool each_hidden_near(Core& c, const Rect2& r, uint64_t groups, F&& fn) {
    const Core::HiddenCells& hc = c.hidden_cells;
    if (!hc.usable || !finite_rect(r)) return false;
    for (const auto& e : hc.wide)
        if (groups >> e.second & 1) fn(e.first);
    // Changed since they were filed: read where they are now (their old
    // entries find nothing the caller's test keeps).
    for (int slot : hc.moved)
        if (groups >> c.group_of[size_t(slot)] & 1) c.for_own_pieces(slot, [&](int pi, const WPiece&) { fn(pi); });
    if (hc.w == 0) return true;
    // Clamped to the cells filed: nothing lies beyond them.
    auto cell = [&](double v, int origin, int size) {
        const double lo = double(origin) * c.cell, hi = double(origin + size) * c.cell;
        return std::clamp(ifloor(std::clamp(v, lo, hi) * c.inv_cell), origin, origin + size - 1) - origin;
    };
    const int a0 = cell(r.position.x, hc.x0, hc.w), a1 = cell(r.end().x, hc.x0, hc.w);
    const int b0 = cell(r.position.y, hc.y0, hc.h), b1 = cell(r.end().y, hc.y0, hc.h);
    for (int y = b0; y <= b1; ++y)
        for (int x = a0; x <= a1; ++x) {
            const size_t k = size_t(y) * size_t(hc.w) + size_t(x);
            for (int i = hc.start[k]; i < hc.start[k + 1]; ++i)
                if (groups >> hc.items[size_t(i)].second & 1) fn(hc.items[size_t(i)].first);
        }
    return true;
}

// Marks the areas whose overlaps may differ from the last step's: those
// touched, and those a touched or departed object's box (before or after)
// meets. The rest keep theirs: nothing they could meet has changed.
void mark_areas_to_look(Core& c) {
    if (c.groups_dirty) make_groups(c);
    std::vector<Rect2>& regions = c.regions;
    std::vector<int>& of = c.region_of;
    regions.swap(c.gone);
    c.gone.clear();
    of.assign(regions.size(), -1);  // whatever left may have been seen by any area
    bool hidden_changed = false;
    for (int slot : c.touched) {
        Obj& o = c.objs[size_t(slot)];
        if (!o.touched) continue;
        o.touched = false;
        if (o.area) {
            c.look(slot);
            // One of the filed hidden areas: a few are read whole, more are
            // filed again (and then no more need listing).
            if (const Group* g = group_of(c, slot); !g) {
                hidden_changed = true;
            } else if (g->met_by_nothing && !hidden_changed) {
                std::vector<int>& moved = c.hidden_cells.moved;
                if (std::find(moved.begin(), moved.end(), slot) == moved.end()) moved.push_back(slot);
                if (moved.size() > kFewMoved) hidden_changed = true;
            }
        }
        const bool had = o.has_box;
        const Rect2 was = o.box;
        o.has_box = own_box(c, slot, o.box);
        // A short move: one box around both looks at what either would
        // (an area looked at needlessly only finds what it had).
        if (had && o.has_box && was.intersects(o.box)) regions.push_back(was.merge(o.box));
        else {
            if (had) regions.push_back(was);
            if (o.has_box && !(regions.size() && same_bits(regions.back(), o.box))) regions.push_back(o.box);
        }
        of.resize(regions.size(), slot);
    }
    c.touched.clear();
    Core::HiddenCells& hc = c.hidden_cells;
    if (hidden_changed || hc.layouts != c.layouts || hc.groupings != c.groupings) hc.kept = false;
    hc.made = false;
    for (MapRec& mr : c.maps)
        if (mr.map && !walls_unchanged(mr)) c.all_areas = true;
    if (c.all_areas) return;
    // The groups whose areas are looked up by cell below, those of every region's.
    auto file_wanted = [&] {
        uint64_t wanted = 0;
        for (int slot : of)
            if (const Group* g = group_of(c, slot); g && g->seen_by_areas > kFewObjects && g->hidden_seers > kFewObjects)
                wanted |= g->seen_by;
        hc.made = true;
        // Filed as the last step left them: the same pieces in the same places.
        if (hc.kept && hc.groups == wanted) return;
        file_hidden(c, wanted);
        hc.kept = true;
        hc.groups = wanted;
        hc.layouts = c.layouts;
        hc.groupings = c.groupings;
    };
    // Only areas that can see the object look again: one that cannot never
    // counted it (a change of layer, mask or being seen drops it at once).
    for (size_t i = 0; i < regions.size(); ++i) {
        const Rect2& r = regions[i];
        const Group* g = group_of(c, of[i]);
        auto mark = [&](int pi) {
            const WPiece& w = c.pieces[size_t(pi)];
            if (w.area && w.node && w.aabb.intersects(r)) c.look(w.obj);
        };
        // The areas of the groups that see it, one by one; those whose box
        // (every piece's, as they stand) misses it, whole.
        auto each_seeing = [&](bool all, auto&& fn) {
            for (uint64_t bits = g->seen_by; bits; bits &= bits - 1) {
                const Group& sg = c.groups[size_t(std::countr_zero(bits))];
                if (all || sg.met_by_nothing)
                    for (int area : sg.areas)
                        if (const Obj& a = c.objs[size_t(area)]; a.has_box && a.box.intersects(r))
                            c.for_own_pieces(area, [&](int pi, const WPiece&) { fn(pi); });
            }
        };
        if (!g) {
            c.for_region(r, mark);
            for (int pi : c.off_grid) mark(pi);
        } else if (g->seen_by_areas <= kFewObjects) {
            each_seeing(true, mark);
        } else {
            // The grids near it; those kept out of the grids one by one.
            c.for_region(r, [&](int pi) {
                const int og = c.group_of[size_t(c.pieces[size_t(pi)].obj)];
                if (og >= 0 && (g->seen_by >> og & 1)) mark(pi);
            });
            // Many of them: those filed near it.
            if (g->hidden_seers > kFewObjects) {
                if (!c.hidden_cells.made) file_wanted();
                if (each_hidden_near(c, r, g->seen_by, mark)) continue;
            }
            each_seeing(false, mark);
        }
    }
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

    // Rigid pieces first, so the reports below see where they went. When
    // the places were just read and no piece moved, they stand as read.
    const bool read_now = sync_needed(c, tree_);
    ensure_synced(*this, c, tree_);
    if (integrate_rigid(*this, c, delta) || !read_now) sync();

    // Area reports: leavers, then newcomers, area by area.
    c.events.clear();
    mark_areas_to_look(c);
    if (c.all_areas)
        for (size_t slot = 0; slot < c.objs.size(); ++slot)
            if (c.objs[slot].node && c.objs[slot].area) c.look(int(slot));
    c.all_areas = false;
    // In slot order, as the reports go out.
    std::vector<int>& looking = c.look_scratch;
    looking.swap(c.looking);
    c.looking.clear();
    std::sort(looking.begin(), looking.end());
    for (int at : looking) {
        const size_t slot = size_t(at);
        Obj& o = c.objs[slot];
        if (!o.look) continue;  // listed twice, or its slot was given up
        o.look = false;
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

}  // namespace eng
