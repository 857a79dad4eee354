// A generated level whose record names another player kind: the hub walker
// takes the action player's place, the gate's intro hands him the controls,
// he walks with the joystick and the level restarts around him.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/animated_sprite.hpp"
#include "engine/camera.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "level/level.hpp"
#include "level/level_scene.hpp"
#include "level/room_door.hpp"
#include "level/start_gate.hpp"
#include "level_scene_fixture.hpp"
#include "player/hub_camera.hpp"
#include "player/hub_player.hpp"
#include "player/joystick.hpp"
#include "player/player.hpp"
#include "support/joystick_centre.hpp"
#include "state/global.hpp"

namespace {

// Swaps the player kind in the fixture's tables, then checks the level's wiring, light, walking,
// doors and restart against the walker it gets. Each test starts with open(), which loads "proc"
// and steps once; those that need him under control go on to playIntro(). Both helpers assert
// fatally, and a fatal assertion returns only from the helper itself, so the tests wrap the calls
// in ASSERT_NO_FATAL_FAILURE to stop as well. Injected input and moved positions are judged only
// after the tree has stepped.
class HubLevel : public LevelSceneTest {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        global->game.mode = state::Mode::Arcade;
        global->game.theme = 0;
        global->game.currentSeed = 5151;
        // Set before open() changes the scene, so the level finds this kind when it is built.
        global->tables.areaDefaults[0].set(state::Key::pc, "HubPlayer");
    }
    // Looked up afresh on each call, so a test can compare it with an earlier pointer to see
    // whether he was replaced.
    player::HubPlayer* walker() const { return level() ? dynamic_cast<player::HubPlayer*>(level()->hubPlayer()) : nullptr; }
    void open() {
        ASSERT_TRUE(tree.change_scene("proc"));
        tree.step();
        ASSERT_NE(level(), nullptr);
        ASSERT_NE(walker(), nullptr) << "the level kept the action player";
    }
    // The order matters: level, gate and walker are each tested for null before use. An ended gate
    // alone is not enough; he must be able to move too.
    bool introOver() const {
        lvl::Level* l = level();
        return l && l->startGate() && l->startGate()->ended && walker() && walker()->canMove();
    }
    void playIntro() {
        // Bounded by kIntroSteps, so an intro that never ends fails the assertion below instead of
        // hanging.
        for (int i = 0; i < kIntroSteps && !introOver(); ++i) tree.step();
        ASSERT_TRUE(introOver()) << "the intro never gave the walker his controls";
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
};

TEST_F(HubLevel, TheWalkerTakesThePlayersPlace) {
    ASSERT_NO_FATAL_FAILURE(open());
    lvl::Level* l = level();
    player::HubPlayer* w = walker();
    EXPECT_TRUE(l->usesHubPlayer());
    EXPECT_EQ(l->getPlayerNode(), nullptr);
    EXPECT_EQ(w->name(), "Player");
    // Pins his exact place among the level's children; a node added or removed ahead of him shifts
    // it and fails here.
    EXPECT_EQ(w->get_index(), 6);
    EXPECT_EQ(w->modulate, (eng::Color{1, 1, 1, 1}));
    int players = 0;
    // Counted by hand because a lookup by name returns a single node and would not reveal a second
    // "Player".
    for (const auto& c : l->children()) players += c->name() == "Player";
    EXPECT_EQ(players, 1) << "the action player is still there";
    EXPECT_EQ(l->get_node("Player"), w);

    // The global object and the level see the walker and his camera.
    EXPECT_EQ(global->cachedPlayer.get(), w);
    EXPECT_EQ(global->getPlayer(), w);
    EXPECT_EQ(l->camera(), w->camera());
    EXPECT_EQ(eng::Camera2D::get_current(&tree), w->camera());
    EXPECT_TRUE(l->startGate()->useHubPlayer);
    for (const char* n : {"Walls", "torchcontainer"}) EXPECT_EQ(l->get_node_as<eng::Node2D>(n)->get_scale(), (eng::Vec2{1, 1}));

    // Free up and down; left and right to the layout as the black fill
    // widened it (its cells end where the layout does).
    auto* walls = l->get_node_as<eng::TileMap>("Walls");
    ASSERT_NE(walls, nullptr);
    eng::Rect2i used = walls->get_used_rect();
    player::HubCamera* cam = w->camera();
    // Cells are 32 px. A used rect starting at column -10 and 30 wide would give a left limit of
    // -320 + 176 = -144 and a right one of 640 - 144 = 496.
    EXPECT_EQ(cam->get_limit_left(), 32 * used.position.x + 176);
    EXPECT_EQ(cam->get_limit_right(), 32 * (used.position.x + used.size.x) - 144);
    EXPECT_EQ(cam->get_limit_top(), -999999);
    EXPECT_EQ(cam->get_limit_bottom(), 999999);
    EXPECT_EQ(w->cameraLimits().left, cam->get_limit_left());
    EXPECT_EQ(w->cameraLimits().right, cam->get_limit_right());
}

// The biome's light colour reaches the walker's cone as it would the action player's.
TEST_F(HubLevel, TheWalkersLightTakesTheBiomesColour) {
    ASSERT_NO_FATAL_FAILURE(open());
    std::optional<eng::Color> c = level()->getLightColor();
    ASSERT_TRUE(c.has_value());
    ASSERT_NE(c->g, 1.0f) << "a white light would not show the tint";
    auto* cone = walker()->get_node_as<eng::Node2D>("vision/detectPlayer/polygon");
    ASSERT_TRUE(cone && cone->material);
    // Exact comparison holds because widening a float to double loses nothing.
    EXPECT_EQ(cone->material->get_double("rmult"), double(c->r));
    EXPECT_EQ(cone->material->get_double("gmult"), double(c->g));
    EXPECT_EQ(cone->material->get_double("bmult"), double(c->b));
}

TEST_F(HubLevel, TheIntroHandsOverAndTheWalkerWalks) {
    ASSERT_NO_FATAL_FAILURE(open());
    player::HubPlayer* w = walker();
    EXPECT_FALSE(w->body()->visible) << "the walker shows before the gate has closed";
    ASSERT_NO_FATAL_FAILURE(playIntro());
    lvl::Level* l = level();
    EXPECT_TRUE(w->visible);
    EXPECT_TRUE(w->body()->visible);
    EXPECT_FALSE(l->startGate()->syncPlayer());
    EXPECT_FALSE(l->startGate()->get_node_as<eng::Node2D>("player")->visible) << "the gate's figure still shows";
    // The walker stands in front of the gate, in the room.
    double gateY = l->startGate()->get_global_position().y;
    // Y grows downwards, so an unturned gate has the room above it, at smaller y, and a turned one
    // below.
    if (l->startGate()->rotOffset == 0.0)
        EXPECT_LT(w->get_global_position().y, gateY);
    else
        EXPECT_GT(w->get_global_position().y, gateY);

    player::Joystick* j = w->joystick.get();
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(j->visible);
    // Into the room, away from the gate's wall: the walker follows the knob.
    eng::Vec2 push{0.0, l->startGate()->rotOffset == 0.0 ? -30.0 : 30.0};
    eng::Vec2 c = joystickCentre(j);
    eng::Vec2 start = w->get_position();
    eng::Input::get().inject_touch(0, c, true);
    eng::Input::get().inject_drag(0, c + push);
    steps(10);
    // Multiplying by push.y makes the check independent of direction: 8 px up under a push of -30
    // gives 240, above the 150 that stands for 5 px, while a move the wrong way turns negative.
    EXPECT_GT((w->get_position().y - start.y) * push.y, 5.0 * 30.0) << "a push of the joystick moved nothing";
    EXPECT_NEAR(w->get_position().x, start.x, 1e-6);
    eng::Input::get().inject_touch(0, c + push, false);
    // Two steps let the release take effect before the resting place is noted.
    steps(2);
    eng::Vec2 stopped = w->get_position();
    steps(10);
    EXPECT_EQ(w->get_position(), stopped) << "the walker walked on after the release";
}

TEST_F(HubLevel, DoorsAnswerTheWalker) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(playIntro());
    lvl::Level* l = level();
    player::HubPlayer* w = walker();
    lvl::RoomDoor* door = nullptr;
    // Stops at the first RoomDoor. A failed cast leaves door null, so finding none is caught
    // below.
    for (auto& r : l->registry().doors())
        if ((door = dynamic_cast<lvl::RoomDoor*>(r.get()))) break;
    ASSERT_NE(door, nullptr);
    // The point is in the door's own space, so it lies beside the door however that is turned.
    w->set_global_position(door->get_global_transform().xform({48.0, 16.0}));
    steps(2);
    EXPECT_TRUE(door->inLockArea) << "the door did not see the walker";
    auto* locked = l->overlayPart(lvl::Part::DoorLocked);
    // Either answer will do: the door became the current one, or the locked notice shows.
    EXPECT_TRUE(l->currentDoor() == door || (locked && locked->visible));
    w->set_global_position(l->startState().player_pos);
    steps(2);
    EXPECT_FALSE(door->inLockArea) << "the walker left but the door still holds him";
    EXPECT_EQ(l->currentDoor(), nullptr);
}

TEST_F(HubLevel, DeathAndResetKeepTheWalker) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(playIntro());
    lvl::Level* l = level();
    player::HubPlayer* w = walker();
    // Moved off the start first; otherwise the position check below would pass without any reset.
    w->set_position(w->get_position() + eng::Vec2{20.0, -40.0});
    l->playerCaught();
    // Turns the death time into steps at 60 a second, with 30 to spare: a time of 2 would give
    // 150.
    steps(int(lvl::Countdowns::DEATH_TIME * 60) + 30);
    // The restart must reuse both nodes. These are fatal because l and w are used again below.
    ASSERT_EQ(level(), l);
    ASSERT_EQ(walker(), w);
    EXPECT_EQ(l->countdowns().gameoverScreen(), lvl::Countdowns::IDLE);
    EXPECT_EQ(w->get_position(), l->startState().player_pos) << "the reset left the walker where he was";
    EXPECT_EQ(global->getPlayer(), w);
    // A reset called directly, with no death before it, must keep him as well.
    l->reset();
    steps(5);
    EXPECT_EQ(walker(), w);
    EXPECT_EQ(w->get_position(), l->startState().player_pos);
}

}  // namespace
