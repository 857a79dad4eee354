// The generation run's flow cases: room counts, gates, the flow directions,
// turns and the side room, and what a run leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "level_checks.hpp"

namespace {

using gen::Dir;
using state::Key;
using state::Value;

// Arcade levels of biome 0 whose biome default is changed by `edit`.
struct Fixture {
    // Every fixture owns its tables, so an edit in one test cannot reach another. The initialiser
    // runs before the constructor's body, which therefore edits finished tables.
    state::Tables t = state::buildTables();
    explicit Fixture(const std::function<void(state::LevelSpec&)>& edit) { edit(t.areaDefaults[0]); }
    gen::GenContext ctx() const { return gen::arcadeContext(t, 0); }
    // A new context is made for each call, so no room number or theme left by one seed carries
    // into the next.
    gen::GeneratedLevel at(uint32_t seed) const { return gen::generate(ctx(), seed); }
};

int count(const gen::GeneratedLevel& lv, const std::string& kind) {
    int n = 0;
    for (const gen::PlacedObject& o : lv.objects) n += o.kind == kind;
    return n;
}

// The pointer refers into lv.rooms and is valid only while that level lives. It is null when no
// room is marked as spawn, so callers check it first.
const gen::RoomInfo* spawnRoom(const gen::GeneratedLevel& lv) {
    for (const gen::RoomInfo& r : lv.rooms)
        if (r.spawn) return &r;
    return nullptr;
}

TEST(Flow, NoRoomsWithAnExitMakesOneRoomHoldingBothGates) {
    Fixture f([](state::LevelSpec& s) { s.set(Key::rooms, 0).set(Key::hasExit, true); });
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        gen::GeneratedLevel lv = f.at(seed);
        ASSERT_EQ(lv.rooms.size(), 1u);
        EXPECT_TRUE(lv.rooms[0].spawn && lv.rooms[0].exitRoom);
        EXPECT_TRUE(lv.doors.empty());
        EXPECT_EQ(count(lv, "Scenes/end"), 1);
        // The start gate and the end gate stand on opposite walls.
        const gen::PlacedObject* start = nullptr;
        const gen::PlacedObject* end = nullptr;
        for (const gen::PlacedObject& o : lv.objects) {
            // The registries are bit flags, so a gate is found by its role and not by its kind.
            // Both pointers refer to this seed's level.
            if (o.registries & gen::REG_BEGINNING) start = &o;
            if (o.registries & gen::REG_END) end = &o;
        }
        ASSERT_TRUE(start && end);
        // This compares two yes/no answers: with y growing downward, one gate must lie above 100
        // pixels, near the top wall, and the other below it.
        EXPECT_NE(start->position.y < 100, end->position.y < 100);
        // A setting of 0 rooms ends on 2, the same number as a setting of 1, although only one
        // room was made here.
        EXPECT_EQ(lv.currentRoomAfter, 2);
        EXPECT_EQ(levelcheck::check(lv, levelcheck::expectFor(f.t, f.ctx())), "");
    }
}

TEST(Flow, NoRoomsWithoutAnExitMakesOneClosedRoom) {
    Fixture f([](state::LevelSpec& s) { s.set(Key::rooms, 0).set(Key::hasExit, false); });
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        gen::GeneratedLevel lv = f.at(seed);
        ASSERT_EQ(lv.rooms.size(), 1u);
        EXPECT_FALSE(lv.hasEnd);
        EXPECT_TRUE(lv.doors.empty());
        // A lone room without an exit is a valid layout and raises no warning, unlike a longer
        // level whose last door has no room to lead to.
        EXPECT_TRUE(lv.warnings.empty());
        EXPECT_EQ(levelcheck::check(lv, levelcheck::expectFor(f.t, f.ctx())), "");
    }
}

TEST(Flow, OneRoomIsTheSpawnAndTheExitRoomWithoutShopkeeper) {
    // With the odds at 1.0 a missing shopkeeper cannot be luck: the layout itself must rule it
    // out. One room in the setting gives two in the level, the spawn and the exit room.
    Fixture f([](state::LevelSpec& s) { s.set(Key::rooms, 1).set(Key::shopkeepOdds, 1.0); });
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        gen::GeneratedLevel lv = f.at(seed);
        ASSERT_EQ(lv.rooms.size(), 2u);
        EXPECT_TRUE(lv.rooms[0].spawn);
        EXPECT_TRUE(lv.rooms[1].exitRoom);
        EXPECT_EQ(count(lv, "Scenes/shopkeeper"), 0);
        EXPECT_EQ(lv.currentRoomAfter, 2);
    }
}

