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

namespace {

// Monster kinds still being built; nothing else may be missing.
const std::set<std::string> kNotBuiltYet = {
    "Scenes/monsters/BlindExplodingGuy", "Scenes/monsters/BlindGuy",        "Scenes/monsters/cockroach",
    "Scenes/monsters/CultistPraying",    "Scenes/monsters/CultistSleeping", "Scenes/monsters/CultistWalking",
    "Scenes/monsters/FatFlyGuy",         "Scenes/monsters/FlyGuy",          "Scenes/monsters/FlySpinningBlade",
    "Scenes/monsters/rat",               "Scenes/monsters/SleepyFourEyes",  "Scenes/monsters/SmallFlyGuy",
    "Scenes/monsters/SmallGreen",        "Scenes/monsters/Snail",           "Scenes/monsters/Spider",
    "Scenes/monsters/Spikeback",         "Scenes/monsters/SpikeFace",       "Scenes/monsters/TurtleMonster",
};

// Markers of the lines that report a problem.
const char* const kProblems[] = {"FAILED", "NOT FOUND", "COULD NOT", "HAS NO", "NO ITEM", "NO OWNER", "NO SCENE"};

class EveryKind : public LevelSceneTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        before_ = game::registeredKinds();
        cling::register_scenes();
        eng::log_reset_once();
    }
    void TearDown() override {
        // The kinds this test added go again, so later tests of the program see what they expect.
        std::set<std::string> had(before_.begin(), before_.end());
        for (const std::string& k : game::registeredKinds())
            if (!had.count(k)) game::registerKind(k, nullptr);
        LevelSceneTest::TearDown();
    }
    std::vector<std::string> before_;
};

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
    for (auto& r : level()->monsters) EXPECT_NE(game::api<game::MonsterApi>(r), nullptr);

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
