// Which record answers a property, for every place it can be set, in story,
// arcade and no mode, before and during generation.
#include <gtest/gtest.h>

#include "state/property_lookup.hpp"
#include "state/record_builders.hpp"

using namespace state;
using K = Key;

namespace {

// A small set of tables where "boxes" is set at every level with its own
// value: default 1, biome 1 -> 2, entry 3, override 4, theme 5, override
// beside a theme 6.
Tables fixture() {
    Tables t;
    t.defaultScript = LevelSpec{{K::boxes, 1}, {K::rooms, 7}, {K::chapter, ""}};
    t.areaDefaults.resize(2);
    t.areaDefaults[0] = LevelSpec{{K::area, 0}};
    t.areaDefaults[1] = LevelSpec{{K::area, 1}, {K::boxes, 2}};
    t.roomThemes["t"] = LevelSpec{{K::boxes, 5}};
    t.roomThemes["u"] = LevelSpec{{K::rooms, 9}};
    t.scripts.push_back(LevelSpec{{K::area, 1}, {K::boxes, 3}});  // 0: entry sets it
    t.scripts.push_back(LevelSpec{{K::area, 1}});                 // 1: biome sets it
    t.scripts.push_back(LevelSpec{{K::level, "hub"}});            // 2: no area: default
    LevelSpec d{{K::area, 1}};                                    // 3: overrides
    RoomOverride o2{2, "", LevelSpec{{K::boxes, 4}}};
    RoomOverride o3{3, "t", LevelSpec{}};
    RoomOverride o4{4, "t", LevelSpec{{K::boxes, 6}}};
    d.roomOverrides = std::vector<RoomOverride>{o2, o3, o4};
    t.scripts.push_back(d);
    t.scripts.push_back(LevelSpec{{K::area, 1}, {K::boxes, build::none()}});  // 4: stored none
    return t;
}

struct Case {
    const char* what;
    Mode mode;
    int pointer;
    int room;
    const char* randomTheme;
    std::optional<int> boxes;
};

class LookupPrecedence : public ::testing::TestWithParam<Case> {};

TEST_P(LookupPrecedence, AnswersFromTheRightRecord) {
    const Case& c = GetParam();
    Tables t = fixture();
    LookupContext ctx;
    ctx.mode = c.mode;
    ctx.theme = 1;
    ctx.scriptPointer = c.pointer;
    ctx.currentRoom = c.room;
    ctx.randomRoomTheme = c.randomTheme;
    PropertyLookup look(t, ctx);
    EXPECT_EQ(look.getLevelBoxCount(), c.boxes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LookupPrecedence,
    ::testing::Values(
        // direct path (before any generated level)
        Case{"no mode: default", Mode::None, 0, -1, "", 1},
        Case{"arcade: biome of theme", Mode::Arcade, 0, -1, "", 2},
        Case{"story: entry", Mode::Story, 0, -1, "", 3},
        Case{"story: biome of the entry", Mode::Story, 1, -1, "", 2},
        Case{"story: no area, default", Mode::Story, 2, -1, "", 1},
        Case{"main menu reads like story", Mode::MainMenu, 0, -1, "", 3},
        Case{"story: past the end, default", Mode::Story, 99, -1, "", 1},
        Case{"story: overrides ignored before generation", Mode::Story, 3, -1, "", 2},
        Case{"story: stored none answers none directly", Mode::Story, 4, -1, "", std::nullopt},
        Case{"negative pointer counts from the end", Mode::Story, -5, -1, "", 3},
        // room-aware path
        Case{"room-aware: entry", Mode::Story, 0, 0, "", 3},
        Case{"room-aware: biome", Mode::Story, 1, 0, "", 2},
        Case{"room-aware: default for an entry without area", Mode::Story, 2, 0, "", 1},
        Case{"room-aware: stored none falls to the biome", Mode::Story, 4, 0, "", 2},
        Case{"room override", Mode::Story, 3, 2, "", 4},
        Case{"override's theme", Mode::Story, 3, 3, "", 5},
        Case{"override beats its theme", Mode::Story, 3, 4, "", 6},
        Case{"no override for the room: biome", Mode::Story, 3, 1, "", 2},
        Case{"random theme beats the entry", Mode::Story, 0, 0, "t", 5},
        Case{"random theme for a room without override", Mode::Story, 3, 1, "t", 5},
        Case{"override wins over the random theme", Mode::Story, 3, 2, "t", 4},
        Case{"override without the key hides the random theme", Mode::Story, 3, 3, "u", 5},
        Case{"random theme without the key: entry", Mode::Story, 0, 0, "u", 3},
        Case{"random theme alone turns the lookup room-aware", Mode::Story, 0, -1, "t", 5},
        Case{"room-aware past the end: theme first", Mode::Story, 99, 0, "t", 5},
        Case{"room-aware past the end: default", Mode::Story, 99, 0, "", 1},
        Case{"arcade room-aware: theme", Mode::Arcade, 0, 1, "t", 5},
        Case{"arcade room-aware: biome", Mode::Arcade, 0, 1, "", 2},
        Case{"no mode room-aware: theme", Mode::None, 0, 1, "t", 5}));

TEST(Lookup, ChainEndsAtTheBiomeForAnEntryWithArea) {
    Tables t = fixture();
    LookupContext ctx;
    ctx.mode = Mode::Story;
    ctx.scriptPointer = 1;
    PropertyLookup look(t, ctx);
    // "rooms" is only in the default script: an entry with an area never reaches it.
    EXPECT_EQ(look.getRoomsForLevel(), std::nullopt);
    ctx.currentRoom = 0;
    EXPECT_EQ(look.getRoomsForLevel(), std::nullopt);
    ctx.scriptPointer = 2;  // no area
    EXPECT_EQ(look.getRoomsForLevel(), 7);
}

TEST(Lookup, LaterOverrideForTheSameRoomWins) {
    Tables t = fixture();
    t.scripts[3].roomOverrides->push_back(RoomOverride{2, "", LevelSpec{{K::boxes, 40}}});
    LookupContext ctx{Mode::Story, 0, 3, 2, ""};
    EXPECT_EQ(PropertyLookup(t, ctx).getLevelBoxCount(), 40);
}

TEST(Lookup, RoomArgumentIsIgnored) {
    Tables t = fixture();
    LookupContext ctx{Mode::Story, 0, 3, 2, ""};
    PropertyLookup look(t, ctx);
    for (int room : {-1, 0, 3, 4, 77}) {
        const Value* v = look.getScriptProperty(K::boxes, room);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->asInt(), 4) << room;
    }
}

TEST(Lookup, UnknownKeyNameAndUnknownThemeAnswerNone) {
    Tables t = fixture();
    LookupContext ctx{Mode::Story, 0, 0, 0, "no such theme"};
    PropertyLookup look(t, ctx);
    EXPECT_EQ(look.getScriptProperty("notAKey"), nullptr);
    EXPECT_EQ(look.getLevelBoxCount(), 3);
    ctx.mode = Mode::Arcade;
    ctx.theme = 17;  // outside the biome list
    EXPECT_EQ(look.getLevelBoxCount(), std::nullopt);
}

// --- the game's own tables ---

class RealTables : public ::testing::Test {
protected:
    Tables t = buildTables();
    LookupContext ctx;
    PropertyLookup look{t, ctx};
};

TEST_F(RealTables, StoryBeforeGenerationReadsTheEntrysBiome) {
    ctx.mode = Mode::Story;
    ctx.scriptPointer = 30;  // biome 2, no music of its own
    EXPECT_EQ(look.getLevelMusic(), "Assets/Sounds/Escaping.ogg");
    ASSERT_TRUE(look.getLevelMusicDB());
    EXPECT_EQ(look.getLevelMusicDB()->asReal(), -9.0);
    ctx.scriptPointer = 11;  // the travel map: no area
    EXPECT_EQ(look.getLevelMusic(), "");
    ctx.scriptPointer = 9;
    EXPECT_EQ(look.getLevelMusic(), "Assets/Sounds/apocalypse.ogg");
}

TEST_F(RealTables, PastTheEndEveryKeyIsTheDefaultScripts) {
    ctx.mode = Mode::Story;
    ctx.scriptPointer = kStoryLength;
    for (int k = 0; k < kDefaultScriptKeyCount; ++k) {
        const Value* v = look.getScriptProperty(Key(k));
        const Value* d = t.defaultScript.find(Key(k));
        ASSERT_TRUE(d);
        if (d->isNone())
            EXPECT_EQ(v, nullptr) << keyName(Key(k));
        else
            EXPECT_EQ(v, d) << keyName(Key(k));
    }
}

TEST_F(RealTables, ArcadeBiome4HasNoRoomThemes) {
    ctx.mode = Mode::Arcade;
    ctx.theme = 4;
    EXPECT_EQ(look.getScriptProperty(K::availableThemes), nullptr);
    EXPECT_TRUE(look.getLevelAvailableThemes().empty());
    EXPECT_EQ(look.getRoomsForLevel(), 3);
}

TEST_F(RealTables, Biome4CultistsRoomByRoom) {
    ctx.mode = Mode::Story;
    ctx.scriptPointer = 55;
    const char* want[] = {"CultistSleeping", "CultistWalking", "CultistSleeping", "CultistPraying"};
    for (int room = 0; room <= 3; ++room) {
        ctx.currentRoom = room;
        auto m = look.getLevelMonsters();
        ASSERT_EQ(m.size(), 1u) << room;
        EXPECT_EQ(m[0].name, want[room]) << room;
    }
    EXPECT_EQ(look.getLevelBoxCount(), 0);
    EXPECT_EQ(look.getLevelItemCount(), 0);
    EXPECT_EQ(look.getLevelShowComboText(), false);
    EXPECT_EQ(look.getLevelUseGreenClearScreen(), false);
}

TEST_F(RealTables, OverrideThemeBarrels) {
    ctx.mode = Mode::Story;
    ctx.scriptPointer = 3;  // rooms 2, monsterCount 3 of its own
    t.scripts[3].roomOverrides = std::vector<RoomOverride>{RoomOverride{1, "barrels", LevelSpec{{K::monsterCount, 3}}}};
    ctx.currentRoom = 1;
    EXPECT_EQ(look.getMonsterCount(), 3);
    EXPECT_EQ(look.getLevelFlameBarrelCount(), 40);
    EXPECT_EQ(look.getRoomsForLevel(), 2);
}

TEST_F(RealTables, RandomSpidersThemeReplacesTheEntrysMonsters) {
    ctx.mode = Mode::Story;
    ctx.scriptPointer = 31;  // FlyGuy and Snail of its own
    ctx.currentRoom = 2;
    ctx.randomRoomTheme = "spiders";
    auto m = look.getLevelMonsters();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].name, "Spider");
    EXPECT_TRUE(look.getLevelDecos().empty());
    ASSERT_EQ(look.getLevelUnderDecos().size(), 1u);
    EXPECT_EQ(look.getLevelUnderDecos()[0].texture, "Assets/Decorations/webs.png");
}

