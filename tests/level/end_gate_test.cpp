// The end gate ends the scene that is running, whatever node it stands under.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene_tree.hpp"
#include "game/scene_api.hpp"
#include "level/end_gate.hpp"
#include "support/fake_services.hpp"

namespace lvltest {
namespace {

// Serves as both the scene's node and its controller, and records what the last end() was given.
// The starting values differ from what the first call should bring (0.25 and not muted), so they
// cannot pass for a recorded call.
struct FakeScene : eng::Node2D, game::SceneController {
    FakeScene() : eng::Node2D("arenalevel") {}
    void end(double extraDelay, bool mute) override {
        ++ends;
        lastDelay = extraDelay;
        lastMute = mute;
    }
    int ends = 0;
    double lastDelay = -1.0;
    bool lastMute = true;
};

struct FakeWalker : eng::Node2D {
    FakeWalker() : eng::Node2D("Player") {}
    std::string get_class() const override { return "Player"; }
};

// The tree is declared after the services, so the nodes it owns are destroyed while the fake
// services are still installed. The walker lives on the stack outside the tree, and the gate gets
// just its address.
TEST(EndGate, EndsTheRunningSceneThroughItsController) {
    FakeServices fake;
    game::ScopedServices use(fake);
    eng::SceneTree tree;
    auto scene = std::make_unique<FakeScene>();
    FakeScene* root = scene.get();
    // Under a plain holder, with no level node above it.
    auto* holder = root->make_child<eng::Node2D>("holder");
    auto* gate = holder->make_child<lvl::EndGate>();
    tree.root()->add_child(std::move(scene));
    tree.set_current_scene(root);
    fake.root = root;
    FakeWalker walker;

    gate->openImmediately();
    gate->onPlayerAreaEntered(&walker);
    EXPECT_EQ(root->ends, 1);
    EXPECT_EQ(root->lastDelay, 0.25);
    EXPECT_FALSE(root->lastMute);
    gate->onBodyEntered(&walker);
    EXPECT_EQ(root->ends, 2);
    EXPECT_TRUE(root->lastMute);
}

}  // namespace
}  // namespace lvltest
