#include <gtest/gtest.h>

#include "engine/rng.hpp"

using namespace eng;

namespace {
// Puts a clock in place for one test and always takes it out again.
struct InstalledClock {
    FakeWallClock clock;
    explicit InstalledClock(uint64_t ms) : clock(ms) { set_wall_clock(&clock); }
    ~InstalledClock() { set_wall_clock(nullptr); }
};
}  // namespace

TEST(Rng, ReseedFromAFixedClockRepeatsItsDraws) {
    FakeWallClock clock(1409975608);
    Rng a, b;
    EXPECT_EQ(a.randomize(clock), 1409975608u);
    b.randomize(clock);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a.randi(), b.randi());
    EXPECT_EQ(a.get_seed(), 1409975608u);
    EXPECT_EQ(a.draws(), 8u);

    clock.advance(1);  // one millisecond later is another seed
    Rng c;
    c.randomize(clock);
    Rng d(1409975608);
    EXPECT_NE(c.randi(), d.randi());
}

TEST(Rng, ReseedReadsTheInstalledClockAndFallsBackToTheSystem) {
    {
        InstalledClock fixed(77);
        Rng r;
        EXPECT_EQ(r.randomize(), 77u);
        EXPECT_EQ(&wall_clock(), &fixed.clock);
        fixed.clock.set_msec(5);
        EXPECT_EQ(r.randomize(), 5u);
    }
    // Back on the machine's clock: a real date in milliseconds, not the fake.
    EXPECT_GT(wall_clock().now_msec(), 1'600'000'000'000ull);
}
