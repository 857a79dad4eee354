// Slow time: a press during a flight, its real-time limit, its end by a
// tap's release, the re-aim, and once per dash.
#include "fixture.hpp"

namespace {

class SlowTime : public fixture::Room {
protected:
    // Brings the player into flight, which slow time needs. A failed ASSERT returns from this
    // helper only, not from the test that called it, so the test's own checks still run.
    void startDash() {
        giveInput();
        player->dash({383.0, 400.0});
        ASSERT_TRUE(player->is_dashing());
        steps(2);
    }
    // 1 is normal speed.
    double scale() const { return tree.time_scale(); }
};

TEST_F(SlowTime, PressDuringAFlightSlowsTheWorld) {
    startDash();
    eng::Input::get().inject_touch(0, {200.0, 200.0}, true);
    EXPECT_TRUE(player->is_slowTime());
    EXPECT_DOUBLE_EQ(scale(), 0.01);
}

// The limit counts real steps and not slowed time: 120 steps are 2 s, while the world moves on by
// just 0.02 s at scale 0.01. That is why the dash is still going after 119 steps.
TEST_F(SlowTime, EndsAfterTwoSecondsOfRealTime) {
    startDash();
    eng::Input::get().inject_touch(0, {200.0, 200.0}, true);
    steps(119);
    EXPECT_TRUE(player->is_slowTime());
    EXPECT_TRUE(player->is_dashing());
    steps(1);  // the 120th step fills the two seconds
    EXPECT_FALSE(player->is_slowTime());
    EXPECT_DOUBLE_EQ(scale(), 1.0);
    EXPECT_TRUE(player->slowTime().spent());
    // Used up for this dash: another press does nothing.
    eng::Input::get().inject_touch(0, {200.0, 200.0}, false);
    eng::Input::get().inject_touch(0, {200.0, 200.0}, true);
    EXPECT_FALSE(player->is_slowTime());
}

// A release without a drag ends slow time early and uses it up for this dash, but the flight goes
// on toward its old target.
TEST_F(SlowTime, ATapsReleaseEndsIt) {
    startDash();
    eng::Input::get().inject_touch(0, {200.0, 200.0}, true);
    steps(3);
    eng::Input::get().inject_touch(0, {200.0, 200.0}, false);
    EXPECT_FALSE(player->is_slowTime());
    EXPECT_DOUBLE_EQ(scale(), 1.0);
    EXPECT_TRUE(player->slowTime().spent());
    EXPECT_TRUE(player->is_dashing());
}

// A drag during slow time prepares a new dash, and the release starts it at normal speed.
// dashHash() still names the first dash, while currentDashHash() changes with the new one. Landing
// makes slow time available again.
TEST_F(SlowTime, ADragReAimsAndTheReleaseDashesThere) {
    startDash();
    // Taken before the press, as the value to compare with once the second dash has begun.
    uint64_t hash = player->dashHash();
    eng::Input::get().inject_touch(0, {200.0, 300.0}, true);
    steps(2);
    eng::Input::get().inject_drag(0, {200.0, 250.0});  // up
    EXPECT_TRUE(player->touch().preDash());
    eng::Input::get().inject_touch(0, {200.0, 250.0}, false);
    EXPECT_FALSE(player->is_slowTime());
    EXPECT_DOUBLE_EQ(scale(), 1.0);
    EXPECT_TRUE(player->slowTime().spent());
    EXPECT_TRUE(game::services().game().usedTimeSlow);
    // A dash begun in slow time keeps the first dash's hash.
    EXPECT_EQ(player->dashHash(), hash);
    EXPECT_NE(player->currentDashHash(), hash);
    stepUntil([&] { return !player->is_dashing(); }, 240);
    // Allows y from -1 to 65.
    EXPECT_NEAR(player->get_position().y, 32.0, 33.0);  // landed on or near the top wall
    EXPECT_FALSE(player->slowTime().spent());
}

// A tap uses slow time up; hit() gives it back in mid-flight, without a landing, so the next press
// slows the world again.
TEST_F(SlowTime, AHitReArmsIt) {
    startDash();
    eng::Input::get().inject_touch(0, {200.0, 200.0}, true);
    eng::Input::get().inject_touch(0, {200.0, 200.0}, false);
    EXPECT_TRUE(player->slowTime().spent());
    player->hit(false, true);
    EXPECT_FALSE(player->slowTime().spent());
    eng::Input::get().inject_touch(0, {200.0, 200.0}, true);
    EXPECT_TRUE(player->is_slowTime());
}

// This press takes hold of the joystick, and a finger steering there must not slow the flight.
TEST_F(SlowTime, NoSlowTimeFromTheJoystickFinger) {
    startDash();
    eng::Vec2 c = joystickCentre();
    eng::Input::get().inject_touch(1, c, true);
    EXPECT_FALSE(player->is_slowTime());
}

TEST_F(SlowTime, LandingEndsIt) {
    giveInput();
    // Starting 83 px from the target keeps the flight short. 400 steps leave room for the 120 that
    // slow time can last and for the rest of the flight after it.
    player->set_position({300.0, 400.0});
    player->set_rotation(eng::PI);
    player->dash({383.0, 400.0});
    eng::Input::get().inject_touch(0, {200.0, 200.0}, true);
    ASSERT_TRUE(player->is_slowTime());
    stepUntil([&] { return !player->is_dashing(); }, 400);
    EXPECT_FALSE(player->is_dashing());
    EXPECT_FALSE(player->is_slowTime());
    EXPECT_DOUBLE_EQ(scale(), 1.0);
}

// In this mode the tree keeps running at full speed although is_slowTime() is true, so the player
// has to be held still on his own: after five full steps his position is exactly the same. The
// mode is set before the dash starts.
TEST_F(SlowTime, WithTheMotherBossTheEngineRunsOn) {
    player->adjustPhysicsSpeed(true);
    startDash();
    eng::Vec2 before = player->get_position();
    eng::Input::get().inject_touch(0, {200.0, 200.0}, true);
    EXPECT_TRUE(player->is_slowTime());
    EXPECT_DOUBLE_EQ(scale(), 1.0);
    steps(5);
    EXPECT_EQ(player->get_position(), before);  // the player hangs while the boss is paused
}

}  // namespace
