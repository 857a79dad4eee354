// Smoke ribbons, the sword tendril, the film grain, the self-starting props
// and the registered kinds.
#include "amb_fixture.hpp"
#include "engine/input.hpp"
#include "world/ambience/auto_start_anim.hpp"
#include "world/ambience/fireflies.hpp"
#include "world/ambience/grain.hpp"
#include "world/ambience/ribbon_smoke.hpp"
#include "world/ambience/ribbon_smoke2.hpp"
#include "world/ambience/sword_tendril.hpp"

namespace ambtest {
namespace {

// Checks the smoke ribbons, the sword tendril, the film grain, two props that start themselves and
// the table of registered kinds. The ribbons add a point to their line at set steps, move the
// points and cut the line to particleCount, while band(i) gives the range for the point at index
// i. The tendril keeps a fixed number of points and reaches for a clicked place until it gets
// there. Timing tests run in the fixture's level; band and grain tests use bare objects, since
// they need no steps.
TEST_F(AmbienceTest, ARibbonOfNoPointsDrawsNothing) {
    auto* r = add<world::RibbonSmoke>("Scenes/ribbonSmoke", {50, 50});
    r->particleCount = 0;
    steps(100);
    EXPECT_EQ(r->get_point_count(), 0);
    // Points are still laid on schedule, and the cut to a length of 0 removes them again. An empty
    // line therefore does not mean that the ribbon stood idle.
    EXPECT_GT(r->pointsAdded, 0);
}

TEST_F(AmbienceTest, RibbonSmokeLaysAPointEveryFifteenStepsAndRises) {
    auto* r = add<world::RibbonSmoke>("Scenes/ribbonSmoke", {50, 50});
    // The ribbon must undo this turn itself, since its points are world places and a rotated node
    // would tilt the rising smoke.
    r->set_rotation(1.0);
    steps(1);
    ASSERT_EQ(r->get_point_count(), 1);
    EXPECT_DOUBLE_EQ(r->get_global_rotation(), 0.0);
    EXPECT_NEAR(r->points[0].y, 50 - 10.0 / 60, 1e-12);  // laid at its world place, then rose
    steps(14);
    EXPECT_EQ(r->get_point_count(), 1);
    steps(1);
    EXPECT_EQ(r->get_point_count(), 2);
    // Points come on steps 1, 16, 31 and so on. These 450 steps add 30 to the 2 already there, and
    // the cut brings 32 back to 20.
    steps(15 * 30);
    EXPECT_EQ(r->get_point_count(), 20);  // its length
}

TEST_F(AmbienceTest, RibbonSmoke2FillsUpOnConsecutiveStepsThenEveryFifteenth) {
    auto* r = add<world::RibbonSmoke2>("Scenes/ribbonSmoke2");
    EXPECT_GE(r->particleCount, 15.0);
    EXPECT_LT(r->particleCount, 25.0);
    EXPECT_GE(r->speedY, 4.0);
    EXPECT_LT(r->speedY, 20.0);
    // The drawn length may be a fraction, so it is fixed here to make the counts below exact.
    r->particleCount = 20;
    for (int s = 1; s <= 20; ++s) {
        steps(1);
        EXPECT_EQ(r->get_point_count(), s);
    }
    // Once full, the ribbon changes to the slow pace: 14 steps add nothing, the 15th lays point 21
    // and one old point drops out.
    steps(14);
    EXPECT_EQ(r->pointsAdded, 20);
    steps(1);
    EXPECT_EQ(r->pointsAdded, 21);
    EXPECT_EQ(r->get_point_count(), 20);
}

struct BandCase {
    int i;
    double lo, hi;
};

TEST(RibbonBands, WholeLengthUsesWholeNumberQuarters) {
    world::RibbonSmoke r;
    r.particleCount = 20;
    // With quarters at 5, 10 and 15, a band runs from one past a quarter up to the next, both ends
    // left out: 1 to 4, 7 to 9, 12 to 14. Indices between the bands, such as 5, 6 and 11, and
    // those from 15 on take the wide range.
    const BandCase cases[] = {{0, -20 / 1.5, 20}, {1, -1, 2},  {4, -1, 2},  {5, -20 / 1.5, 20}, {6, -20 / 1.5, 20},
                              {7, -2, 5},         {9, -2, 5},  {11, -20 / 1.5, 20}, {12, -5, 10}, {14, -5, 10},
                              {15, -20 / 1.5, 20}, {19, -20 / 1.5, 20}};
    for (const BandCase& c : cases) {
        auto [lo, hi] = r.band(c.i);
        EXPECT_DOUBLE_EQ(lo, c.lo) << c.i;
        EXPECT_DOUBLE_EQ(hi, c.hi) << c.i;
    }
}

TEST(RibbonBands, ARealLengthUsesRealQuarters) {
    world::RibbonSmoke2 r;
    r.particleCount = 18.5;  // quarters at 4.625, 9.25, 13.875
    // The same rule with fractions: the second band lies between 4.625 + 1 = 5.625 and 9.25, so 6
    // and 9 are in it while 5 falls in the gap and takes the fallback range. Rounding the quarters
    // down to 4, 9 and 13 would put 4, 9 and 13 outside their bands.
    const BandCase cases[] = {{4, -50, 100}, {5, -2 / 1.5, 2}, {6, -25, 50}, {9, -25, 50},
                              {10, -2 / 1.5, 2}, {11, -12, 25}, {13, -12, 25}, {14, -2 / 1.5, 2}};
    for (const BandCase& c : cases) {
        auto [lo, hi] = r.band(c.i);
        EXPECT_DOUBLE_EQ(lo, c.lo) << c.i;
        EXPECT_DOUBLE_EQ(hi, c.hi) << c.i;
    }
}

TEST_F(AmbienceTest, TheTendrilWaitsForAClickAndStopsWhereItPointed) {
    auto* t = add<world::SwordTendril>("Scenes/swordtendril");
    // More steps than the tendril has points, so the line is complete, yet all of it stays at the
    // root until a click.
    steps(120);
    ASSERT_EQ(t->get_point_count(), 100);
    for (const eng::Vec2& p : t->points) EXPECT_EQ(p, (eng::Vec2{0, 0}));
    EXPECT_NE(t->target, (eng::Vec2{0, 300}));  // the idle aim drifts meanwhile
    eng::InputEvent click;
    click.type = eng::InputEvent::Type::MouseButton;
    click.pressed = true;
    click.position = {258, 512};
    tree.input_event(click);
    const eng::Vec2 goal = eng::view_to_world(&tree, click.position);
    ASSERT_TRUE(t->manualTarget);
    EXPECT_EQ(*t->manualTarget, goal);
    // The tendril clears manualTarget on arrival. The limit of 3600 steps keeps a tendril that
    // never arrives from hanging the test.
    for (int s = 0; s < 60 * 60 && t->manualTarget; ++s) steps(1);
    ASSERT_FALSE(t->manualTarget);
    EXPECT_EQ(t->points[99], t->to_local(goal));
    EXPECT_GT(t->pointsHit.size(), 1u);
    EXPECT_EQ(t->points[0], (eng::Vec2{0, 0}));  // its root never moves
    // A copy, not a reference, so the comparison after 30 more steps can show movement.
    const auto still = t->points;
    steps(30);
    EXPECT_EQ(t->points, still);
}

struct ForegroundCase {
    const char* name;
    double xFactor, yFactor, timeFactor, hasWind, xP;
};

TEST(Grain, ForegroundsWriteTheirDrift) {
    const ForegroundCase cases[] = {{"wind", 5, 0.375, 0.06, 1, 1200}, {"fog", 1, 0.5, 0.03, 1, 500}};
    for (const ForegroundCase& c : cases) {
        world::Grain g;
        // 777 is neither result, so a returned 1200 or 500 must come from the foreground's name
        // and not from the argument.
        EXPECT_DOUBLE_EQ(g.applyForeground(c.name, 777), c.xP) << c.name;
        EXPECT_DOUBLE_EQ(g.material->get_double("xFactor"), c.xFactor);
        EXPECT_DOUBLE_EQ(g.material->get_double("yFactor"), c.yFactor);
        EXPECT_DOUBLE_EQ(g.material->get_double("timeFactor"), c.timeFactor);
        EXPECT_DOUBLE_EQ(g.material->get_double("hasWind"), c.hasWind);
    }
    world::Grain g;
    g.applyForeground("wind", 500);
    // "none" only clears hasWind. The drift factors of the wind before it stay, as xFactor still
    // being 5 shows.
    EXPECT_DOUBLE_EQ(g.applyForeground("none", 1200), 1200);  // xP unchanged
    EXPECT_DOUBLE_EQ(g.material->get_double("hasWind"), 0.0);
    EXPECT_DOUBLE_EQ(g.material->get_double("xFactor"), 5.0);
    EXPECT_DOUBLE_EQ(g.applyForeground("storm", 500), 500);  // anything else changes nothing
    EXPECT_DOUBLE_EQ(g.material->get_double("hasWind"), 0.0);
}

TEST_F(AmbienceTest, SelfStartingPropsPlayOnEntering) {
    auto* f = add<world::Fireflies>("Scenes/fireflies");
    auto* a = add<world::AutoStartAnim>("Scenes/autoStartAnim");
    // No step has run yet, so the animation must have been started by add_child alone.
    EXPECT_TRUE(f->player()->is_playing());
    EXPECT_EQ(f->player()->current_animation(), "Fly");
    EXPECT_TRUE(a->player()->is_playing());
    EXPECT_EQ(a->player()->current_animation(), "start");
}

TEST(AmbienceKinds, EveryPlacedAmbienceKindIsBuilt) {
    // This test has no fixture to register the kinds. The fixture's SetUp makes the same call for
    // each of its tests, so repeated registration has to work.
    world::registerAmbienceKinds();
    for (const char* k : {"Scenes/cornerDarkness", "Scenes/Torch", "Scenes/deco", "sprite", "Scenes/cultCircle",
                          "Scenes/grate", "Scenes/Tree", "Scenes/puddle", "Scenes/rain", "Scenes/raindrop",
                          "Scenes/screendust", "Scenes/grain", "Scenes/ribbonSmoke", "Scenes/ribbonSmoke2",
                          "Scenes/swordtendril", "Scenes/fireflies", "Scenes/autoStartAnim", "Scenes/Rimlit",
                          "Scenes/light"}) {
        EXPECT_TRUE(game::hasKind(k)) << k;
        EXPECT_NE(game::makeKind(k), nullptr) << k;
    }
    // The pool builds its drops through a factory of its own, so the kind lookups above do not
    // cover it.
    auto drop = state::poolFactory(state::PoolKind::RainDrop)();
    EXPECT_EQ(drop->get_class(), "raindrop");
}

}  // namespace
}  // namespace ambtest
