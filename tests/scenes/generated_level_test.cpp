// The generated level "proc" as the game opens it: its own scene, the global
// node beside it, the intro played out, drawn by the offscreen renderer.
// What a player sees first: the level stays, the intro hands over the
// controls, the camera shows him and his room's walls, the frame is more
// than black, and his input moves him on the very next step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/area.hpp"
#include "engine/camera.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/polygon_node.hpp"
#include "engine/renderer.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/tile_map.hpp"
#include "level/level.hpp"
#include "level/level_scene.hpp"
#include "level/start_gate.hpp"
#include "level_scene_fixture.hpp"
#include "player/joystick.hpp"
#include "player/player.hpp"
#include "support/joystick_centre.hpp"
#include "player/trail_glow.hpp"
#include "sight/vision.hpp"
#include "state/global.hpp"
#include "state/property_lookup.hpp"
#include "state/story_progress.hpp"

namespace {

class GeneratedScene : public LevelSceneTest {
protected:
    void arcade(int biome, int64_t seed) {
        global->game.mode = state::Mode::Arcade;
        global->game.theme = biome;
        global->game.currentSeed = seed;
    }
    player::Player* player() const { return level() ? dynamic_cast<player::Player*>(level()->getPlayerNode()) : nullptr; }

    // Opens "proc" and steps until the intro has handed over the controls.
    void openAndPlayIntro() {
        ASSERT_TRUE(tree.change_scene("proc"));
        tree.step();
        ASSERT_NE(level(), nullptr) << "the level freed itself on its first step";
        for (int i = 0; i < kIntroSteps && !introOver(); ++i) tree.step();
        ASSERT_TRUE(introOver()) << "the intro never gave the player his controls";
    }
    bool introOver() const {
        lvl::Level* l = level();
        if (!l || !l->startGate()) return false;
        return l->startGate()->ended && !player()->is_frozen();
    }
    eng::Image render() {
        auto r = eng::Renderer::create_headless(eng::ViewScaler::kBaseWidth, eng::ViewScaler::kBaseHeight);
        r->render(tree);
        return r->read_pixels();
    }
    // Pixels that change when the node is hidden: how much of it shows.
    int shownPixels(eng::Node2D* n) {
        eng::Image with = render();
        bool was = n->visible;
        n->visible = false;
        eng::Image without = render();
        n->visible = was;
        int d = 0;
        for (size_t i = 0; i < with.pixels.size(); ++i) d += with.pixels[i] != without.pixels[i];
        return d;
    }
    eng::Vec2 toView(eng::Vec2 world) const { return eng::world_to_view(&tree, world); }
};

class EveryBiome : public GeneratedScene, public ::testing::WithParamInterface<int> {};

TEST_P(EveryBiome, ShowsThePlayerAndHisRoomAfterTheIntro) {
    arcade(GetParam(), 1000 + GetParam());
    ASSERT_NO_FATAL_FAILURE(openAndPlayIntro());
    lvl::Level* l = level();
    player::Player* p = player();
    ASSERT_EQ(l->currentTheme(), GetParam());

    // The camera frames the player and the wall he clings to.
    auto* cam = eng::Camera2D::get_current(&tree);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->get_parent(), p);
    eng::Rect2 view = cam->get_visible_rect(eng::view_scaler().view_size_f());
    EXPECT_TRUE(view.has_point(p->get_global_position()));
    auto* walls = l->get_node_as<eng::TileMap>("Walls");
    ASSERT_NE(walls, nullptr);
    eng::Vec2 behind = p->get_global_transform().xform({16.0, 0.0});  // a cell into the wall
    eng::Vec2i wallCell = walls->global_to_map(behind);
    EXPECT_TRUE(walls->is_solid_cell(wallCell.x, wallCell.y));
    eng::Vec2 wallCentre = walls->map_to_global(wallCell) + eng::Vec2{16.0, 16.0};
    EXPECT_TRUE(view.has_point(wallCentre));
    // The spawn room's side walls (columns -1 and 12) are in view too.
    EXPECT_LT(view.position.x, 0.0);
    EXPECT_GT(view.end().x, 12 * 32.0);

