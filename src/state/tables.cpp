/*
 * Builds the data tables that describe levels: room structures, room themes, default settings,
 * per-biome defaults, story scripts and player messages. buildTables creates a Tables and passes
 * it to loadSetup, which fills the fixed tables and then calls loadScript for scripts and
 * messages. Settings are key and value pairs in a LevelSpec: buildDefaultScript gives the full
 * base, buildAreaDefaults copies it once per biome and overwrites keys, while themes and room
 * overrides hold just the keys they change. The two lookup methods read the filled maps, so they
 * find nothing before loadSetup has run.
 */
#include "state/tables.hpp"

#include "state/record_builders.hpp"

namespace state {

using namespace build;
using K = Key;

// Returns a pointer into the roomThemes map, or null for an unknown name, so callers must check
// it. The Tables object keeps ownership, and the pointer must not be kept across a loadSetup call,
// which replaces the whole map. The map's std::less<> comparator lets find take the string_view
// without building a std::string.
const LevelSpec* Tables::roomTheme(std::string_view name) const {
    auto it = roomThemes.find(name);
    return it == roomThemes.end() ? nullptr : &it->second;
}

// Same contract as roomTheme: null for an unknown name, otherwise a pointer that lasts until
// roomStructures is replaced.
const RoomStructure* Tables::roomStructure(std::string_view name) const {
    auto it = roomStructures.find(name);
    return it == roomStructures.end() ? nullptr : &it->second;
}

// Builds the named room shapes. Each entry is a number, a list of direction letters and a list of
// carve-outs; the lambdas below fill in the carve-out fields that are fixed for their kind, so the
// table shows just what varies.
std::map<std::string, RoomStructure, std::less<>> buildRoomStructures() {
    const StringList all{"N", "E", "W", "S"};
    // Holds the same four letters as the list above but with W before E. The lists are kept apart
    // because code that walks or indexes them would see a different order.
    const StringList nwes{"N", "W", "E", "S"};
    // A pillar stands free, so it has an empty orientation and needs both x and y.
    auto pillar = [](int x, int y, int w, int h) { return CarveOut{CarveType::Pillar, "", x, y, w, h}; };
    // A side peninsula is placed by y alone and x stays 0. For example, sidePen("East", 20, 8, 3)
    // gives x 0, y 20, width 8, height 3.
    auto sidePen = [](const char* o, int y, int w, int h) { return CarveOut{CarveType::Peninsula, o, 0, y, w, h}; };
    // The counterpart for the north and south ends: placed by x alone, with y fixed at 0. For
    // example, endPen("South", 4, 3, 8) gives x 4, y 0, width 3, height 8.
    auto endPen = [](const char* o, int x, int w, int h) { return CarveOut{CarveType::Peninsula, o, x, 0, w, h}; };
    // A corner is located by its orientation string alone, so x and y are both 0.
    auto corner = [](const char* o, int w, int h) { return CarveOut{CarveType::Corner, o, 0, 0, w, h}; };

    std::map<std::string, RoomStructure, std::less<>> s;
    // An empty carve-out list is a valid entry and describes a room without fixed carve-outs.
    s["bigemptyroom"] = {30, all, {}};
    s["spiderarena"] = {30, all, {pillar(4, 20, 6, 4)}};
    // The four East shelves start 6 apart and are 3 high, which leaves gaps of 3: the first covers
    // 20 to 23 and the next starts at 26. Keep that step when moving or adding a shelf, or the
    // gaps become uneven.
    s["bookshelvesright"] = {58, all,
                             {sidePen("East", 20, 8, 3), sidePen("East", 26, 8, 3), sidePen("East", 32, 8, 3),
                              sidePen("East", 38, 8, 3), endPen("South", 4, 3, 8), endPen("North", 4, 3, 8)}};
    s["bookshelvesleft"] = {58, all, {sidePen("West", 26, 8, 3), sidePen("West", 32, 8, 3), sidePen("West", 38, 8, 3)}};
    // The one structure here whose direction list leaves out S.
    s["longhallwayright"] = {58, {"N", "E", "W"}, {corner("DownLeft", 8, 42)}};
    s["singlepillar"] = {18, all, {pillar(5, 6, 4, 4)}};
    // The pillars are 4 high at y 13 and 20, so a gap of 3 lies between them (17 to 20). The
    // smaller variant below has the same gap, from 10 to 13.
    s["twopillarsbig"] = {30, nwes, {pillar(5, 13, 4, 4), pillar(5, 20, 4, 4)}};
    s["twopillars"] = {24, nwes, {pillar(5, 6, 4, 4), pillar(5, 13, 4, 4)}};
    return s;
}

// Builds the named themes. A theme is sparse: a key it does not mention is absent from its
// LevelSpec, which differs from a key set to 0, false or an empty list. The names used in
// availableThemes in buildAreaDefaults must match the keys here, or roomTheme returns null for
// them.
std::map<std::string, LevelSpec, std::less<>> buildRoomThemes() {
    // Takes the spec by value and returns the changed copy, so the argument of the caller is
    // untouched unless it was moved in. It overwrites these five keys whatever they held before,
    // so a theme that wants one of them on must set it after this call.
    auto noFloorTraps = [](LevelSpec s) {
        s.set(K::hasRockTraps, false)
            .set(K::hasTrapRow, false)
            .set(K::hasSpinningBlade, false)
            .set(K::hasGrates, false)
            .set(K::hasPuddles, false);
        return s;
    };
    // Both spider themes differ just in the monster kind. The decos and largeDecos keys are
    // written explicitly, so they are present in the theme instead of missing from it.
    auto spiders = [&](const char* kind) {
        LevelSpec s{{K::monsters, monsters({mon(kind, 1)})},
                    {K::underDecos, decos({plain("Assets/Decorations/webs.png")})},
                    {K::maxUnderDecos, 99999},
                    {K::largeDecos, noDecos()},
                    {K::decos, noDecos()}};
        return noFloorTraps(std::move(s));
    };
    std::map<std::string, LevelSpec, std::less<>> t;
    t["spiders"] = spiders("Spider");
    t["megaspiders"] = spiders("MegaSpider");
    // The chained set calls work on the temporary returned by noFloorTraps, which lives until the
    // end of the statement, so the result is stored before it goes away.
    t["urchins"] = noFloorTraps(LevelSpec{}).set(K::urchinCount, 45).set(K::wallTankCount, 0);
    t["urchinsPlatform"] = noFloorTraps(LevelSpec{})
                               .set(K::carveOutAttempts, 0)
                               .set(K::wallPlatformCount, 10)
                               .set(K::urchinCount, 100)
                               .set(K::wallTankCount, 0);
    // Does not go through noFloorTraps, so this theme says nothing about floor traps and holds a
    // single key.
    t["bumpers"] = LevelSpec{{K::bumperCount, 45}};
    t["barrels"] = LevelSpec{{K::monsterCount, 0}, {K::flamebarrels, 40}, {K::smokebarrels, 0}, {K::carveOutAttempts, 0}};
    return t;
}

// Gives the base value of the settings. It is stored as Tables::defaultScript and is also the
// starting point of each biome in buildAreaDefaults, so a change here reaches every biome that
// does not overwrite the key. Each call builds a new LevelSpec.
LevelSpec buildDefaultScript() {
    // Settings without a value are listed as none(), so the key still exists. Empty lists name
    // their element type because bare braces would not say which kind of list is meant. Pillar,
    // corner and peninsula odds add up to 100 (33 + 33 + 34), and the itemOdds values add up to
    // 1.0; biome values do not always keep these totals.
    return LevelSpec{
        // story and scene
        {K::name, ""},
        {K::chapter, ""},
        {K::level, "loading"},
        {K::area, 0},
        {K::pc, "Player"},
        {K::hardReload, false},
        {K::bladebackLevel, none()},
        {K::startAnim, "start"},
        {K::camYOffset, 0},
        {K::music, ""},
        {K::musicDB, ""},
        {K::foreground, "fog"},
        {K::lightsFlicker, true},
        {K::rains, false},
        {K::showClearedRoomText, true},
        {K::showComboText, true},
        {K::useGreenClearScreen, true},
        // level layout
        {K::rooms, 5},
        {K::hasExit, true},
        {K::hasSpawn, true},
        {K::startGate, none()},
        {K::endGate, none()},
        {K::flow, none()},
        {K::roomHeight, none()},
        {K::structure, none()},
        {K::availableStructures, std::vector<StructureOdds>{}},
        {K::availableThemes, StringList{}},
        {K::floorSet, -1},
        {K::treasureRoomOdds, 1.0},
        // carve-outs
        {K::carveOutAttempts, 40},
        {K::pillarOdds, 33},
        {K::cornerOdds, 33},
        {K::peninsulaOdds, 34},
        {K::hugeCornerOdds, 0},
        {K::hasPillars, true},
        {K::hasSquarePillars, false},
        {K::hasCorners, true},
        {K::hasPeninsulas, true},
        {K::hasWidePeninsulas, true},
        {K::hasTallPeninsulas, true},
        // monsters
        {K::monsters, monsters({mon("StickiBoi", 1), mon("BlindGuy", 1), mon("SmallGreen", 1), mon("Monster", 1),
                                mon("DoubleHitMonster", 1), mon("SmallFlyGuy", 1), mon("FlyGuy", 1),
                                mon("BreakNeckMonster", 1), mon("Spikeback", 1), mon("ThreeEyedMonster", 1),
                                mon("Snail", 1), mon("Screamer", 1), mon("SleepyFourEyes", 1), mon("FatFlyGuy", 1),
                                mon("Rifleman", 3), mon("SpikeFace", 1)})},
        {K::monsterCount, 5},
        {K::monsterPlacements, std::vector<MonsterPlacement>{}},
        {K::waves, 1},
        {K::enemiesInSpawnRoom, false},
        {K::hasMonsterTraps, false},
        // characters and notes
        {K::hasPrisoner, false},
        {K::prisonerNumber, none()},
        {K::hasShopkeeperEntrance, false},
        {K::hasCultist, false},
        {K::hasCaretaker, false},
        {K::hasBlade, false},
        {K::hasNote, false},
        {K::freezes, false},
        {K::shopkeepOdds, 0.33},
        // items and props
        {K::items, 3},
        {K::itemOdds, itemOdds({{5, 0.35}, {2, 0.13}, {6, 0.14}, {0, 0.1}, {1, 0.1}, {3, 0.1}, {4, 0.08}})},
        {K::boxes, 2},
        {K::boxItemOdds, 0.166},
        {K::flamebarrels, 2},
        {K::smokebarrels, 1},
        {K::placements, std::vector<Placement>{}},
        {K::cornerDarknesses, 0},
        {K::cockroachCount, 10},
        {K::hasTrees, false},
        {K::hasPuddles, false},
        {K::hasGrates, true},
        // traps
        {K::laserTrapCount, 5},
        {K::hasTrapRow, true},
        {K::hasRockTraps, true},
        {K::hasSpinningBlade, true},
        {K::hasFlameThrowers, true},
        {K::hasBeamTrap, true},
        {K::hasGasTraps, true},
        {K::urchinCount, 0},
        {K::bumperCount, 0},
        {K::wallPlatformCount, 0},
        {K::wallTankCount, 0},
        // decorations
        {K::decos, noDecos()},
        {K::largeDecos, noDecos()},
        {K::underDecos, noDecos()},
        {K::maxUnderDecos, 99999},
    };
}

namespace {

// One column of the biome table: the value of a key in biomes 0 to 5.
template <typename T>
void column(std::vector<LevelSpec>& b, Key k, std::array<T, kBiomeCount> v) {
    // T must be named at the call, since it cannot be deduced from a braced list. Too many values
    // fail to compile, but too few are filled with zero, false or a null pointer, so raising
    // kBiomeCount means extending every column by hand. The vector must already hold kBiomeCount
    // specs, because the indexing is unchecked.
    for (int i = 0; i < kBiomeCount; ++i) b[size_t(i)].set(k, Value(v[size_t(i)]));
}

// Returns a typed vector that can be handed straight to set, whereas the short inline lists in
// buildAreaDefaults go through decos(). The folder is a std::string so that + can join it to the
// literals.
std::vector<Deco> biome0Decos() {
    const std::string d = "Assets/Decorations/";
    return {lit(d + "plant.png", 5, 0.9), lit(d + "bones.png", 5, 0.9), lit(d + "skull.png", 8, 1.5),
            lit(d + "brokenbox.png", 5, 0.9), lit(d + "mushrooms.png", 8, 1.5)};
}

// Built in three steps to keep the entries in the order of their file numbers, 0001 to 0010: four
// plain ones, five lit ones that share the values 5 and 0.9, then one more plain one.
std::vector<Deco> biome1Decos() {
    const std::string d = "Assets/Decorations/";
    std::vector<Deco> v{plain(d + "ramp_deco_0001_blood_04.png"), plain(d + "ramp_deco_0002_blood_03.png"),
                        plain(d + "ramp_deco_0003_blood_02.png"), plain(d + "ramp_deco_0004_blood_01.png")};
    for (const char* f : {"ramp_deco_0005_purple_book.png", "ramp_deco_0006_red_book.png",
                          "ramp_deco_0007_bloody_book.png", "ramp_deco_0008_broken_sword.png",
                          "ramp_deco_0009_small_stones.png"})
        v.push_back(lit(d + f, 5, 0.9));
    v.push_back(plain(d + "ramp_deco_0010_ball_n_chain.png"));
    return v;
}

// The two plant images come from the parent folder, so their paths are written out instead of
// using the prefix.
std::vector<Deco> biome2Decos() {
    const std::string s = "Assets/Decorations/swmp_decos_new/";
    return {lit("Assets/Decorations/plant2.png", 5, 0.9),
            lit("Assets/Decorations/plant3.png", 5, 0.9),
            lit(s + "swmp_deco_big_skull.png", 5, 0.9),
            plain(s + "swmp_deco_body_01.png"),
            plain(s + "swmp_deco_body_02.png"),
            plain(s + "swmp_deco_foliage.png"),
            lit(s + "swmp_deco_lilipads_01.png", 5, 0.15),
            lit(s + "swmp_deco_lilipads_02.png", 5, 0.15),
            lit(s + "swmp_deco_log_01.png", 5, 0.2),
            lit(s + "swmp_deco_log_02.png", 5, 0.2),
            plain(s + "swmp_deco_ribcage.png"),
            lit(s + "swmp_deco_rocks_01.png", 8, 0.9),
            lit(s + "swmp_deco_rocks_02.png", 8, 0.9),
            lit(s + "swmp_deco_rocks_03.png", 8, 0.9),
            lit(s + "swmp_deco_skeleton_01.png", 5, 0.15),
            lit(s + "swmp_deco_snail_shell.png", 12, 0.4),
            lit(s + "swmp_deco_stump.png", 12, 0.5)};
}

// Kept apart from biome2Decos because it is stored under underDecos, a separate key. The images
// share the same folder, so the folder does not tell which list an image belongs to.
std::vector<Deco> biome2UnderDecos() {
    const std::string s = "Assets/Decorations/swmp_decos_new/";
    return {plain(s + "swmp_deco_big_moss_01.png"),
            plain(s + "swmp_deco_big_moss_02.png"),
            lit(s + "largde_deco_swamp.png", 1, 0.15),
            lit(s + "swmp_deco_flat_rocks.png", 2, 0.15),
            plain(s + "swmp_deco_giant_mud_puddle.png"),
            lit(s + "swmp_deco_round_stone_01.png", 1, 0.15),
            lit(s + "swmp_deco_round_stone_02.png", 1, 0.15),
            lit(s + "swmp_deco_round_stone_03.png", 1, 0.15),
            lit(s + "swmp_deco_stone_pile.png", 1, 0.04)};
}

// Two loops are needed because the files lie in two folders: eleven in the base folder and six in
// its large subfolder. All seventeen are plain and go into the ordinary decos list, even those
// from large.
std::vector<Deco> biome3Decos() {
    const std::string n = "Assets/Decorations/nuclear_plant_decos/";
    std::vector<Deco> v;
    for (const char* f : {"nuclear_0003_decal_04.png", "nuclear_0004_decal_03.png", "nuclear_0005_decal_02.png",
                          "nuclear_0006_decal_01.png", "nuclear_0007_puddle_05.png", "nuclear_0008_puddle_04.png",
                          "nuclear_0009_puddle_03.png", "nuclear_0010_puddle_02.png", "nuclear_0011_puddle_01.png",
                          "nuclear_0016_ash_02.png", "nuclear_0017_ash_01.png"})
        v.push_back(plain(n + f));
    for (const char* f : {"nuclear_0000_crack_02.png", "nuclear_0001_crack_01.png", "nuclear_0012_ash_06.png",
                          "nuclear_0013_ash_05.png", "nuclear_0014_ash_04.png", "nuclear_0015_ash_03.png"})
        v.push_back(plain(n + "large/" + f));
    return v;
}

// Only the three barrels go under largeDecos; the cracks and ashes in the same folder are listed
// by biome3Decos.
std::vector<Deco> biome3LargeDecos() {
    const std::string n = "Assets/Decorations/nuclear_plant_decos/large/";
    return {lit(n + "nuclear_0018_barrel_03.png", 5, 0.9), lit(n + "nuclear_0019_barrel_02.png", 5, 0.9),
            lit(n + "nuclear_0020_barrel_01.png", 5, 0.9)};
}

std::vector<Deco> biome4Decos() {
    const std::string t = "Assets/Decorations/temple_decos/";
    return {lit(t + "temple_books_01.png", 5, 0.9),
            lit(t + "temple_books_02.png", 5, 0.9),
            lit(t + "temple_books_03.png", 5, 0.9),
            lit(t + "temple_candle_stand_01-copy.png", 2, 0.9),
            lit(t + "temple_candle_stand_01.png", 2, 0.9),
            plain(t + "temple_candles_01.png"),
            plain(t + "temple_candles_02.png"),
            plain(t + "temple_candles_03.png"),
            plain(t + "temple_footprints_01.png"),
            plain(t + "temple_footprints_02.png"),
            plain(t + "temple_papers_01.png"),
            lit(t + "temple_skulls.png", 5, 0.9),
            lit(t + "temple_bed_01.png", 5, 0.15),
            lit(t + "temple_bed_02.png", 5, 0.15),
            lit(t + "temple_bed_03.png", 5, 0.15)};
}

// Yields 51 entries: six written out, five from the first loop and forty numbered ruins images
// from the second.
std::vector<Deco> biome5Decos() {
    const std::string m = "Assets/Decorations/moss_deco/";
    std::vector<Deco> v{lit("Assets/Decorations/plant2.png", 5, 0.5), lit("Assets/Decorations/plant3.png", 5, 0.5),
                        lit(m + "moss_deco_Layer-1-copy-3.png", 5, 0.9), lit(m + "moss_deco_plant_01.png", 5, 0.5),
                        lit(m + "moss_deco_plant_02.png", 5, 0.5), lit(m + "moss_deco_plant_03.png", 5, 0.5)};
    for (const char* f : {"moss_deco_pot_01.png", "moss_deco_pot_02.png", "moss_deco_rocks_01.png",
                          "moss_deco_rocks_02.png", "moss_deco_rocks_03.png"})
        v.push_back(lit(m + f, 5, 0.9));
    // The bound is inclusive and the numbers are not zero-padded, so the names run from
    // ruins_deco_1.png to ruins_deco_40.png. A change in the number of these images must be
    // matched here.
    for (int i = 1; i <= 40; ++i) v.push_back(lit(m + "ruins_deco_" + std::to_string(i) + ".png", 5, 0.9));
    return v;
}

}  // namespace

// Builds one spec per biome, where the index in the vector is the biome number. Every spec starts
// as a copy of the default script, so the statements below need to mention just what differs.
// Later writes to the same key win, which makes the order matter where a key is set for all biomes
// and then for one.
std::vector<LevelSpec> buildAreaDefaults() {
    LevelSpec base = buildDefaultScript();
    // Done before the copies are made, so no biome spec carries the name key, while defaultScript
    // still has it as an empty string.
    base.erase(K::name);
    std::vector<LevelSpec> b(kBiomeCount, base);

    column<int>(b, K::area, {0, 1, 2, 3, 4, 5});
    column<const char*>(b, K::music, {"Assets/Sounds/drone.ogg", "Assets/Sounds/drone4.ogg",
                                      "Assets/Sounds/Escaping.ogg", "Assets/Sounds/Cracks.ogg",
                                      "Assets/Sounds/Temple.ogg", "Assets/Sounds/Ruins.ogg"});
    // Cannot use column, because the values have different types: a number for biome 2 and an
    // empty string for the others. Both branches are wrapped in Value to give the conditional one
    // type. Code reading musicDB has to accept either kind.
    for (int i = 0; i < kBiomeCount; ++i) b[size_t(i)].set(K::musicDB, i == 2 ? Value(-9.0) : Value(""));
    column<bool>(b, K::showClearedRoomText, {true, true, true, true, false, true});
    column<bool>(b, K::showComboText, {true, true, true, true, false, true});
    column<bool>(b, K::useGreenClearScreen, {true, true, true, true, false, true});
    column<double>(b, K::boxItemOdds, {0.166, 0.166, 0.166, 0.166, 0.0, 0.166});
    // Biomes 0 and 3 are not mentioned here, so they keep the empty list from the default script.
    b[1].set(K::availableThemes, texts({"bumpers"}));
    b[2].set(K::availableThemes, texts({"spiders"}));
    b[5].set(K::availableThemes, texts({"urchins", "urchinsPlatform"}));
    // Removes the key altogether, so biome 4 has no availableThemes, unlike biomes 0 and 3, where
    // the key exists with an empty list.
    b[4].erase(K::availableThemes);
    column<int>(b, K::maxUnderDecos, {99999, 99999, 99999, 99999, 99999, 4});
    column<int>(b, K::monsterCount, {5, 5, 5, 5, 3, 5});
    column<int>(b, K::rooms, {5, 5, 5, 5, 3, 5});
    column<int>(b, K::boxes, {2, 2, 2, 2, 0, 2});
    column<int>(b, K::items, {3, 3, 3, 4, 0, 3});
    column<double>(b, K::shopkeepOdds, {0.33, 0.33, 0.33, 1.0, 0.0, 0.33});
    // All six values replace the default of 1.0, so that value survives just in defaultScript.
    column<double>(b, K::treasureRoomOdds, {0.0, 0.7, 0.33, 0.7, 0.0, 0.5});
    column<int>(b, K::flamebarrels, {0, 3, 0, 3, 0, 3});
    column<int>(b, K::smokebarrels, {0, 1, 1, 2, 0, 1});
    column<int>(b, K::cockroachCount, {10, 20, 10, 20, 10, 10});
    column<int>(b, K::cornerDarknesses, {0, 0, 0, 0, 0, 10});
    column<int>(b, K::urchinCount, {0, 0, 0, 2, 0, 2});
    column<int>(b, K::bumperCount, {0, 3, 3, 0, 0, 0});
    column<int>(b, K::wallTankCount, {0, 6, 0, 0, 0, 0});
    column<const char*>(b, K::foreground, {"fog", "fog", "fog", "fog", "none", "wind"});
    column<bool>(b, K::lightsFlicker, {true, true, false, true, true, false});
    column<bool>(b, K::rains, {false, false, true, false, false, true});
    column<bool>(b, K::hasGrates, {true, false, false, true, false, false});
    column<bool>(b, K::hasPuddles, {true, false, true, false, false, true});
    column<bool>(b, K::hasWidePeninsulas, {true, false, true, true, true, true});
    column<bool>(b, K::hasTallPeninsulas, {true, true, false, true, true, false});
    column<bool>(b, K::hasSquarePillars, {false, false, true, false, true, true});
    // Together with the three columns below, the odds add up to 100 for biomes 0, 2, 3 and 5, but
    // to 77 for biome 1 (0 + 10 + 33 + 34) and 51 for biome 4 (50 + 0 + 0 + 1). Code that draws
    // from them cannot assume a total of 100.
    column<int>(b, K::hugeCornerOdds, {0, 0, 0, 0, 50, 0});
    column<int>(b, K::pillarOdds, {33, 10, 33, 33, 0, 33});
    column<int>(b, K::cornerOdds, {33, 33, 33, 33, 0, 33});
    column<int>(b, K::peninsulaOdds, {34, 34, 34, 34, 1, 34});
    column<bool>(b, K::hasRockTraps, {false, false, true, true, false, true});
    column<bool>(b, K::hasTrapRow, {false, false, false, true, false, false});
    column<bool>(b, K::hasSpinningBlade, {false, true, true, true, false, true});
    column<bool>(b, K::hasFlameThrowers, {true, true, true, true, false, true});
    column<bool>(b, K::hasBeamTrap, {false, false, false, true, false, false});
    column<bool>(b, K::hasGasTraps, {false, false, true, false, false, true});
    column<int>(b, K::laserTrapCount, {0, 0, 0, 5, 0, 0});

    // The numbers beside the monsters have no common total either: they add up to 5 here, 100 for
    // biomes 1, 2 and 5, 105 for biome 3 and 1 for biome 4. A number therefore has meaning only
    // next to the others in its own list.
    b[0].set(K::monsters, monsters({mon("StickiBoi", 1), mon("BlindGuy", 1), mon("SmallGreen", 1), mon("Monster", 1),
                                    mon("DoubleHitMonster", 1)}));
    b[1].set(K::monsters, monsters({mon("DoubleHitMonster", 6), mon("BreakNeckMonster", 50), mon("Spikeback", 11),
                                    mon("BlindExplodingGuy", 11), mon("FatFlyGuy", 11), mon("FlySpinningBlade", 11)}));
    b[2].set(K::monsters, monsters({mon("Monster", 10), mon("FlyGuy", 20), mon("BreakNeckMonster", 8),
                                    mon("Snail", 23.5), mon("Screamer", 23.5), mon("SleepyFourEyes", 15)}));
    b[3].set(K::monsters, monsters({mon("BreakNeckMonster", 10), mon("Screamer", 15), mon("ThreeEyedMonster", 5),
                                    mon("SmallFlyGuy", 5), mon("BlindExplodingGuy", 10), mon("FatFlyGuy", 5),
                                    mon("Rifleman", 50), mon("RocketMan", 5)}));
    b[4].set(K::monsters, monsters({mon("CultistSleeping", 1)}));
    b[5].set(K::monsters, monsters({mon("SmallFlyGuy", 20), mon("ThreeEyedMonster", 20), mon("Snail", 5),
                                    mon("SpikeFace", 27.5), mon("Spikeback", 27.5)}));
    // roomOverrides is a member of the spec, not a key, so it is assigned directly. Each override
    // carries just a monsters list, and the biome's own list above stays in place beside them. The
    // numbers 1 to 3 go with the room count of 3 set for biome 4, so look at both when changing
    // either.
    b[4].roomOverrides = std::vector<RoomOverride>{
        roomOverride(1, LevelSpec{{K::monsters, monsters({mon("CultistWalking", 1)})}}),
        roomOverride(2, LevelSpec{{K::monsters, monsters({mon("CultistSleeping", 1)})}}),
        roomOverride(3, LevelSpec{{K::monsters, monsters({mon("CultistPraying", 1)})}}),
    };

    // Each list replaces the default one as a whole. The values need not add up to 1: this list
    // gives 0.78 (0.35 + 0.13 + 0.1 + 0.1 + 0.1) and the one for biome 4 gives 0.65.
    b[0].set(K::itemOdds, itemOdds({{5, 0.35}, {2, 0.13}, {6, 0.0}, {0, 0.1}, {1, 0.1}, {3, 0.1}, {10, 0.0},
                                    {9, 0.0}, {12, 0.0}, {4, 0.0}, {7, 0.0}}));
    b[1].set(K::itemOdds, itemOdds({{0, 0.1}, {1, 0.1}, {2, 0.13}, {3, 0.1}, {4, 0.35}, {5, 0.14}, {6, 0.14},
                                    {7, 0.08}, {9, 0.08}, {10, 0.08}, {10, 0.08}, {12, 0.08}}));
    b[2].set(K::itemOdds, itemOdds({{0, 0.1}, {1, 0.1}, {2, 0.13}, {3, 0.1}, {4, 0.08}, {5, 0.35}, {6, 0.14},
                                    {7, 0.08}, {9, 0.0}, {10, 0.0}, {10, 0.0}, {12, 0.0}}));
    b[3].set(K::itemOdds, itemOdds({{0, 0.1}, {1, 0.1}, {2, 0.13}, {3, 0.1}, {4, 0.14}, {5, 0.14}, {6, 0.14},
                                    {7, 0.08}, {9, 0.08}, {10, 0.0}, {10, 0.08}, {12, 0.08}}));
    b[4].set(K::itemOdds, itemOdds({{5, 0.0}, {2, 0.13}, {6, 0.14}, {0, 0.1}, {1, 0.1}, {3, 0.1}, {4, 0.08}}));
    b[5].set(K::itemOdds, itemOdds({{0, 0.1}, {1, 0.1}, {2, 0.13}, {3, 0.1}, {4, 0.08}, {5, 0.35}, {6, 0.14},
                                    {7, 0.08}, {9, 0.0}, {10, 0.0}, {10, 0.08}, {12, 0.08}}));

    // From here on the decoration lists replace the empty ones of the default script. Biome 2 gets
    // no largeDecos and biomes 0, 1, 3 and 4 get no underDecos, so those stay empty.
    const std::string ld = "Assets/Maps/largedeco/";
    b[0].set(K::decos, biome0Decos());
    b[0].set(K::largeDecos, decos({plain(ld + "_0008_flag.png"), plain(ld + "_0009_large_circle.png"),
                                   plain(ld + "_0011_ring.png"), plain(ld + "mass_grave_deco.png")}));
    b[1].set(K::decos, biome1Decos());
    // The last entry starts with "scene:" and is not an image path, so code that reads these
    // strings cannot treat them all as files.
    b[1].set(K::largeDecos, decos({plain(ld + "_0004_trapdoor.png"), plain(ld + "_0005_round_carpet.png"),
                                   plain(ld + "_0006_summoning_circle.png"), plain("scene:cultCircle")}));
    b[2].set(K::decos, biome2Decos());
    b[2].set(K::underDecos, biome2UnderDecos());
    b[3].set(K::decos, biome3Decos());
    b[3].set(K::largeDecos, biome3LargeDecos());
    b[4].set(K::decos, biome4Decos());
    b[4].set(K::largeDecos, decos({plain("Assets/Decorations/temple_decos/temple_trapdoor.png")}));
    b[5].set(K::decos, biome5Decos());
    b[5].set(K::largeDecos, decos({plain("Assets/Decorations/moss_deco/largde_deco_jungle.png")}));
    b[5].set(K::underDecos, decos({plain("Assets/Decorations/swmp_decos_new/swmp_deco_big_moss_01.png"),
                                   plain("Assets/Decorations/swmp_decos_new/swmp_deco_big_moss_02.png")}));

    const std::string over = "Assets/Decorations/overdecos/frgrnd_deco_5.png";
    // The default script has no overDecos key, so it is added to every biome here as an empty
    // list. This must come before the next statement, or it would wipe the list of biome 0.
    for (int i = 0; i < kBiomeCount; ++i) b[size_t(i)].set(K::overDecos, StringList{});
    // The same path is listed three times on purpose of count: the list has three entries, not
    // one.
    b[0].set(K::overDecos, texts({over, over, over}));
    return b;
}

// Replaces the contents of every table listed here, so it can be called again on a filled Tables,
// but pointers obtained earlier from roomTheme or roomStructure are then invalid.
// buildAreaDefaults makes its own default script and does not read t.defaultScript, so those two
// assignments do not depend on each other.
void loadSetup(Tables& t) {
    t.roomStructures = buildRoomStructures();
    t.roomThemes = buildRoomThemes();
    t.defaultScript = buildDefaultScript();
    t.areaDefaults = buildAreaDefaults();
    loadScript(t);
}

// Rebuilds just the scripts and player messages and leaves the other tables alone, so it can also
// be used by itself on a Tables that is already set up.
void loadScript(Tables& t) {
    // Filled by buildStoryScript through the pointer, with one inner list per level.
    std::vector<std::vector<PlayerMessage>> own;
    t.scripts = buildStoryScript(&own);
    // Needed because the loops below append; without it a second call would keep the old messages
    // and add the new ones after them.
    t.playerMessages.clear();
    for (size_t i = 0; i < own.size(); ++i) {
        // Takes a copy so that the level can be stamped on it before it is moved into the table.
        // The position in the outer list becomes the level: two messages in own[2] both get level
        // 2. An empty inner list adds nothing but still uses up its index, so later levels keep
        // their numbers.
        for (PlayerMessage m : own[i]) {
            m.level = int(i);
            t.playerMessages.push_back(std::move(m));
        }
    }
    // The general messages go after all story messages and keep the level they came with. The loop
    // moves the elements out, so generalPlayerMessages has to supply a fresh container on each
    // call; a shared one would be left with moved-from messages.
    for (PlayerMessage& m : generalPlayerMessages()) t.playerMessages.push_back(std::move(m));
}

// Gives the caller a complete Tables by value, with no shared state behind it in this function;
// use loadSetup or loadScript to refill an existing one.
Tables buildTables() {
    Tables t;
    loadSetup(t);
    return t;
}

}  // namespace state
