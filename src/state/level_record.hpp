#pragma once
// A level record: the named properties that steer one level (or one
// biome, one room theme, one room of a level). Every record uses the same
// key vocabulary; a record holds only the keys it sets, and a held key may
// hold "none" (std::monostate). Records are read through PropertyLookup
// (property_lookup.hpp), never key by key by game code.
//
// Engine-free: the generator core includes this.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace state {

// Every key of the default script, in its table order, then overDecos (held
// by biome defaults only). roomOverrides and playerMessages are typed members
// of LevelSpec, not keys.
enum class Key : uint8_t {
    // story and scene
    name, chapter, level, area, pc, hardReload, bladebackLevel, startAnim, camYOffset,
    music, musicDB, foreground, lightsFlicker, rains, showClearedRoomText, showComboText,
    useGreenClearScreen,
    // level layout
    rooms, hasExit, hasSpawn, startGate, endGate, flow, roomHeight, structure,
    availableStructures, availableThemes, floorSet, treasureRoomOdds,
    // carve-outs
    carveOutAttempts, pillarOdds, cornerOdds, peninsulaOdds, hugeCornerOdds, hasPillars,
    hasSquarePillars, hasCorners, hasPeninsulas, hasWidePeninsulas, hasTallPeninsulas,
    // monsters
    monsters, monsterCount, monsterPlacements, waves, enemiesInSpawnRoom, hasMonsterTraps,
    // characters and notes
    hasPrisoner, prisonerNumber, hasShopkeeperEntrance, hasCultist, hasCaretaker, hasBlade,
    hasNote, freezes, shopkeepOdds,
    // items and props
    items, itemOdds, boxes, boxItemOdds, flamebarrels, smokebarrels, placements,
    cornerDarknesses, cockroachCount, hasTrees, hasPuddles, hasGrates,
    // traps
    laserTrapCount, hasTrapRow, hasRockTraps, hasSpinningBlade, hasFlameThrowers, hasBeamTrap,
    hasGasTraps, urchinCount, bumperCount, wallPlatformCount, wallTankCount,
    // decorations
    decos, largeDecos, underDecos, maxUnderDecos,
    // outside the default script
    overDecos,
    Count
};

inline constexpr int kKeyCount = int(Key::Count);
// Keys of the default script (all but overDecos).
inline constexpr int kDefaultScriptKeyCount = 82;

// The key's spelling in the records ("monsterCount"); "" for Key::Count.
std::string_view keyName(Key k);
// The key spelled so, if any.
std::optional<Key> keyFromName(std::string_view name);

// --- list element records ---

// A monster kind by catalogue id, with an optional pick weight (1 when absent).
struct MonsterEntry {
    std::string name;
    std::optional<double> odds;
    double weight() const { return odds.value_or(1.0); }
    bool operator==(const MonsterEntry&) const = default;
};

// Weight of one item id in a random item draw.
struct ItemOdds {
    int item = 0;
    double odds = 0.0;
    bool operator==(const ItemOdds&) const = default;
};

// A decoration: a texture path (or "scene:<name>" in largeDecos), rim-lit
// when r (width) and s (intensity) are given.
struct Deco {
    std::string texture;
    std::optional<double> r;
    std::optional<double> s;
    bool rimLit() const { return r.has_value(); }
    bool operator==(const Deco&) const = default;
};

// A weighted room structure choice.
struct StructureOdds {
    std::string id;
    double odds = 0.0;
    bool operator==(const StructureOdds&) const = default;
};

// A fixed monster: x, y in units of two room cells, rotation in radians.
struct MonsterPlacement {
    std::string name;
    double x = 0.0;
    double y = 0.0;
    double rotation = 0.0;
    std::optional<double> speed;
    bool operator==(const MonsterPlacement&) const = default;
};

// A fixed object of a room. "box", "flameRow" and "rockTrap" are in room
// cells; the other types in level cells.
struct Placement {
    std::string type;
    double x = 0.0;
    double y = 0.0;
    std::optional<double> rotation;
    std::optional<int> itemID;
    std::optional<std::string> npcID;
    bool operator==(const Placement&) const = default;
};

using StringList = std::vector<std::string>;

// --- values ---

