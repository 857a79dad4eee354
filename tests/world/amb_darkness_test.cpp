// The corner darkness: its hum, tint, growth and trembling by the player's
// distance, and the gas its area holds.
#include <cmath>

#include "amb_fixture.hpp"
#include "world/ambience/corner_darkness.hpp"

namespace ambtest {
namespace {

// Puts one corner darkness at the origin, so a player set at (d, 0) is exactly d pixels away. The
// base SetUp runs first, as the scene is added to what it prepares.
class DarknessTest : public AmbienceTest {
protected:
    world::CornerDarkness* dark = nullptr;
    void SetUp() override {
        AmbienceTest::SetUp();
        dark = add<world::CornerDarkness>("Scenes/cornerDarkness", {0, 0});
    }
};

struct HumCase {
    double distance;
    bool playing;
    double db;
};

TEST_F(DarknessTest, HumVolumeFollowsTheDistance) {
    // The volumes follow (100 - distance) / 10: 300 gives -20, 200 gives -10 and 10 gives 9. The
    // pair 301 and 300 pins the edge of hearing, with 300 itself still audible.
    const HumCase cases[] = {{301, false, 0}, {300, true, -20}, {200, true, -10}, {100, true, 0}, {10, true, 9}};
    for (const HumCase& c : cases) {
        player->set_position({c.distance, 0});
        steps(1);
        EXPECT_EQ(dark->hum()->is_playing(), c.playing) << c.distance;
        if (c.playing) {
            EXPECT_DOUBLE_EQ(dark->hum()->get_volume_db(), c.db) << c.distance;
        }
    }
}

TEST_F(DarknessTest, HumNeverExceedsItsLoudest) {
    // At 10 pixels the volume would be 9 dB, so a limit of 5 has to cut it.
    dark->maxVolDB = 5;
    player->set_position({10, 0});
    steps(1);
    EXPECT_DOUBLE_EQ(dark->hum()->get_volume_db(), 5.0);
    player->set_position({1000, 0});
    steps(1);
    EXPECT_FALSE(dark->hum()->is_playing());
}

struct NearCase {
    double distance;
    double boost;  // added to each layer's speed and height
    float red;
};

TEST_F(DarknessTest, TendrilsAndRednessByDistance) {
    // The boost fits 50 / distance capped at 1, and the red fits the uncapped ratio to the power
    // 1.5, capped at 1.2. At 100 that is 0.5 and about 0.354; at 44 the ratio 1.136 gives about
    // 1.21, just over the red cap.
    const NearCase cases[] = {{100, 0.5, float(std::pow(0.5, 1.5))},
                              {50, 1.0, 1.0f},
                              {44, 1.0, 1.2f},
                              {20, 1.0, 1.2f}};
    for (const NearCase& c : cases) {
        player->set_position({c.distance, 0});
        steps(1);
        EXPECT_NEAR(dark->modulate.r, c.red, 1e-6) << c.distance;
        EXPECT_EQ(dark->modulate.g, 0.0f);
        for (int i = 0; i < 7; ++i) {
            const world::TendrilLayer* l = dark->layer(i);
            EXPECT_NEAR(l->speed_scale, l->baseSpeed + c.boost, 1e-12) << c.distance << " layer " << i;
            EXPECT_NEAR(l->get_scale().y, l->baseScale + c.boost, 1e-12) << c.distance << " layer " << i;
            EXPECT_DOUBLE_EQ(l->get_scale().x, l->baseScale);  // only heights follow the player
        }
    }
    EXPECT_EQ(dark->layer(3)->name(), "top");
    EXPECT_EQ(dark->layer(6)->name(), "left");
}

TEST_F(DarknessTest, FarAwayItStaysBlack) {
    player->set_position({5000, 0});
    steps(1);
    EXPECT_LT(dark->modulate.r, 0.01f);
}

TEST_F(DarknessTest, TremblesAtMostEveryFifthOfASecondWithin80px) {
    player->set_position({60, 0});
    std::vector<int> shakeSteps;
    for (int s = 1; s <= 60; ++s) {
        const size_t before = camera->shakes.size();
        steps(1);
        if (camera->shakes.size() > before) {
            shakeSteps.push_back(s);
            EXPECT_LE(std::fabs(dark->get_position().x), 6.0);
            EXPECT_LE(std::fabs(dark->get_position().y), 6.0);
        } else {
            // Between trembles it is back at its rest position, so the offsets do not add up.
            EXPECT_EQ(dark->get_position(), dark->restPosition()) << s;
        }
    }
    // The clock must pass 0.2 s: the 13th step, then 13 steps after each tremble.
    EXPECT_EQ(shakeSteps, (std::vector<int>{13, 26, 39, 52}));
    // Stops the test here when nothing was recorded, since the lines below index the first shake.
    ASSERT_FALSE(camera->shakes.empty());
    EXPECT_DOUBLE_EQ(camera->shakes[0].duration, 0.2);
    EXPECT_DOUBLE_EQ(camera->shakes[0].frequency, 40);
    EXPECT_DOUBLE_EQ(camera->shakes[0].amplitude, 3);
}

// The limit itself is outside the range. Sixty steps span several tremble intervals, so an early
// end cannot hide a shake.
TEST_F(DarknessTest, NoTrembleAtEightyPixels) {
    player->set_position({80, 0});
    steps(60);
    EXPECT_TRUE(camera->shakes.empty());
}

TEST_F(DarknessTest, InsideItsAreaThePlayerIsInGas) {
    player->set_position({1000, 1000});
    steps(2);
    EXPECT_EQ(player->gasIn, 0);
    player->set_position({30, 30});
    steps(2);
    EXPECT_EQ(player->gasIn, 1);
    EXPECT_EQ(player->gasOut, 0);
    steps(30);
    EXPECT_EQ(player->gasIn, 1);  // once on entering, not every step
    player->set_position({1000, 1000});
    steps(2);
    EXPECT_EQ(player->gasOut, 1);
}

// The player stands far off so that the swelling comes from the pulse. Widths do not follow the
// player at all, which makes the x scale the clear sign of it.
TEST_F(DarknessTest, APulseSwellsWidthsAndAreaThenEnds) {
    player->set_position({5000, 0});
    dark->autoGrow();
    steps(1);
    // d = 100 at the first pulse step: scale boost 0.5 on both axes.
    EXPECT_NEAR(dark->layer(0)->get_scale().x, dark->layer(0)->baseScale + 0.5, 1e-12);
    // The timer falls by 30 a second, so one step of 1/60 s takes it from 100 to 99.5.
    EXPECT_DOUBLE_EQ(dark->growingTimer, 100 - 30.0 / 60);
    dark->autoGrow();  // ignored while one runs
    EXPECT_LT(dark->growingTimer, 100.0);
    // Growing needs 200 steps at 0.5 each, so 500 steps run well past it and into the shrinking.
    steps(500);
    EXPECT_GT(dark->shrinkingTimer, 100.0);
    EXPECT_LE(dark->growingTimer, 0.0);
}

TEST_F(DarknessTest, PausedItBarelyMoves) {
    // At 50 pixels the boost is a full 1.0, so a speed of 0.01 can only come from the pause. Once
    // unpaused, layer 0 returns to its base of 0.5 plus that boost.
    player->set_position({50, 0});
    dark->pause();
    steps(1);
    for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(dark->layer(i)->speed_scale, 0.01);
    dark->unpause();
    steps(1);
    EXPECT_NEAR(dark->layer(0)->speed_scale, 1.5, 1e-12);
}

}  // namespace
}  // namespace ambtest
