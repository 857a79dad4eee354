// The level tables as the game builds them: default script, biomes, themes,
// structures and the story script.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "state/monster_catalogue.hpp"
#include "state/property_lookup.hpp"
#include "state/record_builders.hpp"
#include "state/story_progress.hpp"

using namespace state;
using K = Key;

namespace {

// The function-local static is built on the first call and then shared by the tests that only read
// it. It is handed out as const, so a test that changes a table, such as ListsForALevel below, has
// to call buildTables() for a copy of its own.
const Tables& tables() {
    static const Tables t = buildTables();
    return t;
}

// Going from key to name and back also proves the names distinct: if two keys shared a name,
// keyFromName could return just one of them and the other would fail here. The loop relies on key
// values running from 0 to kKeyCount - 1 without gaps.
TEST(Tables, KeyNamesRoundTrip) {
    for (int k = 0; k < kKeyCount; ++k) {
        std::string_view n = keyName(Key(k));
        ASSERT_FALSE(n.empty());
        EXPECT_EQ(keyFromName(n), Key(k)) << n;
    }
    EXPECT_EQ(keyFromName("nope"), std::nullopt);
}

TEST(Tables, DefaultScriptHoldsAll82Keys) {
    const LevelSpec& d = tables().defaultScript;
    EXPECT_EQ(d.size(), size_t(kDefaultScriptKeyCount));
    EXPECT_FALSE(d.holds(K::overDecos));
    EXPECT_FALSE(d.roomOverrides.has_value());
    // Both find and the typed get hand back something pointer-like, and find gives null for a
    // missing key. A key dropped from the default script would therefore crash this line instead
    // of reporting a failed check.
    EXPECT_EQ(d.find(K::monsters)->get<std::vector<MonsterEntry>>()->size(), 16u);
    EXPECT_EQ(d.find(K::monsters)->get<std::vector<MonsterEntry>>()->at(14), (MonsterEntry{"Rifleman", 3.0}));
    EXPECT_EQ(d.find(K::itemOdds)->get<std::vector<ItemOdds>>()->size(), 7u);
}

TEST(Tables, BiomeDefaults) {
    const auto& b = tables().areaDefaults;
    ASSERT_EQ(b.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        // The vector is indexed by area number, so each record has to sit at the position its own
        // area key names. Reordering the defaults would break that link.
        EXPECT_EQ(b[size_t(i)].find(K::area)->asInt(), i);
        EXPECT_FALSE(b[size_t(i)].holds(K::name));
        EXPECT_TRUE(b[size_t(i)].holds(K::overDecos));
        // Biome 4 is the exception twice over: it holds one key fewer than the other five and is
        // the one biome whose defaults carry room overrides.
        EXPECT_EQ(b[size_t(i)].size(), i == 4 ? 81u : 82u) << i;
        EXPECT_EQ(b[size_t(i)].roomOverrides.has_value(), i == 4);
    }
    // Returns a copy of the Value and dereferences find unchecked, so the key must be present in
    // that biome. As the result is a temporary, anything reached through get<>() has to be used
    // within the same expression, as the checks below do.
    auto get = [&](int biome, Key k) { return *b[size_t(biome)].find(k); };
    EXPECT_EQ(get(2, K::musicDB).asReal(), -9.0);
    // The same key can hold different types in different biomes: musicDB is a number in biome 2
    // and text here. The as... accessors return an optional, so a value of the wrong type fails
    // the comparison instead of being converted.
    EXPECT_EQ(get(0, K::musicDB).asText(), "");
    EXPECT_EQ(get(5, K::cornerDarknesses).asInt(), 10);
    EXPECT_EQ(get(5, K::foreground).asText(), "wind");
    EXPECT_EQ(get(5, K::maxUnderDecos).asInt(), 4);
    EXPECT_EQ(get(2, K::rains).asBool(), true);
    EXPECT_EQ(get(2, K::lightsFlicker).asBool(), false);
    EXPECT_EQ(get(2, K::hasTallPeninsulas).asBool(), false);
    EXPECT_EQ(get(4, K::peninsulaOdds).asInt(), 1);
    EXPECT_EQ(get(1, K::wallTankCount).asInt(), 6);
    EXPECT_EQ(get(3, K::shopkeepOdds).asReal(), 1.0);
    // Every biome that runs random carve-outs has a positive weight sum.
    for (int i = 0; i < 6; ++i) {
        // The three odds are relative weights, so one of them may be 0 as long as the sum is not;
        // a sum of 0 would leave a weighted choice with nothing to pick. All three keys must be
        // present as integers, because the optionals are dereferenced unchecked.
        int sum = *get(i, K::pillarOdds).asInt() + *get(i, K::cornerOdds).asInt() + *get(i, K::peninsulaOdds).asInt();
        EXPECT_GT(sum, 0) << i;
    }
    // Decoration counts as listed.
    const size_t decos[] = {5, 10, 17, 17, 15, 51};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(get(i, K::decos).get<std::vector<Deco>>()->size(), decos[i]) << i;
    EXPECT_EQ(get(2, K::underDecos).get<std::vector<Deco>>()->size(), 9u);
    EXPECT_EQ(get(1, K::largeDecos).get<std::vector<Deco>>()->back().texture, "scene:cultCircle");
    EXPECT_EQ(get(5, K::decos).get<std::vector<Deco>>()->back().texture,
              "Assets/Decorations/moss_deco/ruins_deco_40.png");
    EXPECT_EQ(get(0, K::overDecos).get<StringList>()->size(), 3u);
}

TEST(Tables, DuplicatedFlameItemCountsTwice) {
    const auto& odds = *tables().areaDefaults[1].find(K::itemOdds)->get<std::vector<ItemOdds>>();
    double w = 0;
    // Adds up every entry for item 10 instead of stopping at the first, since the list may name an
    // item more than once and each entry adds to its chance. Merging or dropping a repeated entry
    // without adjusting the odds would move the total away from 0.16.
    for (const ItemOdds& o : odds)
        if (o.item == 10) w += o.odds;
    EXPECT_DOUBLE_EQ(w, 0.16);
}

TEST(Tables, RoomThemes) {
    const Tables& t = tables();
    ASSERT_EQ(t.roomThemes.size(), 6u);
    const LevelSpec* p = t.roomTheme("urchinsPlatform");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->find(K::carveOutAttempts)->asInt(), 0);
    EXPECT_EQ(p->find(K::wallPlatformCount)->asInt(), 10);
    EXPECT_EQ(p->find(K::urchinCount)->asInt(), 100);
    // These keys are present and set to false, which is different from being absent: for an absent
    // key find returns null and this line would crash. A theme has to state the false itself to
    // switch a feature off.
    for (Key k : {K::hasRockTraps, K::hasTrapRow, K::hasSpinningBlade, K::hasPuddles})
        EXPECT_EQ(p->find(k)->asBool(), false);
    EXPECT_EQ(t.roomTheme("megaspiders")->find(K::monsters)->get<std::vector<MonsterEntry>>()->at(0).name,
              "MegaSpider");
    EXPECT_EQ(t.roomTheme("barrels")->find(K::flamebarrels)->asInt(), 40);
    EXPECT_EQ(t.roomTheme("nope"), nullptr);
}

