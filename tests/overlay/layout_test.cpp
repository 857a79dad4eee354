// The controls' places for the view the scaler gives.
#include "overlay_fixture.hpp"

using namespace overlaytest;

namespace {
struct LayoutCase {
    int w, h;
    double margin;
    eng::Vec2 joystickRight, spectralRight, joystickLeft, spectralLeft;
};
}  // namespace

TEST(OverlayLayout, TallAndShortViewsAndAWideWindow) {
    const LayoutCase cases[] = {
        // 825 / 416 = 1.98: lifted by 50 px.
        {416, 825, 50, {300, 588}, {346, 515}, {20, 588}, {25, 515}},
        // 740 / 416 = 1.78: not lifted.
        {416, 740, 0, {300, 553}, {346, 480}, {20, 553}, {25, 480}},
        // A 1200x700 window: scale 1, the view is the window.
        {1200, 700, 0, {1084, 513}, {1130, 440}, {20, 513}, {25, 440}},
        {416, 600, 0, {300, 413}, {346, 340}, {20, 413}, {25, 340}},
    };
    for (const LayoutCase& c : cases) {
        eng::ViewScaler s(c.w, c.h);
        eng::Vec2 v = s.view_size_f();
        auto right = overlay::Overlay::layoutFor(v, true);
        auto left = overlay::Overlay::layoutFor(v, false);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(right.margin, c.margin);
        EXPECT_EQ(right.joystick, c.joystickRight);
        EXPECT_EQ(right.spectral, c.spectralRight);
        EXPECT_EQ(left.joystick, c.joystickLeft);
        EXPECT_EQ(left.spectral, c.spectralLeft);
        EXPECT_EQ(right.portraitRestY, v.y - 235);
        // Every control lies wholly on the view.
        for (auto* L : {&right, &left}) {
            const std::pair<eng::Vec2, eng::Vec2> spots[] = {
                {L->joystick, {100, 100}}, {L->spectral, {48, 48}}, {L->pause, {34, 34}},     {L->item, {90, 44}},
                {L->drop, {90, 26}},       {L->action, {116, 40}},  {L->throwBtn, {100, 40}}, {L->cancel, {100, 32}},
                {L->aimer, {230, 16}},     {L->exitTalk, {100, 30}}, {L->pausePanel, {320, std::min(540.0, v.y)}}};
            for (const auto& [at, size] : spots) {
                EXPECT_GE(at.x, 0.0);
                EXPECT_GE(at.y, 0.0);
                EXPECT_LE(at.x + size.x, v.x);
                EXPECT_LE(at.y + size.y, v.y);
            }
        }
    }
}

TEST_F(OverlayTest, ResizingTheWindowMovesTheControls) {
    step();
    EXPECT_EQ(ov->part2d("Joystick")->position, (eng::Vec2{300, 588}));
    eng::view_scaler().set_window_size(1200, 700);
    step();
    EXPECT_EQ(ov->part2d("Joystick")->position, (eng::Vec2{1084, 513}));
    EXPECT_EQ(ov->part2d("pause")->position, (eng::Vec2{1152, 14}));
    // The joystick side follows the option.
    fake.state.joystickSide = "left";
    step();
    EXPECT_EQ(ov->part2d("Joystick")->position, (eng::Vec2{20, 513}));
    EXPECT_EQ(ov->part2d("item")->position.x, 1200 - 110);
}
