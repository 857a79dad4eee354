/*
 * Gives each player test a fresh scene tree holding a walled room, an overlay and a player, then
 * lets the test drive it by injecting input and stepping frames. SetUp() builds the level off the
 * tree, attaches it and runs one frame, so a test body starts with a player who has already been
 * stepped once. Injected input goes to the global input object, and its effect on movement shows
 * once the test steps the tree. The tree owns the nodes through its root; the fixture's raw
 * pointers only borrow them. The overlay and monster doubles count selected calls so that tests
 * can assert on them.
 */
#pragma once
// A small room of wall cells in a level, the player on its left wall and a
// stand-in overlay with the real joystick, stepped at 60 Hz with injected
// touches. The level is a fake of the level interface (RoomOf<FakeLevel>,
// `Room`); whole-scene tests run the same room in the real level. The room is 14 cells wide (walls in columns -1 and 12) and
// `height` cells high (walls in rows -1 and height - 2), biome 0's tiles,
// black fill around it; a pillar can be added.
#include <map>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/silent_overlay.hpp"
#include "engine/area.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/input.hpp"
#include "engine/label.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "engine/tile_set.hpp"
#include "game/monster_api.hpp"
#include "support/stub_monster.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "support/fake_level.hpp"
#include "support/fresh_input.hpp"
#include "player/joystick.hpp"
#include "player/level_camera.hpp"
#include "player/player.hpp"
#include "player/reach.hpp"

