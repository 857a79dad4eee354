// A door in the room's left wall opens or shuts where the player stands: he
// is never left on the face of nothing, nor walled in.
#include "fixture.hpp"

namespace {

// Rows kGap to kGap + 2 of the left wall are a door's threshold; behind them
// a hallway two cells deep, walled above and below, as generated levels cut it.
constexpr int kGap = 12;

class Footing : public fixture::Room {
protected:
    void SetUp() override {
        fixture::Room::SetUp();
        const auto& th = level->theme;
        for (int y = kGap; y <= kGap + 2; ++y) {
            walls->set_cell(-1, y, th.DOOR_TRANS, true, false, false);
            walls->set_cell(-2, y, -1);
            walls->set_cell(-3, y, -1);
        }
        for (int x : {-2, -3}) {
            walls->set_cell(x, kGap - 1, th.WALL, false, true, true);  // the hallway below it
            walls->set_cell(x, kGap + 3, th.WALL, false, false, true);  // the hallway above it
        }
        giveInput();
    }
    void setThreshold(bool open) {
        for (int y = kGap; y <= kGap + 2; ++y) walls->set_cell(-1, y, open ? -1 : level->theme.DOOR_TRANS, true, false, false);
    }
    void standAt(eng::Vec2 at, double rot, bool facingDown) {
        player->set_position(at);
        player->set_rotation(rot);
        if (player->is_pointed_down() != facingDown) player->flip(-1);
        steps(2);
    }
    bool onAWall() const {
        return player->tile_at_pos(player->marker("inWallPos")->get_global_position()) &&
               !player->any_tile_at_pos(player->marker("bodyPointer")->get_global_position());
    }
};

struct OpenCase {
    const char* name;
    double y;         // where he stands on the threshold's face
    bool facingDown;  // which way he looks along the wall
    bool frozen;      // the door's own opening freezes him
    double endsAtY;   // the frame's face he steps to, a cell from the opening
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpensUnderHim : public Footing, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpensUnderHim, HeStepsToTheNearestFrameAndWalksOn) {
    const OpenCase c = GetParam();
    standAt({1.0, c.y}, eng::PI, c.facingDown);
    if (c.frozen) player->freezeInput(false, false);
    setThreshold(true);
    steps(1);
    EXPECT_DOUBLE_EQ(player->get_position().x, 1.0) << c.name;
    EXPECT_DOUBLE_EQ(player->get_position().y, c.endsAtY) << c.name;
    EXPECT_LT(fixture::angleDiff(player->get_rotation(), eng::PI), 1e-9) << c.name;
    EXPECT_TRUE(onAWall()) << c.name;
    if (c.frozen) player->unfreezeInput(true, false);
    // Away from the opening the wall goes on: the joystick walks him at once.
    const double away = c.endsAtY < kGap * 32.0 ? -1.0 : 1.0;
    pushJoystick({0.0, away});
    steps(10);
    releaseJoystick();
    EXPECT_NEAR(player->get_position().y, c.endsAtY + away * 160.0 * 10.0 / 60.0, 1.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, OpensUnderHim,
                         ::testing::Values(OpenCase{"top_cell", 390.0, true, false, 352.0},
                                           OpenCase{"bottom_cell", 470.0, false, false, 512.0},
                                           OpenCase{"middle_nearer_the_top", 420.0, true, true, 352.0},
                                           OpenCase{"middle_nearer_the_bottom", 444.0, false, false, 512.0},
                                           OpenCase{"dead_middle_facing_down", 432.0, true, false, 512.0},
                                           OpenCase{"dead_middle_facing_up", 432.0, false, false, 352.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Footing, ADoorShutOnHimInTheDoorwayLeavesHimOnTheHallwayWall) {
    setThreshold(true);
    // Under the frame above the opening, his body in the threshold's top cell.
    standAt({-32.0, kGap * 32.0 + 1.0}, -eng::PI / 2.0, false);
    ASSERT_TRUE(onAWall());
    setThreshold(false);
    steps(1);
    EXPECT_DOUBLE_EQ(player->get_position().x, -64.0);
    EXPECT_DOUBLE_EQ(player->get_position().y, kGap * 32.0 + 1.0);
    EXPECT_TRUE(onAWall());
}

TEST_F(Footing, CellsThatDoNotChangeUnderHimMoveNothing) {
    // Standing, or walking along the closed threshold, or dashing over it as it opens.
    standAt({1.0, 300.0}, eng::PI, true);
    steps(30);
    EXPECT_EQ(player->get_position(), eng::Vec2(1.0, 300.0));
    pushJoystick({0.0, 1.0});
    stepUntil([&] { return player->get_position().y > 420.0; }, 120);
    releaseJoystick();
    steps(1);
    eng::Vec2 walked = player->get_position();
    steps(5);
    EXPECT_EQ(player->get_position(), walked);
    player->dash({383.0, walked.y});
    ASSERT_TRUE(player->is_dashing());
    setThreshold(true);
    steps(1);
    EXPECT_TRUE(player->is_dashing());
    EXPECT_GT(player->get_position().x, 1.0);
}

}  // namespace
