#pragma once
// A scene tree with the global node installed and a save folder of the
// test program's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/node2d.hpp"
#include "engine/scene_tree.hpp"
#include "state/global.hpp"

class GlobalFixture : public ::testing::Test {
protected:
    void SetUp() override {
        g = &state::installGlobal(tree);
        g->saveDir = ::testing::TempDir() + "cling_global_" + std::to_string(::getpid());
    }
    eng::Node* addLevel(const std::string& name = "level") { return tree.root()->make_child<eng::Node2D>(name); }
    eng::SceneTree tree;
    state::Global* g = nullptr;
};
