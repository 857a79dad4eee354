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
        // 416x740 is shorter than the base: a 464x825 view, 1.78 tall, not lifted.
        {416, 740, 0, {348, 638}, {394, 565}, {20, 638}, {25, 565}},
        // A 1200x700 window is shorter than the base: the view shrinks to show
        // its whole height and widens to 1414x825.
        {1200, 700, 0, {1298, 638}, {1344, 565}, {20, 638}, {25, 565}},
        // 416x600: a 572x825 view.
        {416, 600, 0, {456, 638}, {502, 565}, {20, 638}, {25, 565}},
    };
    for (const LayoutCase& c : cases) {
        eng::ViewScaler s(c.w, c.h);
        eng::Vec2 v = s.view_size_f();
        auto right = overlay::ControlsLayout::layoutFor(v, true);
        auto left = overlay::ControlsLayout::layoutFor(v, false);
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
    EXPECT_EQ(ov->part2d("Joystick")->get_position(), (eng::Vec2{300, 588}));
    eng::view_scaler().set_window_size(1200, 700);
    step();
    EXPECT_EQ(ov->part2d("Joystick")->get_position(), (eng::Vec2{1298, 638}));
    EXPECT_EQ(ov->part2d("pause")->get_position(), (eng::Vec2{1366, 14}));
    // The joystick side follows the option.
    fake.state.joystickSide = "left";
    step();
    EXPECT_EQ(ov->part2d("Joystick")->get_position(), (eng::Vec2{20, 638}));
    EXPECT_EQ(ov->part2d("item")->get_position().x, 1414 - 110);
}