// A null gate leaves that key unset, so the biome's own default applies. The cases below show 0
// for a kept North, 1 for West and 2 for East.
struct FlowCase {
    const char* name;
    const char* flow;
    const char* startGate;
    const char* endGate;
    std::set<int> flows;  // the flow numbers the run may end with
};

class ForcedFlow : public ::testing::TestWithParam<FlowCase> {};

// A flow is in conflict when it leads back out of the start gate's side, or away from the end
// gate's side. North with both gates in the south must therefore end as 1 or 2, while North from
// south to north stays 0.
TEST_P(ForcedFlow, ReRollsWhenTheGatesFightTheFlow) {
    const FlowCase c = GetParam();
    Fixture f([&](state::LevelSpec& s) {
        s.set(Key::flow, c.flow);
        if (c.startGate) s.set(Key::startGate, c.startGate);
        if (c.endGate) s.set(Key::endGate, c.endGate);
    });
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        gen::GeneratedLevel lv = f.at(seed);
        EXPECT_TRUE(c.flows.count(lv.flow)) << c.name << " seed " << seed << " flow " << lv.flow;
        seen.insert(lv.flow);
        EXPECT_EQ(levelcheck::check(lv, levelcheck::expectFor(f.t, f.ctx())), "") << c.name << " seed " << seed;
    }
    // The loop only proves that no forbidden flow appears. Equality also demands that each
    // permitted one turned up within the 60 seeds, so a re-roll stuck on one side fails.
    EXPECT_EQ(seen, c.flows) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, ForcedFlow,
                         ::testing::Values(FlowCase{"SouthFromSouth", "South", "South", nullptr, {1, 2}},
                                           FlowCase{"NorthFromNorth", "North", "North", nullptr, {1, 2}},
                                           FlowCase{"NorthEndingSouth", "North", "South", "South", {1, 2}},
                                           FlowCase{"SouthEndingNorth", "South", "North", "North", {1, 2}},
                                           FlowCase{"NorthKept", "North", "South", "North", {0}},
                                           FlowCase{"WestKept", "West", nullptr, "South", {1}},
                                           FlowCase{"EastKept", "East", "North", nullptr, {2}}),
                         [](const ::testing::TestParamInfo<FlowCase>& i) { return std::string(i.param.name); });

TEST(Flow, AnUnknownFlowIsReportedAndTheDrawnOneKept) {
    Fixture f([](state::LevelSpec& s) { s.set(Key::flow, "Up"); });
    gen::GeneratedLevel lv = f.at(3);
    ASSERT_FALSE(lv.warnings.empty());
    EXPECT_NE(lv.warnings[0].find("unknown flow"), std::string::npos);
    // The shared check treats any warning as a failure, so the expected one is removed before the
    // layout is tested.
    lv.warnings.clear();
    EXPECT_EQ(levelcheck::check(lv, levelcheck::expectFor(f.t, f.ctx())), "");
}

TEST(Flow, AnUnknownEndGateStillClosesTheLevelWithAnExitRoom) {
    Fixture f([](state::LevelSpec& s) { s.set(Key::endGate, "Sideways"); });
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        gen::GeneratedLevel lv = f.at(seed);
        EXPECT_TRUE(lv.hasEnd);
        ASSERT_FALSE(lv.warnings.empty());
        // The bad gate name has to leave a warning, which is cleared so that the check judges only
        // the layout, including its single reachable end gate.
        lv.warnings.clear();
        EXPECT_EQ(levelcheck::check(lv, levelcheck::expectFor(f.t, f.ctx())), "");
    }
}