TEST(Tables, RoomStructures) {
    const Tables& t = tables();
    ASSERT_EQ(t.roomStructures.size(), 8u);
    const RoomStructure* single = t.roomStructure("singlepillar");
    ASSERT_TRUE(single);
    EXPECT_EQ(single->roomHeight, 18);
    ASSERT_EQ(single->carveOuts.size(), 1u);
    // CarveOut compares by value, so this one line pins the type, the empty orientation and all
    // four numbers together.
    EXPECT_EQ(single->carveOuts[0], (CarveOut{CarveType::Pillar, "", 5, 6, 4, 4}));
    const RoomStructure* hall = t.roomStructure("longhallwayright");
    EXPECT_FALSE(hall->allows("S"));
    EXPECT_TRUE(hall->allows("N"));
    EXPECT_EQ(hall->carveOuts[0].orientation, "DownLeft");
    EXPECT_EQ(hall->carveOuts[0].h, 42);
    EXPECT_EQ(t.roomStructure("bookshelvesright")->carveOuts.size(), 6u);
    // A structure without carve-outs is a valid entry: the name is still found and the list is
    // just empty. Code that walks carveOuts must not assume a first element.
    EXPECT_EQ(t.roomStructure("bigemptyroom")->carveOuts.size(), 0u);
}

