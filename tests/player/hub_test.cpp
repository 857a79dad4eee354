// The hub walker and its camera.
#include <gtest/gtest.h>

#include "engine/animated_sprite.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/input.hpp"
#include "engine/polygon_node.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "game/dialogue_api.hpp"
#include "game/types.hpp"
#include "player/hub_camera.hpp"
#include "player/hub_player.hpp"
#include "player/joystick.hpp"
#include "support/silent_overlay.hpp"
#include "support/stub_scene.hpp"

namespace {

// A bare node of class "NPC" that adds nothing to the talker interface, enough for the walker's
// head to find and look at.
class Talker : public eng::Node2D, public game::TalkerApi {
public:
    Talker() : eng::Node2D("npc") {}
    std::string get_class() const override { return "NPC"; }
};

// The overlay's parts where the real one keeps them.
struct HubOverlay : eng::CanvasLayer, support::SilentOverlay {
    HubOverlay() : eng::CanvasLayer("static", 10) {}
    eng::Node2D* levelPart(game::LevelPart p) override { return get_node_as<eng::Node2D>(game::levelPartPath(p)); }
    void emitEvent(const std::string&, const state::EventKey&, const state::EventKey&) override {}
    void playerSpeak(const std::string&, double) override {}
};

// Builds a small hub scene around the walker. The overlay, joystick, pause button and grain are
// created before the walker and all enter the tree together, so its setup can find them; the first
// step then runs before the test body.
class Hub : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears touches left by an earlier test, since the input object is shared between tests.
        eng::Input::get().reset_state();
        eng::Input::get().set_tree(&tree);
        auto scene = std::make_unique<StubScene>("hub");
        root = scene.get();
        auto* overlay = scene->make_child<HubOverlay>();
        js = overlay->make_child<player::Joystick>("Joystick");
        // Starts hidden so that a test can tell the walker's setup has shown it.
        overlay->make_child<eng::Node2D>("pause")->visible = false;
        grain = scene->make_child<eng::Polygon2D>("grain");
        walker = scene->make_child<player::HubPlayer>();
        tree.root()->add_child(std::move(scene));
        tree.step();
    }
    void TearDown() override { eng::Input::get().set_tree(nullptr); }
    void push(eng::Vec2 dir, double amount) {
        eng::Vec2 c = js->get_position() + js->get_center_of_joystick();
        // Full deflection is 30 px from the centre, so an amount of 0.2 drags 6 px. The finger
        // stays down until the test releases finger 0.
        eng::Input::get().inject_touch(0, c, true);
        eng::Input::get().inject_drag(0, c + dir * (30.0 * amount));
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) tree.step();
    }
    eng::SceneTree tree;
    eng::Node2D* root = nullptr;
    player::Joystick* js = nullptr;
    eng::Polygon2D* grain = nullptr;
    player::HubPlayer* walker = nullptr;
};

TEST_F(Hub, SetupPlacesTheJoystickHiddenAndShowsPause) {
    EXPECT_TRUE(walker->joystick == js);
    EXPECT_FALSE(js->visible);
    // The height works out to 825 - 237 = 588.
    EXPECT_EQ(js->get_position(), (eng::Vec2{300.0, 825.0 - 237.0}));
    EXPECT_TRUE(root->get_node_as<eng::Node2D>("static/pause")->visible);
    EXPECT_EQ(walker->get_class(), "Player");
}

TEST_F(Hub, FullPushWalks100PxPerSecondSmallPushNothing) {
    walker->unfreezeInput();
    push({1.0, 0.0}, 1.0);
    steps(60);
    EXPECT_NEAR(walker->get_position().x, 100.0, 1e-6);
    // Finger 0 has to be lifted before push() can press it again.
    eng::Input::get().inject_touch(0, {0, 0}, false);
    eng::Vec2 at = walker->get_position();
    // A 6 px drag is too small to walk: half a second of steps leaves the position exactly
    // unchanged.
    push({1.0, 0.0}, 0.2);
    steps(30);
    EXPECT_EQ(walker->get_position(), at);
}

TEST_F(Hub, FrozenWalkerDoesNotMove) {
    walker->unfreezeInput();
    walker->freezeInput();
    EXPECT_FALSE(js->visible);
    // The touch is still injected at the hidden joystick, so the test shows that freezing, not a
    // lack of input, holds the walker.
    push({0.0, 1.0}, 1.0);
    steps(10);
    EXPECT_EQ(walker->get_position(), (eng::Vec2{}));
}