namespace fixture {

// Expected distances in the tests follow from this step: at 160 px/s, 10 steps cover 160 x 10 / 60
// = 26.67 px.
constexpr double kStep = 1.0 / 60.0;

// The overlay parts the player shows, hides and fills.
class FakeOverlay : public eng::CanvasLayer, public support::SilentOverlay, public game::AimerOverlayApi {
public:
    // The node names must agree with the paths in playerPart(), and a parent must exist before
    // get_node() can hang a child under it.
    FakeOverlay() : eng::CanvasLayer("static", 10) {
        for (const char* n : {"sanityOuter", "eye", "sanity", "sanityRed", "hourglass", "spectralBtn", "aimer",
                              "cancel", "hello", "item", "pause", "throw"})
            make_child<eng::Node2D>(n);
        get_node("eye")->make_child<eng::Label>("Label");
        get_node("hourglass")->make_child<eng::Node2D>("sand");
        get_node("aimer")->make_child<eng::Node2D>("aimerBtn");
        make_child<eng::Label>("sanityLabel");
        joystick = make_child<player::Joystick>("Joystick");
        joystick->set_position({300.0, 638.0});
    }
    eng::Node2D* playerPart(game::PlayerPart which) const override {
        using P = game::PlayerPart;
        // Paths are relative to the overlay, so a slash reaches a nested node. The table is built
        // once, on the first call, and at() throws std::out_of_range for a part that has no entry.
        static const std::map<P, const char*> paths{
            {P::SanityBar, "sanity"},         {P::SanityLagBar, "sanityRed"},  {P::SanityLabel, "sanityLabel"},
            {P::SanityFrame, "sanityOuter"},  {P::Eye, "eye"},                 {P::EyeLabel, "eye/Label"},
            {P::Hourglass, "hourglass"},      {P::HourglassSand, "hourglass/sand"},
            {P::SpectralButton, "spectralBtn"}, {P::ItemButton, "item"},       {P::ThrowButton, "throw"},
            {P::Aimer, "aimer"},              {P::AimerKnob, "aimer/aimerBtn"}, {P::CancelButton, "cancel"},
            {P::HelloButton, "hello"},        {P::PauseButton, "pause"}};
        return get_node_as<eng::Node2D>(paths.at(which));
    }
    eng::Node2D* levelPart(game::LevelPart p) override { return get_node_as<eng::Node2D>(game::levelPartPath(p)); }
    bool aimBtnDown() const override { return aimBtnHeld; }
    // Set directly by a test to pretend the aim button is held; aimBtnDown() just reports it.
    bool aimBtnHeld = false;
    player::Joystick* joystick = nullptr;
    // Call counts for assertions; lastCombo keeps just the latest amount, not a sum.
    int glitches = 0, combos = 0, redflashes = 0;
    double lastCombo = 0;
    void greenflash(const std::string& = "CLEARED", eng::Color = {}) override {}
    void redflash() override { ++redflashes; }
    void showDots(bool = true) override {}
    void showGlitch(bool = false) override { ++glitches; }
    void incCombo(double c, const std::string& = "COMBO") override {
        ++combos;
        lastCombo = c;
    }
    void emitEvent(const std::string&, const state::EventKey&, const state::EventKey&) override {}
    void playerSpeak(const std::string&, double) override {}
};

// A one-hit monster that dies when the dash's strike area touches it; a
// test that gives it a "stuckPos" or "body" rides it there.
class FakeMonster : public StubMonster, public game::RideableApi {
public:
    explicit FakeMonster(std::string name = "monster") : StubMonster(std::move(name)) {
        area = make_child<eng::Area2D>("area");
        area->add_shape(eng::Shape2D::circle(16.0));
        area->set_collision_layer(2u);
        area->set_collision_mask(4u);
        area->set_owner(this);
        // Dying takes three things at once: the other area belongs to a node of class "Player", it
        // is the one named strikeArea, and that player is dashing at the moment of entry. A strike
        // area entering while he is not dashing leaves the monster alive.
        area->area_entered.connect([this](eng::Area2D* other) {
            if (other && other->get_owner() && other->get_owner()->get_class() == "Player" && other->name() == "strikeArea") {
                if (auto* p = dynamic_cast<player::Player*>(other->get_owner())) {
                    if (p->is_dashing()) die(game::Kill{});
                }
            }
        }, this);
        // Live from construction, so a test need not call activate() first.
        active_ = true;
    }
    std::string get_class() const override { return "Monster"; }
    // The point is global, so a rider follows the monster as it moves: with stuckPos at (0, -10)
    // and the monster at (220, 500), it is (220, 490). Without a stuckPos child there is no ride
    // point.
    std::optional<eng::Vec2> ridePoint() const override {
        auto* p = get_node_as<eng::Node2D>("stuckPos");
        return p ? std::optional(p->get_global_position()) : std::nullopt;
    }
    // This is the rotation of the "body" child relative to its parent, not a global angle; it is
    // empty when the test added no such child.
    std::optional<double> bodyRotation() const override {
        auto* b = get_node_as<eng::Node2D>("body");
        return b ? std::optional(b->get_rotation()) : std::nullopt;
    }
    eng::Area2D* area = nullptr;
    int dashDones = 0, souls = 0, sticks = 0, unsticks = 0, faced = 0;
    void activate() override { active_ = true; }
    void deactivate() override { active_ = false; }
    void alert() override { alerted_ = true; }
    void die(const game::Kill& /*k*/) override {
        // The flag is set before the player is told, so a repeated or nested die() returns here
        // and killed() runs at most once per life. reset() clears it and makes the monster
        // killable again.
        if (dead_) return;
        dead_ = true;
        if (auto* p = dynamic_cast<player::Player*>(player::reach::playerNode(this))) p->killed(this);
    }
    void reset() override { dead_ = false; }
    void spawnSouls(int c) override { souls += c; }
    void dashDone() override {
        ++dashDones;
        aboutToDie_ = false;
    }
    void stick() override { ++sticks; }
    void unstuck() override { ++unsticks; }
    void facePlayer() override { ++faced; }
};

// LevelT must offer the calls made in SetUp() and buildRoom(), plus a monsters list for
// addMonster().
template <class LevelT>
class RoomOf : public ::testing::Test {
protected:
    void SetUp() override {
        freshInput(tree);
        // The game state is shared by the tests of one process; a test that sets a flag such as
        // invertControls does not restore it, so each test starts from a new state here.
        game::services().game() = state::GameState{};
        auto lv = std::make_unique<LevelT>();
        // The raw pointer is kept because the unique_ptr is moved into the tree at the end of
        // SetUp().
        level = lv.get();
        level->setLevelHadLoader(false);
        // Comes before buildRoom(), which takes its tile ids from the level's theme.
        level->setThemeVars(0);
        auto walls = std::make_unique<eng::TileMap>("Walls", eng::Vec2{32.0, 32.0});
        walls->set_tile_set(std::make_shared<eng::TileSet>());
        // The local unique_ptr hides the member of the same name, hence this->. The pointer has to
        // be taken before the move on the next line empties the local.
        this->walls = walls.get();
        level->add_child(std::move(walls));
        auto floor = std::make_unique<eng::TileMap>("Floor", eng::Vec2{64.0, 64.0});
        auto fts = std::make_shared<eng::TileSet>();
        // The floor lies under the whole room, so its tiles must not count as solid.
        fts->set_default_solid(false);
        floor->set_tile_set(fts);
        floor->collision_enabled = false;
        level->add_child(std::move(floor));
        overlay = level->template make_child<FakeOverlay>();
        buildRoom();
        player = level->template make_child<player::Player>();
        player->set_name("Player");
        // The left wall's face is x = 0, so he stands 1 px off it, the same gap a landing leaves
        // at the right wall (383 against 384).
        player->set_position({1.0, 400.0});
        player->set_rotation(eng::PI);
        player->dashBack(false);
        // The level's own physics step is off unless a derived fixture overrides levelSteps().
        level->set_physics_process(levelSteps());
        tree.root()->add_child(std::move(lv));
        tree.step(kStep);
        // Done after the first frame, so tests begin at 100 whatever that frame did to his sanity.
        player->resetSanity(100.0);
    }
    // The input object outlives the fixture, so it must let go of the tree before the tree is
    // destroyed.
    void TearDown() override { eng::Input::get().set_tree(nullptr); }