    // Drawn, not black: many colours, and the walls, the floor, the shadows
    // and the player each show.
    eng::Image im = render();
    ASSERT_FALSE(im.empty());
    std::set<uint32_t> colours(im.pixels.begin(), im.pixels.end());
    EXPECT_GT(colours.size(), 50u);
    const int room = 32 * 32;  // one cell
    EXPECT_GT(shownPixels(walls), 20 * room);
    EXPECT_GT(shownPixels(l->get_node_as<eng::Node2D>("Floor")), 20 * room);
    EXPECT_GT(shownPixels(l->get_node_as<eng::Node2D>("Death")), 200);
    auto* figure = p->get_node_as<eng::Node2D>("SpriteContainer");
    ASSERT_NE(figure, nullptr);
    EXPECT_GT(shownPixels(figure), 300) << "the player is hidden (under the gate?)";
    // The gate's picture, turned into the room, shows in the wall.
    auto* gateWall = l->startGate()->get_node_as<eng::Node2D>("wall");
    ASSERT_NE(gateWall, nullptr);
    EXPECT_GT(shownPixels(gateWall), 2000);
}

INSTANTIATE_TEST_SUITE_P(Biomes, EveryBiome, ::testing::Range(0, 6));

// The generator stands the start gate in "torchcontainer"; the player's
// corruption reddens its wall all the same, and a life that is not corrupted
// takes the red off again.
TEST_F(GeneratedScene, CorruptionReachesTheStartGatesWallWhereverItStands) {
    arcade(0, 1000);
    ASSERT_NO_FATAL_FAILURE(openAndPlayIntro());
    lvl::Level* l = level();
    ASSERT_NE(l->startGate()->get_parent(), l) << "the gate should stand under a layer here";
    auto* gateWall = l->startGate()->get_node_as<eng::Node2D>("wall");
    ASSERT_TRUE(gateWall && gateWall->material);
    EXPECT_EQ(l->beginningWall(), gateWall);

    gateWall->material->set("corrupt", 1.0);
    player()->reset();
    EXPECT_EQ(gateWall->material->get_double("corrupt", -1.0), 0.0) << "a clean life keeps the gate red";

    player()->corrupt();
    EXPECT_EQ(gateWall->material->get_double("corrupt", -1.0), 1.0);
    player()->reset();
    EXPECT_EQ(gateWall->material->get_double("corrupt", -1.0), 1.0) << "a corrupted player stays corrupted";
}

TEST_F(GeneratedScene, ThePlayersLightTakesTheBiomesColour) {
    arcade(2, 1002);
    ASSERT_TRUE(tree.change_scene("proc"));
    tree.step();
    ASSERT_NE(player(), nullptr);
    std::optional<eng::Color> c = level()->getLightColor();
    ASSERT_TRUE(c.has_value());
    ASSERT_NE(c->b, 1.0f) << "a white light would not show the tint";
    const eng::Polygon2D* cone = player()->vision()->polygon();
    ASSERT_TRUE(cone && cone->material);
    EXPECT_EQ(cone->material->get_double("rmult"), double(c->r));
    EXPECT_EQ(cone->material->get_double("gmult"), double(c->g));
    EXPECT_EQ(cone->material->get_double("bmult"), double(c->b));
}

// The walls' shader lights the wall behind his blade while he shows, and
// nothing while his sprites are hidden (the gate's figure stands in for him).
TEST_F(GeneratedScene, TheWallsFollowHisBladeOnlyWhileHeShows) {
    arcade(0, 1000);
    ASSERT_NO_FATAL_FAILURE(openAndPlayIntro());
    auto* walls = level()->get_node_as<eng::TileMap>("Walls");
    ASSERT_TRUE(walls && walls->material);
    auto bladeOnWalls = [&] { return std::get<eng::Vec2>(walls->material->params.at("glob_pos")); };
    const eng::Vec2 none{-1, -1};
    EXPECT_NE(bladeOnWalls(), none);
    player()->showSprites(false);
    tree.step();
    EXPECT_EQ(bladeOnWalls(), none);
    player()->showSprites(true);
    tree.step();
    EXPECT_NE(bladeOnWalls(), none);
}

