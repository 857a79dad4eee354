// The trap placers that span a room: wall lasers, trap rows and rock
// crushers, their distances, positions and the room they leave each other.
#include <gtest/gtest.h>

#include <cmath>

#include "probe.hpp"

namespace {

using gen::detail::GenProbe;

constexpr int H = 30;

// What stands in the room before the trap is tried.
enum class Obstacle { None, Pillar4, TallThinPillar };

void build(GenProbe& p, Obstacle o) {
    p.room(H);
    switch (o) {
        case Obstacle::None: break;
        // Pillar over columns 4..7 and rows 8..11.
        case Obstacle::Pillar4: ASSERT_TRUE(p.pillar(1, 5, 4, 4)); break;
        // Pillar over columns 7..8 and rows 8..14: five regular rows 9..13.
        case Obstacle::TallThinPillar: ASSERT_TRUE(p.pillar(4, 5, 2, 7)); break;
    }
}

struct SpanCase {
    const char* name;
    Obstacle obstacle;
    char trap;  // 'L' laser from the left, 'R' laser from the right, 'T' trap row, 'C' crusher
    int row;
    double gap;      // expected gap, or -1 for no trap
    double x = 0;    // expected room x of the trap (rows and crushers)
    int pieces = 0;  // trap rows: pieces of the row
};

class Span : public ::testing::TestWithParam<SpanCase> {};

TEST_P(Span, DistanceToTheFirstRegularWall) {
    const SpanCase c = GetParam();
    GenProbe p;
    build(p, c.obstacle);
    int o = -1;
    switch (c.trap) {
        case 'L': o = p.laser(c.row, 0); break;
        case 'R': o = p.laser(c.row, 1); break;
        case 'T': o = p.trapRow(c.row, 0); break;
        case 'C': o = p.rock(c.row); break;
    }
    if (c.gap < 0) {
        EXPECT_EQ(o, -1) << c.name;
        return;
    }
    ASSERT_GE(o, 0) << c.name;
    const gen::PlacedObject& t = p.object(o);
    EXPECT_DOUBLE_EQ(t.num("gap"), c.gap) << c.name;
    if (c.trap == 'L') {
        EXPECT_DOUBLE_EQ(t.position.x, 0.0);
    }
    if (c.trap == 'R') {
        EXPECT_DOUBLE_EQ(t.position.x, 384.0);
        EXPECT_DOUBLE_EQ(t.rotation, eng::PI);
    }
    if (c.trap == 'T' || c.trap == 'C') {
        EXPECT_DOUBLE_EQ(t.position.x, c.x) << c.name;
    }
    if (c.trap == 'T') {
        int pieces = 0;
        for (size_t i = 0; i < p.objectCount(); ++i) pieces += p.object(int(i)).parent == o;
        EXPECT_EQ(pieces, c.pieces) << c.name;
        EXPECT_DOUBLE_EQ(t.position.y, 32.0 * (c.row + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Span,
    ::testing::Values(
        // A full-width row: distance 13.
        SpanCase{"LaserFullWidth", Obstacle::None, 'L', 10, 366},
        SpanCase{"LaserFromTheRight", Obstacle::None, 'R', 10, 366},
        SpanCase{"TrapRowFullWidth", Obstacle::None, 'T', 10, 416, -32, 6},
        SpanCase{"CrusherFullWidth", Obstacle::None, 'C', 10, 366, 192},
        // A pillar's west face at column 4 shortens the distance to 5.
        SpanCase{"LaserToPillar", Obstacle::Pillar4, 'L', 9, 110},
        SpanCase{"TrapRowToPillar", Obstacle::Pillar4, 'T', 9, 160, -32, 2},
        SpanCase{"CrusherTooShort", Obstacle::Pillar4, 'C', 9, -1},
        // Its top row starts with a corner tile: the laser stops, the row
        // scans past it but then finds no two-row far wall.
        SpanCase{"LaserCancelledByCorner", Obstacle::Pillar4, 'L', 8, -1},
        SpanCase{"LaserFromRightCancelledByCorner", Obstacle::Pillar4, 'R', 8, -1},
        SpanCase{"TrapRowNeedsTwoRowsOfFarWall", Obstacle::Pillar4, 'T', 8, -1},
        // A thin pillar with five regular rows 9..13 on its west side.
        SpanCase{"CrusherAtFiveRowWall", Obstacle::TallThinPillar, 'C', 11, 206, 112},
        SpanCase{"CrusherNeedsFiveRows", Obstacle::TallThinPillar, 'C', 10, -1},
        SpanCase{"TrapRowAtThinPillar", Obstacle::TallThinPillar, 'T', 12, 256, -32, 4},
        SpanCase{"TrapRowFarWallEndsInCorner", Obstacle::TallThinPillar, 'T', 13, -1}),
    [](const ::testing::TestParamInfo<SpanCase>& i) { return std::string(i.param.name); });

TEST(TrapSpacing, TrapRowsTakeTwoRowsAndCrushersFour) {
    GenProbe p;
    p.room(H);
    ASSERT_GE(p.trapRow(10, 0), 0);
    EXPECT_EQ(p.trapRow(10, 0), -1);
    EXPECT_EQ(p.trapRow(11, 0), -1);  // row 11 is the row's second row
    EXPECT_EQ(p.trapRow(9, 0), -1);   // would need row 10
    EXPECT_GE(p.trapRow(12, 0), 0);

    ASSERT_GE(p.rock(18), 0);  // reserves rows 16..19, tests 16..20
    EXPECT_EQ(p.rock(21), -1);  // tests 19..23: row 19 is taken
    EXPECT_GE(p.rock(22), 0);   // tests 20..24: row 20 was tested, not reserved
    EXPECT_EQ(p.trapRow(19, 0), -1);
    EXPECT_GE(p.trapRow(14, 0), 0);  // rows 14 and 15, between the row and the crusher, are free
}

TEST(TrapSpacing, ALaserNeedsAFreeCellBesideItsWallAndBeforeTheFarWall) {
    GenProbe p;
    p.room(H);
    p.takeTile(0, 12);
    EXPECT_EQ(p.laser(12, 0), -1);  // the cell beside the left wall is reserved
    EXPECT_EQ(p.laser(12, 1), -1);  // from the right it is the cell before the far wall
    p.takeTile(11, 14);
    EXPECT_EQ(p.laser(14, 0), -1);
    EXPECT_EQ(p.laser(14, 1), -1);
    EXPECT_GE(p.laser(13, 1), 0);   // a free row serves from either wall
    // Two lasers never share a row's start cell.
    ASSERT_GE(p.laser(16, 0), 0);
    EXPECT_TRUE(p.taken(0, 16));
    EXPECT_EQ(p.laser(16, 0), -1);
}

TEST(TrapSpacing, ARowWithoutAKindDrawsFireOrSawsOnce) {
    GenProbe p;
    p.room(H);
    const uint64_t before = p.draws();
    int o = p.trapRow(10, std::nullopt);
    ASSERT_GE(o, 0);
    const gen::PlacedObject& row = p.object(o);
    const bool saw = row.num("type") == 1;
    int pieces = 0;
    for (size_t i = 0; i < p.objectCount(); ++i) pieces += p.object(int(i)).parent == o;
    // Six pieces, and a saw track's glider besides; each piece draws its
    // glide direction and speed offset when it enters the tree.
    EXPECT_EQ(pieces, saw ? 7 : 6);
    EXPECT_EQ(p.draws() - before, uint64_t(1 + 2 * pieces));
}

TEST(TrapSpacing, WallTanksReserveNothing) {
    GenProbe p;
    p.room(H);
    p.wallMovers(H, 4);
    size_t tanks = 0;
    for (size_t i = 0; i < p.objectCount(); ++i)
        if (p.object(int(i)).kind == "Scenes/wallTank") {
            ++tanks;
            EXPECT_EQ(p.object(int(i)).footprint.size.x, 0);
        }
    EXPECT_GT(tanks, 0u);
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < H - 2; ++y) EXPECT_FALSE(p.taken(x, y));
}

}  // namespace
