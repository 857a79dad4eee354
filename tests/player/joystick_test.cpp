// The virtual joystick on its own.
#include <gtest/gtest.h>

#include "engine/canvas_layer.hpp"
#include "engine/input.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "player/joystick.hpp"

namespace {

// Fixture with a bare tree and one joystick on a canvas layer, without a player or level. Touches
// are injected through the input singleton, and ends counts how often Joystick_End fires, which
// tells a real letting go from a mere change of state.
class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The input object is shared by the whole process, so touches left pressed by an earlier
        // test would carry over without this reset.
        eng::Input::get().reset_state();
        eng::Input::get().set_tree(&tree);
        auto layer = std::make_unique<eng::CanvasLayer>("static", 10);
        // js is a plain pointer taken before the layer is moved into the tree. The tree owns the
        // joystick from then on, so js is valid as long as tree is.
        js = layer->make_child<player::Joystick>("Joystick");
        js->set_position({300.0, 638.0});
        js->Joystick_End.connect([this] { ++ends; });
        tree.root()->add_child(std::move(layer));
        tree.step();
    }
    // The singleton outlives the fixture; it must drop its pointer before the tree member is
    // destroyed.
    void TearDown() override { eng::Input::get().set_tree(nullptr); }
    // Turns an offset from the joystick's top left corner into the view position that a touch
    // carries.
    eng::Vec2 at(double x, double y) const { return js->get_position() + eng::Vec2{x, y}; }
    eng::Vec2 centre() const { return js->get_position() + js->get_center_of_joystick(); }

    eng::SceneTree tree;
    player::Joystick* js = nullptr;
    int ends = 0;
};

// A press at an offset from the joystick's top left corner, and whether it should take hold.
struct BoxCase {
    double x, y;
    bool holds;
};
class TouchBox : public JoystickTest, public ::testing::WithParamInterface<BoxCase> {};

// Finger 2 is used and not 0, so the stored id must come from the event and can't match by being a
// default.
TEST_P(TouchBox, PressTakesHoldStrictlyInsideTheBox) {
    const BoxCase c = GetParam();
    eng::Input::get().inject_touch(2, at(c.x, c.y), true);
    EXPECT_EQ(js->joystick_active, c.holds);
    if (c.holds) {
        ASSERT_TRUE(js->joystick_touch_id.has_value());
        EXPECT_EQ(*js->joystick_touch_id, 2);
    }
}

// The box is 100 by 100 and its edges are outside: x 0 and x 100 do not hold, while (0.5, 99.5)
// does.
INSTANTIATE_TEST_SUITE_P(Table, TouchBox,
                         ::testing::Values(BoxCase{50, 50, true}, BoxCase{0.5, 99.5, true}, BoxCase{0, 50, false},
                                           BoxCase{100, 50, false}, BoxCase{50, 0, false}, BoxCase{50, 100, false},
                                           BoxCase{-10, 50, false}));

// The vector runs from finger to centre, scaled by a radius of 30 px and limited to length 1. 15
// px down gives y = -15 / 30 = -0.5; 60 px right would give -2 and is cut to -1.
TEST_F(JoystickTest, VectorPointsFromTheFingerTowardTheCentre) {
    eng::Input::get().inject_touch(0, centre(), true);
    eng::Input::get().inject_drag(0, centre() + eng::Vec2{0.0, 15.0});  // 15 px down
    EXPECT_NEAR(js->joystick_vector.x, 0.0, 1e-12);
    EXPECT_NEAR(js->joystick_vector.y, -0.5, 1e-12);
    eng::Input::get().inject_drag(0, centre() + eng::Vec2{60.0, 0.0});  // 60 px right
    EXPECT_NEAR(js->joystick_vector.x, -1.0, 1e-12);
    EXPECT_NEAR(js->joystick_vector.y, 0.0, 1e-12);
    // The knob stops on the circle, 30 px right of the centre.
    eng::Vec2 knobCentre = js->knob()->get_position() + js->knobSize * 0.5;
    EXPECT_NEAR(knobCentre.x - js->get_center_of_joystick().x, 30.0, 1e-9);
}

// A second finger pressing elsewhere suspends the hold: joystick_active goes false and
// restoreActive true, while the vector and the touch id stay. Releasing that finger fires no
// signal. Only finger 0, which holds the joystick, clears the vector and the id and fires
// Joystick_End, once.
TEST_F(JoystickTest, OnlyTheHoldingTouchLetsGo) {
    eng::Input::get().inject_touch(0, centre(), true);
    eng::Input::get().inject_drag(0, centre() + eng::Vec2{0.0, 20.0});
    eng::Input::get().inject_touch(3, {50.0, 50.0}, true);   // a second finger elsewhere
    EXPECT_FALSE(js->joystick_active);
    EXPECT_TRUE(js->restoreActive);
    eng::Input::get().inject_touch(3, {50.0, 50.0}, false);
    EXPECT_EQ(ends, 0);
    EXPECT_NE(js->joystick_vector, (eng::Vec2{}));
    eng::Input::get().inject_touch(0, centre(), false);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(js->joystick_vector, (eng::Vec2{}));
    EXPECT_FALSE(js->joystick_touch_id.has_value());
}

