#pragma once
// A tree with the global object and the level scenes registered, input aimed
// at it and the console captured: what every whole-level scene test starts from.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/game_setup.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/scene_tree.hpp"
#include "game/kinds.hpp"
#include "level/level.hpp"
#include "level/level_scene.hpp"
#include "state/global.hpp"
#include "support/fresh_input.hpp"

// The opening fade and the gate's cut-scene take about 300 steps.
constexpr int kIntroSteps = 900;

class LevelSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshInput(tree);
        lvl::registerLevelScenes();
        global = &state::installGlobal(tree);
        global->loadSetup();
        eng::set_log_sink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        eng::set_log_sink({});
        eng::Input::get().reset_state();
        eng::Input::get().set_tree(nullptr);
    }
    lvl::Level* level() const { return dynamic_cast<lvl::Level*>(tree.root()->get_node("level")); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) tree.step();
    }
    // Steps until cond() holds; the steps taken, or -1 after `limit`.
    template <typename F>
    int stepsUntil(F&& cond, int limit) {
        for (int i = 1; i <= limit; ++i) {
            steps(1);
            if (cond()) return i;
        }
        return -1;
    }

    eng::SceneTree tree;
    state::Global* global = nullptr;
    std::vector<std::string> lines;
};

// Every kind of the game registered as main registers them, for as long as
// it lives; the kinds it added go again afterwards, so later tests of the
// program see what they expect.
class AllKindsRegistered {
public:
    AllKindsRegistered() : before_(game::registeredKinds()) {
        cling::register_scenes();
        eng::log_reset_once();
    }
    ~AllKindsRegistered() {
        std::set<std::string> had(before_.begin(), before_.end());
        for (const std::string& k : game::registeredKinds())
            if (!had.count(k)) game::registerKind(k, nullptr);
    }
    AllKindsRegistered(const AllKindsRegistered&) = delete;
    AllKindsRegistered& operator=(const AllKindsRegistered&) = delete;

private:
    std::vector<std::string> before_;
};

// The level fixture with every kind of the game registered.
class AllKindsLevelTest : public LevelSceneTest {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        kinds_.emplace();
    }
    void TearDown() override {
        kinds_.reset();
        LevelSceneTest::TearDown();
    }

private:
    std::optional<AllKindsRegistered> kinds_;
};
