// The player inside the level's own scene (its overlay, tracks and frame
// step), on a hand-made room.
#include <gtest/gtest.h>

#include "engine/input.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "game/services.hpp"
#include "level/level.hpp"
#include "level/level_scene.hpp"
#include "player/joystick.hpp"
#include "player/player.hpp"
#include "support/fresh_input.hpp"

namespace {

// Builds a level scene by hand, walls in a room twelve cells wide with the player on its left
// wall, then drives him through injected touches. The level is set up before it joins the tree,
// and one step runs before his controls are released. The tests then read the result from the
// player, the overlay and the game state.
class InLevelScene : public ::testing::Test {
protected:
    void SetUp() override {
        freshInput(tree);
        game::services().game() = state::GameState{};
        auto lv = lvl::makeLevelScene(false);
        level = lv.get();
        level->setLevelHadLoader(false);
        level->setThemeVars(0);
        auto* walls = level->get_node_as<eng::TileMap>("Walls");
        ASSERT_NE(walls, nullptr);
        const auto& th = level->getTheme();
        // These rows run from -1 to 20 and so fill the four corners; the columns below need only x
        // from 0 to 11.
        for (int y = -1; y <= 20; ++y) {
            walls->set_cell(-1, y, th.WALL, true, false, false);
            walls->set_cell(12, y, th.WALL);
        }
        for (int x = 0; x <= 11; ++x) {
            walls->set_cell(x, -1, th.WALL, false, true, true);
            walls->set_cell(x, 20, th.WALL, false, false, true);
        }
        p = level->get_node_as<player::Player>("Player");
        ASSERT_NE(p, nullptr);
        p->set_position({1.0, 300.0});
        p->set_rotation(eng::PI);
        p->dashBack(false);
        // The tree takes ownership here and lv is empty afterwards, so level and p were taken as
        // plain pointers beforehand.
        tree.root()->add_child(std::move(lv));
        tree.step();
        p->unfreezeInput(true);
        p->unfreezeInput(true);
    }
    // The input object is shared and outlives the fixture, so it must let go of the tree before
    // that member is destroyed.
    void TearDown() override { eng::Input::get().set_tree(nullptr); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) tree.step();
    }
    eng::SceneTree tree;
    lvl::Level* level = nullptr;
    player::Player* p = nullptr;
};

TEST_F(InLevelScene, TheOverlayGetsARealJoystickThatWalksThePlayer) {
    player::Joystick* j = p->joystickNode();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(level->overlayPart(lvl::Part::Joystick), j);
    ASSERT_FALSE(p->is_frozen());
    eng::Vec2 c = j->get_position() + j->get_center_of_joystick();
    eng::Input::get().inject_touch(1, c, true);
    eng::Input::get().inject_drag(1, c + eng::Vec2{0.0, 30.0});  // down
    steps(30);
    // He started at y = 300, so the held joystick carried him 80 px along the left wall.
    EXPECT_NEAR(p->get_position().y, 380.0, 0.5);
}

TEST_F(InLevelScene, ASwipeDashesAcrossTheRoom) {
    eng::Input::get().inject_touch(0, {100.0, 200.0}, true);
    steps(6);
    eng::Input::get().inject_drag(0, {200.0, 200.0});
    eng::Input::get().inject_touch(0, {200.0, 200.0}, false);
    steps(1);
    ASSERT_TRUE(p->is_dashing());
    for (int i = 0; i < 120 && p->is_dashing(); ++i) steps(1);
    // He began 1 px out from the left wall, at x = 1, and lands 1 px short of the right one, at
    // 384.
    EXPECT_NEAR(p->get_position().x, 383.0, 1e-6);
    EXPECT_EQ(game::services().game().dashHistory.back().size(), 1u);
}

}  // namespace
