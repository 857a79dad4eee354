// Scene changes never leave an empty tree: the old scene goes only once the
// new one is built, a missing scene leads on through the fallback, and a
// change clears the pause that the leaving scene made.
#include <gtest/gtest.h>

#include "engine/node.hpp"
#include "engine/scene_tree.hpp"

namespace {

using eng::Node;
using eng::SceneRegistry;
using eng::SceneTree;

class SceneChange : public ::testing::Test {
protected:
    void SetUp() override {
        SceneRegistry::get().add("sc_start", [] { return std::make_unique<Node>("sc_start"); });
        SceneRegistry::get().add("sc_next", [] { return std::make_unique<Node>("sc_next"); });
        // A scene whose file does not open builds nothing.
        SceneRegistry::get().add("sc_broken", [] { return std::unique_ptr<Node>(); });
        ASSERT_TRUE(tree.change_scene("sc_start"));
    }
    SceneTree tree;
};

TEST_F(SceneChange, AMissingSceneLeadsOnThroughTheFallback) {
    std::vector<std::string> asked;
    tree.set_scene_fallback([&](const std::string& m) {
        asked.push_back(m);
        return std::string("sc_next");
    });
    EXPECT_TRUE(tree.change_scene("sc_nowhere"));
    EXPECT_EQ(tree.current_scene_name(), "sc_next");
    EXPECT_EQ(asked, (std::vector<std::string>{"sc_nowhere"}));
}

TEST_F(SceneChange, WithoutAWayOnTheCurrentSceneStays) {
    EXPECT_FALSE(tree.change_scene("sc_nowhere")) << "no fallback";
    EXPECT_EQ(tree.current_scene_name(), "sc_start");
    tree.set_scene_fallback([](const std::string&) { return std::string("sc_also_nowhere"); });
    EXPECT_FALSE(tree.change_scene("sc_nowhere")) << "a fallback to nowhere";
    ASSERT_NE(tree.current_scene(), nullptr);
    EXPECT_EQ(tree.current_scene()->name(), "sc_start");
}

TEST_F(SceneChange, ASceneThatBuildsNothingKeepsTheOldOneOrLeadsOn) {
    tree.change_scene("sc_broken");
    ASSERT_NE(tree.current_scene(), nullptr) << "never an empty tree";
    EXPECT_EQ(tree.current_scene()->name(), "sc_start");

    tree.set_scene_fallback([](const std::string& m) { return m == "sc_broken" ? std::string("sc_next") : std::string(); });
    // Asked inside a step, as scenes do: applied at its end.
    struct Asker : Node {
        Asker() : Node("asker") {}
        void _physics_process(double) override {
            if (!asked) get_tree()->change_scene("sc_broken");
            asked = true;
        }
        bool asked = false;
    };
    tree.current_scene()->make_child<Asker>();
    tree.step();
    EXPECT_EQ(tree.current_scene_name(), "sc_next");
}

TEST_F(SceneChange, EveryChangeClearsThePause) {
    tree.set_paused(true);
    ASSERT_TRUE(tree.change_scene("sc_next"));
    EXPECT_FALSE(tree.is_paused());
    tree.set_paused(true);
    EXPECT_FALSE(tree.change_scene("sc_nowhere"));
    EXPECT_TRUE(tree.is_paused()) << "a change that does not happen leaves the pause alone";
}

}  // namespace
