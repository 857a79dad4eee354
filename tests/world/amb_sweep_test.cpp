// Every biome and every generated story entry: each ambience object the
// generator places is built, over 100 seeds, and a level's ambience runs
// 10 s with the player walking through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "amb_room.hpp"
#include "world/ambience/deco.hpp"
#include "world/ambience/puddle.hpp"
#include "world/ambience/torch.hpp"
#include "levelgen/generator.hpp"
#include "state/tables.hpp"
#include "support/generated_levels.hpp"

namespace ambtest {
namespace {

using support::LevelCase;

// Unset or empty gives the full 100. Other values are held to 1..100: "500" becomes 100, and "0"
// or a word, which atoi reads as 0, becomes 1.
int seeds() {
    const char* s = std::getenv("CLING_SEEDS");
    return s && *s ? std::max(1, std::min(100, std::atoi(s))) : 100;
}

class AmbienceSweep : public ::testing::TestWithParam<LevelCase> {};

// Asks the registry whether a maker exists and creates no nodes, which keeps many seeds
// affordable. Nodes are really built in the next test, for seed 1.
TEST_P(AmbienceSweep, EveryPlacedAmbienceKindIsBuilt) {
    world::registerAmbienceKinds();
    const gen::GenContext ctx = support::contextOf(GetParam());
    for (int seed = 0; seed < seeds(); ++seed) {
        const gen::GeneratedLevel lv = gen::generate(ctx, uint32_t(seed));
        for (const gen::PlacedObject& o : lv.objects) {
            if (isAmbienceObject(o)) {
                EXPECT_TRUE(game::hasKind(o.kind)) << o.kind << " seed " << seed;
            }
        }
    }
}

TEST_P(AmbienceSweep, ALevelsAmbienceRunsTenSeconds) {
    const gen::GeneratedLevel lv = gen::generate(support::contextOf(GetParam()), 1);
    AmbRoom room(lv);
    EXPECT_TRUE(room.unbuiltAmbience.empty());
    // 600 steps of 1/60 s are the ten seconds.
    for (int s = 0; s < 600; ++s) room.step();
    EXPECT_LE(room.fake.pools[state::PoolKind::RainDrop].size(), 20u);
    // Only what is on screen does its per-step work.
    int working = 0;
    room.tree.walk([&](eng::Node* n) {
        // Looks at the state after the last step: processing has to match visibility in both
        // directions, so a torch that sleeps in view fails as well.
        if (auto* t = dynamic_cast<world::Torch*>(n)) {
            EXPECT_EQ(t->is_physics_processing(), t->notifier()->is_on_screen());
            working += t->is_physics_processing();
        } else if (auto* p = dynamic_cast<world::Puddle*>(n)) {
            EXPECT_EQ(p->is_physics_processing(), p->notifier()->is_on_screen());
        } else if (auto* d = dynamic_cast<world::Deco*>(n)) {
            EXPECT_EQ(d->viewable, d->notifier()->is_on_screen());
        }
    });
    // A level without torches has no entry, so the lookup gives 0 and working must be 0 too.
    EXPECT_LE(working, room.built["Scenes/Torch"]);
    EXPECT_LE(room.dust->alive().size(), room.dust->motes().size());
}

INSTANTIATE_TEST_SUITE_P(Levels, AmbienceSweep, ::testing::ValuesIn(support::generatedLevelCases()),
                         [](const ::testing::TestParamInfo<LevelCase>& i) {
                             // Gives names such as "biome3" or "entry0". The prefix keeps a biome
                             // and a story entry with the same index apart, as test names must be
                             // unique.
                             return std::string(i.param.story ? "entry" : "biome") + std::to_string(i.param.index);
                         });

}  // namespace
}  // namespace ambtest
