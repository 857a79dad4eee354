#pragma once
// The monster catalogue: a monster id's scene, its cost in a room's monster
// budget, its pick weight and its per-room cap. Engine-free.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/property_lookup.hpp"

namespace state {

struct CatalogueEntry {
    std::string_view id;
    std::string_view path;  // monster scene
    double count;           // budget cost
    int atMost;             // most per room, 0 for no cap
    bool flying;            // taken by the flying list
};

// The 26 ids, in catalogue order.
std::span<const CatalogueEntry> monsterCatalogue();
const CatalogueEntry* findMonster(std::string_view id);

struct MonsterRecord {
    std::string id;
    std::string path;
    double count = 0.0;
    double odds = 1.0;
    std::optional<int> atMost;
    bool operator==(const MonsterRecord&) const = default;
};

// The record for id with the given odds; nullopt for an id outside the table.
std::optional<MonsterRecord> getMonsterByID(std::string_view id, double odds);
// The records of the current "monsters" list, in order (entries without odds
// weigh 1; unknown ids are left out). The room argument has no effect.
std::vector<MonsterRecord> getMonstersForLevel(const PropertyLookup& look, int room = -1);
// The flying kinds of the same list, each with count 1.
std::vector<MonsterRecord> getFlyingMonstersForLevel(const PropertyLookup& look, int room = -1);

}  // namespace state