TEST_F(GeneratedScene, InputMovesThePlayerOnTheNextStep) {
    arcade(0, 4242);
    ASSERT_NO_FATAL_FAILURE(openAndPlayIntro());
    player::Player* p = player();

    // Walking: the joystick pushed along the wall.
    player::Joystick* j = p->joystickNode();
    ASSERT_NE(j, nullptr);
    eng::Vec2 c = joystickCentre(j);
    eng::Vec2 start = p->get_position();
    eng::Input::get().inject_touch(0, c, true);
    eng::Input::get().inject_drag(0, c + eng::Vec2{-30.0, 0.0});
    tree.step();
    EXPECT_NE(p->get_position(), start) << "a push of the joystick moved nothing on the next step";
    eng::Input::get().inject_touch(0, c + eng::Vec2{-30.0, 0.0}, false);
    steps(5);
    eng::Vec2 stopped = p->get_position();
    steps(5);
    EXPECT_EQ(p->get_position(), stopped) << "the player walked on after the release";

    // A swipe away from the wall: the release starts the dash. A swipe whose
    // line meets a corner lands nowhere, so a few angles are tried.
    bool dashed = false;
    for (double tilt : {0.35, -0.35, 0.7, -0.7, 0.0}) {
        eng::Vec2 away = eng::Vec2::from_angle(p->get_rotation() + eng::PI + tilt) * 120.0;
        eng::Vec2 from{150.0, 300.0};
        eng::Input::get().inject_touch(0, from, true);
        steps(6);
        eng::Input::get().inject_drag(0, from + away);
        steps(1);
        ASSERT_TRUE(p->touch().preDash()) << "the swipe was not recognised";
        start = p->get_position();
        eng::Input::get().inject_touch(0, from + away, false);
        tree.step();
        if (!p->is_dashing()) {
            EXPECT_EQ(p->get_position(), start);
            steps(10);
            continue;
        }
        EXPECT_NE(p->get_position(), start) << "the swipe's release moved nothing on the next step";
        dashed = true;
        break;
    }
    ASSERT_TRUE(dashed);
    for (int i = 0; i < 240 && p->is_dashing(); ++i) tree.step();
    ASSERT_FALSE(p->is_dashing());
    steps(20);

    // The streak it leaves runs on 80 px past the landing: under the wall, not over it.
    std::vector<player::TrailGlow*> glows;
    for (const auto& ch : level()->children())
        if (auto* g = dynamic_cast<player::TrailGlow*>(ch.get()); g && g->visible) glows.push_back(g);
    ASSERT_FALSE(glows.empty());
    eng::Image lit = render();
    for (auto* g : glows) g->visible = false;
    eng::Image dark = render();
    for (auto* g : glows) g->visible = true;
    auto* walls = level()->get_node_as<eng::TileMap>("Walls");
    int checked = 0;
    for (auto* g : glows) {
        eng::Vec2 end = g->get_global_transform().xform({g->length - 30.0, 0.0});
        eng::Vec2i cell = walls->global_to_map(end);
        eng::Vec2 px = toView(end);
        if (!walls->is_solid_cell(cell.x, cell.y) || px.x < 0 || px.y < 0 || px.x >= lit.w || px.y >= lit.h) continue;
        ++checked;
        EXPECT_EQ(lit.at(int(px.x), int(px.y)), dark.at(int(px.x), int(px.y))) << "the streak shows over the wall";
    }
    EXPECT_GT(checked, 0);

    // The right button's release dashes to the pointer at once.
    eng::Vec2 target = p->get_global_transform().xform({-200.0, 60.0});
    eng::Vec2 pointer = toView(target);
    start = p->get_position();
    eng::Input::get().inject_mouse_button(eng::MouseButton::Right, pointer, true);
    eng::Input::get().inject_mouse_button(eng::MouseButton::Right, pointer, false);
    tree.step();
    EXPECT_TRUE(p->is_dashing());
    EXPECT_NE(p->get_position(), start) << "the right-click moved nothing on the next step";
}

