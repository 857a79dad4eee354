// Swipes, dash targeting, the flight and the landing on the fixture room.
#include "engine/camera.hpp"
#include "fixture.hpp"
#include "player/aim_ray.hpp"

using fixture::angleDiff;

namespace {

class Dash : public fixture::Room {
protected:
    void land(int limit = 240) {
        stepUntil([&] { return player->is_dashing(); }, 3);
        stepUntil([&] { return !player->is_dashing(); }, limit);
    }
};

TEST_F(Dash, SwipeAcrossTheRoomLandsOnTheOppositeWall) {
    giveInput();
    swipe({100.0, 0.0});
    steps(1);
    EXPECT_TRUE(player->is_dashing());
    EXPECT_EQ(player->dashStart(), (eng::Vec2{1.0, 400.0}));
    land();
    // The right wall's face is x = 384; the hit cell (12, 12) lands 1 px off it.
    EXPECT_NEAR(player->get_position().x, 383.0, 1e-6);
    EXPECT_NEAR(player->get_position().y, 384.0, 1e-6);
    EXPECT_LT(angleDiff(player->get_rotation(), 0.0), 1e-9);
    EXPECT_FALSE(player->strikeArea()->collision_layer());
    EXPECT_FALSE(player->strikeArea()->collision_mask());
    // Walking resumes about a frame after the landing.
    steps(1);
    EXPECT_TRUE(player->dasher().settled());
}

TEST_F(Dash, SwipeUpLandsBelowTheTopWall) {
    giveInput();
    player->set_position({1.0, 400.0});
    swipe({150.0, -150.0});
    land();
    // A 45 degree line from (1, 400) meets the top wall (y = 0) at x = 401,
    // which is past the right wall: it hits the right wall at y = 17 first.
    // It lands at (383, 0) and the corner correction moves it a cell down.
    EXPECT_NEAR(player->get_position().x, 383.0, 1e-6);
    EXPECT_NEAR(player->get_position().y, 32.0, 1e-6);
    EXPECT_EQ(player->dasher().landing().afterDashPoint(), player::POINTING::Down);
    EXPECT_TRUE(player->tile_at_pos(player->marker("inWallPos")->get_global_position()));
    EXPECT_FALSE(player->any_tile_at_pos(player->marker("bodyPointer")->get_global_position()));
}

TEST_F(Dash, LandingUnder32PxIsRefused) {
    giveInput();
    // Straight into the wall behind the player.
    player->dash({-50.0, 400.0}, true);
    EXPECT_FALSE(player->is_dashing());
    EXPECT_EQ(player->get_position(), (eng::Vec2{1.0, 400.0}));
}

TEST_F(Dash, ShortDashFliesInGhostForm) {
    giveInput();
    player->set_position({60.0, 400.0});
    player->enterSpectralMode();
    player->finishSpectralMode();
    ASSERT_TRUE(player->is_spectral());
    player->dash({-50.0, 400.0}, true);
    EXPECT_TRUE(player->is_dashing());
    EXPECT_FALSE(player->is_spectral());  // the dash turns a ghost solid
}

TEST_F(Dash, NoDashWhileTheJoystickIsHeld) {
    giveInput();
    pushJoystick({0.0, -1.0});
    player->touch().recognise();
    player->dash({383.0, 400.0});
    EXPECT_FALSE(player->is_dashing());
    EXPECT_FALSE(player->touch().preDash());
}

TEST_F(Dash, NoMovementAllowsOnlySlowTimeDashes) {
    giveInput();
    player->noMovement(true);
    player->dash({383.0, 400.0});
    EXPECT_FALSE(player->is_dashing());
    player->slowTime().begin();
    player->dash({383.0, 400.0});
    EXPECT_TRUE(player->is_dashing());
    EXPECT_TRUE(game::services().game().usedTimeSlow);
}

// A drag check at `frames` after the press with the finger `dist` px away.
struct SwipeCase {
    int frames;
    double dist;
    bool release;  // the release check instead of a drag check
    bool recognised;
};

class SwipeThresholds : public fixture::Room, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeThresholds, DistanceOverTimeAgainst50PxPerSecond) {
    const SwipeCase c = GetParam();
    giveInput();
    eng::Vec2 from{200.0, 300.0};
    eng::Input::get().inject_touch(0, from, true);
    steps(c.frames);
    if (c.release) {
        // A drag this early is no swipe yet; it leaves the finger where it is released.
        eng::Input::get().inject_drag(0, from + eng::Vec2{c.dist, 0.0});
        ASSERT_FALSE(player->touch().preDash());
        eng::Input::get().inject_touch(0, from + eng::Vec2{c.dist, 0.0}, false);
        steps(1);
        EXPECT_EQ(player->is_dashing(), c.recognised);
    } else {
        eng::Input::get().inject_drag(0, from + eng::Vec2{c.dist, 0.0});
        EXPECT_EQ(player->touch().preDash(), c.recognised);
        EXPECT_EQ(player->trail()->visible, c.recognised);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SwipeThresholds,
                         ::testing::Values(SwipeCase{6, 10.0, false, true},    // 100 px/s after 0.1 s
                                           SwipeCase{6, 4.0, false, false},    // 40 px/s
                                           SwipeCase{4, 10.0, false, false},   // before 0.08 s
                                           SwipeCase{121, 500.0, false, false},  // 2.0 s or more after the press
                                           SwipeCase{119, 500.0, false, true},   // just inside 2 s
                                           SwipeCase{3, 3.0, true, true},      // a flick: 0.05 s, 3 px
                                           SwipeCase{3, 2.0, true, false},     // 2 px in 0.05 s: 40 px/s
                                           SwipeCase{2, 3.0, true, false}));   // before 0.04 s

TEST_F(Dash, ReleaseInTheFrameOfThePressOnlyRestoresTheJoystick) {
    giveInput();
    pushJoystick({0.0, -1.0});
    ASSERT_TRUE(overlay->joystick->joystick_active);
    eng::Input::get().inject_touch(0, {200.0, 300.0}, true);
    EXPECT_FALSE(overlay->joystick->joystick_active);  // a second finger interrupts it
    eng::Input::get().inject_drag(0, {300.0, 300.0});
    eng::Input::get().inject_touch(0, {300.0, 300.0}, false);
    steps(1);
    EXPECT_FALSE(player->is_dashing());
    EXPECT_TRUE(overlay->joystick->joystick_active);
}

TEST_F(Dash, TheJoystickFingerNeverSwipes) {
    giveInput();
    eng::Vec2 c = joystickCentre();
    eng::Input::get().inject_touch(1, c, true);
    steps(6);
    eng::Input::get().inject_drag(1, c + eng::Vec2{25.0, 0.0});
    EXPECT_FALSE(player->touch().preDash());
    EXPECT_FALSE(player->touch().initialPos().has_value());
}

TEST_F(Dash, InvertedControlsDashTheOtherWay) {
    giveInput();
    player->set_position({383.0, 400.0});
    player->set_rotation(0.0);
    game::services().game().invertControls = true;
    swipe({100.0, 0.0});  // a swipe to the right
    land();
    EXPECT_NEAR(player->get_position().x, 1.0, 1e-6);
}

TEST_F(Dash, RightClickDashesToThePointer) {
    giveInput();
    // The pointer over the world point (300, 380), seen through the player's camera.
    ASSERT_TRUE(player->camera()->is_current());
    eng::Vec2 at = eng::world_to_view(&tree, {300.0, 380.0});
    eng::Input::get().inject_mouse_button(eng::MouseButton::Right, at, true);
    eng::Input::get().inject_mouse_button(eng::MouseButton::Right, at, false);
    steps(1);
    EXPECT_TRUE(player->is_dashing());
    land();
    EXPECT_NEAR(player->get_position().x, 383.0, 1e-6);
}

TEST_F(Dash, FlightRampsTo2400PxPerSecond) {
    giveInput();
    player->dash({383.0, 400.0});
    ASSERT_TRUE(player->is_dashing());
    // The frame's hit clock grows before the move: k frames in, the speed is
    // 2400 x 6k/60 until 1/6 s has passed.
    for (int k = 1; k <= 3; ++k) {
        eng::Vec2 a = player->get_position();
        steps(1);
        EXPECT_NEAR(player->get_position().x - a.x, 2400.0 * 0.9666 * (6.0 * k / 60.0) / 60.0, 1e-6) << k;
    }
    eng::Vec2 a;
    steps(10);
    a = player->get_position();
    steps(1);
    if (player->is_dashing()) {
        EXPECT_NEAR(player->get_position().x - a.x, 2400.0 * 0.9666 / 60.0, 1e-6);
    }
}

TEST_F(Dash, FlightThatRunsOutOfTimeStillLands) {
    giveInput();
    player->dasher().setMaxFlight(0.05);
    player->dash({383.0, 400.0});
    ASSERT_TRUE(player->is_dashing());
    steps(5);
    EXPECT_FALSE(player->is_dashing());
    EXPECT_NEAR(player->get_position().x, 383.0, 1e-6);
    EXPECT_EQ(player->strikeArea()->collision_layer(), 0u);
}

TEST_F(Dash, ConvexCornerHitLandsOnTheFaceOfTheHalfHit) {
    addPillar(5, 10);  // x 160..256, y 320..416
    giveInput();
    player->set_position({1.0, 330.0});
    // Aim at the pillar's top-left cell: its left face (x = 160), y 330.
    player->dash({200.0, 330.0});
    land();
    // The hit lies in the left half of OUTSIDE_UP_LEFT: the cell below, the
    // left face of the pillar, lands west of it.
    EXPECT_NEAR(player->get_position().x, 159.0, 1e-6);
    EXPECT_NEAR(player->get_position().y, 352.0, 1e-6);
    EXPECT_LT(angleDiff(player->get_rotation(), 0.0), 1e-9);
}

TEST_F(Dash, ConcaveCornerTileLandsOnTheWallBeside) {
    // INSIDE_UP_RIGHT at (12, -1) leads to the top wall cell on its left.
    auto p = player->dasher().landing().landingOn({384.0, -32.0});
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, (eng::Vec2{352.0, 1.0}));
    EXPECT_DOUBLE_EQ(player->dasher().landing().finalRot(), -eng::PI / 2.0);
}

