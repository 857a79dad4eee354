// Rim-lit decorations, decorations, grates and the debug marker.
#include "amb_fixture.hpp"
#include "levelgen/generated_level.hpp"
#include "world/ambience/deco.hpp"
#include "world/ambience/grate.hpp"
#include "world/ambience/rim_lit.hpp"

namespace ambtest {
namespace {

// Checks how decorations, rim-lit props and grates answer the player's distance, his spectral
// state and the light. A deco sits at the origin; the tests move the player or the deco, run the
// fixture's steps at 60 a second, then read the node's fields and the rim light requests logged in
// fake.rims. Several tests compare counts from that log before and after a change. A test that
// wants a rim light calls setLightProperties first, and that call itself logs one off request.
class DecoTest : public AmbienceTest {
protected:
    world::Deco* deco = nullptr;
    void SetUp() override {
        AmbienceTest::SetUp();
        deco = add<world::Deco>("Scenes/deco", {0, 0});
        deco->modulate = {0.9f, 0.9f, 0.9f, 1};
    }
    int rimCalls(bool on) const {
        int n = 0;
        for (const RimCall& c : fake.rims)
            if (c.root == deco && c.on == on) ++n;
        return n;
    }
};

TEST_F(DecoTest, RadiusZeroNeverReactsEvenOnScreen) {
    // At 10 units and in view, distance cannot be what keeps it dark; the radius left at its
    // default is.
    player->set_position({10, 0});
    steps(120);
    EXPECT_TRUE(deco->viewable);
    EXPECT_FALSE(deco->lit);
    EXPECT_TRUE(fake.rims.empty());
    EXPECT_EQ(deco->modulate, (eng::Color{0.9f, 0.9f, 0.9f, 1}));
    player->spectral = true;
    steps(2);
    EXPECT_EQ(deco->modulate, (eng::Color{0.9f, 0.9f, 0.9f, 1}));
}

TEST_F(DecoTest, NearThePlayerItsRimLightComesOn) {
    deco->setLightProperties(5, 0.9);
    ASSERT_EQ(rimCalls(false), 1);  // switched off when set up
    player->set_position({100, 0});
    int firstLit = 0;
    // Stopping on the first lit step means the last logged request is the one that came with
    // switching on, so its width, intensity and reach can be read from fake.rims.back().
    for (int s = 1; s <= 60 && !firstLit; ++s) {
        steps(1);
        if (deco->lit) firstLit = s;
    }
    // The distance is first looked at once 0.2 s have passed (step 13).
    EXPECT_GE(firstLit, 13);
    ASSERT_GT(firstLit, 0);
    const RimCall& c = fake.rims.back();
    EXPECT_TRUE(c.on);
    EXPECT_DOUBLE_EQ(c.width, 5);
    EXPECT_DOUBLE_EQ(c.intensity, 0.9);
    EXPECT_DOUBLE_EQ(c.reach, 300);
    // Lit, it asks again on most steps.
    const int before = rimCalls(true);
    steps(60);
    EXPECT_GT(rimCalls(true) - before, 25);
    // Walking away switches it off, once.
    player->set_position({1000, 0});
    steps(60);
    EXPECT_FALSE(deco->lit);
    // One off request came from setLightProperties and one from leaving. Repeating it on every
    // dark step would push the count far past 2.
    EXPECT_EQ(rimCalls(false), 2);
}

TEST_F(DecoTest, SpectralTurnsItReddishGreyAndLeavesTheRimLight) {
    deco->setLightProperties(5, 0.9);
    player->set_position({100, 0});
    steps(60);
    ASSERT_TRUE(deco->lit);
    player->spectral = true;
    const size_t calls = fake.rims.size();
    steps(1);
    EXPECT_EQ(deco->modulate, (eng::Color{0.5f, 0.4f, 0.4f, 1}));
    steps(30);
    EXPECT_EQ(fake.rims.size(), calls);
    EXPECT_TRUE(deco->lit);
}

TEST_F(DecoTest, ItCanDimWithDistance) {
    deco->setLightProperties(5, 0.9);
    deco->modulateBasedOnDistance = true;
    player->set_position({300, 0});
    steps(60);
    EXPECT_FLOAT_EQ(deco->modulate.r, 0.9f);  // 1.4 - 300 / 600
    // At 1000 the formula gives 1.4 - 1000 / 600 = -0.27, so the 0.5 expected here is a floor. At
    // 300 it gives the same 0.9 as SetUp's tint, so this second distance is the one that shows a
    // change.
    player->set_position({1000, 0});
    steps(60);
    EXPECT_FLOAT_EQ(deco->modulate.r, 0.5f);
}

TEST_F(DecoTest, APlacedRimRecordSetsItUpInTheLevel) {
    gen::PlacedObject o;
    o.set("texture", std::string("Assets/Decorations/ramp_deco_0005_purple_book.png"));
    o.set("lightRadius", 5.0);
    o.set("lightStrength", 0.9);
    auto n = game::makeKind("Scenes/deco");
    auto* d = dynamic_cast<world::Deco*>(n.get());
    ASSERT_NE(d, nullptr);
    // Applied before add_child, so radius and strength are already set when the node enters the
    // tree.
    d->applyPlacement(o);
    level->add_child(std::move(n));
    EXPECT_DOUBLE_EQ(d->radius, 5.0);
    EXPECT_DOUBLE_EQ(d->strength, 0.9);
    EXPECT_TRUE(d->is_physics_processing());
    EXPECT_EQ(d->texture, "Assets/Decorations/ramp_deco_0005_purple_book.png");
}

TEST_F(DecoTest, OffScreenItStops) {
    deco->setLightProperties(5, 0.9);
    steps(1);
    deco->set_position({4000, 0});
    steps(1);
    EXPECT_FALSE(deco->viewable);
    EXPECT_FALSE(deco->is_physics_processing());
}

TEST_F(AmbienceTest, RimLitBrightensInThePlayersLight) {
    auto* r = add<world::RimLit>("Scenes/Rimlit", {0, 0});
    player->set_position({100, 0});
    steps(1);
    // k = clamp(300 / 100, 1, 2) = 2: a fifth of the way from white to 1.4.
    EXPECT_NEAR(r->modulate.r, 1.0 + (1.4 - 1.0) * 0.2, 1e-6);
    ASSERT_FALSE(fake.rims.empty());
    EXPECT_TRUE(fake.rims.back().on);
    EXPECT_DOUBLE_EQ(fake.rims.back().width, 3.0);
    EXPECT_DOUBLE_EQ(fake.rims.back().intensity, 0.05);
    fake.lightOn = false;
    const float before = r->modulate.r;
    steps(10);
    EXPECT_EQ(r->modulate.r, before);  // no light, no change
}

struct GrateCase {
    double distance, opacity;
};

TEST(GrateOpacity, ByDistance) {
    // The table fits distance / 900 held between 0.1 and 1: 450 / 900 = 0.5, while 2000 / 900 =
    // 2.2 is cut to 1.
    const GrateCase cases[] = {{0, 0.1}, {90, 0.1}, {450, 0.5}, {900, 1.0}, {2000, 1.0}};
    for (const GrateCase& c : cases) EXPECT_DOUBLE_EQ(world::Grate::opacityAt(c.distance), c.opacity) << c.distance;
}

TEST_F(AmbienceTest, APlayerOnTheGrateStillSeesSomeVapour) {
    auto* g = add<world::Grate>("Scenes/grate", {0, 0});
    // 10 / 900 is about 0.011, so the lower limit of 0.1 is what shows.
    player->set_position({0, 10});
    steps(2);
    EXPECT_FLOAT_EQ(g->particles()->modulate.a, 0.1f);
    player->set_position({0, 450});
    steps(1);
    EXPECT_NEAR(g->particles()->modulate.a, 0.5f, 0.01f);
}

}  // namespace
}  // namespace ambtest
