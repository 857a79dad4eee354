// A story scene answers the layers others place things in (the cult hub has
// a "container" but no level behind it), and a node that is no scene
// answers none even with children of those names.
#include <gtest/gtest.h>

#include "engine/tile_map.hpp"
#include "game/scene_api.hpp"
#include "story/story_scene.hpp"

namespace {

template <typename Root>
struct Layers {
    Root root{"culthublevel"};
    eng::Node2D* container = root.template make_child<eng::Node2D>("container");
    eng::TileMap* walls = root.template make_child<eng::TileMap>("Walls", eng::Vec2{32, 32});
    eng::Node2D* floor = root.template make_child<eng::Node2D>("Floor");
};

TEST(StorySceneLayers, AStorySceneAnswersItsOwnLayers) {
    Layers<story::StoryScene> s;
    EXPECT_EQ(game::containerOf(&s.root), s.container);
    EXPECT_EQ(game::wallsOf(&s.root), s.walls);
    EXPECT_EQ(game::floorOf(&s.root), s.floor);
}

TEST(StorySceneLayers, MissingLayersAndNonScenesAnswerNone) {
    story::StoryScene bare("bedroomlevel");
    EXPECT_EQ(game::containerOf(&bare), nullptr);
    EXPECT_EQ(game::wallsOf(&bare), nullptr);
    EXPECT_EQ(game::floorOf(&bare), nullptr);
    Layers<eng::Node2D> plain;
    EXPECT_EQ(game::containerOf(&plain.root), nullptr);
    EXPECT_EQ(game::wallsOf(&plain.root), nullptr);
    EXPECT_EQ(game::floorOf(&plain.root), nullptr);
    EXPECT_EQ(game::containerOf(nullptr), nullptr);
}

}  // namespace
