/*
 * Gives level records their key spellings, typed reads and storage. A LevelSpec keeps its values
 * in a vector in insertion order, and index_ maps each key to its slot there or to kAbsent. set
 * and erase must update the two together, because find uses the slot without checking it against
 * the vector.
 */
#include "state/level_record.hpp"

#include <algorithm>

namespace state {

namespace {

// Each spelling sits at the position of its Key enumerator, so both lists must change in step. A
// name missing from this list still compiles and leaves an empty view at the end.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "name", "chapter", "level", "area", "pc", "hardReload", "bladebackLevel", "startAnim",
    "camYOffset", "music", "musicDB", "foreground", "lightsFlicker", "rains",
    "showClearedRoomText", "showComboText", "useGreenClearScreen",
    "rooms", "hasExit", "hasSpawn", "startGate", "endGate", "flow", "roomHeight", "structure",
    "availableStructures", "availableThemes", "floorSet", "treasureRoomOdds",
    "carveOutAttempts", "pillarOdds", "cornerOdds", "peninsulaOdds", "hugeCornerOdds",
    "hasPillars", "hasSquarePillars", "hasCorners", "hasPeninsulas", "hasWidePeninsulas",
    "hasTallPeninsulas",
    "monsters", "monsterCount", "monsterPlacements", "waves", "enemiesInSpawnRoom",
    "hasMonsterTraps",
    "hasPrisoner", "prisonerNumber", "hasShopkeeperEntrance", "hasCultist", "hasCaretaker",
    "hasBlade", "hasNote", "freezes", "shopkeepOdds",
    "items", "itemOdds", "boxes", "boxItemOdds", "flamebarrels", "smokebarrels", "placements",
    "cornerDarknesses", "cockroachCount", "hasTrees", "hasPuddles", "hasGrates",
    "laserTrapCount", "hasTrapRow", "hasRockTraps", "hasSpinningBlade", "hasFlameThrowers",
    "hasBeamTrap", "hasGasTraps", "urchinCount", "bumperCount", "wallPlatformCount",
    "wallTankCount",
    "decos", "largeDecos", "underDecos", "maxUnderDecos",
    "overDecos",
};

}  // namespace

std::string_view keyName(Key k) {
    size_t i = size_t(k);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

std::optional<Key> keyFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return Key(i);
    return std::nullopt;
}

std::optional<bool> Value::asBool() const {
    if (const bool* b = get<bool>()) return *b;
    return std::nullopt;
}

std::optional<int> Value::asInt() const {
    if (const int* i = get<int>()) return *i;
    // NaN fails both comparisons, so the negated test turns it away before the cast, which would
    // be undefined for it. In range, 2.9 reads as 2 and -2.9 as -2.
    if (const double* d = get<double>()) {
        // Out-of-range reals have no whole-number reading.
        if (!(*d >= -2147483648.0 && *d < 2147483648.0)) return std::nullopt;
        return int(*d);
    }
    return std::nullopt;
}

std::optional<double> Value::asReal() const {
    if (const double* d = get<double>()) return *d;
    if (const int* i = get<int>()) return double(*i);
    return std::nullopt;
}

std::optional<std::string> Value::asText() const {
    if (const std::string* s = get<std::string>()) return *s;
    return std::nullopt;
}

LevelSpec::LevelSpec(std::initializer_list<std::pair<Key, Value>> kv) {
    // Must run before the first set: a zeroed index_ would read as every key held in slot 0. A key
    // listed twice keeps its first position and takes the last value.
    index_.fill(kAbsent);
    values_.reserve(kv.size());
    for (const auto& [k, v] : kv) set(k, v);
}

LevelSpec& LevelSpec::set(Key k, Value v) {
    if (k == Key::Count) return *this;
    uint8_t& i = index_[size_t(k)];
    if (i != kAbsent) {
        values_[i].second = std::move(v);
    } else {
        // The size before the append is the new value's slot. Keys are unique, so it stays below
        // kKeyCount and cannot collide with kAbsent.
        i = uint8_t(values_.size());
        values_.emplace_back(k, std::move(v));
    }
    return *this;
}

bool LevelSpec::erase(Key k) {
    if (k == Key::Count || !holds(k)) return false;
    uint8_t i = index_[size_t(k)];
    values_.erase(values_.begin() + i);
    index_[size_t(k)] = kAbsent;
    // Values behind the gap have moved down one: after erasing slot 1 of 0, 1, 2, the key at slot
    // 2 must point to 1.
    for (uint8_t& j : index_)
        if (j != kAbsent && j > i) --j;
    return true;
}

bool LevelSpec::operator==(const LevelSpec& o) const {
    // Equal sizes plus every key found with an equal value mean equal contents, since keys are
    // unique; insertion order does not count.
    if (values_.size() != o.values_.size()) return false;
    for (const auto& [k, v] : values_) {
        const Value* ov = o.find(k);
        if (!ov || !(*ov == v)) return false;
    }
    return roomOverrides == o.roomOverrides;
}

std::string_view carveTypeName(CarveType t) {
    switch (t) {
        case CarveType::Pillar: return "PILLAR";
        case CarveType::Peninsula: return "PENINSULA";
        case CarveType::Corner: return "CORNER";
    }
    return "";
}

bool RoomStructure::allows(std::string_view side) const {
    return std::find(allowedEntrances.begin(), allowedEntrances.end(), side) != allowedEntrances.end();
}

}  // namespace state