TEST_F(JoystickTest, AimModePressInTheBoxDoesNotHold) {
    js->aimMode = true;
    eng::Input::get().inject_touch(0, centre(), true);
    EXPECT_FALSE(js->joystick_active);
    js->aimMode = false;
    // The refused finger is lifted first, so the next press is a new one, made with aim mode off.
    eng::Input::get().inject_touch(0, centre(), false);
    eng::Input::get().inject_touch(0, centre(), true);
    EXPECT_TRUE(js->joystick_active);
    // Aim mode that begins during a hold does not drop it by itself; the next press by another
    // finger suspends it, as in the test above.
    js->aimMode = true;
    eng::Input::get().inject_touch(1, {10.0, 10.0}, true);
    EXPECT_TRUE(js->restoreActive);
    EXPECT_FALSE(js->joystick_active);
}

TEST_F(JoystickTest, HiddenOrDisabledIgnoresAllButTheHoldingRelease) {
    eng::Input::get().inject_touch(0, centre(), true);
    // 30 px up gives the vector (0, 1). Had the hidden joystick followed the next drag to the
    // right, y would have become 0.
    eng::Input::get().inject_drag(0, centre() + eng::Vec2{0.0, -30.0});
    js->hide();
    eng::Input::get().inject_drag(0, centre() + eng::Vec2{30.0, 0.0});
    EXPECT_NEAR(js->joystick_vector.y, 1.0, 1e-12);  // not moved while hidden
    // A cut-scene hid the joystick mid-push: its release still lets go.
    eng::Input::get().inject_touch(0, centre(), false);
    EXPECT_EQ(js->joystick_vector, (eng::Vec2{}));
    EXPECT_FALSE(js->joystick_active);
    EXPECT_EQ(ends, 1);
    js->show();
    // Shown again but disabled, so that the refusal of this press rests on enabled alone.
    js->enabled = false;
    eng::Input::get().inject_touch(0, centre(), true);
    EXPECT_FALSE(js->joystick_active);
}

// kill() must do all that a release does, signal included, while the finger is still down, so
// listeners to Joystick_End need no separate case for it.
TEST_F(JoystickTest, KillLetsGoAtOnce) {
    eng::Input::get().inject_touch(0, centre(), true);
    eng::Input::get().inject_drag(0, centre() + eng::Vec2{0.0, 20.0});
    js->kill();
    EXPECT_FALSE(js->joystick_active);
    EXPECT_EQ(js->joystick_vector, (eng::Vec2{}));
    EXPECT_EQ(ends, 1);
}

// Press, motion and release of the left button go through the same hold, and 30 px to the left
// gives x = 1, as it would for a finger.
TEST_F(JoystickTest, LeftMouseButtonIsAFinger) {
    eng::Input::get().inject_mouse_button(eng::MouseButton::Left, centre(), true);
    EXPECT_TRUE(js->joystick_active);
    eng::Input::get().inject_mouse_motion(centre() + eng::Vec2{-30.0, 0.0});
    EXPECT_NEAR(js->joystick_vector.x, 1.0, 1e-12);
    eng::Input::get().inject_mouse_button(eng::MouseButton::Left, centre(), false);
    EXPECT_FALSE(js->joystick_active);
}

}  // namespace

namespace {

// While the tree is paused the router gets no input, so a joystick that relied on it would miss
// the release and stay held after the menu closes. In Process mode it has to take the event
// itself.
TEST_F(JoystickTest, ReleaseDuringThePauseMenuIsNotLost) {
    // A router that stops with the tree's pause, as the player does.
    auto* router = tree.root()->make_child<eng::Node>("router");
    router->set_pause_mode(eng::PauseMode::Stop);
    js->router = router;
    js->set_pause_mode(eng::PauseMode::Process);
    // The press is handed over directly, since this router is a bare node that forwards nothing.
    // The lambda is called on the spot and just builds the event.
    js->handle_event([&] {
        eng::InputEvent e;
        e.type = eng::InputEvent::Type::Touch;
        e.pressed = true;
        e.index = 0;
        e.position = centre();
        return e;
    }());
    ASSERT_TRUE(js->joystick_active);
    // The pause comes between press and release; that order is the case under test.
    tree.set_paused(true);
    eng::Input::get().inject_touch(0, centre(), false);
    EXPECT_FALSE(js->joystick_active);
    EXPECT_EQ(ends, 1);
}

}  // namespace
