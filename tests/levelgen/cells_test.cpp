// Cell writers, reservations, the free-space search and carve-outs on a
// fixture room.
#include <gtest/gtest.h>

#include "probe.hpp"

namespace {

using gen::Corner;
using gen::Dir;
using gen::detail::GenProbe;
using state::Key;

TEST(Cells, WallVariantsDrawOnlyWhereTheBiomeHasThem) {
    struct Case {
        int biome;
        uint64_t drawsPerWall;
    } cases[] = {{0, 1}, {3, 0}, {4, 1}};
    for (const Case& c : cases) {
        GenProbe p(c.biome);
        const uint64_t before = p.draws();
        for (int i = 0; i < 30; ++i) p.setWallCell({i, 40}, p.theme().WALL);
        EXPECT_EQ(p.draws() - before, 30 * c.drawsPerWall) << "biome " << c.biome;
    }
    // Biome 4's third variant is its plain wall: a third of the writes give WALL2.
    GenProbe p(4);
    int second = 0;
    for (int i = 0; i < 3000; ++i) {
        p.setWallCell({i, 50}, p.theme().WALL);
        second += p.wall(i, 50) == p.theme().WALL2;
    }
    EXPECT_NEAR(second / 3000.0, 1.0 / 3.0, 0.04);
    // Biome 3 never shows a variant.
    GenProbe q(3);
    for (int i = 0; i < 50; ++i) q.setWallCell({i, 50}, q.theme().WALL);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(q.wall(i, 50), q.theme().WALL);
}

TEST(Cells, WallShadowsFaceTheRoomAndNeverOverwrite) {
    GenProbe p(3);  // no variants, so the ids stay as written
    const auto& th = p.theme();
    // A bottom wall (north face, transpose) lays 0 on itself and 4 above.
    p.setWallCell({5, 10}, th.WALL, false, false, true);
    EXPECT_EQ(p.shadow(5, 10).id, 0);
    EXPECT_EQ(p.shadow(5, 9).id, 4);
    // A left wall's 4 to the east does not overwrite the 0 already there.
    p.setWallCell({4, 9}, th.WALL, true, false, false);
    p.setWallCell({3, 9}, th.WALL, true, false, false);
    EXPECT_EQ(p.shadow(4, 9).id, 0);
    // Erasing a wall clears its 0 but leaves the 4 beside it.
    p.setWallCell({5, 10}, -1);
    EXPECT_EQ(p.shadow(5, 10).id, -1);
    EXPECT_EQ(p.shadow(5, 9).id, 4);
    // Corner shadows always overwrite: an outside up-left corner lays 1, 0, 2, 3.
    p.setWallCell({5, 9}, th.OUTSIDE_UP_LEFT);
    EXPECT_EQ(p.shadow(4, 9).id, 1);
    EXPECT_EQ(p.shadow(5, 9).id, 0);
    EXPECT_EQ(p.shadow(5, 8).id, 2);
    EXPECT_EQ(p.shadow(4, 8).id, 3);
    // A door frame without flags lays 7, 8, 7 to its right and below.
    p.setWallCell({20, 20}, th.DOOR);
    EXPECT_EQ(p.shadow(21, 20).id, 7);
    EXPECT_TRUE(p.shadow(21, 20).flipX());
    EXPECT_EQ(p.shadow(21, 21).id, 8);
    EXPECT_EQ(p.shadow(20, 21).id, 7);
    EXPECT_TRUE(p.shadow(20, 21).transpose());
}

TEST(Cells, OuterWallsAreBackedByBlackOnTheirOuterSide) {
    GenProbe p(3);
    const auto& th = p.theme();
    struct Case {
        bool fx, fy, tr;
        eng::Vec2i backing;
    } cases[] = {{false, true, true, {10, 9}},   // top wall: black above
                 {false, false, true, {10, 11}},  // bottom wall: below
                 {true, false, false, {9, 10}},   // left wall: to the left
                 {false, false, false, {11, 10}}};  // right wall: to the right
    for (const Case& c : cases) {
        GenProbe q(3);
        q.setOuterWallCell({10, 10}, th.WALL, c.fx, c.fy, c.tr);
        EXPECT_EQ(q.wall(c.backing.x, c.backing.y), th.BLACK);
    }
    // Corners and frames get no backing.
    p.setOuterWallCell({30, 30}, th.DOOR, false, true, false);
    for (eng::Vec2i n : {eng::Vec2i{29, 30}, {31, 30}, {30, 29}, {30, 31}}) EXPECT_NE(p.wall(n.x, n.y), th.BLACK);
}

TEST(Cells, InsideCornersAreRecordedEvenWhenOverwrittenLater) {
    GenProbe p;
    const size_t before = p.out().insideCorners.size();
    p.setWallCell({2, 2}, p.theme().INSIDE_UP_LEFT);
    p.setWallCell({2, 2}, p.theme().BLACK);
    ASSERT_EQ(p.out().insideCorners.size(), before + 1);
    EXPECT_EQ(p.out().insideCorners.back(), (eng::Vec2i{2, 2}));
}

TEST(Reservation, FreeListsKeepDuplicatesAndLoseOneEntryPerReservation) {
    GenProbe p;
    p.room(20);
    // A floor cell written twice stands twice in the free list.
    p.setFloorCell({2, 2});
    auto* fl = p.freeList();
    ASSERT_NE(fl, nullptr);
    auto count = [&](eng::Vec2i c) {
        auto l = fl->live();
        return std::count(l.begin(), l.end(), c);
    };
    EXPECT_EQ(count({4, 4}), 2);
    p.takeTile(4, 4);
    EXPECT_EQ(count({4, 4}), 1);
    p.takeTile(4, 4);
    EXPECT_EQ(count({4, 4}), 0);
    p.takeTile(4, 4);  // still reserved, nothing left to remove
    EXPECT_TRUE(p.taken(4, 4));
    // A negative size counts as its absolute value, extending right and down.
    p.takeRect(0, 0, -2, 1);
    EXPECT_TRUE(p.taken(0, 0));
    EXPECT_TRUE(p.taken(1, 0));
    EXPECT_FALSE(p.taken(-1, 0));
}

TEST(Reservation, TheFreeSpaceSearch) {
    GenProbe p;
    p.room(30);
    // No tries: nothing found and nothing drawn.
    uint64_t before = p.draws();
    EXPECT_FALSE(p.findAvailableSpace(0, 3, 3, 30).has_value());
    EXPECT_EQ(p.draws(), before);
    // Against a wall the first column is 0 or 12 - width.
    for (int i = 0; i < 50; ++i) {
        auto at = p.findAvailableSpace(1, 2, 3, 30, true);
        if (at) {
            EXPECT_TRUE(at->x == 0 || at->x == 10) << at->x;
        }
    }
    // A lowest row above every drawn row pins the candidates to it.
    for (int i = 0; i < 20; ++i) {
        auto at = p.findAvailableSpace(1, 6, 6, 10, true, 20);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(at->y, 20);
    }
    // Both draws are made for every candidate, passing or not.
    before = p.draws();
    p.takeRect(0, 0, 12, 28);
    EXPECT_FALSE(p.findAvailableSpace(7, 3, 3, 30).has_value());
    EXPECT_EQ(p.draws() - before, 14u);
}

TEST(CarveOuts, ShapesNeedThreeFreeCellsAroundThem) {
    GenProbe p;
    p.room(30);
    EXPECT_TRUE(p.pillar(1, 5, 4, 4));
    EXPECT_EQ(p.obstacles(), 1);
    // Another pillar whose margin reaches the first is refused.
    EXPECT_FALSE(p.pillar(1, 10, 4, 4));
    EXPECT_EQ(p.obstacles(), 1);
    EXPECT_TRUE(p.pillar(1, 15, 4, 4));
    // A corner block overlapping the left wall turns those wall cells black
    // and joins them with inside corners.
    GenProbe q;
    q.room(30);
    const size_t corners = q.out().insideCorners.size();
    ASSERT_TRUE(q.corner(10, 10, Corner::UpLeft, 30));
    EXPECT_EQ(q.wall(-1, 2), q.theme().BLACK);
    EXPECT_EQ(q.wall(-1, 5), q.theme().INSIDE_UP_LEFT);
    EXPECT_EQ(q.wall(5, -1), q.theme().INSIDE_UP_LEFT);
    EXPECT_EQ(q.wall(5, 5), q.theme().OUTSIDE_DOWN_RIGHT);
    EXPECT_EQ(q.out().insideCorners.size(), corners + 2);
}

TEST(CarveOuts, AFifthRandomCarveOutIsNeverCut) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        GenProbe p(0, seed, [](state::LevelSpec& s) { s.set(Key::carveOutAttempts, 200); });
        p.room(58, false);
        p.randomCarveOuts(58, false);
        EXPECT_LE(p.obstacles(), 4);
        EXPECT_LE(p.out().rooms.back().carveOuts.size(), 4u);
    }
}