// Every name the tables use exists in its table.
TEST(Tables, EveryNameResolves) {
    const Tables& t = tables();
    // Holds pointers into the shared static tables, which stay valid because nothing adds to or
    // rebuilds those tables while the test runs.
    std::vector<const LevelSpec*> recs{&t.defaultScript};
    for (const auto& b : t.areaDefaults) recs.push_back(&b);
    for (const auto& [n, th] : t.roomThemes) recs.push_back(&th);
    for (const auto& e : t.scripts) recs.push_back(&e);
    std::set<std::string> used;
    // Checks the names held directly by one spec and collects the monster names in used. It does
    // not descend into room overrides; the loop below calls it again for the props of each
    // override.
    auto check = [&](const LevelSpec& r) {
        if (const Value* v = r.find(K::monsters))
            for (const auto& m : *v->get<std::vector<MonsterEntry>>()) {
                EXPECT_TRUE(findMonster(m.name)) << m.name;
                used.insert(m.name);
            }
        if (const Value* v = r.find(K::monsterPlacements))
            for (const auto& m : *v->get<std::vector<MonsterPlacement>>()) {
                EXPECT_TRUE(findMonster(m.name)) << m.name;
                used.insert(m.name);
            }
        if (const Value* v = r.find(K::availableThemes)) {
            for (const auto& n : *v->get<StringList>()) EXPECT_TRUE(t.roomTheme(n)) << n;
        }
        // The structure key may hold something other than text. Such a value names no entry in the
        // structure table, so it is passed over here.
        if (const Value* v = r.find(K::structure); v && v->isText()) {
            EXPECT_TRUE(t.roomStructure(*v->asText())) << *v->asText();
        }
    };
    for (const LevelSpec* r : recs) {
        check(*r);
        if (r->roomOverrides)
            for (const auto& o : *r->roomOverrides) {
                check(o.props);
                // An empty theme means the override names none, so there is nothing to look up.
                if (!o.theme.empty()) {
                    EXPECT_TRUE(t.roomTheme(o.theme));
                }
            }
    }
    // Each collected name was found in the catalogue, and CostsCapsAndScenes pins the catalogue at
    // 26 ids, so 26 distinct names leave no id over. A new monster therefore needs a use in some
    // table as well as new totals in both tests.
    EXPECT_EQ(used.size(), 26u);  // every catalogue id is used somewhere
}

// --- the story script ---

TEST(Story, Has112EntriesAndRebuildsFromScratch) {
    // loadScript changes the tables it is given, so this test works on its own copy. Loading twice
    // must replace the entries: if it appended, one extra load would already give 224 instead of
    // 112.
    Tables t = buildTables();
    EXPECT_EQ(t.scripts.size(), 112u);
    loadScript(t);
    loadScript(t);
    EXPECT_EQ(t.scripts.size(), 112u);
    EXPECT_EQ(t.playerMessages.size(), 13u);
    EXPECT_TRUE(t.scripts == buildStoryScript());
}