    virtual bool levelSteps() const { return false; }
    virtual int roomHeight() const { return 30; }

    void buildRoom() {
        const auto& th = level->getTheme();
        int H = roomHeight();
        // The order matters: the black fill covers everything, the next loop empties the room
        // together with its ring of wall cells, and the walls and corners then fill that ring. Two
        // black cells remain outside it on each side.
        for (int y = -3; y <= H; ++y)
            for (int x = -3; x <= 14; ++x) walls->set_cell(x, y, th.BLACK);
        for (int y = -1; y <= H - 2; ++y)
            for (int x = -1; x <= 12; ++x) walls->set_cell(x, y, -1);
        // With a height of 30 the bottom wall is row 28, so its face is at y = 28 x 32 = 896 and
        // the open rows are 0 to 27.
        for (int x = 0; x <= 11; ++x) {
            walls->set_cell(x, -1, th.WALL, false, true, true);   // room below: flip y + transpose
            walls->set_cell(x, H - 2, th.WALL, false, false, true);  // room above: transpose
        }
        for (int y = 0; y <= H - 3; ++y) {
            walls->set_cell(-1, y, th.WALL, true, false, false);  // room to the right: flip x
            walls->set_cell(12, y, th.WALL);                       // room to the left
        }
        walls->set_cell(-1, -1, th.INSIDE_UP_LEFT);
        walls->set_cell(12, -1, th.INSIDE_UP_RIGHT);
        walls->set_cell(-1, H - 2, th.INSIDE_DOWN_LEFT);
        walls->set_cell(12, H - 2, th.INSIDE_DOWN_RIGHT);
    }

