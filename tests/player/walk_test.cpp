// Wall walking and corner turns on the fixture room.
#include "fixture.hpp"

using fixture::angleDiff;

namespace {

class Walk : public fixture::Room {};

// Sixty steps are one second, so at 160 px/s he climbs from y = 400 to 240. His x must hold at 1,
// the gap he keeps from the wall.
TEST_F(Walk, OneSecondAlongAWallCoversTheWalkingSpeed) {
    giveInput();
    pushJoystick({0.0, -1.0});  // up
    steps(60);
    EXPECT_NEAR(player->get_position().y, 400.0 - 160.0, 0.5);
    EXPECT_NEAR(player->get_position().x, 1.0, 1e-6);
    EXPECT_TRUE(player->is_walking());
    releaseJoystick();
    steps(2);
    EXPECT_FALSE(player->is_walking());
    EXPECT_NEAR(player->get_position().y, 240.0, 0.5);
}

TEST_F(Walk, JoystickUnderTheDeadZoneDoesNotWalk) {
    giveInput();
    pushJoystick({0.0, -1.0}, 0.19);
    steps(30);
    EXPECT_NEAR(player->get_position().y, 400.0, 1e-9);
}

// Both axes pull equally, so neither becomes the primary direction, and without one he stays put.
TEST_F(Walk, DiagonalPushBeforeAnyDirectionDoesNothing) {
    giveInput();
    pushJoystick(eng::Vec2{1.0, -1.0}, 0.6);
    steps(20);
    EXPECT_NEAR(player->get_position().y, 400.0, 1e-9);
    EXPECT_EQ(player->walker().primaryDirection(), player::POINTING::None);
}

TEST_F(Walk, ItemAimModeStopsWalking) {
    giveInput();
    level->aimMode = true;
    pushJoystick({0.0, -1.0});
    steps(30);
    EXPECT_NEAR(player->get_position().y, 400.0, 1e-9);
}

TEST_F(Walk, InnerCornerTurnEndsOnTheTopWall) {
    giveInput();
    pushJoystick({0.0, -1.0});
    stepUntil([&] { return player->is_turning(); }, 400);
    ASSERT_TRUE(player->is_turning());
    // The first life turns at rate 7: a quarter turn takes pi/14 s (the
    // frame that starts it also runs its first step).
    EXPECT_NEAR(player->walker().turnTimeLeft(), eng::PI / 14.0 - fixture::kStep, 1e-9);
    // Starts at 1 because the frame that began the turn already ran a step of it. The cap of 60
    // ends the loop if the turn never finishes.
    int frames = 1;
    while (player->is_turning() && frames < 60) {
        steps(1);
        ++frames;
    }
    // 13 steps of 7/60 rad leave it 0.05 rad short; the 14th runs the clock out.
    EXPECT_EQ(frames, 14);
    // Fourteen whole steps would make 1.633 rad, past the quarter turn's 1.571, so a match this
    // close needs the last step to settle on the exact end pose.
    EXPECT_NEAR(player->get_position().x, 44.0, 1e-6);
    EXPECT_NEAR(player->get_position().y, 1.0, 1e-6);
    // Rotation points his local +x at the wall he stands on, here up at the top wall, while the
    // orientation names the open side, South.
    EXPECT_LT(angleDiff(player->get_rotation(), -eng::PI / 2.0), 1e-6);
    EXPECT_EQ(player->walker().orientation(), player::ORIENTATION::South);
}

TEST_F(Walk, OuterCornerTurnEndsOnTheTopOfAPillar) {
    addPillar(5, 10);  // x 160..256, y 320..416
    // He starts 1 px off the left face and 80 px below the pillar's top. The end pose keeps the
    // same offsets as an inner corner: 160 + 44 and 320 - 1.
    player->set_position({159.0, 400.0});
    player->set_rotation(0.0);  // wall to the east: the pillar's left face
    player->walker().turnedLately(0.0, 2.0);  // no turn for two seconds
    giveInput();
    pushJoystick({0.0, -1.0});
    stepUntil([&] { return player->is_turning(); }, 120);
    ASSERT_TRUE(player->is_turning());
    stepUntil([&] { return !player->is_turning(); }, 60);
    EXPECT_NEAR(player->get_position().x, 204.0, 1e-6);
    EXPECT_NEAR(player->get_position().y, 319.0, 1e-6);
    EXPECT_LT(angleDiff(player->get_rotation(), eng::PI / 2.0), 1e-6);
}

TEST_F(Walk, TurnAfterARestartTakesLonger) {
    player->reset();
    EXPECT_DOUBLE_EQ(player->walker().rotationMult(), 5.0);
    giveInput();
    pushJoystick({0.0, -1.0});
    stepUntil([&] { return player->is_turning(); }, 400);
    ASSERT_TRUE(player->is_turning());
    // At rate 5 a quarter turn takes pi/10, about 0.314 s, against 0.224 s at the first life's
    // rate of 7.
    EXPECT_NEAR(player->walker().turnTimeLeft(), eng::PI / 10.0 - fixture::kStep, 1e-9);
}

TEST_F(Walk, TurnBackIsRefusedUntilASecondHasGathered) {
    // The two set_rot calls are identical, so only the gathered time decides: 0.5 refuses the turn
    // and exactly 1.0 is already enough.
    player->walker().turnedLately(1.0, 0.5);
    player->walker().set_rot(1, 1, -1, player::ORIENTATION::North, player::POINTING::Right);
    EXPECT_FALSE(player->is_turning());
    player->walker().turnedLately(1.0, 1.0);
    player->walker().set_rot(1, 1, -1, player::ORIENTATION::North, player::POINTING::Right);
    EXPECT_TRUE(player->is_turning());
}

// A wall long enough to lay more than fifteen scent points along.
class LongWall : public fixture::Room {
    int roomHeight() const override { return 60; }
};

TEST_F(LongWall, ScentTrailKeepsFifteenPointsAfterMovesOfMoreThan32Px) {
    giveInput();
    pushJoystick({0.0, 1.0});
    steps(11);  // 29.3 px
    EXPECT_TRUE(player->scents().empty());
    steps(2);  // 34.7 px
    EXPECT_EQ(player->scents().size(), 1u);
    for (int i = 0; i < 12 * 16; ++i) {
        steps(1);
        // Checked after every step, so even a brief sixteenth point fails.
        ASSERT_LE(player->scents().size(), 15u);
    }
    EXPECT_EQ(player->scents().size(), 15u);
    releaseJoystick();
}

TEST_F(Walk, BlackFillCountsOnlyForAnyTile) {
    // This is (-59, 165), in the second tile column outside the room. The nearer column, at x =
    // -16, holds tiles that both lookups find.
    eng::Vec2 black{-2 * 32.0 + 5.0, 5 * 32.0 + 5.0};
    EXPECT_FALSE(player->tile_at_pos(black));
    EXPECT_TRUE(player->any_tile_at_pos(black));
    EXPECT_TRUE(player->tile_at_pos({-16.0, 100.0}));
    EXPECT_FALSE(player->any_tile_at_pos({100.0, 100.0}));
}

}  // namespace
