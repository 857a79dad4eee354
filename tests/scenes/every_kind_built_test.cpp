// A generated level of every biome with every kind of the game registered, as
// main opens it: ten seconds of play report no problem, and the only kinds
// still missing are the ones on the list below.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_setup.hpp"
#include "engine/log.hpp"
#include "game/kinds.hpp"
#include "level/start_gate.hpp"
#include "level_scene_fixture.hpp"
#include "monsters/monster.hpp"

namespace {

// Kinds the game still lacks; none are left, so nothing may be missing.
const std::set<std::string> kNotBuiltYet = {};

// Markers of the lines that report a problem.
const char* const kProblems[] = {"FAILED", "NOT FOUND", "COULD NOT", "HAS NO", "NO ITEM", "NO OWNER", "NO SCENE"};

class EveryKind : public AllKindsLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryKind, TenSecondsOfAGeneratedLevelReportNoProblem) {
    global->game.mode = state::Mode::Arcade;
    global->game.theme = GetParam();
    global->game.currentSeed = 4;
    ASSERT_TRUE(tree.change_scene("proc"));
    steps(600);
    ASSERT_NE(level(), nullptr) << "the level is gone";
    ASSERT_NE(level()->startGate(), nullptr);
    EXPECT_TRUE(level()->startGate()->ended) << "the intro never ended";
    // Built monsters were made and stand placed, sleeping until the player comes.
    for (auto& r : level()->registry().monsters()) EXPECT_NE(game::api<game::MonsterApi>(r), nullptr);

    // Woken, the built monsters set off on their rounds (the one placed in a
    // doorway stands its ground there).
    std::vector<eng::Vec2> before;
    std::vector<eng::Node2D*> mons;
    for (auto& r : level()->registry().monsters())
        if (auto* n = dynamic_cast<monsters::Monster*>(r.get()); n && n->patroller().patrol() && n->speed() > 0.0 && n->get_name() != "door") {
            mons.push_back(n);
            before.push_back(n->get_global_position());
        }
    level()->activateMonsters();
    // Monsters off screen wait, so the camera goes to the first one.
    if (!mons.empty())
        if (eng::Node2D* body = level()->player()) body->set_global_position(before[0] + eng::Vec2{0.0, 64.0});
    steps(120);
    if (!mons.empty()) {
        bool moved = false;
        for (size_t i = 0; i < mons.size() && !moved; ++i) moved = mons[i]->get_global_position() != before[i];
        EXPECT_TRUE(moved) << "no woken patrolling monster moved in two seconds";
    }

    std::set<std::string> missing;
    for (const std::string& l : lines) {
        for (const char* p : kProblems) EXPECT_EQ(l.find(p), std::string::npos) << l;
        auto at = l.find("NOT BUILT YET:");
        if (at == std::string::npos) continue;
        std::istringstream kinds(l.substr(at + 14));
        for (std::string k; kinds >> k;) missing.insert(k);
    }
    for (const std::string& k : missing) EXPECT_TRUE(kNotBuiltYet.count(k)) << k << " is not built";
}

INSTANTIATE_TEST_SUITE_P(Biomes, EveryKind, ::testing::Range(0, 6));

}  // namespace