TEST(Story, KeyCountsAcrossEntries) {
    std::map<std::string, int> count;
    int overrides = 0;
    std::vector<std::vector<PlayerMessage>> msgs;
    auto s = buildStoryScript(&msgs);
    for (const auto& e : s) {
        // Counts in how many entries each key appears, at the top level only. Keys inside room
        // overrides are left out, which is why want has no row for placements although entry 8 has
        // them in an override.
        for (const auto& [k, v] : e.entries()) ++count[std::string(keyName(k))];
        if (e.roomOverrides) ++overrides;
    }
    int withMessages = 0;
    // Counts the lists that hold at least one message, not the messages themselves.
    for (const auto& m : msgs) withMessages += m.empty() ? 0 : 1;
    const std::map<std::string, int> want{
        {"chapter", 80}, {"area", 72}, {"endGate", 66}, {"level", 40}, {"monsters", 34}, {"rooms", 31},
        {"startGate", 22}, {"monsterCount", 19}, {"flow", 17}, {"availableThemes", 17}, {"hasNote", 16},
        {"carveOutAttempts", 11}, {"hasExit", 11}, {"hasBlade", 11}, {"hasPrisoner", 10}, {"prisonerNumber", 10},
        {"shopkeepOdds", 9}, {"cornerDarknesses", 9}, {"boxes", 7}, {"items", 7}, {"treasureRoomOdds", 7},
        {"hasCultist", 5}, {"roomHeight", 4}, {"bladebackLevel", 4}, {"showClearedRoomText", 3}, {"music", 3},
        {"decos", 3}, {"hasShopkeeperEntrance", 2}, {"underDecos", 2}, {"largeDecos", 2}, {"hasRockTraps", 2},
        {"hasTrapRow", 2}, {"hasSpinningBlade", 2}, {"hasGrates", 2}, {"hasPuddles", 2}, {"hardReload", 2},
        {"waves", 2}, {"camYOffset", 2}, {"startAnim", 2}, {"hasTrees", 2}, {"boxItemOdds", 1}, {"floorSet", 1},
        {"maxUnderDecos", 1}, {"monsterPlacements", 1}, {"structure", 1}, {"flamebarrels", 1},
        {"hasCaretaker", 1}};
    // Comparing whole maps catches an unexpected key as well as a wrong count. The numbers also
    // fit together: 40 entries with level and 72 with area make up the 112 of the script, as an
    // entry has one or the other.
    EXPECT_EQ(count, want);
    EXPECT_EQ(overrides, 9);
    EXPECT_EQ(withMessages, 9);
}

