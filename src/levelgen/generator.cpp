/*
 * Starts a generation run from a context and a seed, and turns the finished level into forms for
 * tests and tools: a hash, a picture of the cells and a list of objects. The run itself is the
 * work of detail::Gen, made afresh in generate(); the context builders fill in the lookup state it
 * begins from. Placed objects carry their settings as key and value pairs, read through typed
 * getters that fall back on a missing key or an unsuitable type.
 */
#include "levelgen/generator.hpp"

#include <cstdio>
#include <cstring>

#include "levelgen/gen_impl.hpp"
#include "state/story_progress.hpp"

namespace gen {

const char* dirName(Dir d) {
    switch (d) {
        case Dir::South: return "South";
        case Dir::West: return "West";
        case Dir::North: return "North";
        case Dir::East: return "East";
        default: return "None";
    }
}

// The pointer leads into params, so a later set() that adds a key may move the storage and leave
// it dangling. Read the value before changing the object.
const ParamValue* PlacedObject::param(const std::string& key) const {
    for (const Param& p : params)
        if (p.key == key) return &p.value;
    return nullptr;
}

// Reads across the numeric types: a stored int64_t 3 gives 3.0 and a stored true gives 1.0. Text,
// vectors, colours and lists give the fallback, the same as a missing key.
double PlacedObject::num(const std::string& key, double fallback) const {
    const ParamValue* v = param(key);
    if (!v) return fallback;
    if (auto d = std::get_if<double>(v)) return *d;
    if (auto i = std::get_if<int64_t>(v)) return double(*i);
    if (auto b = std::get_if<bool>(v)) return *b ? 1.0 : 0.0;
    return fallback;
}

bool PlacedObject::flag(const std::string& key, bool fallback) const {
    const ParamValue* v = param(key);
    if (!v) return fallback;
    if (auto b = std::get_if<bool>(v)) return *b;
    // Numbers count as true unless zero. The fallback goes through num() as 1.0 or 0.0, so a key
    // holding text still answers with the caller's default.
    return num(key, fallback ? 1.0 : 0.0) != 0.0;
}

std::string PlacedObject::text(const std::string& key) const {
    const ParamValue* v = param(key);
    if (!v) return {};
    if (auto s = std::get_if<std::string>(v)) return *s;
    return {};
}

void PlacedObject::set(std::string key, ParamValue v) {
    for (Param& p : params)
        if (p.key == key) {
            // Overwriting in place keeps keys unique, which param() relies on since it returns the
            // first match, and keeps their order, which digest() hashes.
            p.value = std::move(v);
            return;
        }
    params.push_back({std::move(key), std::move(v)});
}

eng::Rect2i CellGrid::used_rect() const {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool any = false;
    for_each([&](int x, int y, const Cell&) {
        if (!any) {
            // The first cell sets all four bounds. Starting from the zeros above would pull in the
            // origin: cells at x 5 to 9 would report a left edge of 0.
            x0 = x1 = x;
            y0 = y1 = y;
            any = true;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    });
    if (!any) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

GeneratedLevel generate(const GenContext& ctx, uint32_t seed) {
    // A null table pointer ends here with an empty level that still carries the seed, so callers
    // learn of it from the warnings, not from an exception.
    if (!ctx.tables) {
        GeneratedLevel lv;
        lv.seed = seed;
        lv.warnings.push_back("no tables: nothing generated");
        return lv;
    }
    // Gen holds ctx by reference, which is enough because it does not outlive this call. What the
    // run leaves for the next one comes back in the level, as ctx is const.
    detail::Gen g(ctx, seed);
    return g.run();
}

GenContext arcadeContext(const state::Tables& t, int biome) {
    GenContext c;
    // Only the address is kept, so the tables must outlive the context and each generate() call
    // made with it.
    c.tables = &t;
    c.lookup.mode = state::Mode::Arcade;
    c.lookup.theme = biome;
    c.lookup.currentRoom = -1;
    return c;
}

GenContext storyContext(const state::Tables& t, int entry) {
    GenContext c;
    c.tables = &t;
    c.lookup.mode = state::Mode::Story;
    c.lookup.scriptPointer = entry;
    c.lookup.currentRoom = -1;
    // With 10 scripts, entry 10 or -1 gives a null record and leaves chapter empty, though
    // scriptPointer keeps the number as given.
    if (const state::LevelSpec* e = (entry >= 0 && entry < int(t.scripts.size())) ? &t.scripts[size_t(entry)] : nullptr)
        if (const state::Value* v = e->find(state::Key::chapter))
            if (auto s = v->asText()) c.chapter = *s;
    return c;
}

// --- digest ---

namespace {

// Running 64-bit hash: each byte is xored in before the multiply, so the result depends on the
// order of the bytes. Feeding the fields in another order gives other digests for the same level.
struct Fnv {
    uint64_t h = 1469598103934665603ULL;
    void bytes(const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ULL;
        }
    }
    void i64(int64_t v) { bytes(&v, sizeof v); }
    void u64(uint64_t v) { bytes(&v, sizeof v); }
    // Reals are hashed at a fixed precision so that the digest does not
    // depend on how the last bit of a sum was rounded.
    void real(double v) { i64(int64_t(std::llround(v * 1024.0))); }
    void str(const std::string& s) {
        // The length goes first to mark where each string ends: without it "ab" then "c" would
        // hash like "a" then "bc".
        u64(s.size());
        bytes(s.data(), s.size());
    }
    void vec(eng::Vec2 v) {
        real(v.x);
        real(v.y);
    }
    void cell(eng::Vec2i c) {
        i64(c.x);
        i64(c.y);
    }
    void rect(const eng::Rect2i& r) {
        cell(r.position);
        cell(r.size);
    }
    void grid(const CellGrid& g) {
        g.for_each([&](int x, int y, const Cell& c) {
            i64(x);
            i64(y);
            i64(c.id);
            i64(c.flags);
        });
        // Closes the grid, so that a cell moved from the end of one grid to the start of the next
        // does not feed the same bytes.
        str("|");
    }
};

}  // namespace

uint64_t GeneratedLevel::digest() const {
    Fnv f;
    f.grid(walls);
    f.grid(floor);
    f.grid(death);
    f.i64(biome);
    for (const RoomInfo& r : rooms) {
        f.i64(r.index);
        f.i64(r.number);
        f.i64(r.offset.x);
        f.i64(r.offset.y);
        f.i64(r.height);
        f.i64(r.spawn | (r.exitRoom << 1) | (r.side << 2) | (r.flyingTrapRoom << 3));
        f.str(r.structure);
        f.str(r.theme);
        f.i64(r.floorSet);
        f.i64(r.nextFloorSet);
        for (Dir d : r.exits) f.i64(int(d));
        f.i64(int(r.entered));
        f.i64(r.entranceRow);
        f.i64(r.entranceDoor);
        f.i64(r.exitDoor);
        f.real(r.torchColor.r);
        f.real(r.torchColor.g);
        f.real(r.torchColor.b);
        for (const Carve& c : r.carveOuts) {
            f.str(c.type);
            f.str(c.orientation);
            f.rect(c.solid);
        }
        for (int m : r.monsters) f.i64(m);
        f.real(r.monsterCost);
        f.real(r.monsterBudget);
        f.i64(r.itemCount);
    }
    for (const DoorPlace& d : doors) {
        f.i64(d.object);
        f.cell(d.cell);
        f.i64(int(d.orientation));
        f.i64(d.roomNumber);
        f.i64(d.coverWidth);
        f.i64(d.coverHeight);
        f.i64(d.blackStartX);
        f.i64(d.blackStartY);
        f.i64(d.doorLeftRight | (d.flicker << 1) | (d.locked << 2));
        f.i64(d.brother);
        f.i64(d.nextRoom);
    }
    for (const PlacedObject& o : objects) {
        f.str(o.kind);
        f.str(o.name);
        f.str(o.layer);
        f.vec(o.position);
        f.real(o.rotation);
        f.vec(o.scale);
        f.i64(o.z_index);
        f.i64(o.has_z_index);
        f.i64(o.room);
        f.i64(o.parent);
        f.i64(o.entrance_door);
        f.i64(o.exit_door);
        f.u64(o.registries);
        f.rect(o.footprint);
        f.i64(o.onWall | (o.footprintTested << 1));
        for (const Param& p : o.params) {
            f.str(p.key);
            // The alternative's index goes in ahead of the value, since true and the integer 1
            // would otherwise feed the same eight bytes. Reordering the types in ParamValue
            // therefore changes digests.
            f.i64(int64_t(p.value.index()));
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, bool>) f.i64(v);
                    else if constexpr (std::is_same_v<T, int64_t>) f.i64(v);
                    else if constexpr (std::is_same_v<T, double>) f.real(v);
                    else if constexpr (std::is_same_v<T, std::string>) f.str(v);
                    else if constexpr (std::is_same_v<T, eng::Vec2>) f.vec(v);
                    else if constexpr (std::is_same_v<T, eng::Color>) {
                        f.real(v.r);
                        f.real(v.g);
                        f.real(v.b);
                        f.real(v.a);
                    } else {
                        for (const std::string& s : v) f.str(s);
                    }
                },
                p.value);
        }
    }
    f.vec(player_pos);
    f.real(player_rot);
    for (const ItemRecord& it : items) {
        f.vec(it.position);
        f.i64(it.type);
    }
    f.i64(int(comeFromDirection));
    f.i64(flow);
    f.i64(usesHubPlayer | (hasEnd << 1) | (openEndAtStart << 2) | (playerAdjustPhysicsSpeed << 3));
    f.i64(rainFirstDry);
    f.i64(farthestLeft);
    f.i64(farthestRight);
    f.i64(farthestUp);
    f.i64(farthestDown);
    for (eng::Vec2i c : insideCorners) f.cell(c);
    f.i64(currentRoomAfter);
    f.str(randomRoomThemeAfter);
    f.i64(slowTimeAttemptsAdded);
    f.i64(totalLevelMonsters);
    f.i64(currentRoomMonsters);
    // Warnings count, so rewording one changes the digest of levels that raise it even when the
    // cells and objects stay the same.
    for (const std::string& w : warnings) f.str(w);
    f.u64(seed);
    f.u64(draws);
    return f.h;
}