TEST_F(Dash, CornerStepsAreBoundedOnThickCornerBlocks) {
    // A 2 x 2 block of convex corners only: each steps to another corner.
    const auto& th = level->theme;
    walls->set_cell(5, 10, th.OUTSIDE_UP_RIGHT);
    walls->set_cell(4, 10, th.OUTSIDE_UP_LEFT);
    walls->set_cell(4, 11, th.OUTSIDE_DOWN_LEFT);
    walls->set_cell(5, 11, th.OUTSIDE_DOWN_RIGHT);
    player->dasher().landing().lastChecked(eng::Vec2{5 * 32.0 + 2.0, 10 * 32.0 + 2.0});
    auto r = player->dasher().landing().landingOn({5 * 32.0, 10 * 32.0});
    EXPECT_FALSE(r.has_value());
    EXPECT_LE(player->dasher().landing().cornerSteps(), 4);
}

TEST_F(Dash, RidingAMonsterFollowsIt) {
    giveInput();
    auto* m = addMonster({200.0, 400.0});
    auto* stuck = m->make_child<eng::Area2D>("stuck");
    stuck->add_shape(eng::Shape2D::circle(20.0));
    stuck->set_collision_layer(262144u);
    stuck->set_collision_mask(0u);
    auto* pos = m->make_child<eng::Node2D>("stuckPos");
    pos->set_position({0.0, -10.0});
    m->area->set_collision_layer(0u);  // not struck
    steps(1);
    player->dash({383.0, 400.0});
    ASSERT_TRUE(player->is_dashing());
    EXPECT_TRUE(player->dasher().futureStuckTo() == m);
    land();
    EXPECT_TRUE(player->stuckTo() == m);
    EXPECT_GE(m->sticks, 2);
    m->set_position({220.0, 500.0});
    steps(2);
    EXPECT_NEAR(player->get_position().x, 220.0, 1e-6);
    EXPECT_NEAR(player->get_position().y, 490.0, 1e-6);
}

}  // namespace

namespace {

// Input given between two frames moves the player in the very next frame.
class FirstFrame : public fixture::Room {};

TEST_F(FirstFrame, WalkSwipeAndRightClickMoveInTheNextFrame) {
    giveInput();
    steps(1);
    pushJoystick({0.0, 1.0});
    eng::Vec2 before = player->get_position();
    steps(1);
    EXPECT_GT(player->get_position().y, before.y);
    releaseJoystick();
    steps(1);

    swipe({100.0, 0.0});
    before = player->get_position();
    steps(1);
    EXPECT_GT(player->get_position().x, before.x);
    stepUntil([&] { return !player->is_dashing(); }, 120);
    steps(2);

    eng::Vec2 at = eng::world_to_view(&tree, {1.0, player->get_position().y});
    eng::Input::get().inject_mouse_button(eng::MouseButton::Right, at, true);
    eng::Input::get().inject_mouse_button(eng::MouseButton::Right, at, false);
    before = player->get_position();
    steps(1);
    EXPECT_LT(player->get_position().x, before.x);
}

}  // namespace
