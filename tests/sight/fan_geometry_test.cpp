// The cone's geometry without a scene: ray lengths, the fan's spread, when
// a gap is searched and how a search is read, edge rounding, kill zones.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/rng.hpp"
#include "sight/fan_geometry.hpp"

namespace {

TEST(FanGeometry, LimitedRaysReachFurtherTowardTheMiddle) {
    struct Case {
        double rotation;
        double scale;
        bool disableCenter;
        double expected;
    } cases[] = {
        {-0.6, 1.0, false, 200.0},           // the edge ray keeps the root length
        {0.0, 1.0, false, 200.0 * 1.3},      // half the root length more per radian
        {0.3, 0.5, false, 100.0 * 1.15},
        {0.1, 1.0, true, 10.0},              // within 0.16 rad of the middle
        {0.2, 1.0, true, 200.0 * 1.2},
        {-0.6, 0.0, false, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(sight::limitedRayLength(200.0, c.scale, 0.6, c.rotation, c.disableCenter), c.expected, 1e-9)
            << c.rotation << " " << c.scale;
}

TEST(FanGeometry, SpreadIsEvenOverTheHalfAngle) {
    sight::Spread s = sight::spreadRays(5, 90.0);
    ASSERT_EQ(s.rotations.size(), 5u);
    EXPECT_NEAR(s.rotations.front(), -eng::PI / 2, 1e-12);
    EXPECT_NEAR(s.rotations.back(), eng::PI / 2, 1e-12);
    EXPECT_NEAR(s.rotations[2], 0.0, 1e-12);
    EXPECT_NEAR(s.step, eng::PI / 4, 1e-12);
    EXPECT_EQ(sight::spreadRays(1, 90.0).step, 0.0);
}

TEST(FanGeometry, ProbesFollowTheFrameRate) {
    EXPECT_EQ(sight::probesPerGap(60.0), 3);
    EXPECT_EQ(sight::probesPerGap(30.0), 2);
    EXPECT_EQ(sight::probesPerGap(0.0), 3);  // not measured yet
    EXPECT_NEAR(sight::probeStep(0.3, 60.0), 0.1, 1e-12);
}

TEST(FanGeometry, GapsNeedingASearch) {
    struct Case {
        eng::Vec2 prev, cur;
        bool prevHit, curHit;
        int ray;
        bool search;
    } cases[] = {
        {{0, 0}, {25, 5}, true, false, 5, true},     // past 20 on one axis, 3 or more on both
        {{0, 0}, {25, 2}, true, false, 5, false},    // under 3 on one axis
        {{0, 0}, {61, 0}, false, true, 5, true},     // past 60 on one axis
        {{0, 0}, {61, 0}, false, false, 5, false},   // neither ray hit
        {{0, 0}, {61, 61}, true, true, 2, false},    // the 2nd ray never searches
        {{0, 0}, {61, 61}, true, true, 39, false},   // nor the 39th
        {{0, 0}, {61, 61}, true, true, 40, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sight::gapNeedsSearch(c.prev, c.cur, c.prevHit, c.curHit, c.ray), c.search) << c.ray;
}

TEST(FanGeometry, SlidingThenJumpingFindsTheCorner) {
    // Sliding down a wall at x = 100, then the probe jumps past its end.
    sight::TileQuery none;
    auto pts = sight::closeGap({100, 50}, {{100, 40}, {100, 30}, {180, 20}}, none);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0].x, 180);  // the probe point, then the one before it
    EXPECT_EQ(pts[1].y, 30);
}

TEST(FanGeometry, RoundedCornersAndRegularWallsCloseByTheLargestPair) {
    sight::TileQuery tiles;
    tiles.tileAt = [](eng::Vec2 p) { return p.x > 150 ? 7 : 0; };  // 7: a rounded corner
    tiles.isRoundedCorner = [](int t) { return t == 7; };
    tiles.isRegularWall = [](int t) { return t == 0; };
    auto pts = sight::closeGap({100, 50}, {{100, 40}, {100, 30}, {180, 20}}, tiles);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0], (eng::Vec2{180, 20}));  // the largest jump, probe first
    EXPECT_EQ(pts[1], (eng::Vec2{100, 30}));
}

TEST(FanGeometry, WithoutASpreadTheProbeExtendsTheRay) {
    // Every probe looks along the ray; the far point lands before the ray's own.
    sight::TileQuery none;
    auto pts = sight::closeGap({0, 40}, {{0, 300}, {0, 300}, {0, 300}}, none);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0], (eng::Vec2{0, 300}));
}

TEST(FanGeometry, TheFreeRayBeforeAHitLandsOnTheHit) {
    sight::EdgeRounder r;
    r.enabled = true;
    std::vector<eng::Vec2> pts{{0, 0}};
    r.startRebuild();
    for (int i = 0; i < 4; ++i) {
        r.startRay();
        r.freeRay();
        r.add(pts, eng::Vec2{double(i) * 10.0, 300.0});
    }
    r.startRay();
    eng::Vec2 hit{50.0, 100.0};
    r.markHit(hit);
    r.roundBack(pts);
    r.add(pts, hit);
    EXPECT_EQ(pts[4], hit);                        // the free ray just before
    EXPECT_LT(pts[3].length(), 300.0);             // bent toward the hit distance
    EXPECT_EQ(pts[0], (eng::Vec2{0, 0}));          // the first point never moves
    EXPECT_EQ(r.freeRays, 0);
}

TEST(FanGeometry, RaysAfterAHitBendBackToTheirReach) {
    sight::EdgeRounder r;
    r.enabled = true;
    std::vector<eng::Vec2> pts;
    r.startRay();
    r.markHit({0.0, 100.0});
    r.add(pts, {0.0, 100.0});
    std::vector<double> lengths;
    for (int i = 0; i < 16; ++i) {
        r.startRay();
        r.add(pts, {0.0, 300.0});
        lengths.push_back(pts.back().length());
    }
    EXPECT_LT(lengths.front(), 150.0);
    for (size_t i = 1; i + 2 < lengths.size(); ++i) EXPECT_GT(lengths[i], lengths[i - 1] - 20.0);
    EXPECT_EQ(lengths[14], 300.0);  // 15 rays on: as it is
}

TEST(FanGeometry, JitterIsTheSameEveryRebuildAndMovesNoStream) {
    eng::Rng& g = eng::global_rng();
    uint64_t before = g.draws();
    double a = sight::EdgeRounder::jitter(7);
    EXPECT_EQ(a, sight::EdgeRounder::jitter(7));
    EXPECT_NE(a, sight::EdgeRounder::jitter(8));
    EXPECT_LE(std::fabs(a), 0.06);
    EXPECT_EQ(g.draws(), before);
    // The value a generator seeded with the place draws first.
    eng::Rng seeded(7);
    EXPECT_EQ(a, seeded.randf_range(-0.06, 0.06));
}

TEST(FanGeometry, KillZoneGrowsWithTheBlast) {
    const int frames[] = {5, 6, 7, 8, 9, 10, 0, 11};
    const double factors[] = {0.41, 0.5, 0.6, 0.63, 0.68, 0.8, 0.92, 0.92};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(sight::killZoneFactor(frames[i]), factors[i]) << frames[i];
}

}  // namespace