// Five rooms in the setting make a spawn, four middle rooms and an exit, and the side room brings
// the list to seven. The side room is stored right after its parent, which shifts the later
// indexes by one. Odds of 1.0 make its place certain, so the single exit of the first middle room
// shows a rule and not chance.
TEST(Flow, MiddleRoomsTurnEverySecondRoomAndTheSideRoomHangsOffTheThird) {
    Fixture f([](state::LevelSpec& s) {
        s.set(Key::rooms, 5).set(Key::treasureRoomOdds, 1.0).set(Key::flow, "North");
        s.set(Key::startGate, "South");
    });
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        gen::GeneratedLevel lv = f.at(seed);
        // spawn, x0 (turn), x1 (north), x2 (turn, two exits), side room, x3 (north), exit
        ASSERT_EQ(lv.rooms.size(), 7u) << seed;
        EXPECT_EQ(lv.rooms[0].exits, std::vector<Dir>{Dir::North});
        // The turn may go to either side, so only the primary direction is excluded.
        EXPECT_NE(lv.rooms[1].exits[0], Dir::North);
        EXPECT_EQ(lv.rooms[1].exits.size(), 1u);  // never off the first middle room
        EXPECT_EQ(lv.rooms[2].exits, std::vector<Dir>{Dir::North});
        ASSERT_EQ(lv.rooms[3].exits.size(), 2u);
        EXPECT_TRUE(lv.rooms[4].side);
        EXPECT_EQ(lv.rooms[4].number, lv.rooms[3].number);  // a side room shares its parent's number
        EXPECT_EQ(lv.rooms[5].exits, std::vector<Dir>{Dir::North});
        EXPECT_TRUE(lv.rooms[6].exitRoom);
        EXPECT_EQ(lv.currentRoomAfter, 6);
        // The side room's door is locked and waits for the parent's exit door.
        const gen::DoorPlace& sideDoor = lv.doors[size_t(lv.rooms[4].entranceDoor)];
        EXPECT_TRUE(sideDoor.locked && sideDoor.flicker);
        EXPECT_EQ(sideDoor.brother, lv.rooms[3].exitDoor);
    }
}

TEST(Flow, EastWestFlowsTurnNorthWhileTheSideRoomMayComeAndThenGoSouthOffIt) {
    Fixture f([](state::LevelSpec& s) {
        s.set(Key::rooms, 5).set(Key::treasureRoomOdds, 1.0).set(Key::flow, "East");
    });
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        gen::GeneratedLevel lv = f.at(seed);
        ASSERT_EQ(lv.rooms.size(), 7u);
        // The vectors are compared in order, so South must be the first exit and North the second.
        EXPECT_EQ(lv.rooms[3].exits, (std::vector<Dir>{Dir::South, Dir::North}));
    }
    Fixture none([](state::LevelSpec& s) {
        s.set(Key::rooms, 7).set(Key::treasureRoomOdds, 0.0).set(Key::flow, "West");
    });
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        // Seven rooms in the setting put the middle rooms at indexes 1 to 6, with turns at 1, 3
        // and 5. The first turn is left unchecked.
        gen::GeneratedLevel lv = none.at(seed);
        // Without a side room every turn after the first is North.
        for (size_t x : {3u, 5u}) EXPECT_EQ(lv.rooms[x].exits, std::vector<Dir>{Dir::North}) << seed;
    }
}

// By the usual rhythm x2 would be a turn, and with odds of 1.0 it would carry the side room. The
// end gate overrides both, so the level keeps to five rooms.
TEST(Flow, AnEndGateKeepsTheLastMiddleRoomOnThePrimaryDirection) {
    Fixture f([](state::LevelSpec& s) {
        s.set(Key::rooms, 4).set(Key::treasureRoomOdds, 1.0).set(Key::flow, "North").set(Key::endGate, "North");
        s.set(Key::startGate, "South");
    });
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        gen::GeneratedLevel lv = f.at(seed);
        // spawn, x0 turn, x1 north, x2 north (last middle, no side room), exit
        ASSERT_EQ(lv.rooms.size(), 5u);
        EXPECT_EQ(lv.rooms[3].exits, std::vector<Dir>{Dir::North});
        for (const gen::RoomInfo& r : lv.rooms) EXPECT_FALSE(r.side);
    }
}

TEST(Flow, TheEntrySideFollowsThePreviousEntrysEndGate) {
    const state::Tables t = state::buildTables();
    // Entry 18 names no start gate; entry 17 ends north, so 18 starts south.
    // Entry 17 follows entry 16, which ends south.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        // Only entry 18 is generated here. Its entry side is worked out from the tables, so it
        // does not depend on entry 17 having been run before.
        EXPECT_EQ(gen::generate(gen::storyContext(t, 18), seed).comeFromDirection, Dir::South);
        EXPECT_EQ(gen::generate(gen::storyContext(t, 17), seed).comeFromDirection, Dir::North);
    }
}

