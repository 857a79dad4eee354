// Freezing for cut-scenes, hit feedback and item throwing.
#include "engine/animated_sprite.hpp"
#include "engine/camera.hpp"
#include "engine/sprite.hpp"
#include "fixture.hpp"
#include "game/trap_api.hpp"

namespace {

// Fixture that gives this suite its name and adds nothing to fixture::Room. gtest builds a fresh
// one for each test, so the player, overlay and level start over, with the player still frozen
// until a test calls giveInput().
class Input : public fixture::Room {};

TEST_F(Input, EveryLevelStartsFrozenWithTheUiHidden) {
    EXPECT_TRUE(player->is_frozen());
    EXPECT_FALSE(overlay->joystick->enabled);
    EXPECT_FALSE(level->overlayPart("pause")->visible);
    giveInput();
    EXPECT_TRUE(overlay->joystick->enabled);
    EXPECT_TRUE(overlay->joystick->visible);
    EXPECT_TRUE(level->overlayPart("pause")->visible);
    EXPECT_TRUE(level->overlayPart("hourglass")->visible);
}

// With dashBack set, the first forced call marks the player as started but leaves him frozen. The
// second, unforced call frees him even though freezeStart is set in between, because the earlier
// forced call already counts. dashBack must be set before the first unfreeze for this path to be
// taken.
TEST_F(Input, FirstForcedUnfreezeWithDashBackOnlyStartsTheEntrance) {
    player->dashBack(true);
    player->unfreezeInput(true);
    EXPECT_TRUE(player->is_frozen());
    EXPECT_TRUE(player->started());
    // Forced once, unfreezing passes the level's freeze rules.
    level->freezeStart = true;
    player->unfreezeInput(false);
    EXPECT_FALSE(player->is_frozen());
}

// Forced twice, since a first forced unfreeze can leave him frozen for another reason, as dashBack
// shows above.
TEST_F(Input, NeverUnfreezeWinsOverEveryUnfreeze) {
    player->neverUnfreeze(true);
    player->unfreezeInput(true);
    player->unfreezeInput(true);
    EXPECT_TRUE(player->is_frozen());
}

TEST_F(Input, FreezeStartHoldsAllButForcedUnfreezes) {
    level->freezeStart = true;
    player->unfreezeInput(false);
    EXPECT_TRUE(player->is_frozen());
    player->unfreezeInput(true);
    player->unfreezeInput(true);
    EXPECT_FALSE(player->is_frozen());
}

// The first freeze puts the running drain aside and turns it off. A second freeze that stored the
// flag again would store false, and the unfreeze would then bring back no drain.
TEST_F(Input, SecondFreezeKeepsTheDrainFlagOfTheFirst) {
    giveInput();
    player->slowDrainSanity(true);
    player->freezeInput();
    EXPECT_FALSE(player->slowDrainSanity());
    player->freezeInput();
    player->unfreezeInput(true);
    EXPECT_TRUE(player->slowDrainSanity());
}

// The freeze has already turned the live flag off, so stopSlowDrain() must also drop the value
// held for later. Clearing just the live flag would let the unfreeze switch the drain back on.
TEST_F(Input, AStoppedDrainStaysOffWhenTheFreezeThatHeldItEnds) {
    giveInput();
    player->slowDrainSanity(true);
    player->freezeInput();
    // A boss fight opening while he is held: no slow drain in it.
    player->stopSlowDrain();
    player->unfreezeInput(true);
    EXPECT_FALSE(player->is_frozen());
    EXPECT_FALSE(player->slowDrainSanity());
}

// giveInput() is left out on purpose: the swipe meets the freeze every level starts with, and he
// must not move at all from his starting spot.
TEST_F(Input, FrozenPlayerIgnoresSwipes) {
    swipe({150.0, 0.0});
    steps(2);
    EXPECT_FALSE(player->is_dashing());
    EXPECT_EQ(player->get_position(), (eng::Vec2{1.0, 400.0}));
}

TEST_F(Input, ThrowTapsAreSpacedAndAimedWithinRange) {
    giveInput();
    level->aimMode = true;
    // 15 steps are 0.25 s, past the 200 ms that must lie between throws. Without them the first
    // tap would count as too close to a throw at time 0.
    steps(15);  // the clock starts at 0, as the last throw's time does
    eng::Input::get().inject_touch(0, {100.0, 300.0}, true);
    EXPECT_TRUE(player->itemAim().throwing());
    EXPECT_EQ(player->body()->get_animation(), "throw");
    eng::Input::get().inject_touch(0, {100.0, 300.0}, false);
    eng::Vec2 first = player->itemAim().throwPos();
    // The aim is kept in world coordinates, so the tapped view point has to be converted before
    // comparing.
    EXPECT_EQ(first, eng::view_to_world(&tree, {100.0, 300.0}));
    eng::Input::get().inject_touch(0, {120.0, 300.0}, true);  // during the delay: ignored
    EXPECT_EQ(player->itemAim().throwPos(), first);
    // 13 steps are about 0.217 s, long enough for the throw to be over.
    steps(13);
    EXPECT_FALSE(player->itemAim().throwing());
    auto* aim = dynamic_cast<eng::Sprite*>(player->get_node("aim"));
    // dynamic_cast gives null both for a missing node and for one of another type, so the test
    // stops here before the pointer is used.
    ASSERT_NE(aim, nullptr);
    EXPECT_TRUE(aim->visible);
    EXPECT_EQ(aim->self_modulate, (eng::Color{0, 1, 0, 1}));
    // Within 200 ms of that throw a tap is ignored.
    eng::Input::get().inject_touch(0, {100.0, 300.0}, false);
    eng::Input::get().inject_touch(0, {100.0, 300.0}, true);
    EXPECT_FALSE(player->itemAim().throwing());
    // Another 0.217 s brings the clock past the 200 ms gap, so that the next tap is turned down
    // for its distance and not for its timing.
    steps(13);
    // Far away: the marker turns red and nothing is thrown.
    player->set_position({1.0, 400.0});
    eng::Input::get().inject_touch(0, {100.0, 300.0}, false);
    // He is moved between the release and the next press with no step in between, so the tap is
    // judged from the far position.
    player->set_position({1.0, 400.0 + 1000.0});
    eng::Input::get().inject_touch(0, {100.0, 300.0}, true);
    steps(13);
    EXPECT_EQ(aim->self_modulate, (eng::Color{1, 0, 0, 1}));
}

TEST_F(Input, AimModeSwapsTheConesAndHoldsTheJoystick) {
    giveInput();
    player->enterAimMode();
    EXPECT_TRUE(overlay->joystick->aimMode);
    EXPECT_FALSE(player->get_node_as<eng::Node2D>("vision")->visible);
    EXPECT_TRUE(player->get_node_as<eng::Node2D>("aimVision")->visible);
    player->exitAimMode();
    EXPECT_FALSE(overlay->joystick->aimMode);
    EXPECT_TRUE(player->get_node_as<eng::Node2D>("vision")->visible);
    EXPECT_FALSE(player->get_node_as<eng::Node2D>("aimVision")->visible);
}

// Test double that records the last aim it was given. It starts at -1, outside the 0 to 1 the
// slider sends, so a turret that was never aimed can't pass for one at a stop.
class Turret : public eng::Node2D, public game::TurretApi {
public:
    Turret() : eng::Node2D("turret") {}
    double value = -1.0;
    void activate() override {}
    void unactivate() override {}
    void aim(double v) override { value = v; }
};

TEST_F(Input, AimerSliderTurnsThePlacedTurret) {
    giveInput();
    auto* t = level->make_child<Turret>();
    steps(1);
    level->aimer = t;
    overlay->aimBtnHeld = true;
    eng::Input::get().inject_touch(0, {200.0, 700.0}, true);  // sets the drag's start
    // The slider runs from -4.5 to 218, a length of 222.5. The press alone already aims: a knob at
    // 107 gives 111.5 / 222.5, about 0.501.
    EXPECT_NEAR(t->value, (107.0 + 4.5) / 222.5, 1e-12);
    // The slider takes this press for itself, so it must not also become the start of a swipe.
    EXPECT_FALSE(player->touch().initialPos().has_value());
    // The finger goes 150 px left of where it pressed, more than the 111.5 between 107 and the
    // left stop, so the value is clamped to 0 and does not go negative.
    eng::Input::get().inject_drag(0, {50.0, 700.0});  // far left: the stop at -4.5
    EXPECT_NEAR(t->value, 0.0, 1e-12);
    eng::Input::get().inject_drag(0, {500.0, 700.0});  // far right: the stop at 218
    EXPECT_NEAR(t->value, 1.0, 1e-12);
    EXPECT_TRUE(player->camera()->shakeState.running());
}

// The flag must stay false after two boxes and turn true on the third, which pins the threshold
// from both sides.
TEST_F(Input, ThreeBoxesInOneComboAreTheTutorialCombo) {
    player->destroyedBox();
    player->destroyedBox();
    EXPECT_FALSE(game::services().game().did5HitCombo);
    player->destroyedBox();
    EXPECT_TRUE(game::services().game().did5HitCombo);
}

TEST_F(Input, RestartBeforeAnyInputPlaysNoBoomAndRestoresTuning) {
    // These two calls disturb the flight limit and the touch state first, so the values checked
    // after reset() show that it puts them back and that they weren't just left alone.
    player->dasher().setMaxFlight(1.0);
    player->touch().forget();
    player->reset();
    EXPECT_FALSE(player->started());
    EXPECT_DOUBLE_EQ(player->dasher().maxFlight(), 20.0);
    EXPECT_DOUBLE_EQ(player->touch().swipeTimer(), 10.0);
    EXPECT_DOUBLE_EQ(player->sanity(), player->maxSanity());
    EXPECT_FALSE(player->is_dead());
}

}  // namespace
