// Every biome and every generated story entry: each ambience object the
// generator places is built, over 100 seeds, and a level's ambience runs
// 10 s with the player walking through it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "amb_room.hpp"
#include "world/ambience/deco.hpp"
#include "world/ambience/puddle.hpp"
#include "world/ambience/torch.hpp"
#include "level/generator/generator.hpp"
#include "state/tables.hpp"

namespace ambtest {
namespace {

const state::Tables& tables() {
    static const state::Tables t = state::buildTables();
    return t;
}

struct Case {
    bool story;
    int index;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    for (int b = 0; b < 6; ++b) out.push_back({false, b});
    const state::Tables& t = tables();
    for (int i = 0; i < int(t.scripts.size()); ++i) {
        const state::LevelSpec& e = t.scripts[size_t(i)];
        if (!e.holds(state::Key::level) && e.holds(state::Key::area)) out.push_back({true, i});
    }
    return out;
}

int seeds() {
    const char* s = std::getenv("CLING_SEEDS");
    return s && *s ? std::max(1, std::min(100, std::atoi(s))) : 100;
}

gen::GenContext contextOf(const Case& c) {
    return c.story ? gen::storyContext(tables(), c.index) : gen::arcadeContext(tables(), c.index);
}

class AmbienceSweep : public ::testing::TestWithParam<Case> {};

TEST_P(AmbienceSweep, EveryPlacedAmbienceKindIsBuilt) {
    world::registerAmbienceKinds();
    const gen::GenContext ctx = contextOf(GetParam());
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
    const gen::GeneratedLevel lv = gen::generate(contextOf(GetParam()), 1);
    AmbRoom room(lv);
    EXPECT_TRUE(room.unbuiltAmbience.empty());
    for (int s = 0; s < 600; ++s) room.step();
    EXPECT_LE(room.fake.pools[state::PoolKind::RainDrop].size(), 20u);
    // Only what is on screen does its per-step work.
    int working = 0;
    room.tree.walk([&](eng::Node* n) {
        if (auto* t = dynamic_cast<world::Torch*>(n)) {
            EXPECT_EQ(t->is_physics_processing(), t->notifier()->is_on_screen());
            working += t->is_physics_processing();
        } else if (auto* p = dynamic_cast<world::Puddle*>(n)) {
            EXPECT_EQ(p->is_physics_processing(), p->notifier()->is_on_screen());
        } else if (auto* d = dynamic_cast<world::Deco*>(n)) {
            EXPECT_EQ(d->viewable, d->notifier()->is_on_screen());
        }
    });
    EXPECT_LE(working, room.built["Scenes/Torch"]);
    EXPECT_LE(room.dust->alive().size(), room.dust->motes().size());
}

INSTANTIATE_TEST_SUITE_P(Levels, AmbienceSweep, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.story ? "entry" : "biome") + std::to_string(i.param.index);
                         });

}  // namespace
}  // namespace ambtest
