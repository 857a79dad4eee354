#include <gtest/gtest.h>

#include "engine/exact_clock.hpp"

namespace {

constexpr double kStep = 1.0 / 60.0;

// Steps at 60 Hz until the countdown ends; the step it ended on (1-based).
int endingStep(double seconds, double delta = kStep) {
    eng::Countdown c;
    c.start(seconds);
    for (int i = 1; i < 100000; ++i)
        if (c.step(delta)) return i;
    return -1;
}

TEST(ExactClock, CountdownsEndOnTheirExactStep) {
    struct Case {
        double seconds;
        int step;
    } cases[] = {
        {0.25, 15},  {0.5, 30},   {1.0, 60},   {2.0, 120},  {5.0, 300},
        {7.0, 420},  {0.1, 6},    {0.33, 20},  {0.8, 48},   {20.0, 1200},
    };
    for (const auto& c : cases) EXPECT_EQ(endingStep(c.seconds), c.step) << c.seconds << " s";
}

TEST(ExactClock, SlowTimeStepsStillLandExactly) {
    // Time scale 0.01: a 0.25 s real-time hit-stop counted in scaled steps
    // divided back by the scale is 15 steps as well.
    EXPECT_EQ(endingStep(0.25 * 0.01, kStep * 0.01), 15);
}

TEST(ExactClock, WindowsExcludeTheirEnd) {
    double elapsed = 0.0;
    int steps = 0;
    while (eng::withinWindow(elapsed + kStep, 2.0)) {
        elapsed += kStep;
        ++steps;
    }
    // 119 steps are inside a 2 s window; the 120th reaches its end.
    EXPECT_EQ(steps, 119);
    EXPECT_TRUE(eng::timeReached(elapsed + kStep, 2.0));
}

TEST(ExactClock, AStoppedCountdownHoldsIdleAndNeverEnds) {
    eng::Countdown c;
    EXPECT_FALSE(c.step(kStep));
    EXPECT_EQ(c.left(), eng::Countdown::IDLE);
    c.start(1.0);
    c.stop();
    EXPECT_FALSE(c.step(10.0));
}

}  // namespace