// Scene and chapter of every entry that is not a generated level, and the
// chapters of a sample of generated ones.
TEST(Story, ScenesAndChaptersInOrder) {
    const Tables& t = tables();
    struct E { int i; const char* scene; const char* chapter; };
    const E scenes[] = {
        {11, "map", "tunnelsToHub"}, {12, "hub", "foundartifact"}, {13, "lab", "flashback1"},
        {14, "map", "hubToTunnels"}, {23, "boss1arena", ""}, {24, "map", "tunnelsToCult"},
        {25, "culthub", "afterboss1"}, {26, "nightmare", ""}, {27, "map", "cultToHub"}, {28, "hub", "afterboss1"},
        {29, "map", "hubToForest"}, {39, "map", "forestToCult"}, {40, "culthub", "afterdoorlocked"},
        {41, "lab", "flashback2"}, {42, "map", "cultToForest"}, {49, "boss3arena", ""}, {50, "map", "forestToHub"},
        {51, "hub", "afterboss2"}, {52, "lab", "flashback3"}, {53, "map", "hubToCult"},
        {54, "culthub", "beforeslaughter"}, {57, "map", "cultToHub"}, {58, "hub", "afterslaughter"},
        {59, "map", "hubToRuins"}, {66, "map", "ruinsToHub"}, {67, "hub", "finalartifact"},
        {68, "lab", "flashback4"}, {69, "map", "hubToRuins"}, {78, "map", "ruinsToCult"},
        {79, "culthub", "mothertruth"}, {80, "lab", "flashback5"}, {81, "map", "cultToRuins"},
        {86, "boss2arena", ""}, {87, "map", "ruinsToHub"}, {88, "hub", "mothertransform"},
        {89, "culthub", "wakeup"}, {90, "map", "cultToLibrary"}, {100, "map", "libraryToNuke"},
        {110, "boss4arena", ""}, {111, "comic", ""}};
    std::set<int> sceneIdx;
    std::map<std::string, int> perScene;
    for (const E& e : scenes) {
        sceneIdx.insert(e.i);
        ++perScene[e.scene];
        const LevelSpec& s = t.scripts[size_t(e.i)];
        EXPECT_EQ(s.find(K::level)->asText(), e.scene) << e.i;
        EXPECT_FALSE(s.holds(K::area)) << e.i;
        // An empty chapter in the list above stands for an entry without the chapter key. Asking
        // holds first keeps find from being dereferenced when it is null.
        EXPECT_EQ(s.holds(K::chapter) ? *s.find(K::chapter)->asText() : "", e.chapter) << e.i;
    }
    EXPECT_EQ(perScene["map"], 18);
    EXPECT_EQ(perScene["hub"], 6);
    EXPECT_EQ(perScene["lab"], 5);
    EXPECT_EQ(perScene["culthub"], 5);
    // Every other entry is a generated level of the biome its run names.
    auto biomeOf = [](int i) {
        // Each bound is the last generated level of its run. Scene entries are skipped before this
        // is called, so the numbers between runs do not matter: 23 to 29 are all scenes, and 30 is
        // the first entry to get biome 2. Inserting a script entry shifts these bounds and the
        // indexes in the lists around them.
        if (i <= 22) return 0;
        if (i <= 48) return 2;
        if (i <= 56) return 4;
        if (i <= 85) return 5;
        if (i <= 99) return 1;
        return 3;
    };
    for (int i = 0; i < 112; ++i) {
        if (sceneIdx.count(i)) continue;
        const LevelSpec& s = t.scripts[size_t(i)];
        EXPECT_FALSE(s.holds(K::level)) << i;
        EXPECT_EQ(s.find(K::area)->asInt(), biomeOf(i)) << i;
    }
    const std::pair<int, const char*> chapters[] = {
        {0, "intro"}, {1, "slowtime"}, {8, "specterTutorial"}, {10, "deadend"}, {38, "deadend2"},
        {56, "cultdeadend"}, {77, "cultistNote"}, {99, "foundcaretaker"}, {109, "beforeMother4"}};
    for (auto [i, c] : chapters) EXPECT_EQ(t.scripts[size_t(i)].find(K::chapter)->asText(), c) << i;
}