// --- text output ---

std::string textPicture(const GeneratedLevel& lv) {
    const ThemeRecord& th = lv.theme;
    eng::Rect2i r = lv.walls.used_rect();
    std::string out;
    for (int y = r.position.y; y < r.position.y + r.size.y; ++y) {
        for (int x = r.position.x; x < r.position.x + r.size.x; ++x) {
            const int id = lv.walls.id(x, y);
            char ch = ' ';
            if (id < 0) {
                // A floor cell spans two wall cells each way, so the coordinates are halved,
                // rounding down. Plain division would put x = -1 in floor cell 0; here -1 and -2
                // both give -1, and -3 gives -2.
                const int fx = x >= 0 ? x / 2 : -((-x + 1) / 2), fy = y >= 0 ? y / 2 : -((-y + 1) / 2);
                const int fid = lv.floor.id(fx, fy);
                if (fid >= 0) {
                    // The floor set: its index within the biome's sets.
                    int set = 0;
                    // Ranges are half open: start 40 and length 4 cover ids 40 to 43. A floor id
                    // in no present range keeps set 0 and is drawn as '0'.
                    for (int k = 0; k < 7; ++k)
                        if (th.floor[size_t(k)].present && fid >= th.floor[size_t(k)].start &&
                            fid < th.floor[size_t(k)].start + th.floor[size_t(k)].length)
                            set = k;
                    ch = char('0' + set);
                } else {
                    ch = ' ';
                }
            } else if (id == th.BLACK) {
                ch = '#';
            } else if (th.isRegularWall(id)) {
                ch = '=';
            } else if (id == th.DOOR) {
                ch = 'D';
            } else if (id == th.DOOR_TRANS) {
                ch = '+';
            } else if (th.isRoundedCorner(id)) {
                ch = 'o';
            } else if (th.isInsideCorner(id)) {
                ch = 'x';
            } else {
                ch = '?';
            }
            out += ch;
        }
        out += '\n';
    }
    return out;
}