    // A 3 x 3 block whose top-left cell is (cx, cy).
    void addPillar(int cx, int cy) {
        const auto& th = level->getTheme();
        walls->set_cell(cx, cy, th.OUTSIDE_UP_LEFT);
        walls->set_cell(cx + 2, cy, th.OUTSIDE_UP_RIGHT);
        walls->set_cell(cx, cy + 2, th.OUTSIDE_DOWN_LEFT);
        walls->set_cell(cx + 2, cy + 2, th.OUTSIDE_DOWN_RIGHT);
        walls->set_cell(cx + 1, cy, th.WALL, false, false, true);      // top face: room above
        walls->set_cell(cx + 1, cy + 2, th.WALL, false, true, true);  // bottom face: room below
        // An unflipped WALL tile already has its room to the left, as in column 12; the vertical
        // flip does not change that side.
        walls->set_cell(cx, cy + 1, th.WALL, false, true, false);      // left face
        walls->set_cell(cx + 2, cy + 1, th.WALL, true, false, false);  // right face
        walls->set_cell(cx + 1, cy + 1, th.BLACK);
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) tree.step(kStep);
    }
    // The condition is checked before each step, so one that already holds costs no frame.
    // Reaching the limit ends the loop without a failure; the caller has to assert the outcome
    // itself.
    void stepUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) tree.step(kStep);
    }

    // Gives the player his input (the level's start gate would).
    // Puts his sanity at v, as spending it would.
    void setSanity(double v) { player->changeSanity(v - player->sanity(), game::SanityCause::Spent); }
    void giveInput() {
        player->unfreezeInput(true);
        player->unfreezeInput(true);
        // A failed ASSERT in a helper leaves only the helper, so the calling test records the
        // failure and still runs on.
        ASSERT_FALSE(player->is_frozen());
    }

    eng::Vec2 joystickCentre() const { return overlay->joystick->get_position() + overlay->joystick->get_center_of_joystick(); }
    // Holds the joystick with finger 1 pushed toward `dir` (unit), full deflection.
    void pushJoystick(eng::Vec2 dir, double amount = 1.0) {
        eng::Vec2 c = joystickCentre();
        // The press must come first and land on the joystick, so that the drag belongs to the
        // finger holding it. Full deflection is 30 px; an amount of 0.5 drags 15 px. Using finger
        // 1 leaves finger 0 free for swipe().
        eng::Input::get().inject_touch(1, c, true);
        eng::Input::get().inject_drag(1, c + dir * (30.0 * amount));
    }
    void releaseJoystick() { eng::Input::get().inject_touch(1, joystickCentre(), false); }

    // A swipe with finger 0: press, `frames` steps, drag by `by`, release.
    void swipe(eng::Vec2 by, int frames = 6, eng::Vec2 from = {200.0, 300.0}) {
        // The steps between press and drag give the swipe its duration: 6 frames are 0.1 s, past
        // the 0.08 s before which a drag is not recognised. No frame runs after the release, so
        // the caller must step to see the dash move.
        eng::Input::get().inject_touch(0, from, true);
        steps(frames);
        eng::Input::get().inject_drag(0, from + by);
        eng::Input::get().inject_touch(0, from + by, false);
    }

    FakeMonster* addMonster(eng::Vec2 at) {
        auto* m = level->template make_child<FakeMonster>();
        m->set_position(at);
        // The level's list is filled by hand besides the scene tree; the level owns the node, and
        // the returned pointer is borrowed.
        level->monsters.push_back(m);
        return m;
    }

    eng::SceneTree tree;
    LevelT* level = nullptr;
    eng::TileMap* walls = nullptr;
    FakeOverlay* overlay = nullptr;
    player::Player* player = nullptr;
};

using Room = RoomOf<::FakeLevel>;

// Wrapping the difference makes angles a full turn apart equal: PI against -PI differs by 2 PI,
// which wraps to 0.
inline double angleDiff(double a, double b) { return std::fabs(eng::wrap_angle(a - b)); }

}  // namespace fixture