TEST(Story, TellingEntries) {
    const Tables& t = tables();
    // 8: 21 trap placements in room 1, 98 cells high.
    const RoomOverride& o8 = t.scripts[8].roomOverrides->at(0);
    // The room number is stored in the override and is not its position in the list: the override
    // at index 0 applies to room 1.
    EXPECT_EQ(o8.room, 1);
    EXPECT_EQ(o8.props.find(K::roomHeight)->asInt(), 98);
    const auto& traps = *o8.props.find(K::placements)->get<std::vector<Placement>>();
    ASSERT_EQ(traps.size(), 21u);
    EXPECT_EQ(traps[0].type, "flameRow");
    EXPECT_EQ(traps[1].type, "rockTrap");
    EXPECT_EQ(traps[1].y, 12);
    EXPECT_EQ(traps[20].y, 87);
    // 64 and 97: ten fixed monsters, a gun.
    for (int i : {64, 97}) {
        const LevelSpec& o = t.scripts[size_t(i)].roomOverrides->at(0).props;
        const auto& m = *o.find(K::monsterPlacements)->get<std::vector<MonsterPlacement>>();
        ASSERT_EQ(m.size(), 10u);
        EXPECT_DOUBLE_EQ(m[3].x, 3.625);
        // Speed is optional per placement. The two entries share their layout in the points
        // checked here, but only 97 gives its first monster a speed.
        EXPECT_EQ(m[0].speed.has_value(), i == 97);
        const auto& gun = o.find(K::placements)->get<std::vector<Placement>>()->at(0);
        EXPECT_EQ(gun.type, "gun");
        EXPECT_DOUBLE_EQ(gun.y, 17.5);
    }
    EXPECT_EQ(t.scripts[64].find(K::waves)->asInt(), 3);
    EXPECT_EQ(t.scripts[97].find(K::waves)->asInt(), 4);
    // 65: the artifact chest.
    const auto& chest = t.scripts[65].roomOverrides->at(0).props.find(K::placements)->get<std::vector<Placement>>()->at(0);
    EXPECT_EQ(chest.type, "chest");
    EXPECT_EQ(chest.itemID, 98);
    // 48: eight eggs.
    EXPECT_EQ(t.scripts[48].find(K::monsterPlacements)->get<std::vector<MonsterPlacement>>()->size(), 8u);
    // Entries whose monster entries lack odds.
    std::set<int> noOdds;
    for (int i = 0; i < 112; ++i)
        if (const Value* v = t.scripts[size_t(i)].find(K::monsters))
            for (const auto& m : *v->get<std::vector<MonsterEntry>>())
                if (!m.odds) noOdds.insert(i);
    // Missing odds are allowed and count as 1.0, as ListsForALevel shows for entry 0. The exact
    // set makes it visible when an entry loses its odds by accident. Only monsters at the top
    // level of an entry are examined, not those in room overrides.
    EXPECT_EQ(noOdds, (std::set<int>{0, 1, 2, 4, 15, 16, 20, 21}));
}

// --- progress ---

TEST(Progress, NextSceneOfEntries) {
    const Tables& t = tables();
    GameState gs;
    gs.mode = Mode::Story;
    const std::pair<int, const char*> cases[] = {
        {0, "loading"}, {11, "map"}, {12, "hub"}, {13, "lab"}, {23, "boss1arena"}, {25, "culthub"},
        {26, "nightmare"}, {49, "boss3arena"}, {86, "boss2arena"}, {110, "boss4arena"}, {111, "comic"},
        {55, "loading"}, {112, "loading"}, {500, "loading"}};
    // An entry with a level key gives that scene's name, while a generated level such as 0 or 55
    // gives "loading". Pointers past the last entry, 112 and 500, also give "loading" instead of
    // reading outside the script.
    for (auto [p, scene] : cases) {
        gs.scriptPointer = p;
        EXPECT_EQ(nextLevel(gs, t), scene) << p;
    }
    gs.currentRoom = 3;  // after a generated level the same answers hold
    gs.scriptPointer = 12;
    EXPECT_EQ(nextLevel(gs, t), "hub");
}

TEST(Progress, ChapterOverride) {
    const Tables& t = tables();
    GameState gs;
    gs.mode = Mode::Story;
    gs.scriptPointer = 28;  // "afterboss1"
    // Entry 28 has a chapter of its own, so the call does not change what getChapter returns. For
    // entry 26, which has none, the given chapter is used.
    setChapterIfEmpty(gs, t, "foundartifact");
    EXPECT_EQ(getChapter(gs, t), "afterboss1");
    gs.scriptPointer = 26;  // the nightmare: no chapter
    setChapterIfEmpty(gs, t, "foundartifact");
    EXPECT_EQ(getChapter(gs, t), "foundartifact");
    EXPECT_TRUE(incScriptPointer(gs, t));
    EXPECT_EQ(gs.scriptPointer, 27);
    EXPECT_EQ(getChapter(gs, t), "cultToHub");
    // Advancing the pointer also clears the stored chapter, so it lasts for one entry only. A
    // caller that wants to set a chapter for the next entry has to do so after the step, not
    // before.
    EXPECT_EQ(gs.chapter, "");
}

