/*
 * Holds the fixed table of monster kinds and turns a level's weighted monster list into records
 * built from it. Both list functions take names and weights from the PropertyLookup and pass them
 * to getMonsterByID, which copies the row that findMonster finds. A name with no row drops out of
 * the result without an error.
 */
#include "state/monster_catalogue.hpp"

#include <array>

namespace state {

namespace {

// The path cannot be derived from the id: StickiBoi uses the TurtleMonster scene, and Egg lies
// outside the monsters folder.
constexpr std::array<CatalogueEntry, 26> kCatalogue{{
    {"MegaSpider", "Scenes/monsters/MegaSpider", 1.5, 0, false},
    {"Spider", "Scenes/monsters/Spider", 0.7, 0, false},
    {"CultistPraying", "Scenes/monsters/CultistPraying", 0.5, 0, false},
    {"CultistWalking", "Scenes/monsters/CultistWalking", 0.5, 0, false},
    {"CultistSleeping", "Scenes/monsters/CultistSleeping", 0.5, 0, false},
    {"SpikeFace", "Scenes/monsters/SpikeFace", 0.5, 0, false},
    {"SeeingSpikeFace", "Scenes/monsters/SeeingSpikeFace", 2.5, 0, false},
    {"BlindGuy", "Scenes/monsters/BlindGuy", 0.5, 0, false},
    {"BlindExplodingGuy", "Scenes/monsters/BlindExplodingGuy", 1.0, 0, false},
    {"SmallGreen", "Scenes/monsters/SmallGreen", 1, 0, false},
    {"Monster", "Scenes/monsters/Monster", 1, 0, false},
    {"RocketMan", "Scenes/monsters/RocketMan", 5, 1, false},
    {"StickiBoi", "Scenes/monsters/TurtleMonster", 1, 0, false},
    {"DoubleHitMonster", "Scenes/monsters/DoubleHitMonster", 1, 0, false},
    {"FlyGuy", "Scenes/monsters/FlyGuy", 1, 0, true},
    {"BreakNeckMonster", "Scenes/monsters/BreakNeckMonster", 2, 1, false},
    {"Spikeback", "Scenes/monsters/Spikeback", 1, 0, false},
    {"ThreeEyedMonster", "Scenes/monsters/ThreeEyedMonster", 3, 0, false},
    {"Snail", "Scenes/monsters/Snail", 0.5, 0, false},
    {"Egg", "Scenes/egg", 0.5, 0, false},
    {"Screamer", "Scenes/monsters/Screamer", 0.5, 0, false},
    {"SleepyFourEyes", "Scenes/monsters/SleepyFourEyes", 1, 0, false},
    {"Rifleman", "Scenes/monsters/Rifleman", 1, 0, false},
    {"SmallFlyGuy", "Scenes/monsters/SmallFlyGuy", 1, 0, true},
    {"FatFlyGuy", "Scenes/monsters/FatFlyGuy", 1, 0, true},
    {"FlySpinningBlade", "Scenes/monsters/FlySpinningBlade", 1, 2, false},
}};

}  // namespace

std::span<const CatalogueEntry> monsterCatalogue() { return kCatalogue; }

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed.
const CatalogueEntry* findMonster(std::string_view id) {
    for (const CatalogueEntry& e : kCatalogue)
        if (e.id == id) return &e;
    return nullptr;
}

std::optional<MonsterRecord> getMonsterByID(std::string_view id, double odds) {
    const CatalogueEntry* e = findMonster(id);
    if (!e) return std::nullopt;
    MonsterRecord r;
    r.id = std::string(e->id);
    r.path = std::string(e->path);
    r.count = e->count;
    r.odds = odds;
    // The table's 0 becomes an absent cap, so callers test for presence: RocketMan gets 1, Spider
    // gets none.
    if (e->atMost > 0) r.atMost = e->atMost;
    return r;
}

std::vector<MonsterRecord> getMonstersForLevel(const PropertyLookup& look, int /*room*/) {
    std::vector<MonsterRecord> out;
    // A kind listed twice yields two records, each with its own weight.
    for (const MonsterEntry& m : look.getLevelMonsters())
        if (auto r = getMonsterByID(m.name, m.weight())) out.push_back(std::move(*r));
    return out;
}

std::vector<MonsterRecord> getFlyingMonstersForLevel(const PropertyLookup& look, int /*room*/) {
    std::vector<MonsterRecord> out;
    for (const MonsterEntry& m : look.getLevelMonsters()) {
        // Selection goes by these three names, not by the flying flag, so a further flying kind
        // has to be added here as well as in the table.
        if (m.name != "FlyGuy" && m.name != "SmallFlyGuy" && m.name != "FatFlyGuy") continue;
        if (auto r = getMonsterByID(m.name, m.weight())) {
            // Overrides the row, so edits to a flying kind's cost or cap reach getMonstersForLevel
            // but not this list.
            r->count = 1;
            r->atMost.reset();
            out.push_back(std::move(*r));
        }
    }
    return out;
}

}  // namespace state
