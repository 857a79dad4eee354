#pragma once
// Checks that hold for every generated level, shared by the seed sweeps and
// the table tests. Each returns "" when the level passes, else what failed.
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "levelgen/generator.hpp"
#include "state/property_lookup.hpp"
#include "state/tables.hpp"

namespace levelcheck {

using eng::Vec2i;
using gen::Dir;
using gen::GeneratedLevel;

inline int fdiv2(int a) { return a >= 0 ? a / 2 : -((-a + 1) / 2); }

inline bool hasFloor(const GeneratedLevel& lv, int x, int y) { return lv.floor.id(fdiv2(x), fdiv2(y)) >= 0; }

// A cell the player's path may cross: no wall or a closed door's gap, over floor.
inline bool passable(const GeneratedLevel& lv, int x, int y) {
    int id = lv.walls.id(x, y);
    return (id < 0 || id == lv.theme.DOOR_TRANS) && hasFloor(lv, x, y);
}

inline Vec2i cellOf(eng::Vec2 p) { return {int(std::floor(p.x / 32.0)), int(std::floor(p.y / 32.0))}; }

inline int seedCount() {
    const char* s = std::getenv("CLING_SEEDS");
    if (s && *s) return std::max(1, std::atoi(s));
#if defined(__SANITIZE_ADDRESS__)
    return 100;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return 100;
#else
    return 1000;
#endif
#else
    return 1000;
#endif
}

// The cells the path fills from the player's start, or empty when the start
// is not on a passable cell.
inline std::set<std::pair<int, int>> reachable(const GeneratedLevel& lv, Vec2i start) {
    std::set<std::pair<int, int>> seen;
    if (!passable(lv, start.x, start.y)) return seen;
    std::deque<Vec2i> q{start};
    seen.insert({start.x, start.y});
    while (!q.empty()) {
        Vec2i c = q.front();
        q.pop_front();
        const Vec2i n4[4] = {{c.x + 1, c.y}, {c.x - 1, c.y}, {c.x, c.y + 1}, {c.x, c.y - 1}};
        for (Vec2i n : n4) {
            if (!passable(lv, n.x, n.y) || seen.count({n.x, n.y})) continue;
            seen.insert({n.x, n.y});
            q.push_back(n);
        }
    }
    return seen;
}

struct Expect {
    int items = 3;          // the level's item limit
    bool floorSetsDiffer = false;  // floorSet -1 and a biome with several sets
    bool hasExit = true;
};

inline Expect expectFor(const state::Tables& t, const gen::GenContext& ctx) {
    state::LookupContext lc = ctx.lookup;
    lc.currentRoom = -1;
    lc.randomRoomTheme.clear();
    state::PropertyLookup look(t, lc);
    Expect e;
    e.items = look.getLevelItemCount().value_or(0);
    int biome = look.getBiomeForLevel().value_or(0);
    e.floorSetsDiffer = look.getLevelFloorSet().value_or(-1) < 0 && gen::themeForBiome(biome).FLOOR_SETS > 1;
    e.hasExit = look.getLevelHasExit().value_or(false);
    return e;
}

// The three gap cells of a door, the two hallway cells beyond each (in the
// direction the door leads), and the direction one steps through it.
struct DoorCells {
    std::vector<Vec2i> gap, hallway, frames;
};

inline DoorCells doorCells(const gen::DoorPlace& d) {
    DoorCells c;
    const Vec2i p = d.cell;
    switch (d.orientation) {
        case Dir::North:
            for (int i = 0; i < 3; ++i) {
                c.gap.push_back({p.x + i, p.y});
                c.hallway.push_back({p.x + i, p.y - 1});
                c.hallway.push_back({p.x + i, p.y - 2});
            }
            c.frames = {{p.x - 1, p.y}, {p.x + 3, p.y}};
            break;
        case Dir::South:
            for (int i = 0; i < 3; ++i) {
                c.gap.push_back({p.x - 3 + i, p.y - 1});
                c.hallway.push_back({p.x - 3 + i, p.y});
                c.hallway.push_back({p.x - 3 + i, p.y + 1});
            }
            c.frames = {{p.x - 4, p.y - 1}, {p.x, p.y - 1}};
            break;
        case Dir::East:
            for (int i = 0; i < 3; ++i) {
                c.gap.push_back({p.x - 1, p.y + i});
                c.hallway.push_back({p.x, p.y + i});
                c.hallway.push_back({p.x + 1, p.y + i});
            }
            c.frames = {{p.x - 1, p.y - 1}, {p.x - 1, p.y + 3}};
            break;
        case Dir::West:
            for (int i = 0; i < 3; ++i) {
                c.gap.push_back({p.x, p.y - 3 + i});
                c.hallway.push_back({p.x - 1, p.y - 3 + i});
                c.hallway.push_back({p.x - 2, p.y - 3 + i});
            }
            c.frames = {{p.x, p.y - 4}, {p.x, p.y}};
            break;
        default: break;
    }
    return c;
}

inline std::string check(const GeneratedLevel& lv, const Expect& ex) {
    std::ostringstream err;
    const gen::ThemeRecord& th = lv.theme;
    if (!lv.warnings.empty()) err << "warning: " << lv.warnings.front() << "; ";
    if (lv.rooms.empty()) return "no rooms";

    // No cell in two rooms.
    for (size_t a = 0; a < lv.rooms.size(); ++a)
        for (size_t b = a + 1; b < lv.rooms.size(); ++b)
            if (lv.rooms[a].cells().intersects(lv.rooms[b].cells())) err << "rooms " << a << "," << b << " overlap; ";

    // The start gate reaches the end gate over floor and door cells, and the
    // path never leaves the closed layout.
    const Vec2i start = cellOf(lv.player_pos);
    const auto seen = reachable(lv, start);
    if (seen.empty()) err << "start cell not passable; ";
    for (const auto& c : seen)
        if (c.first <= lv.farthestLeft || c.first >= lv.farthestRight - 1 || c.second <= lv.farthestUp ||
            c.second >= lv.farthestDown - 1) {
            err << "path leaves the layout at " << c.first << "," << c.second << "; ";
            break;
        }
    int ends = 0;
    for (const gen::PlacedObject& o : lv.objects) {
        if (!(o.registries & gen::REG_END)) continue;
        ++ends;
        Vec2i c = cellOf(o.position);
        if (std::fabs(o.rotation) > 1.0) c.y -= 1;  // a gate on the bottom wall: the cell above it
        if (!seen.count({c.x, c.y})) err << "end gate not reachable; ";
        const int wallRow = std::fabs(o.rotation) > 1.0 ? c.y + 1 : c.y - 1;
        for (int dx = -6; dx <= 5; ++dx)
            if (lv.walls.id(c.x + dx, wallRow) < 0 || lv.walls.id(c.x + dx, wallRow) == th.DOOR_TRANS) {
                err << "end gate wall has a gap; ";
                break;
            }
    }
    if (ex.hasExit && ends != 1) err << ends << " end gates; ";
    if (!ex.hasExit && ends != 0) err << "an end gate in a level without exit; ";

    // The black fill leaves open only the cells over floor or just below it.
    for (int y = lv.farthestUp; y < lv.farthestDown; ++y)
        for (int x = lv.farthestLeft; x < lv.farthestRight; ++x)
            if (lv.walls.id(x, y) < 0 && !hasFloor(lv, x, y) && lv.floor.id(fdiv2(x), fdiv2(y) - 1) < 0) {
                err << "open cell " << x << "," << y << " left by the black fill; ";
                y = lv.farthestDown;
                break;
            }

    // Exits with their door cells and hallway, and every room reachable.
    for (const gen::DoorPlace& d : lv.doors) {
        DoorCells c = doorCells(d);
        for (Vec2i g : c.gap) {
            if (lv.walls.id(g.x, g.y) != th.DOOR_TRANS) err << "door gap cell without threshold; ";
            if (!seen.count({g.x, g.y})) err << "door gap not reachable; ";
        }
        for (Vec2i f : c.frames)
            if (lv.walls.id(f.x, f.y) != th.DOOR) err << "door without frame; ";
        for (Vec2i h : c.hallway)
            if (!passable(lv, h.x, h.y)) err << "hallway cell blocked; ";
        if (d.nextRoom < 0) err << "door to no room; ";
    }

    // Reservations: a placer that tested its spot never reserves a regular
    // wall cell nor a cell another object holds.
    std::map<std::pair<int, int>, size_t> claimed;
    for (size_t i = 0; i < lv.objects.size(); ++i) {
        const gen::PlacedObject& o = lv.objects[i];
        const eng::Rect2i& f = o.footprint;
        bool reported = false;
        for (int x = f.position.x; x < f.position.x + f.size.x && !reported; ++x)
            for (int y = f.position.y; y < f.position.y + f.size.y && !reported; ++y) {
                if (o.footprintTested && !o.onWall && th.isRegularWall(lv.walls.id(x, y))) {
                    err << o.kind << " reserves a wall cell; ";
                    reported = true;
                }
                auto [it, fresh] = claimed.insert({{x, y}, i});
                if (!fresh && o.footprintTested) {  // the later one should have seen it
                    err << o.kind << " overlaps the reservation of " << lv.objects[it->second].kind << "; ";
                    reported = true;
                }
            }
    }

    // Monster cost within the room's budget; items within their limits.
    int items = 0;
    std::vector<const gen::RoomInfo*> path;
    for (const gen::RoomInfo& r : lv.rooms) {
        if (r.monsterBudget > 0 || !r.monsters.empty()) {
            bool oneKind = true;
            for (int m : r.monsters) oneKind = oneKind && lv.objects[size_t(m)].kind == lv.objects[size_t(r.monsters[0])].kind;
            if (r.monsterBudget > 0 && r.monsterCost > r.monsterBudget + 1e-9) {
                double last = 0;
                if (oneKind && !r.monsters.empty()) last = r.monsterCost / double(r.monsters.size());
                if (!(oneKind && r.monsterCost - last < r.monsterBudget - 1e-9))
                    err << r.name << " monster cost " << r.monsterCost << " over budget " << r.monsterBudget << "; ";
            }
        }
        if (r.itemCount > 1) err << r.name << " holds " << r.itemCount << " items; ";
        if ((r.spawn || r.exitRoom) && r.itemCount > 0) err << "item in the spawn or exit room; ";
        items += r.itemCount;
        // At most four random carve-outs, each inside its room.
        if (r.structure.empty() && r.carveOuts.size() > 4) err << r.name << " has " << r.carveOuts.size() << " carve-outs; ";
        for (const gen::Carve& c : r.carveOuts) {
            eng::Rect2i s{c.solid.position.x + r.offset.x, c.solid.position.y + r.offset.y, c.solid.size.x, c.solid.size.y};
            eng::Rect2i room = r.cells();
            if (s.position.x < room.position.x || s.position.y < room.position.y || s.end().x > room.end().x ||
                s.end().y > room.end().y)
                err << r.name << " carve-out outside the room; ";
        }
        if (!r.side) path.push_back(&r);
    }
    if (items > ex.items) err << items << " items over the limit " << ex.items << "; ";
    // Every item lies where the player can walk to it.
    for (const gen::PlacedObject& o : lv.objects) {
        if (!(o.registries & gen::REG_ITEMS)) continue;
        Vec2i c = cellOf(o.position);
        if (!seen.count({c.x, c.y})) err << o.kind << " not reachable; ";
    }

    // Floor sets differ between consecutive rooms on the path when asked.
    if (ex.floorSetsDiffer)
        for (size_t i = 1; i < path.size(); ++i)
            if (path[i]->floorSet == path[i - 1]->floorSet) err << "rooms " << i - 1 << "," << i << " share a floor set; ";
    // And each room's own floor holds its set's tiles.
    for (const gen::RoomInfo& r : lv.rooms) {
        int set = r.floorSet;
        if (set < 0 || set > 6 || !th.floor[size_t(set)].present) set = 0;
        const gen::FloorSet& fs = th.floor[size_t(set)];
        for (int fy = 0; fy < (r.height - 2) / 2; ++fy)
            for (int fx = 0; fx < 6; ++fx) {
                int id = lv.floor.id(fx + r.offset.x / 2, fy + r.offset.y / 2);
                if (id < fs.start || id >= fs.start + std::max(1, fs.length)) {
                    err << r.name << " floor tile " << id << " not of set " << set << "; ";
                    fy = r.height;
                    break;
                }
            }
    }
    return err.str();
}

}  // namespace levelcheck