class Value {
public:
    using None = std::monostate;
    using Data = std::variant<None, bool, int, double, std::string, StringList,
                              std::vector<MonsterEntry>, std::vector<ItemOdds>, std::vector<Deco>,
                              std::vector<StructureOdds>, std::vector<MonsterPlacement>,
                              std::vector<Placement>>;

    Value() = default;
    Value(None) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(i) {}
    Value(double d) : data_(d) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(StringList v) : data_(std::move(v)) {}
    Value(std::vector<MonsterEntry> v) : data_(std::move(v)) {}
    Value(std::vector<ItemOdds> v) : data_(std::move(v)) {}
    Value(std::vector<Deco> v) : data_(std::move(v)) {}
    Value(std::vector<StructureOdds> v) : data_(std::move(v)) {}
    Value(std::vector<MonsterPlacement> v) : data_(std::move(v)) {}
    Value(std::vector<Placement> v) : data_(std::move(v)) {}

    const Data& data() const { return data_; }
    bool isNone() const { return std::holds_alternative<None>(data_); }
    bool isBool() const { return std::holds_alternative<bool>(data_); }
    bool isInt() const { return std::holds_alternative<int>(data_); }
    bool isReal() const { return std::holds_alternative<double>(data_); }
    bool isNumber() const { return isInt() || isReal(); }
    bool isText() const { return std::holds_alternative<std::string>(data_); }

    template <typename T>
    const T* get() const { return std::get_if<T>(&data_); }

    // Typed reads; nullopt when the value is of another kind. Numbers convert
    // between whole and real (a real is cut toward zero).
    std::optional<bool> asBool() const;
    std::optional<int> asInt() const;
    std::optional<double> asReal() const;
    std::optional<std::string> asText() const;

    bool operator==(const Value&) const = default;

private:
    Data data_;
};

struct RoomOverride;

// One record: the keys it holds, each with its value. Lookups by key are O(1).
class LevelSpec {
public:
    LevelSpec();
    LevelSpec(std::initializer_list<std::pair<Key, Value>> kv);

    bool holds(Key k) const { return index_[size_t(k)] != kAbsent; }
    // The value held for k, or nullptr when k is not held (a held none is a
    // Value whose isNone() is true).
    const Value* find(Key k) const {
        uint8_t i = index_[size_t(k)];
        return i == kAbsent ? nullptr : &values_[i].second;
    }
    // Sets (or replaces) k.
    LevelSpec& set(Key k, Value v);
    // Drops k; true when it was held.
    bool erase(Key k);
    size_t size() const { return values_.size(); }
    const std::vector<std::pair<Key, Value>>& entries() const { return values_; }

    // Room overrides, when the record holds the key "roomOverrides".
    std::optional<std::vector<RoomOverride>> roomOverrides;

    bool operator==(const LevelSpec& o) const;

private:
    static constexpr uint8_t kAbsent = 0xFF;
    std::array<uint8_t, kKeyCount> index_{};
    std::vector<std::pair<Key, Value>> values_;
};

// Keys that differ for one room (by drawing order: 0 the spawn room).
struct RoomOverride {
    int room = 0;
    std::string theme;  // a room theme name, "" for none
    LevelSpec props;
    bool operator==(const RoomOverride&) const = default;
};

// Defined once RoomOverride is complete.
inline LevelSpec::LevelSpec() { index_.fill(kAbsent); }

// --- room structures ---

enum class CarveType { Pillar, Peninsula, Corner };

// "PILLAR", "PENINSULA", "CORNER".
std::string_view carveTypeName(CarveType t);

struct CarveOut {
    CarveType type = CarveType::Pillar;
    // "North"/"South"/"East"/"West" for a peninsula, "UpLeft"/"UpRight"/
    // "DownLeft"/"DownRight" for a corner, "" for a pillar.
    std::string orientation;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const CarveOut&) const = default;
};

struct RoomStructure {
    int roomHeight = 0;
    StringList allowedEntrances;  // among "N", "E", "W", "S"
    std::vector<CarveOut> carveOuts;
    // True when side ("N", "E", "W" or "S") is an allowed entrance.
    bool allows(std::string_view side) const;
    bool operator==(const RoomStructure&) const = default;
};

}  // namespace state
