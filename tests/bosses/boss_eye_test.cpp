// The boss eye: the telegraph of every opening, reopening in one frame, and
// the end of a dash reaching the cone only when it dealt with that dash.
#include "boss_fixture.hpp"

namespace bosstest {
namespace {

class EyeTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        auto e = std::make_unique<bosses::BossEye>();
        eye = e.get();
        level->add_child(std::move(e));
    }
    // Steps until the telegraph ends; the steps taken.
    int telegraphSteps() { return stepsUntil([&] { return !eye->telegraphing(); }, 600); }
    bosses::BossEye* eye = nullptr;
};

TEST_F(EyeTest, EntersClosedWithItsConeOffAndBehindTheBody) {
    EXPECT_FALSE(eye->vision()->active);
    EXPECT_FALSE(eye->eyeball()->visible);
    EXPECT_EQ(eye->vision()->z_index, bosses::BossEye::CONE_Z);
    EXPECT_FALSE(eye->opening());
}

TEST_F(EyeTest, TheTelegraphLastsTheOpenAnimationAtEachPlaybackSpeed) {
    struct Case { double speed; int steps; };
    // 0.6 s of "open": 36 steps at speed 1, two thirds of that at 1.5.
    for (Case c : {Case{1.0, 36}, Case{1.5, 24}}) {
        eye->close();
        steps(30);
        eye->animationPlayer()->playback_speed = c.speed;
        eye->open();
        EXPECT_TRUE(eye->opening());
        EXPECT_TRUE(eye->vision()->active);
        EXPECT_TRUE(eye->vision()->showLineOnly);
        EXPECT_EQ(eye->vision()->toggle, 0);
        EXPECT_EQ(telegraphSteps(), c.steps) << "speed " << c.speed;
        EXPECT_TRUE(eye->vision()->active);
        EXPECT_EQ(eye->vision()->toggle, 0);
    }
}

TEST_F(EyeTest, CloseAndOpenInOneFrameRestartsTheTelegraph) {
    eye->open();
    steps(30);
    eye->close();
    eye->open();
    EXPECT_TRUE(eye->vision()->active);
    EXPECT_TRUE(eye->telegraphing());
    EXPECT_TRUE(eye->eyeball()->visible);
    EXPECT_EQ(telegraphSteps(), 36);
}

TEST_F(EyeTest, TheConeCatchesNothingUntilTheTelegraphEnds) {
    // The player stands inside the cone's reach before the eye opens.
    eye->open();
    EXPECT_FALSE(eye->vision()->catchEnabled()) << "outline only from the first frame";
    steps(20);
    EXPECT_FALSE(eye->vision()->catchEnabled());
    ASSERT_GT(telegraphSteps(), 0);
    steps(1);
    EXPECT_TRUE(eye->vision()->catchEnabled());
    eye->close();
    eye->open();
    EXPECT_FALSE(eye->vision()->catchEnabled()) << "reopened in one frame: the telegraph again";
}

TEST_F(EyeTest, OpeningACatchingEyeGoesBackToOutlineOnly) {
    eye->open();
    ASSERT_EQ(telegraphSteps(), 36);
    steps(1);
    ASSERT_TRUE(eye->vision()->catchEnabled());
    eye->open();
    EXPECT_TRUE(eye->telegraphing());
    EXPECT_FALSE(eye->vision()->catchEnabled());
    EXPECT_EQ(telegraphSteps(), 36);
}

TEST_F(EyeTest, ClosingTurnsTheConeOffAndHidesTheEyeball) {
    eye->open();
    steps(40);
    eye->close();
    EXPECT_FALSE(eye->vision()->active);
    EXPECT_FALSE(eye->eyeball()->visible);
    EXPECT_FALSE(eye->opening());
    // The end of "close" clears the outline mode; harmless, the cone is off.
    steps(30);
    EXPECT_FALSE(eye->vision()->active);
}

TEST_F(EyeTest, OpenNoVisionShowsTheEyeWithTheConeLeftOff) {
    eye->openNoVision();
    steps(40);
    EXPECT_TRUE(eye->eyeball()->visible);
    EXPECT_FALSE(eye->vision()->active);
    EXPECT_FALSE(eye->opening());
}

TEST_F(EyeTest, DashDoneReachesTheConeOnlyWhenItDealtWithTheDash) {
    eye->open();
    steps(40);
    eye->vision()->handledDash = true;
    eye->dashDone();
    EXPECT_TRUE(eye->vision()->handledDash) << "no monitor: the cone is not told";
    eye->dashMonitor(true);
    eye->dashDone();
    EXPECT_FALSE(eye->dashMonitor());
    EXPECT_FALSE(eye->vision()->handledDash);
}

TEST_F(EyeTest, ThePauseStopsItsAnimations) {
    eye->open();
    eye->pause();
    steps(60);
    EXPECT_TRUE(eye->telegraphing());
    eye->unpause();
    EXPECT_EQ(telegraphSteps(), 36);
}

}  // namespace
}  // namespace bosstest
