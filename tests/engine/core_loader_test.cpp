// Step-by-step scene loading, driven one poll a frame as the loading screen does.
#include <gtest/gtest.h>

#include "engine/resource_loader.hpp"
#include "engine/scene_tree.hpp"

using namespace eng;

namespace {
// Loads a registered scene poll by poll and checks what each poll runs, when the instance can be
// had and that errors stay. With steps pending, the first poll finds the scene, each later one
// runs a single step, and the poll that runs the last step already answers Done. Load steps are
// kept by scene name outside the test, and their lambdas may hold references to test locals, so
// the fixture clears them before and after each test.
struct CoreLoad : ::testing::Test {
    void SetUp() override {
        SceneRegistry::get().add("core_loadme", [] { return std::make_unique<Node>("level"); });
        clear_load_steps("core_loadme");
    }
    void TearDown() override { clear_load_steps("core_loadme"); }
};
}  // namespace

TEST_F(CoreLoad, OneStepAFrameThenDoneAndInstanceOffTree) {
    std::vector<int> ran;
    // i is copied, so each step records its own number; returning true means the step succeeded.
    for (int i = 0; i < 3; ++i) add_load_step("core_loadme", [&ran, i] { ran.push_back(i); return true; });
    SceneLoader l = SceneLoader::load_interactive("core_loadme");
    // Three steps and one stage for finding the scene.
    EXPECT_EQ(l.get_stage_count(), 4);
    EXPECT_EQ(l.instance(), nullptr);  // not before Done
    EXPECT_EQ(l.poll(), LoadStatus::Loading);  // finds the scene
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(l.poll(), LoadStatus::Loading);
    EXPECT_EQ(l.poll(), LoadStatus::Loading);
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    EXPECT_EQ(l.poll(), LoadStatus::Done);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(l.poll(), LoadStatus::Done);  // no step runs twice
    EXPECT_EQ(ran.size(), 3u);
    auto level = l.instance();
    ASSERT_NE(level, nullptr);
    // The caller owns the instance and decides where and when it joins a tree.
    EXPECT_FALSE(level->is_inside_tree());
    EXPECT_EQ(level->name(), "level");
}

TEST_F(CoreLoad, SceneWithoutStepsIsDoneOnTheFirstPoll) {
    SceneLoader l = SceneLoader::load_interactive("core_loadme");
    // Finding the scene is the whole job here, so no Loading answer comes first.
    EXPECT_EQ(l.poll(), LoadStatus::Done);
}

TEST_F(CoreLoad, UnknownSceneAndFailingStepGiveErrorForGood) {
    SceneLoader none = SceneLoader::load_interactive("core_no_such_scene");
    EXPECT_EQ(none.poll(), LoadStatus::Error);
    EXPECT_EQ(none.poll(), LoadStatus::Error);
    EXPECT_EQ(none.instance(), nullptr);
    EXPECT_FALSE(none.error().empty());

    int after = 0;
    add_load_step("core_loadme", [] { return false; });
    add_load_step("core_loadme", [&after] { ++after; return true; });
    SceneLoader bad = SceneLoader::load_interactive("core_loadme");
    EXPECT_EQ(bad.poll(), LoadStatus::Loading);
    // The first poll found the scene, and this one runs the failing step.
    EXPECT_EQ(bad.poll(), LoadStatus::Error);
    EXPECT_EQ(bad.poll(), LoadStatus::Error);
    // The step behind the failed one stays unrun, even when poll() is called again.
    EXPECT_EQ(after, 0);
}

TEST_F(CoreLoad, MissingPreloadIsReportedNotFatal) {
    set_preloads("core_loadme", {"Assets/core_test_absent_file.png"});
    SceneLoader l = SceneLoader::load_interactive("core_loadme");
    EXPECT_EQ(l.poll(), LoadStatus::Loading);
    // The absent file still takes a poll of its own, and loading then goes on to Done.
    EXPECT_EQ(l.poll(), LoadStatus::Done);
}

TEST_F(CoreLoad, LoadingScreenPatternAddsTheLevelBesideItself) {
    // The screen stays the current scene; the level joins the root beside it.
    SceneRegistry::get().add("core_loading", [] {
        struct Loading : Node {
            // Made together with the node, which happens after the load step below has been added.
            SceneLoader loader = SceneLoader::load_interactive("core_loadme");
            bool loading = true;
            std::unique_ptr<Node> level;
            Loading() : Node("loading") {}
            void _process(double) override {
                if (loading) {
                    if (loader.poll() == LoadStatus::Done) {
                        level = loader.instance();
                        // Returning after this leaves the adding to the next frame, so instancing
                        // and entering the tree do not share one.
                        loading = false;
                    }
                    return;
                }
                // The move leaves level null, so later frames add nothing.
                if (level) get_tree()->root()->add_child(std::move(level));
            }
        };
        return std::make_unique<Loading>();
    });
    add_load_step("core_loadme", [] { return true; });
    SceneTree tree;
    tree.change_scene("core_loading");
    tree.step();  // finds the scene
    tree.step();  // the step: Done, instanced
    EXPECT_EQ(tree.root()->get_node("level"), nullptr);
    tree.step();  // added (queued to the end of the step)
    ASSERT_NE(tree.root()->get_node("level"), nullptr);
    EXPECT_TRUE(tree.root()->get_node("level")->is_ready());
    // Adding the level to the root does not replace the current scene; the loading node stays
    // there.
    EXPECT_EQ(tree.current_scene()->name(), "loading");
}