TEST(Progress, PointerNeverPassesTheLastEntry) {
    const Tables& t = tables();
    GameState gs;
    gs.scriptPointer = 110;
    // The result tells whether the pointer moved: 110 to 111 gives true, while staying at 111
    // gives false. A pointer beyond the end is pulled back to 111 and also gives false.
    EXPECT_TRUE(incScriptPointer(gs, t));
    EXPECT_EQ(gs.scriptPointer, 111);
    EXPECT_FALSE(incScriptPointer(gs, t));
    EXPECT_EQ(gs.scriptPointer, 111);
    gs.scriptPointer = 4000;  // a debug jump far out
    EXPECT_FALSE(incScriptPointer(gs, t));
    EXPECT_EQ(gs.scriptPointer, 111);
}

TEST(Progress, LevelSeedsFollowTheGameSeed) {
    GameState a;
    eng::Rng rng;
    genLevels(a, rng, 1234);
    ASSERT_TRUE(a.gameSeed);
    ASSERT_EQ(a.levelSeeds.size(), 100u);
    std::vector<int64_t> first = a.levelSeeds;
    // The same generator is passed in again after it has already been used, and with another clock
    // value. The list still matches, so it depends on the stored game seed and not on the
    // generator's state at the time of the call.
    genLevels(a, rng, 999);  // a later call: same seed, same list
    EXPECT_EQ(a.levelSeeds, first);

    GameState b;  // continuing a saved run: the game seed alone gives the list
    b.gameSeed = a.gameSeed;
    genLevels(b, rng, 5678);
    EXPECT_EQ(b.levelSeeds, first);

    GameState c;  // another new game, another clock
    genLevels(c, rng, 4321);
    EXPECT_NE(c.gameSeed, a.gameSeed);
    EXPECT_NE(c.levelSeeds, first);
    EXPECT_EQ(std::set<int64_t>(first.begin(), first.end()).size(), 100u);
}

TEST(Progress, SeedOfAGeneratedLevel) {
    eng::Rng rng;
    GameState s;
    s.mode = Mode::Story;
    // Story mode with no seed list yet: the call fills the list, sets currentLevel to 0 and
    // returns the first seed. Later calls find the list in place, so their clock values, 88 and
    // 99, have no effect.
    int64_t none = seedLevel(s, rng, 77);
    EXPECT_EQ(s.currentLevel, 0);
    EXPECT_EQ(none, s.levelSeeds[0]);
    s.currentLevel = 0;
    EXPECT_EQ(seedLevel(s, rng, 88), none);
    s.currentLevel = 5;
    EXPECT_EQ(seedLevel(s, rng, 99), s.levelSeeds[5]);
    // The first number drawn after seedLevel must equal the first from a fresh generator with the
    // same seed. An extra draw inside seedLevel after seeding would shift every later number and
    // change the level built from them.
    uint32_t after = rng.randi();
    eng::Rng again(uint64_t(s.levelSeeds[5]));
    EXPECT_EQ(after, again.randi());  // the generator is seeded with the level seed
    s.currentLevel = 250;  // outside the list: the last seed, never out of bounds
    EXPECT_EQ(seedLevel(s, rng, 1), s.levelSeeds[99]);

    GameState a;
    a.mode = Mode::Arcade;
    // Arcade mode keeps a single seed in currentSeed instead of using the list. While it is set,
    // further calls return it whatever the clock says; resetting it is what asks for a new level.
    int64_t first = seedLevel(a, rng, 5);
    EXPECT_EQ(a.currentSeed, first);
    EXPECT_EQ(seedLevel(a, rng, 6), first);  // a retry keeps the level
    a.currentSeed.reset();                    // won: the next one is new
    EXPECT_NE(seedLevel(a, rng, 7), first);
}

// --- catalogue ---

