// Every biome and every generated story entry, 100 seeds each: every trap
// kind the generator places is registered by the traps.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/kinds.hpp"
#include "levelgen/generator.hpp"
#include "state/tables.hpp"
#include "support/generated_levels.hpp"
#include "world/traps/register_traps.hpp"

namespace {

// The scenes the trap placers and fixed placements put into a level.
const std::set<std::string> kTrapScenes = {
    "Scenes/FloorTrapRow", "Scenes/firetrap",   "Scenes/sawtrap",      "Scenes/spiketrap",
    "Scenes/LaserTriggerTrap", "Scenes/RockWallTrap", "Scenes/spinningblade", "Scenes/beamtrap",
    "Scenes/flamethrower", "Scenes/spikes",     "Scenes/wallTank",     "Scenes/wallPlatform",
    "Scenes/gattlinggun",
};

TEST(TrapSweep, NoTrapTheGeneratorPlacesIsLeftUnbuilt) {
    world::registerTrapKinds();
    const state::Tables tables = state::buildTables();
    const std::vector<gen::GenContext> contexts = support::generatedLevelContexts(tables);
    std::map<std::string, int> placed, missing;
    for (const gen::GenContext& ctx : contexts)
        for (uint32_t s = 1; s <= 100; ++s) {
            const gen::GeneratedLevel lv = gen::generate(ctx, s * 2654435761u);
            for (const gen::PlacedObject& o : lv.objects) {
                if (!kTrapScenes.count(o.kind)) continue;
                ++placed[o.kind];
                if (!game::hasKind(o.kind)) ++missing[o.kind];
            }
        }
    for (const auto& [kind, n] : missing) ADD_FAILURE() << "NOT BUILT YET: " << kind << " (" << n << " placed)";
    // The sweep meets the kinds the generator scatters most.
    for (const char* k : {"Scenes/FloorTrapRow", "Scenes/RockWallTrap", "Scenes/spinningblade", "Scenes/flamethrower",
                          "Scenes/spikes", "Scenes/LaserTriggerTrap", "Scenes/beamtrap"})
        EXPECT_GT(placed[k], 0) << k;
}

}  // namespace
