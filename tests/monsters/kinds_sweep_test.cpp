// Every monster kind the generator places, in every biome and every
// generated story entry, is built; and every kind lives 10 s in a room.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/collision_object.hpp"
#include "levelgen/generator.hpp"
#include "monster_fixture.hpp"
#include "state/monster_catalogue.hpp"
#include "state/tables.hpp"
#include "support/generated_levels.hpp"

namespace {

const state::Tables& tables() {
    static const state::Tables t = state::buildTables();
    return t;
}

TEST(MonsterKinds, EveryCatalogueIdAndCritterIsRegistered) {
    monsters::registerKinds();
    for (const state::CatalogueEntry& e : state::monsterCatalogue())
        EXPECT_TRUE(game::hasKind(std::string(e.path))) << e.id;
    for (const char* critter : {"Scenes/monsters/rat", "Scenes/monsters/cockroach"})
        EXPECT_TRUE(game::hasKind(critter)) << critter;
}

TEST(MonsterKinds, EveryPlacedMonsterKindIsBuiltInEveryBiomeAndStoryEntry) {
    monsters::registerKinds();
    const std::vector<gen::GenContext> contexts = support::generatedLevelContexts(tables());
    ASSERT_GT(contexts.size(), 6u);
    std::set<std::string> seen, missing;
    for (const gen::GenContext& ctx : contexts)
        for (uint32_t s = 1; s <= 100; ++s) {
            gen::GeneratedLevel lv = gen::generate(ctx, s * 2654435761u);
            for (const gen::PlacedObject& o : lv.objects) {
                if (!gen::monsterKind(o.kind)) continue;
                seen.insert(o.kind);
                if (!game::hasKind(o.kind)) missing.insert(o.kind);
            }
        }
    EXPECT_TRUE(missing.empty()) << "not built: " << *missing.begin();
    // The sweep did reach the wall walkers, the eggs and the critters.
    for (const char* k : {"Scenes/monsters/Spider", "Scenes/egg", "Scenes/monsters/rat"}) EXPECT_TRUE(seen.count(k)) << k;
}

// Each kind, placed as the level places it with the generator's draws, runs
// 10 s awake in a room with the player walking by, and can be killed and reset.
TEST(MonsterKinds, EveryKindRunsTenSecondsAndResets) {
    for (const monsters::MonsterSettings& s : monsters::builtKinds()) {
        mfix::MonsterRoom r(12, 16);
        r.player->set_position(room::Room::cell(0, 8));
        monsters::Monster* m = r.place(s, room::Room::cell(6, 8), 0.3);
        for (int i = 0; i < 600; ++i) {
            r.player->set_position(room::Room::cell(0.2, 2 + (i % 240) / 20.0));
            r.step();
        }
        EXPECT_FALSE(m->dead()) << s.scene;
        // Forced blows, a stun apart, until it dies (some take two).
        for (int blow = 0; blow < 4 && !m->dead(); ++blow) {
            m->die(game::Kill{true});
            r.steps(90);
        }
        EXPECT_TRUE(m->dead()) << s.scene;
        m->reset();
        r.step();
        EXPECT_FALSE(m->dead()) << s.scene;
    }
}

// A flash ripple freezes what its kind calls shockable and alerts the rest,
// so the monster must answer for its kind, not for the interface's default.
TEST(MonsterKinds, EveryKindAnswersItsOwnShockAndAlert) {
    int shockable = 0;
    for (const monsters::MonsterSettings& s : monsters::builtKinds()) {
        mfix::MonsterRoom r(12, 16);
        monsters::Monster* m = r.place(s, room::Room::cell(6, 8));
        EXPECT_EQ(m->shockable(), s.shockable) << s.scene;
        EXPECT_EQ(m->alertable(), s.alertable) << s.scene;
        shockable += s.shockable;
    }
    EXPECT_GT(shockable, 0);
}

// Its cones look past its own occluder, which blocks every other cone.
TEST(MonsterKinds, EveryKindsConesSkipItsOwnOccluder) {
    for (const monsters::MonsterSettings& s : monsters::builtKinds()) {
        mfix::MonsterRoom r(12, 16);
        monsters::Monster* m = r.place(s, room::Room::cell(6, 8));
        r.step();
        auto* occ = dynamic_cast<eng::CollisionObject2D*>(m->sightOccluder());
        ASSERT_NE(occ, nullptr) << s.scene;
        EXPECT_EQ(occ->get_parent(), m) << s.scene;
        EXPECT_EQ(occ->collision_layer(), 32u) << s.scene;
        for (int i = 0; i < m->visionCount(); ++i)
            for (const eng::RayCast2D* ray : m->vision(i)->rays()) {
                const auto& ex = ray->exceptions();
                EXPECT_TRUE(std::any_of(ex.begin(), ex.end(), [&](const auto& e) { return e.get() == occ; }))
                    << s.scene << " cone " << i;
            }
    }
}

}  // namespace