TEST(Catalogue, CostsCapsAndScenes) {
    // An atMost of nullopt means the monster has no cap. The path is stored per monster and cannot
    // be derived from the id: StickiBoi uses the TurtleMonster scene, and Egg lies outside the
    // monsters folder.
    struct C { const char* id; const char* path; double count; std::optional<int> atMost; };
    const C cases[] = {
        {"BlindGuy", "Scenes/monsters/BlindGuy", 0.5, std::nullopt},
        {"StickiBoi", "Scenes/monsters/TurtleMonster", 1, std::nullopt},
        {"Egg", "Scenes/egg", 0.5, std::nullopt},
        {"RocketMan", "Scenes/monsters/RocketMan", 5, 1},
        {"BreakNeckMonster", "Scenes/monsters/BreakNeckMonster", 2, 1},
        {"FlySpinningBlade", "Scenes/monsters/FlySpinningBlade", 1, 2},
        {"MegaSpider", "Scenes/monsters/MegaSpider", 1.5, std::nullopt},
        {"Spider", "Scenes/monsters/Spider", 0.7, std::nullopt},
        {"SeeingSpikeFace", "Scenes/monsters/SeeingSpikeFace", 2.5, std::nullopt},
        {"ThreeEyedMonster", "Scenes/monsters/ThreeEyedMonster", 3, std::nullopt},
    };
    for (const C& c : cases) {
        // The odds come from the caller and are passed through into the record, while path, count
        // and atMost come from the catalogue. An unknown id gives an empty result, as the last
        // check shows.
        auto r = getMonsterByID(c.id, 2.5);
        ASSERT_TRUE(r) << c.id;
        EXPECT_EQ(r->path, c.path);
        EXPECT_DOUBLE_EQ(r->count, c.count) << c.id;
        EXPECT_EQ(r->atMost, c.atMost) << c.id;
        EXPECT_DOUBLE_EQ(r->odds, 2.5);
    }
    EXPECT_EQ(monsterCatalogue().size(), 26u);
    EXPECT_FALSE(getMonsterByID("Dragon", 1));
}

TEST(Catalogue, ListsForALevel) {
    Tables t = buildTables();
    GameState gs;
    gs.mode = Mode::Story;
    // Created before the script is edited below, yet the later calls see the edit, so the lookup
    // refers to these tables and does not copy them. They must outlive it.
    PropertyLookup look(t, gs);
    gs.scriptPointer = 0;  // one "BlindGuy" without odds
    auto m = getMonstersForLevel(look);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], (MonsterRecord{"BlindGuy", "Scenes/monsters/BlindGuy", 0.5, 1.0, std::nullopt}));

    // Replaces the monster list of entry 0 with one flyer and one that is not. The flying list
    // keeps just FlyGuy with its odds of 2, while the full list still returns both.
    t.scripts[0].set(K::monsters, build::monsters({build::mon("FlyGuy", 2), build::mon("Spider")}));
    auto fly = getFlyingMonstersForLevel(look);
    ASSERT_EQ(fly.size(), 1u);
    EXPECT_EQ(fly[0].id, "FlyGuy");
    EXPECT_DOUBLE_EQ(fly[0].odds, 2);
    EXPECT_DOUBLE_EQ(fly[0].count, 1);
    EXPECT_EQ(getMonstersForLevel(look).size(), 2u);
}

}  // namespace

TEST(Progress, ArcadeSeedZeroIsASeed) {
    eng::Rng rng;
    GameState s;
    s.mode = Mode::Arcade;
    // Whether a seed exists is decided by the optional being set, not by its value. Testing the
    // number itself would treat 0 as missing and draw a new level on a retry.
    s.currentSeed = 0;
    EXPECT_EQ(seedLevel(s, rng, 1234), 0);
    EXPECT_EQ(s.currentSeed, 0);
    s.currentSeed.reset();  // none: a fresh seed is drawn and kept
    int64_t drawn = seedLevel(s, rng, 1234);
    ASSERT_TRUE(s.currentSeed);
    EXPECT_EQ(*s.currentSeed, drawn);
    // Drawn seeds stay within the unsigned 32-bit range although they are stored as int64_t, so
    // they are never negative.
    EXPECT_GE(drawn, 0);
    EXPECT_LE(drawn, int64_t(UINT32_MAX));
}
