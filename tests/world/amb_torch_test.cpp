// Torches: colour presets, the flame's pulse, the mega flame, the flicker and
// working only while on screen.
#include "amb_fixture.hpp"
#include "levelgen/generated_level.hpp"
#include "world/ambience/torch.hpp"

namespace ambtest {
namespace {

class TorchTest : public AmbienceTest {
protected:
    world::Torch* torch = nullptr;
    void SetUp() override {
        AmbienceTest::SetUp();
        torch = add<world::Torch>("Scenes/Torch", {0, 0});
    }
    // Reads a threshold back from the flame's material, where setTorchColor leaves it.
    double thr(const char* k) const { return torch->fire()->material->get_double(k); }
    // The flame's height is its vertical scale: 1.0 at rest and close to 3.0 at the top of the
    // mega flame.
    double flame() const { return torch->fire()->get_scale().y; }
};

struct PresetCase {
    eng::Color colour;
    double r, g, b;
};

// The torch is recoloured in place from one preset to the next, so each round also shows that
// nothing of the previous preset is left. Blue at 1.3 is intended; the colour is not clamped to 1.
TEST_F(TorchTest, PresetColoursSetTheFlameThresholds) {
    const PresetCase cases[] = {{{0.8f, 0.8f, 0.0f, 1}, 0.4, 0.5, 0.6},
                                {{0.0f, 0.8f, 0.0f, 1}, 0.6, 0.3, 0.6},
                                {{0.0f, 0.8f, 1.3f, 1}, 0.6, 0.5, 0.3}};
    for (const PresetCase& c : cases) {
        torch->setTorchColor(c.colour);
        EXPECT_EQ(torch->modulate, c.colour);
        EXPECT_DOUBLE_EQ(thr("rThred"), c.r);
        EXPECT_DOUBLE_EQ(thr("gThred"), c.g);
        EXPECT_DOUBLE_EQ(thr("bThred"), c.b);
    }
}

TEST_F(TorchTest, AnyOtherColourTintsButKeepsTheThresholds) {
    // Starts from a preset whose thresholds are known, so the 0.6, 0.3 and 0.6 below can be told
    // from those of the other two presets.
    torch->setTorchColor({0.0f, 0.8f, 0.0f, 1});
    const eng::Color odd{0.5f, 0.2f, 0.9f, 1};
    torch->setTorchColor(odd);
    EXPECT_EQ(torch->modulate, odd);
    EXPECT_DOUBLE_EQ(thr("rThred"), 0.6);
    EXPECT_DOUBLE_EQ(thr("gThred"), 0.3);
    EXPECT_DOUBLE_EQ(thr("bThred"), 0.6);
}

TEST_F(TorchTest, ThePlacedColourIsAppliedOnEntering) {
    gen::PlacedObject o;
    o.kind = "Scenes/Torch";
    o.set("torchColor", eng::Color{0.0f, 0.8f, 1.3f, 1});
    auto n = game::makeKind("Scenes/Torch");
    auto* t = dynamic_cast<world::Torch*>(n.get());
    ASSERT_NE(t, nullptr);
    t->applyPlacement(o);
    t->set_rotation(eng::PI / 2);
    // The tree takes over the node here, and t still points at it. The checks follow this line
    // because the placed colour takes effect on entering.
    level->add_child(std::move(n));
    EXPECT_EQ(t->modulate, (eng::Color{0.0f, 0.8f, 1.3f, 1}));
    EXPECT_DOUBLE_EQ(t->fire()->material->get_double("bThred"), 0.3);
    EXPECT_FLOAT_EQ(t->glow()->modulate.b, 1.3f);
    EXPECT_GE(t->glow()->modulate.a, 0.5f);
    EXPECT_LT(t->glow()->modulate.a, 1.0f);
    EXPECT_DOUBLE_EQ(t->flare()->get_rotation(), eng::deg2rad(90));
}

TEST_F(TorchTest, AtRestTheFlameSwellsOneStepThenSettles) {
    steps(1);  // comes on screen
    ASSERT_TRUE(torch->notifier()->is_on_screen());
    steps(1);
    // 1 + 2 * 10/60 = 1.3333, which is one step's share, 10/60, of the way from 1 to 3.
    EXPECT_NEAR(flame(), 1.0 + 2.0 * 10.0 / 60.0, 1e-12);
    steps(1);
    EXPECT_LT(flame(), 1.0 + 2.0 * 10.0 / 60.0);  // settling
    // It settles to rest and swells again: the flame never rests for long.
    double lowest = 10, highest = 0;
    for (int i = 0; i < 240; ++i) {
        steps(1);
        lowest = std::min(lowest, flame());
        highest = std::max(highest, flame());
    }
    // Exactly 1.0 shows that the flame comes fully to rest between pulses and does not merely get
    // near it.
    EXPECT_DOUBLE_EQ(lowest, 1.0);
    EXPECT_GT(highest, 1.3);
}

// If each step closes 10/60 of the gap to 3, the gap after 119 steps is 2 * (5/6)^119, under 1e-9.
// That is well within the tolerance, yet each step still raises the flame by an amount a double
// can hold, so the strict comparison works.
TEST_F(TorchTest, TheMegaFlameSwellsForExactlyTwoSeconds) {
    steps(1);
    torch->megaFlame();
    double last = flame();
    int swelling = 0;
    for (int s = 1; s <= 119; ++s) {
        steps(1);
        EXPECT_GT(flame(), last) << s;
        last = flame();
        ++swelling;
    }
    EXPECT_NEAR(flame(), 3.0, 1e-6);
    // The flame moves as it grows: its y is 7 at rest and 33 at scale 3.
    EXPECT_NEAR(torch->fire()->get_position().y, 33.0, 1e-5);
    EXPECT_GE(torch->modulate.a, 0.6f - 1e-6f);
    steps(1);  // the 120th step: 2 s are over
    EXPECT_LT(flame(), last);
    EXPECT_EQ(swelling, 119);
    // ...and it settles back to rest within about two seconds.
    steps(130);
    // The bound lies just above the 1.3333 of an ordinary pulse, since the flame may already be
    // pulsing again by then.
    EXPECT_LT(flame(), 1.34);
}

TEST_F(TorchTest, RestartingTheMegaFlameKeepsTheRaisedOpacity) {
    torch->modulate.a = 0.3f;
    torch->ogModA = 0.3;
    steps(1);
    torch->megaFlame();
    EXPECT_FLOAT_EQ(float(torch->ogModA), 0.3f);
    steps(30);
    const float raised = torch->modulate.a;
    EXPECT_GT(raised, 0.5f);
    // The second call starts the two seconds afresh and takes the opacity of that moment as the
    // one to remember, so ogModA goes from 0.3 to the raised value.
    torch->megaFlame();
    EXPECT_DOUBLE_EQ(torch->megaFor, 2.0);
    EXPECT_FLOAT_EQ(float(torch->ogModA), raised);
}

TEST_F(TorchTest, LeavingTheScreenEndsTheMegaFlameAtOnce) {
    steps(1);
    torch->megaFlame();
    steps(20);
    ASSERT_GT(flame(), 2.0);
    torch->set_position({5000, 5000});
    steps(1);
    // One step out of view is enough to stop processing, put height and position back to rest and
    // turn both emitters off, with no settling in between.
    EXPECT_FALSE(torch->is_physics_processing());
    EXPECT_DOUBLE_EQ(flame(), 1.0);
    EXPECT_DOUBLE_EQ(torch->fire()->get_position().y, 7.0);
    EXPECT_FALSE(torch->particles(0)->is_emitting());
    EXPECT_FALSE(torch->particles(1)->is_emitting());
    steps(30);
    EXPECT_DOUBLE_EQ(flame(), 1.0);  // nothing runs off screen
    torch->set_position({0, 0});
    // The first step brings the torch into view and the second gives the first pulse, as in the
    // test that starts at rest.
    steps(2);
    EXPECT_TRUE(torch->particles(0)->is_emitting());
    EXPECT_NEAR(flame(), 1.0 + 2.0 * 10.0 / 60.0, 1e-12);  // a plain pulse, no mega flame
}

TEST_F(TorchTest, OffScreenFromTheStartItDoesNothing) {
    auto* far = add<world::Torch>("Scenes/Torch", {3000, 0});
    steps(10);
    EXPECT_FALSE(far->is_physics_processing());
    EXPECT_DOUBLE_EQ(far->fire()->get_scale().y, 1.0);
}

TEST_F(TorchTest, GlowAndFlareFlickerTogetherInTheirRange) {
    steps(1);
    for (int i = 0; i < 120; ++i) {
        steps(1);
        const eng::Color g = torch->glow()->modulate, f = torch->flare()->modulate;
        // The whole colour is compared, so glow and flare must share tint as well as opacity at
        // each step.
        EXPECT_EQ(g, f);
        EXPECT_GE(g.a, 0.5f);
        EXPECT_LT(g.a, 0.9f);
        EXPECT_LE(torch->flashTime, 0.23);
    }
}

}  // namespace
}  // namespace ambtest
