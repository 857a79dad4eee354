// The second arena boss's numbers, from its own tables.
#include <gtest/gtest.h>

#include <cmath>

#include "bosses/bohl_rules.hpp"

using namespace bosses::bohl;

namespace {

struct ByHp {
    double hp;
    double interval;
    int patterns;
    int minions;  // how many it may have alive at once
};

int minionsAt(double hp) {
    int n = 0;
    while (n < minionsAllowed(hp)) ++n;
    return n;
}

}  // namespace

TEST(BohlRules, IntervalPatternsAndMinionsFollowHitPoints) {
    const ByHp table[] = {{12, 2.5, 5, 1},    {11, 2.2917, 6, 1}, {10, 2.0833, 6, 2}, {9, 1.875, 6, 2},
                          {8, 1.6667, 7, 3},  {7, 1.4583, 7, 3},  {6, 1.25, 8, 3},    {5, 1.0417, 8, 4},
                          {4, 0.8333, 9, 4},  {3, 0.625, 9, 5},   {2, 0.4167, 9, 5},  {1, 0.2083, 9, 5}};
    for (const ByHp& row : table) {
        SCOPED_TRACE(row.hp);
        EXPECT_NEAR(attackInterval(row.hp), row.interval, 1e-4);
        EXPECT_EQ(patternCount(row.hp), row.patterns);
        EXPECT_EQ(minionsAt(row.hp), row.minions);
    }
}

TEST(BohlRules, RampagesOpenAtFourMarksOnly) {
    for (int hp = 12; hp >= 0; --hp) EXPECT_EQ(opensRampage(hp), hp == 9 || hp == 6 || hp == 3 || hp == 1) << hp;
}

TEST(BohlRules, PatternsNameTheirGrates) {
    const GrateGroups g{3, 2, 4, 1};
    auto count = [&](IgniteMode m) { return patternTraps(m, g).size(); };
    EXPECT_EQ(count(IgniteMode::Left), 3u);
    EXPECT_EQ(count(IgniteMode::LeftRight), 5u);
    EXPECT_EQ(count(IgniteMode::TopBottom), 5u);
    EXPECT_EQ(count(IgniteMode::All), 10u);
    // The alternates walk top, bottom, left, right and split each row by position.
    const std::vector<GrateRef> even = patternTraps(IgniteMode::AlternateEven, g);
    const std::vector<GrateRef> want = {{Group::Top, 0},  {Group::Top, 2},  {Group::Bottom, 0},
                                        {Group::Left, 0}, {Group::Left, 2}, {Group::Right, 0}};
    EXPECT_EQ(even, want);
    EXPECT_EQ(patternTraps(IgniteMode::AlternateOdd, g).size(), 4u);
    EXPECT_TRUE(patternTraps(IgniteMode::AlternateOdd, GrateGroups{}).empty());
}

TEST(BohlRules, NearestHoleTakesTheLowestNumberOnATie) {
    const std::vector<eng::Vec2> holes = {{96, -200}, {288, -200}, {96, 300}, {288, 300}, {96, 760}, {288, 760}};
    EXPECT_EQ(nearestHole(holes, {280, 700}), 5);
    EXPECT_EQ(nearestHole(holes, {192, 50}), 0);  // equally far from 0, 1, 2 and 3
    EXPECT_FALSE(nearestHole({}, {0, 0}).has_value());
}

TEST(BohlRules, TurningStopsAtFortyFiveDegreesAndWaitsBeforeReversing) {
    const double dt = 1.0 / 60.0;
    const eng::Vec2 boss{184, 300};
    // The player low and to the right: the wanted angle is well past -45 degrees.
    const eng::Vec2 right{400, 320};
    double r = 0.0;
    for (int i = 0; i < 600; ++i) r = faceStep(r, boss, right, 5.0, 5.0, dt).rotation;
    EXPECT_NEAR(eng::rad2deg(r), -45.0, eng::rad2deg(1.0 * dt) + 1e-9);
    // Just after turning with falling rotation it will not turn back up.
    Turn back = faceStep(r, boss, {0, 320}, 0.0, 5.0, dt);
    EXPECT_FALSE(back.turned);
    Turn later = faceStep(r, boss, {0, 320}, 1.0 + dt, 5.0, dt);
    EXPECT_TRUE(later.turned);
    EXPECT_TRUE(later.resetRight);
    EXPECT_GT(later.rotation, r);
    // Inside the five-degree band it holds still.
    EXPECT_FALSE(faceStep(0.0, boss, {184, 500}, 5.0, 5.0, dt).turned);
    // Farther than 300 px it eases back toward facing down the arena.
    Turn far = faceStep(0.5, boss, {184, 900}, 5.0, 5.0, dt);
    EXPECT_FALSE(far.turned);
    EXPECT_NEAR(far.rotation, 0.5 - 0.5 * dt, 1e-12);
}

TEST(BohlRules, FollowingKeepsWithinTheHeightLimits) {
    const double dt = 1.0 / 60.0;
    struct Case {
        double boss, player;
        bool reverse;
        double dy;
        bool hide;
    } cases[] = {
        {300, 330, false, 0, false},                   // within 50 px: stays
        {300, 400, false, 160 * dt, false},            // walks down to him
        {300, 100, false, -160 * dt, false},           // and up
        {-280, -400, false, 0, false},                 // no higher than -280
        {820, 990, false, 0, false},                   // no lower than 820
        {300, 100, true, 160 * dt, false},             // fleeing goes the other way
        {820, 100, true, 0, true},                     // a flight that reaches a limit hides
        {-280, 400, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.boss << " " << c.player << " " << c.reverse);
        Follow f = followStep(c.boss, c.player, c.reverse, dt);
        EXPECT_DOUBLE_EQ(f.dy, c.dy);
        EXPECT_EQ(f.hide, c.hide);
    }
}