std::string objectList(const GeneratedLevel& lv) {
    std::string out;
    // Shared by the line header and the numeric parameters. snprintf cuts what does not fit, so a
    // very long kind or name shortens the header; text parameters are appended directly, without
    // that limit.
    char buf[256];
    for (size_t i = 0; i < lv.objects.size(); ++i) {
        const PlacedObject& o = lv.objects[i];
        std::snprintf(buf, sizeof buf, "%4zu %-36s %-12s %-16s room %2d at (%8.1f, %8.1f) rot %6.3f", i, o.kind.c_str(),
                      o.name.c_str(), o.layer.c_str(), o.room, o.position.x, o.position.y, o.rotation);
        out += buf;
        // A child's position is in its parent's frame, so this index is needed to read the
        // coordinates printed above.
        if (o.parent >= 0) out += " parent " + std::to_string(o.parent);
        for (const Param& p : o.params) {
            out += " " + p.key + "=";
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, bool>) out += v ? "true" : "false";
                    else if constexpr (std::is_same_v<T, int64_t>) out += std::to_string(v);
                    else if constexpr (std::is_same_v<T, double>) {
                        std::snprintf(buf, sizeof buf, "%.3f", v);
                        out += buf;
                    } else if constexpr (std::is_same_v<T, std::string>) out += "\"" + v + "\"";
                    else if constexpr (std::is_same_v<T, eng::Vec2>) {
                        std::snprintf(buf, sizeof buf, "(%.1f,%.1f)", v.x, v.y);
                        out += buf;
                    } else if constexpr (std::is_same_v<T, eng::Color>) {
                        std::snprintf(buf, sizeof buf, "(%.2f,%.2f,%.2f,%.2f)", v.r, v.g, v.b, v.a);
                        out += buf;
                    } else {
                        out += "[";
                        for (size_t k = 0; k < v.size(); ++k) out += (k ? "," : "") + v[k];
                        out += "]";
                    }
                },
                p.value);
        }
        out += '\n';
    }
    return out;
}

}  // namespace gen
