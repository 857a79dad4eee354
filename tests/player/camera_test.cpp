// The level camera: framing, zoom requests and shakes.
#include "fixture.hpp"

namespace {

class Camera : public fixture::Room {
protected:
    player::LevelCamera* cam() { return player->camera(); }
    // Frames a shake runs for, counting the frame it started in.
    int shakeFrames() {
        // The limit is well above the longest case of 301 frames; a shake that does not end gives
        // a wrong count and not a hang.
        int n = 0;
        while (cam()->shakeState.running() && n < 1000) {
            steps(1);
            ++n;
        }
        return n;
    }
};

// The frame count is the duration times 60 plus one, the extra being the frame the shake started
// in: 0.25 s is 15 + 1 = 16.
struct ShakeCase {
    double duration;
    int frames;
};

class ShakeLength : public Camera, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(ShakeLength, CountsFramesInNormalAndSlowTime) {
    const ShakeCase c = GetParam();
    // The same count is expected at a hundredth of normal speed, so the shake must run on unscaled
    // time. At scaled time 0.2 s would take about 1200 frames.
    for (double ts : {1.0, 0.01}) {
        tree.set_time_scale(ts);
        // Starts from a known zero, so the check after the shake shows that the offset was put
        // back.
        cam()->set_offset({});
        ASSERT_TRUE(cam()->shake(c.duration, 30, 10, true, true));
        EXPECT_EQ(shakeFrames(), c.frames) << "time scale " << ts;
        EXPECT_EQ(cam()->get_offset(), (eng::Vec2{0.0, 0.0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ShakeLength,
                         ::testing::Values(ShakeCase{0.2, 13}, ShakeCase{0.25, 16}, ShakeCase{1.0, 61},
                                           ShakeCase{5.0, 301}));

// The gap is 60 divided by the frequency: 12 displacements a second means one every 5 frames. The
// table keeps to frequencies that divide 60 evenly, so each gap is a whole number.
struct StepCase {
    double frequency;
    int every;  // frames between two displacements
};
// GoogleTest finds this by the argument's type and uses it to name the case in its messages, so it
// has to stay in the same namespace as the struct.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.frequency << " a second"; }

class ShakeSteps : public Camera, public ::testing::WithParamInterface<StepCase> {};

// Records the frames on which the offset differs from the frame before and compares them with the
// first four multiples of the gap. For 12 a second these are 5, 10, 15 and 20, which would expose
// a drift that a single gap could hide.
TEST_P(ShakeSteps, MoveOnTheFrameThatFillsTheirPeriod) {
    const StepCase c = GetParam();
    for (double ts : {1.0, 0.01}) {
        tree.set_time_scale(ts);
        cam()->set_offset({});
        // Five seconds is about 300 frames, far more than the longest watch of 4 x 12 = 48, so the
        // shake can't end early and add its own return to zero as a move.
        ASSERT_TRUE(cam()->shake(5.0, c.frequency, 10, true, true));
        std::vector<int> moves;
        eng::Vec2 last = cam()->get_offset();
        for (int i = 1; i <= 4 * c.every; ++i) {
            steps(1);
            if (cam()->get_offset() != last) moves.push_back(i);
            last = cam()->get_offset();
        }
        std::vector<int> expected;
        for (int k = 1; k <= 4; ++k) expected.push_back(k * c.every);
        EXPECT_EQ(moves, expected) << c.frequency << " a second, time scale " << ts;
        // The shake still has most of its time left; stopping it gives the next time scale a fresh
        // start.
        cam()->reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ShakeSteps,
                         ::testing::Values(StepCase{60, 1}, StepCase{30, 2}, StepCase{20, 3}, StepCase{15, 4},
                                           StepCase{12, 5}, StepCase{10, 6}, StepCase{5, 12}));

TEST_F(Camera, ShakeMovesTheOffsetAndPutsItBack) {
    cam()->shifting = false;
    ASSERT_TRUE(cam()->shake(0.5, 40, 20, true, true));
    double most = 0.0;
    while (cam()->shakeState.running()) {
        steps(1);
        most = std::max(most, cam()->get_offset().length());
        // The amplitude bounds each axis on its own, so the offset's length may exceed 20. The
        // small allowance covers rounding.
        EXPECT_LE(std::fabs(cam()->get_offset().x), 20.0 + 1e-9);
    }
    // Without this a shake that never moved the camera would pass the bound above.
    EXPECT_GT(most, 0.0);
    EXPECT_EQ(cam()->get_offset(), (eng::Vec2{0.0, 0.0}));
}

TEST_F(Camera, ShakeIsRefusedWhileAnotherRunsUnlessForced) {
    EXPECT_TRUE(cam()->shake(1.0, 30, 5));
    EXPECT_FALSE(cam()->shake(0.2, 30, 5));
    // A refused shake must leave the running one's duration alone, while the forced one below
    // replaces it.
    EXPECT_DOUBLE_EQ(cam()->shakeState._duration, 1.0);
    EXPECT_TRUE(cam()->shake(0.2, 30, 5, true, true));
    EXPECT_DOUBLE_EQ(cam()->shakeState._duration, 0.2);
}

TEST_F(Camera, ShakeIsRefusedDuringTheZoomTween) {
    cam()->zoomTo(2.0, 1.0);
    ASSERT_TRUE(cam()->isTweening());
    EXPECT_FALSE(cam()->shake(0.2, 30, 5));
    // The tween takes 60 steps; ten more leave room for its end. The zoom then lands on its target
    // as if the refused shake had not been asked for.
    steps(70);
    EXPECT_FALSE(cam()->isTweening());
    EXPECT_DOUBLE_EQ(cam()->get_zoom().x, 2.0);
}

// At a zoom of exactly one the call does nothing, even though the base zoom is 2. From 1.5 it does
// tween to the base, and 0.1 s is 6 steps, so 10 are enough.
TEST_F(Camera, ZoomoutLeavesAZoomOfExactlyOne) {
    cam()->baseZoom = {2.0, 2.0};
    cam()->zoomout();
    EXPECT_FALSE(cam()->isTweening());
    cam()->set_zoom({1.5, 1.5});
    cam()->zoomout(0.1);
    steps(10);
    EXPECT_DOUBLE_EQ(cam()->get_zoom().x, 2.0);
}

// Requests made during the wait are dropped, not saved up: three shifts are asked for, but the
// column ends at 1 because only the last comes after the release.
TEST_F(Camera, IncTimerHoldsOffShiftsAndZooms) {
    cam()->startIncTimer();
    cam()->incVertical(1.0);
    cam()->zoomTo(2.0);
    EXPECT_DOUBLE_EQ(cam()->vertical, 0.0);
    EXPECT_FALSE(cam()->isTweening());
    // Held off for its whole second: released on the 60th step.
    steps(int(player::LevelCamera::INC_WAIT * 60) - 1);
    cam()->incVertical(1.0);
    EXPECT_DOUBLE_EQ(cam()->vertical, 0.0);
    steps(1);
    cam()->incVertical(1.0);
    EXPECT_DOUBLE_EQ(cam()->vertical, 1.0);
}

TEST_F(Camera, FramesTheColumnAndFollowsThePlayerVertically) {
    cam()->vertical = 1.0;
    player->set_position({600.0, 500.0});  // in that column's room
    steps(1);
    // Columns are 512 apart and column 0 is centred at 192, so column 1 gives 512 + 192 = 704. The
    // player's x of 600 does not pull the view sideways.
    EXPECT_DOUBLE_EQ(cam()->get_global_position().x, 704.0);
    EXPECT_DOUBLE_EQ(cam()->get_global_position().y, 500.0);
    cam()->centerCamera = true;
    player->set_position({player->get_position().x, 100.0});
    steps(1);
    // With centring on, the height is a fixed 270 and no longer follows the player, who now stands
    // at 100.
    EXPECT_DOUBLE_EQ(cam()->get_global_position().y, 270.0);
}

// Framing gives way only where the column would leave him out of view: the
// view then stops with him just inside its edge.
TEST_F(Camera, TheColumnGivesWayOnlyToKeepThePlayerInView) {
    // Taken from the view's real size, so the expected positions follow it. Less the margin, this
    // is how far the player may be from the view's centre at zoom 1.
    const double halfView = eng::view_scaler().view_size_f().x * 0.5;
    const double margin = player::LevelCamera::EDGE_MARGIN;
    struct Case {
        double vertical, zoom, playerX, cameraX;
    };
    // Column -0.83 is centred at 512 x -0.83 + 192 = -232.96, about 234 from a player at x 1. That
    // is out of reach at zoom 1, so the view stops short; zoom 1.4 shows more of the room and the
    // column holds. In column 0 he is 191 away, which still fits.
    for (const Case& c : {
             Case{0.0, 1.0, 1.0, 192.0},                                 // at a room's side walls the column holds
             Case{0.0, 1.0, 383.0, 192.0},
             Case{-0.83, 1.0, 1.0, 1.0 - (halfView - margin)},           // a door's nudge before its zoom
             Case{-0.83, 1.4, 1.0, 512.0 * -0.83 + 192.0},               // with the zoom it holds again
             Case{1.0, 1.0, 300.0, 300.0 + (halfView - margin)},
         }) {
        cam()->vertical = c.vertical;
        cam()->set_zoom({c.zoom, c.zoom});
        player->set_position({c.playerX, 100.0});
        steps(1);
        EXPECT_NEAR(cam()->get_global_position().x, c.cameraX, 1e-9)
            << "column " << c.vertical << ", zoom " << c.zoom << ", player at x " << c.playerX;
    }
}

// Column and centring go back to their defaults, but the zoom stays, so a caller that wants the
// zoom undone must ask for that separately.
TEST_F(Camera, ResetCamKeepsTheZoom) {
    cam()->set_zoom({1.5, 1.5});
    cam()->vertical = 2.0;
    cam()->centerCamera = true;
    cam()->resetCam();
    EXPECT_DOUBLE_EQ(cam()->vertical, 0.0);
    EXPECT_FALSE(cam()->centerCamera);
    EXPECT_DOUBLE_EQ(cam()->get_zoom().x, 1.5);
}

}  // namespace