TEST_F(RealTables, ArenaStructureOverridesTheEntrysHeightSource) {
    ctx.mode = Mode::Story;
    ctx.scriptPointer = 37;
    ctx.currentRoom = 0;
    EXPECT_EQ(look.getLevelStructure(), "spiderarena");
    EXPECT_EQ(look.getLevelRoomHeight(), 58);  // the drawer takes the structure's 30
    EXPECT_EQ(t.roomStructure("spiderarena")->roomHeight, 30);
    EXPECT_EQ(look.getMonsterPlacements().size(), 3u);
}

TEST_F(RealTables, PreviousLevelEndGate) {
    ctx.mode = Mode::Story;
    ctx.scriptPointer = 1;
    EXPECT_EQ(look.getPreviousLevelEndGate(), "North");
    ctx.scriptPointer = 0;  // reads the last entry, the comic: none
    EXPECT_EQ(look.getPreviousLevelEndGate(), std::nullopt);
    ctx.scriptPointer = 16;
    EXPECT_EQ(look.getPreviousLevelEndGate(), "South");
}

TEST_F(RealTables, Freezes) {
    ctx.mode = Mode::Story;
    ctx.scriptPointer = 18;  // hasBlade
    EXPECT_TRUE(look.getLevelFreezes());
    ctx.scriptPointer = 7;
    EXPECT_FALSE(look.getLevelFreezes());
    ctx.scriptPointer = 99;  // caretaker
    EXPECT_TRUE(look.getLevelFreezes());
}

TEST_F(RealTables, DefaultScriptAloneDescribesAFullLevel) {
    EXPECT_EQ(look.getRoomsForLevel(), 5);
    EXPECT_EQ(look.getLevelBoxCount(), 2);
    EXPECT_EQ(look.getLevelItemCount(), 3);
    EXPECT_EQ(look.getLevelStartGate(), std::nullopt);
    EXPECT_EQ(look.getLevelEndGate(), std::nullopt);
    EXPECT_EQ(look.getLevelFlow(), std::nullopt);
    EXPECT_EQ(look.getLevelLaserTrapCount(), 5);
    EXPECT_EQ(look.getLevelUrchinCount(), 0);
    EXPECT_EQ(look.getLevelHasTrees(), false);
    EXPECT_EQ(look.getLevelHasBeamTrap(), true);
    EXPECT_EQ(look.getLevelScene(), "loading");
}

}  // namespace