TEST(CarveOuts, PillarsAreDrawnEvenWhenSwitchedOff) {
    auto run = [](bool pillars) {
        GenProbe p(3, 7, [&](state::LevelSpec& s) {
            s.set(Key::pillarOdds, 100).set(Key::cornerOdds, 0).set(Key::peninsulaOdds, 0);
            s.set(Key::hasPillars, pillars).set(Key::carveOutAttempts, 5).set(Key::hasSquarePillars, false);
        });
        p.room(30, false);
        const uint64_t before = p.draws();
        p.randomCarveOuts(30, false);
        return std::make_pair(p.draws() - before, p.out().rooms.back().carveOuts.size());
    };
    auto off = run(false);
    EXPECT_EQ(off.second, 0u);
    EXPECT_EQ(off.first, 5u * 5u);  // kind, row, column, width, height for each attempt
}

TEST(CarveOuts, TheSpawnRoomNeverGetsALowerLeftCorner) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        GenProbe p(0, seed, [](state::LevelSpec& s) {
            s.set(Key::pillarOdds, 0).set(Key::cornerOdds, 1).set(Key::peninsulaOdds, 0);
        });
        p.room(30, true);
        p.randomCarveOuts(30, true);
        for (const gen::Carve& c : p.out().rooms.back().carveOuts) EXPECT_NE(c.orientation, "DownLeft");
    }
}

TEST(CarveOuts, APeninsulaDroppedByTheShapeRuleStillCounts) {
    // Only tall peninsulas: one broader than it is long is dropped.
    GenProbe p(0, 1, [](state::LevelSpec& s) { s.set(Key::hasTallPeninsulas, true).set(Key::hasWidePeninsulas, false); });
    p.room(40);
    // From the west wall, 2 columns long and 8 rows broad.
    EXPECT_FALSE(p.peninsula({-1, 5}, 5, 14, Dir::West));
    EXPECT_EQ(p.obstacles(), 1);
    EXPECT_TRUE(p.out().rooms.back().carveOuts.empty());
    EXPECT_FALSE(p.taken(0, 10));
    // With both flags set nothing is dropped.
    GenProbe q;
    q.room(40);
    EXPECT_TRUE(q.peninsula({-1, 5}, 5, 14, Dir::West));
}

}  // namespace
