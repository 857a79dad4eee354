#include <gtest/gtest.h>

#include "engine/view_scaler.hpp"

using eng::Vec2;
using eng::Vec2i;
using eng::ViewScaler;

namespace {

struct ScalerCase {
    int win_w, win_h;
    int scale;
    int view_w, view_h;
    int off_x, off_y;
};

}  // namespace

TEST(RenderViewScaler, ScaleAndViewForWindowSizes) {
    const ScalerCase cases[] = {
        {416, 825, 1, 416, 825, 0, 0},      // the base view
        {832, 1650, 2, 416, 825, 0, 0},     // exact double
        {1248, 2475, 3, 416, 825, 0, 0},    // exact triple
        {1080, 1920, 2, 540, 960, 0, 0},    // a phone: the view widens
        {1920, 1080, 1, 1920, 1080, 0, 0},  // landscape desktop: too short for 2x
        {900, 1700, 2, 450, 850, 0, 0},     // just above 2x both ways
        {833, 1651, 2, 416, 825, 0, 0},     // one spare pixel: split as a border (rounded down)
        {835, 1653, 2, 417, 826, 0, 0},
        {2000, 825, 1, 2000, 825, 0, 0},    // wide but base height: 1x
        {1664, 3300, 4, 416, 825, 0, 0},
        {1665, 3301, 4, 416, 825, 0, 0},    // 1 px over: offset rounds to 0
        {1667, 3303, 4, 416, 825, 1, 1},    // 3 px over: 1 px border on the top/left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.win_w << "x" << c.win_h);
        ViewScaler s(c.win_w, c.win_h);
        EXPECT_EQ(s.scale(), c.scale);
        EXPECT_EQ(s.view_size(), (Vec2i{c.view_w, c.view_h}));
        EXPECT_EQ(s.viewport().position, (Vec2i{c.off_x, c.off_y}));
        EXPECT_EQ(s.viewport().size, (Vec2i{c.view_w * c.scale, c.view_h * c.scale}));
        // The scaled view never spills out of the window.
        EXPECT_LE(s.viewport().size.x, std::max(1, c.win_w));
        EXPECT_LE(s.viewport().size.y, std::max(1, c.win_h));
        EXPECT_EQ(ViewScaler::scale_for(c.win_w, c.win_h), c.scale);
    }
}

TEST(RenderViewScaler, AWindowShorterOrNarrowerThanTheBaseShrinksTheViewToFit) {
    struct Case {
        int win_w, win_h;
        int view_w, view_h;
        Vec2i shown;  // the scaled view in window pixels
    };
    const Case cases[] = {
        {1200, 700, 1414, 825, {1200, 700}},  // short and wide: the whole height shows, the view widens
        {416, 600, 572, 825, {416, 600}},     // short phone: the view widens to keep the whole base
        {300, 500, 495, 825, {300, 500}},
        {300, 1000, 416, 1387, {300, 1000}},   // narrow: the whole width shows, the view grows tall
        {0, 0, 825, 825, {1, 1}},             // degenerate sizes count as 1 px
        {-5, 825, 416, 3300, {1, 8}},         // a sliver: the view stops growing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.win_w << "x" << c.win_h);
        ViewScaler s(c.win_w, c.win_h);
        EXPECT_TRUE(s.smaller_than_base());
        EXPECT_FALSE(s.whole());
        EXPECT_LT(s.factor(), 1.0);
        EXPECT_EQ(s.view_size(), (Vec2i{c.view_w, c.view_h}));
        EXPECT_EQ(s.viewport().size, c.shown);
        // The base view is never cut.
        EXPECT_GE(s.view_size().x, ViewScaler::kBaseWidth);
        EXPECT_GE(s.view_size().y, ViewScaler::kBaseHeight);
        EXPECT_LE(s.viewport().position.x + s.viewport().size.x, std::max(1, c.win_w));
        EXPECT_LE(s.viewport().position.y + s.viewport().size.y, std::max(1, c.win_h));
    }
    // Touches map to the view across the whole window.
    ViewScaler s(1200, 700);
    Vec2 corner = s.window_to_view({1200, 700});
    EXPECT_NEAR(corner.y, 825.0, 1e-9);
    EXPECT_NEAR(corner.x, 1200 * 825.0 / 700, 1e-9);
    Vec2 back = s.view_to_window(s.window_to_view({321, 654}));
    EXPECT_NEAR(back.x, 321, 1e-9);
    EXPECT_NEAR(back.y, 654, 1e-9);
}

TEST(RenderViewScaler, SmallerThanBaseIsFlagged) {
    EXPECT_TRUE(ViewScaler(300, 500).smaller_than_base());
    EXPECT_TRUE(ViewScaler(416, 824).smaller_than_base());
    EXPECT_FALSE(ViewScaler(416, 825).smaller_than_base());
    EXPECT_FALSE(ViewScaler(1080, 1920).smaller_than_base());
}

TEST(RenderViewScaler, WindowViewMappingRoundTrips) {
    ViewScaler s(1667, 3303);  // scale 4, 1 px border
    Vec2 v = s.window_to_view({1.0, 1.0});
    EXPECT_DOUBLE_EQ(v.x, 0.0);
    EXPECT_DOUBLE_EQ(v.y, 0.0);
    Vec2 w = s.view_to_window({100.0, 200.0});
    EXPECT_DOUBLE_EQ(w.x, 401.0);
    EXPECT_DOUBLE_EQ(w.y, 801.0);
    for (Vec2 p : {Vec2{0, 0}, Vec2{13.5, 700.25}, Vec2{415, 824}}) {
        Vec2 back = s.window_to_view(s.view_to_window(p));
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }
}

TEST(RenderViewScaler, ResizeUpdatesEverything) {
    ViewScaler s;
    EXPECT_EQ(s.scale(), 1);
    s.set_window_size(1080, 1920);
    EXPECT_EQ(s.scale(), 2);
    EXPECT_EQ(s.view_size(), (Vec2i{540, 960}));
    s.set_window_size(416, 825);
    EXPECT_EQ(s.scale(), 1);
    EXPECT_EQ(s.view_size(), (Vec2i{416, 825}));
}