// The shared check is not used here, because it would report both the warning and the door without
// a next room.
TEST(Flow, AnExitToNowhereIsReported) {
    Fixture f([](state::LevelSpec& s) { s.set(Key::rooms, 2).set(Key::hasExit, false); });
    gen::GeneratedLevel lv = f.at(9);
    EXPECT_FALSE(lv.hasEnd);
    ASSERT_FALSE(lv.warnings.empty());
    EXPECT_NE(lv.warnings[0].find("exit to nowhere"), std::string::npos);
    ASSERT_FALSE(lv.doors.empty());
    EXPECT_EQ(lv.doors.back().nextRoom, -1);
    // Its first cover stays: 14 by 3 for north and south, 16 by 16 for the sides.
    const gen::DoorPlace& d = lv.doors.back();
    // The flow is not forced, so the last door may face any way, and the expected cover size is
    // chosen by its orientation.
    if (d.orientation == Dir::North || d.orientation == Dir::South) {
        EXPECT_EQ(d.coverWidth, 14);
        EXPECT_EQ(d.coverHeight, 3);
    } else {
        EXPECT_EQ(d.coverWidth, 16);
        EXPECT_EQ(d.coverHeight, 16);
    }
}

TEST(Flow, ASpawnStructureThatRefusesItsExitsStillGivesTheRoomAHeight) {
    // "longhallwayright" admits no exit to the south.
    Fixture f([](state::LevelSpec& s) {
        s.set(Key::structure, "longhallwayright").set(Key::flow, "South").set(Key::startGate, "North");
    });
    gen::GeneratedLevel lv = f.at(4);
    const gen::RoomInfo* sp = spawnRoom(lv);
    ASSERT_NE(sp, nullptr);
    EXPECT_GE(sp->height, 14);
    // An empty name shows that the refused structure was dropped and not half applied; the room
    // then gets its height in another way.
    EXPECT_TRUE(sp->structure.empty());
    ASSERT_FALSE(lv.warnings.empty());
    EXPECT_NE(lv.warnings[0].find("refuses"), std::string::npos);
}

// Setting the height to 58 makes the source of the result visible: 30 can only come from the
// structure. With 0 rooms the level is a single room, so index 0 is the one that carries it.
TEST(Flow, ASpawnRoomTakesItsNamedStructuresHeightOverRoomHeight) {
    Fixture f([](state::LevelSpec& s) {
        s.set(Key::structure, "twopillarsbig").set(Key::roomHeight, 58).set(Key::rooms, 0);
        s.set(Key::startGate, "South");
    });
    gen::GeneratedLevel lv = f.at(4);
    EXPECT_EQ(lv.rooms[0].height, 30);
    EXPECT_EQ(lv.rooms[0].structure, "twopillarsbig");
    EXPECT_EQ(lv.rooms[0].carveOuts.size(), 2u);
}

// A forced set also covers neighbouring rooms, so the rule that consecutive rooms differ holds
// only while no set is named.
TEST(Flow, AForcedFloorSetFillsEveryRoom) {
    Fixture f([](state::LevelSpec& s) { s.set(Key::floorSet, 3); });
    gen::GeneratedLevel lv = f.at(11);
    for (const gen::RoomInfo& r : lv.rooms) EXPECT_EQ(r.floorSet, 3) << r.name;
}

TEST(Flow, TheRunLeavesTheLastRoomsNumberAndTheme) {
    const state::Tables t = state::buildTables();
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        // Biome 2 draws "spiders" for about one room in five.
        gen::GeneratedLevel lv = gen::generate(gen::arcadeContext(t, 2), seed);
        EXPECT_EQ(lv.currentRoomAfter, 6);
        // The theme is compared with the last room in the list, so one drawn for an earlier room
        // must not linger after the run.
        EXPECT_EQ(lv.randomRoomThemeAfter, lv.rooms.back().theme);
    }
}

TEST(Flow, LowRoomsAndThinBandsDrawZeroWidthSpansSafely) {
    // 12-cell rooms draw pillar rows below 1 and side rooms of 18 cells search
    // a band exactly as high as the save point.
    for (int h : {12, 14, 18}) {
        // Forty carve-out attempts and a certain side room make it likely that the narrow ranges
        // are really drawn from.
        Fixture f([&](state::LevelSpec& s) {
            s.set(Key::roomHeight, h).set(Key::treasureRoomOdds, 1.0).set(Key::carveOutAttempts, 40);
        });
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            gen::GeneratedLevel a = f.at(seed), b = f.at(seed);
            // Two runs of one seed must agree even when a range has no width, and the requested
            // height must survive in every room, the side room included.
            EXPECT_EQ(a.digest(), b.digest());
            for (const gen::RoomInfo& r : a.rooms) EXPECT_EQ(r.height, h);
        }
    }
}

}  // namespace