TEST_F(Hub, UnfreezeWithoutShowJoystickKeepsItHidden) {
    walker->showJoystick(false);
    walker->unfreezeInput();
    // Being allowed to move and showing the joystick are separate states: unfreezing restores the
    // first without overriding showJoystick(false).
    EXPECT_TRUE(walker->canMove());
    EXPECT_FALSE(js->visible);
}

TEST_F(Hub, CameraShakeIsRefusedWhileAnotherRunsAndZoomEases) {
    auto* cam = walker->camera();
    EXPECT_TRUE(cam->shake(0.5, 30, 5));
    EXPECT_FALSE(cam->shake(0.5, 30, 5));
    cam->zoomTo(0.85);
    // The target changes at once while the actual zoom lags behind; after one step it lies
    // strictly between the old value and 0.85.
    EXPECT_DOUBLE_EQ(cam->baseZoom.x, 0.85);
    double before = cam->get_zoom().x;
    steps(1);
    EXPECT_LT(cam->get_zoom().x, before);
    EXPECT_GT(cam->get_zoom().x, 0.85);
}

// The expected count is the duration times 60, for example 0.25 s x 60 = 15 steps.
struct HubShakeCase {
    double duration;
    int steps;
};
// GoogleTest calls this to print the parameter, instead of dumping the struct's bytes.
void PrintTo(const HubShakeCase& c, std::ostream* os) { *os << c.duration << " s"; }

class HubShakeLength : public Hub, public ::testing::WithParamInterface<HubShakeCase> {};

TEST_P(HubShakeLength, CountsTheStepTimeToItsExactStep) {
    const HubShakeCase c = GetParam();
    auto* cam = walker->camera();
    ASSERT_TRUE(cam->shake(c.duration, 30, 5));
    int n = 0;
    // The cap turns a shake that never ends into a failed count rather than a hang; the longest
    // case needs 300 steps.
    while (cam->shakeState.running() && n < 1000) {
        steps(1);
        ++n;
    }
    // The count must match exactly. Summing 1/60 in floating point can end a hair short of the
    // duration, which would cost one extra step, such as 13 instead of 12.
    EXPECT_EQ(n, c.steps) << c.duration << " s";
    // A finished shake must leave no remaining offset, or the view would stay displaced.
    EXPECT_EQ(cam->get_offset(), (eng::Vec2{0.0, 0.0}));
}

INSTANTIATE_TEST_SUITE_P(Table, HubShakeLength,
                         ::testing::Values(HubShakeCase{0.2, 12}, HubShakeCase{0.25, 15}, HubShakeCase{0.5, 30},
                                           HubShakeCase{1.0, 60}, HubShakeCase{5.0, 300}));

TEST_F(Hub, GrainRectangleIsRebuiltOnlyWhenTheDefaultZoomChanges) {
    ASSERT_EQ(grain->polygon.size(), 4u);
    EXPECT_DOUBLE_EQ(grain->polygon[0].x, -600.0);
    // A rebuild would overwrite this value, so finding it again after two steps proves the polygon
    // was left alone.
    grain->polygon[0].x = 1.0;  // a mark that survives while the zoom stays
    steps(2);
    EXPECT_DOUBLE_EQ(grain->polygon[0].x, 1.0);
    walker->camera()->baseZoom = {2.0, 2.0};
    steps(1);
    // The left edge scales with the base zoom: -600 at 1 becomes -1200 at 2.
    EXPECT_DOUBLE_EQ(grain->polygon[0].x, -1200.0);
}

TEST_F(Hub, HeadLooksAtATalkerNearerThan100PxInFront) {
    auto* npc = root->make_child<Talker>();
    steps(1);
    // The walker faces down (+y) when it turns toward a push down.
    walker->set_rotation(eng::PI / 2.0);
    npc->set_position({0.0, 99.0});
    // The head is put back to 0 before each measured step, so both readings start from the same
    // angle and differ only through the talker's distance.
    walker->head()->set_rotation(0.0);
    steps(1);
    double near = walker->head()->get_rotation();
    npc->set_position({0.0, 100.0});  // exactly 100 px: not looked at
    walker->head()->set_rotation(0.0);
    steps(1);
    // Only a difference between 99 px and 100 px is checked, not the angle the head reaches.
    EXPECT_NE(near, walker->head()->get_rotation());
}

TEST_F(Hub, TagPlaysTheBodysAnimation) {
    walker->callTag("extend");
    EXPECT_TRUE(walker->specialAnimPlaying);
    EXPECT_EQ(walker->body()->get_animation(), "extend");
    // An unknown tag must leave the current animation in place.
    walker->callTag("nosuchanimation");
    EXPECT_EQ(walker->body()->get_animation(), "extend");
}

}  // namespace
