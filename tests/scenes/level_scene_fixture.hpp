#pragma once
// A tree with the global object and the level scenes registered, input aimed
// at it and the console captured: what every whole-level scene test starts from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/scene_tree.hpp"
#include "level/level.hpp"
#include "level/level_scene.hpp"
#include "state/global.hpp"

// The opening fade and the gate's cut-scene take about 300 steps.
constexpr int kIntroSteps = 900;

class LevelSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Input& in = eng::Input::get();
        in.reset_state();
        in.clear_actions();
        in.add_default_actions();
        in.set_tree(&tree);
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

    eng::SceneTree tree;
    state::Global* global = nullptr;
    std::vector<std::string> lines;
};
