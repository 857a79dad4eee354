// The glitchy button outline: its rhythm, its jitter, its glows and its line pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene_tree.hpp"
#include "outline/button_outline.hpp"
#include "support/fake_services.hpp"

namespace {

// Both the markers and maxJitter use this rectangle, so jitter is measured from the very edge the
// outline was built round.
const eng::Rect2 kRect{0, 0, 116, 40};

// Runs a bare scene tree with one outline under a holder node. Members are destroyed in reverse
// order: the tree goes first, then the service scope, then the fake services it refers to. The
// tree owns holder and line, so both are plain pointers.
class OutlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<eng::SceneTree>();
        holder = tree->root()->make_child<eng::Node2D>("actionButton");
        line = holder->make_child<outline::ButtonOutline>("actionButtonLine");
        line->setMarkers(outline::ButtonOutline::aroundRect(kRect, 13));
        tree->flush();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) tree->step();
    }
    // Steps until the next drawing has been made (at most 10 s).
    void nextDrawing() {
        // Waits on the drawing counter because the time between drawings varies. A failed
        // assertion here leaves only this helper; the calling test carries on.
        int made = line->drawingsMade;
        for (int i = 0; i < 600 && line->drawingsMade == made; ++i) step();
        ASSERT_GT(line->drawingsMade, made);
    }
    // The largest distance of any stroke point from the button's edge.
    double maxJitter() const {
        double worst = 0.0;
        for (const outline::Stroke* l : line->currentLines()) {
            for (eng::Vec2 p : l->points) {
                double dx = std::min(std::abs(p.x - kRect.position.x), std::abs(p.x - kRect.end().x));
                double dy = std::min(std::abs(p.y - kRect.position.y), std::abs(p.y - kRect.end().y));
                bool insideX = p.x >= kRect.position.x && p.x <= kRect.end().x;
                bool insideY = p.y >= kRect.position.y && p.y <= kRect.end().y;
                // Inside the rectangle the nearest edge counts, beside it only the axis that
                // sticks out, and past a corner the straight line to that corner. With kRect, (50,
                // 6) gives 6, (-3, 20) gives 3 and (-3, -4) gives 5. With no points at all the
                // result stays 0.
                double d = insideX && insideY ? std::min(dx, dy) : insideX ? dy : insideY ? dx : std::hypot(dx, dy);
                worst = std::max(worst, d);
            }
        }
        return worst;
    }
    int litGlows() const {
        int n = 0;
        // Glows are looked up by name under the outline; an index without such a node counts as
        // unlit.
        for (int i : line->glowIndexes)
            if (auto* g = line->get_node_as<eng::Node2D>("actionglow" + std::to_string(i)); g && g->visible) ++n;
        return n;
    }

    FakeServices fake;
    game::ScopedServices use{fake};
    std::unique_ptr<eng::SceneTree> tree;
    eng::Node2D* holder = nullptr;
    outline::ButtonOutline* line = nullptr;
};

TEST(OutlineMarkers, RingRoundTheRectangleClosesOnItsStart) {
    // The ring's last marker repeats its first, so 13 markers span 12 gaps. The far edges checked
    // below are 10 + 100 = 110 and 20 + 50 = 70.
    auto m = outline::ButtonOutline::aroundRect({10, 20, 100, 50}, 13);
    ASSERT_EQ(m.size(), 13u);
    EXPECT_EQ(m.front(), (eng::Vec2{10, 20}));
    EXPECT_EQ(m.back(), (eng::Vec2{10, 20}));
    for (eng::Vec2 p : m) {
        bool onEdge = p.x == 10 || p.x == 110 || p.y == 20 || p.y == 70;
        EXPECT_TRUE(onEdge) << p.x << "," << p.y;
    }
}

