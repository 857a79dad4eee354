/*
 * Maps item ids to pickup scene paths through two fixed tables and can draw an id at random when
 * given a negative one. The two tables number their items separately: the shield is 7 in the
 * general table and 0 in the premium one.
 */
#include "level/item_catalogue.hpp"

#include "game/services.hpp"
#include "level/level_calls.hpp"

namespace lvl {

namespace {

struct CatalogueEntry {
    int id;
    const char* scene;
};
constexpr CatalogueEntry kItems[] = {
    {0, "Scenes/items/smokebomb"},   {1, "Scenes/items/flashbang"},  {2, "Scenes/items/invisibility"},
    {3, "Scenes/items/pills"},       {4, "Scenes/items/rock"},       {5, "Scenes/items/dagger"},
    {6, "Scenes/items/magicdagger"}, {7, "Scenes/items/shield"},     {8, "Scenes/items/singledagger"},
    {9, "Scenes/items/beamitem"},    {10, "Scenes/items/flameitem"}, {11, "Scenes/items/droneitem"},
    {12, "Scenes/items/gunitem"},    {98, "Scenes/items/artifactitem"}, {99, "Scenes/items/corpse"},
};
constexpr CatalogueEntry kPremium[] = {
    {0, "Scenes/items/shield"},   {1, "Scenes/items/beamitem"}, {2, "Scenes/items/flameitem"},
    {3, "Scenes/items/droneitem"}, {4, "Scenes/items/gunitem"}, {98, "Scenes/items/artifactitem"},
};

}  // namespace

std::string ItemCatalogue::itemSceneFromRand(int id) {
    if (id < 0) {
        std::vector<state::ItemOdds> odds = calls::itemOdds();
        if (odds.empty()) return {};
        double sum = 0.0;
        for (const auto& o : odds) sum += o.odds;
        // The roll falls somewhere in the summed odds, which need not add up to 1. With odds 3 and
        // 1 a roll of 3.2 passes the first running total, 3, and picks the second item at 4.
        double roll = game::services().rng(game::Stream::Gameplay).randf() * sum;
        double run = 0.0;
        id = odds.back().item;
        for (const auto& o : odds) {
            run += o.odds;
            if (run >= roll) {
                id = o.item;
                break;
            }
        }
    }
    for (const auto& e : kItems)
        if (e.id == id) return e.scene;
    return {};
}

std::string ItemCatalogue::premiumItemSceneFromRand(int index) {
    // Draws 0 to 4, so entry 98 comes up only when asked for by index.
    if (index < 0) index = int(game::services().rng(game::Stream::Gameplay).randi_below(5));
    for (const auto& e : kPremium)
        if (e.id == index) return e.scene;
    return {};
}

}  // namespace lvl