TEST_F(GeneratedScene, WalkingPrintsNothingEveryFrame) {
    arcade(2, 77);
    ASSERT_NO_FATAL_FAILURE(openAndPlayIntro());
    player::Player* p = player();
    player::Joystick* j = p->joystickNode();
    ASSERT_NE(j, nullptr);
    eng::Vec2 c = joystickCentre(j);
    lines.clear();
    eng::Input::get().inject_touch(0, c, true);
    eng::Input::get().inject_drag(0, c + eng::Vec2{30.0, 0.0});
    steps(300);
    eng::Input::get().inject_touch(0, c + eng::Vec2{30.0, 0.0}, false);
    steps(300);
    EXPECT_LT(lines.size(), 30u) << (lines.empty() ? "" : lines.back());
}

// A story level whose spawn-room character is not built yet must still give
// the player his controls when the intro ends.
TEST_F(GeneratedScene, AFreezingLevelWithoutItsCharacterStillHandsOver) {
    const state::Tables& t = global->tables;
    int entry = -1;
    state::GameState probe;
    probe.mode = state::Mode::Story;
    for (int i = 0; i < int(t.scripts.size()) && entry < 0; ++i) {
        probe.scriptPointer = i;
        if (state::nextLevel(probe, t) == "loading" && state::PropertyLookup(t, probe).getLevelFreezes()) entry = i;
    }
    ASSERT_GE(entry, 0);
    global->game.mode = state::Mode::Story;
    global->game.scriptPointer = entry;
    global->game.gameSeed = 99;
    ASSERT_NO_FATAL_FAILURE(openAndPlayIntro());
    EXPECT_EQ(level()->get_node("abovecontainer2/npc"), nullptr);
    EXPECT_FALSE(player()->is_frozen());
    // Handing over also makes him seen and sensed.
    ASSERT_NE(player()->detectable(), nullptr);
    EXPECT_TRUE(player()->detectable()->is_monitoring());
    EXPECT_TRUE(player()->detectable()->is_monitorable());
}

// The offscreen renderer draws a picture turned by any quarter turn in full.
TEST(HeadlessFrames, TurnedPicturesDrawWhole) {
    std::vector<int> counts;
    for (double turn : {0.0, eng::PI / 2.0, eng::PI, 3.0 * eng::PI / 2.0}) {
        eng::SceneTree tree;
        auto* s = tree.root()->make_child<eng::Sprite>("s", "Assets/Player/head.png");
        s->set_position({100.0, 100.0});
        s->set_rotation(turn);
        auto r = eng::Renderer::create_headless(eng::ViewScaler::kBaseWidth, eng::ViewScaler::kBaseHeight);
        r->render(tree);
        eng::Image im = r->read_pixels();
        counts.push_back(int(std::count_if(im.pixels.begin(), im.pixels.end(),
                                           [](uint32_t px) { return (px & 0xffffffu) != 0; })));
    }
    EXPECT_GT(counts[0], 100);
    for (size_t i = 1; i < counts.size(); ++i) EXPECT_EQ(counts[i], counts[0]) << "turn " << i;
}

// A crusher's walls retract into the stone of their room: the neighbour
// room's crusher beside the spawn room's gate must not show in the black
// beyond its walls while that room is still shut.
TEST_F(GeneratedScene, ANeighboursCrusherStaysHiddenInItsWalls) {
    AllKindsRegistered kinds;
    arcade(2, 3);
    ASSERT_NO_FATAL_FAILURE(openAndPlayIntro());
    auto* rocks = dynamic_cast<eng::Node2D*>(level()->find_child("rocks"));
    ASSERT_NE(rocks, nullptr) << "this level's second room holds a crusher";
    EXPECT_EQ(shownPixels(rocks), 0);
}

}  // namespace