TEST_F(OutlineTest, FirstBurstJittersStronglyThenCalmsThenBurstsMildly) {
    line->setActionShown(true);
    step();
    ASSERT_EQ(line->drawingsMade, 1);
    EXPECT_TRUE(line->visible);
    EXPECT_TRUE(line->drawingComplete());
    // One drawing may happen to jitter little, so the largest value over the burst's three
    // drawings is tested.
    double strong = maxJitter();
    nextDrawing();
    strong = std::max(strong, maxJitter());
    nextDrawing();
    strong = std::max(strong, maxJitter());
    EXPECT_GT(strong, 6.5);   // offsets up to 10 px (and the 2 px spread)
    EXPECT_LE(strong, 11.0 * std::sqrt(2.0) + 1e-9);  // at a corner the offset is diagonal
    nextDrawing();            // the calm drawing
    EXPECT_LE(maxJitter(), 3.0);
    // The calm drawing was made on this frame, so the difference below is its holding time; 2 s at
    // 60 steps a second is 120.
    int before = tree->frames() > 0 ? int(tree->frames()) : 0;
    nextDrawing();            // held 2 to 10 s
    int held = int(tree->frames()) - before;
    EXPECT_GE(held, 120);
    EXPECT_LE(held, 601);
    EXPECT_LE(maxJitter(), 6.0);  // a mild burst: offsets up to 5 px
}

TEST_F(OutlineTest, UnwantedIsClearedAndHiddenInTheSameFrameAndRestartsWithABurst) {
    line->setActionShown(true);
    step(3);
    line->setActionShown(false);
    step();
    EXPECT_FALSE(line->visible);
    // The strokes may remain in the list, but they must have no points left.
    for (const outline::Stroke* l : line->currentLines()) EXPECT_TRUE(l->points.empty());
    EXPECT_EQ(line->actionGlitchesLeft, 3);
    // Following the parent's visibility.
    line->ownerDependent = true;
    // The action is still switched off here, so from now on the outline shows only because its
    // parent does.
    holder->visible = true;
    int made = line->drawingsMade;
    step();
    EXPECT_TRUE(line->visible);
    EXPECT_EQ(line->drawingsMade, made + 1);
    holder->visible = false;
    step();
    EXPECT_FALSE(line->visible);
}

TEST_F(OutlineTest, PressRedrawsNextFrameWithStrongJitterThreeTimes) {
    line->setActionShown(true);
    // No step has run yet, so the first pass makes the first drawing: three strong ones, then the
    // calm one.
    for (int i = 0; i < 4; ++i) nextDrawing();  // now calm
    ASSERT_LE(maxJitter(), 3.0);
    line->press();
    // A calm drawing would hold for at least 2 s, so one more drawing after a single step can only
    // come from the press.
    int made = line->drawingsMade;
    step();
    EXPECT_EQ(line->drawingsMade, made + 1);
    double strong = maxJitter();
    nextDrawing();
    strong = std::max(strong, maxJitter());
    nextDrawing();
    strong = std::max(strong, maxJitter());
    EXPECT_GT(strong, 6.5);
}

TEST_F(OutlineTest, GlowsLightAtMostOneFewerThanListed) {
    line->setGlowIndexes({3});
    line->setActionShown(true);
    // Each press forces a redraw on the next step, giving 40 drawings in which a single listed
    // glow must stay dark.
    for (int i = 0; i < 40; ++i) {
        line->press();
        step();
        EXPECT_EQ(litGlows(), 0);
    }
    line->setGlowIndexes({2, 5, 8});
    int most = 0;
    for (int i = 0; i < 200; ++i) {
        line->press();
        step();
        EXPECT_LE(litGlows(), 2);
        most = std::max(most, litGlows());
    }
    // Keeps the upper bound from passing merely because no glow was ever lit.
    EXPECT_GE(most, 1);
}

TEST_F(OutlineTest, NeverHoldsMoreThanAThousandLines) {
    line->setActionShown(true);
    // Enough redraws to fill the pool: the count must stand exactly at the limit, and the newest
    // drawing must still be whole.
    for (int i = 0; i < 400; ++i) {
        line->press();
        step();
    }
    EXPECT_EQ(line->lineCount(), outline::ButtonOutline::MAX_LINES);
    EXPECT_TRUE(line->drawingComplete());
}

TEST_F(OutlineTest, BackgroundsTakeTheBackgroundAlpha) {
    // Built outside the tree so that ColorRect is already its child when the outline joins. The
    // alpha must then be set without the outline ever being shown.
    auto made = std::make_unique<outline::ButtonOutline>("fresh");
    made->make_child<eng::Node2D>("ColorRect");
    auto* fresh = made.get();
    holder->add_child(std::move(made));
    tree->flush();
    EXPECT_FLOAT_EQ(fresh->get_node_as<eng::Node2D>("ColorRect")->modulate.a, 0.6f);
}

}  // namespace
