// The story: 112 entries in play order. A generated entry names its biome in
// "area" and lists only what differs from that biome's defaults; a story
// scene or boss arena names its scene in "level".
#include <cmath>

#include "state/record_builders.hpp"
#include "state/tables.hpp"

namespace state {

using namespace build;
using K = Key;

namespace {

// Written out, since M_PI is an extension and not standard C++. The angles below are radians: kPi
// / 4 is 45 degrees.
constexpr double kPi = 3.14159265358979323846;

// startGate, endGate and flow take these strings. A mistyped constant name does not compile, while
// a mistyped string written in place would go through unnoticed. Capital S is a different name
// from the vector s in buildStoryScript.
const char* const S = "South";
const char* const N = "North";
const char* const E = "East";
const char* const W = "West";

// Without a chapter the key is left out rather than stored as empty text: scene("nightmare") holds
// one key, scene("map", "tunnelsToHub") two. sceneBuilt later looks the level text up by name, so
// a misspelled scene is logged and skipped, not opened.
LevelSpec scene(const char* level, const char* chapter = nullptr) {
    LevelSpec s{{K::level, level}};
    if (chapter) s.set(K::chapter, chapter);
    return s;
}

// Fills action and messages only; key, key2, odds, delay and sayOnce keep the defaults of
// PlayerMessage until the caller sets them.
PlayerMessage remark(const char* action, std::vector<std::string> lines) {
    PlayerMessage m;
    m.action = action;
    m.messages = std::move(lines);
    return m;
}

// Wraps the single line in a list for remark, then ties it to one monster through key. Entry 91
// passes "FlySpinningBlade", the same text that its monster list uses.
PlayerMessage sawOnce(const char* monsterScene, std::string line) {
    PlayerMessage m = remark("saw", {std::move(line)});
    m.key.emplace(monsterScene);
    m.sayOnce = true;
    return m;
}

// Room 1 of the spectral tutorial: seven groups of fire rows around a crusher.
std::vector<Placement> spectralGauntlet() {
    std::vector<Placement> p;
    // r takes 7, 19, 31, 43, 55, 67 and 79. The first group is fire at 7, crusher at 12, fire at
    // 15; the last one ends at 79 + 8 = 87, inside the height of 98 that entry 8 gives the room.
    // More groups need a taller room.
    for (int r = 7; r <= 79; r += 12) {
        p.push_back(flameRow(r));
        p.push_back(rockTrap(r + 5));
        p.push_back(flameRow(r + 8));
    }
    return p;
}

// Ten fixed monsters in two staggered rows of five.
std::vector<MonsterPlacement> turretWave(const char* name, std::array<double, 10> ys, std::optional<double> speed) {
    // Both rows share these five columns, and the stagger comes from ys alone. Monsters 0 to 4 use
    // the first five ys, 5 to 9 the last five: i = 7 stands at x 2.5 and y ys[7].
    const double xs[5] = {0.25, 1.375, 2.5, 3.625, 4.75};
    std::vector<MonsterPlacement> m;
    for (int i = 0; i < 10; ++i) {
        MonsterPlacement p = fixedMon(name, xs[i % 5], ys[size_t(i)], 0.0);
        // An empty speed is copied as empty, which is not the same as a speed of 0.
        p.speed = speed;
        m.push_back(p);
    }
    return m;
}

// The contents of a turret level's single overridden room. The gun sits at y 17.5 in a height of
// 24, so a lower room means moving the gun as well. Its quarter turn is set on the variable
// because at() is given just a name and a position.
LevelSpec turretRoom(const char* name, std::array<double, 10> ys, std::optional<double> speed) {
    Placement gun = at("gun", 4, 17.5);
    gun.rotation = -kPi / 2;
    return LevelSpec{{K::roomHeight, 24},
                     {K::placements, placements({gun})},
                     {K::monsterPlacements, turretWave(name, ys, speed)}};
}

// The shared body of entries 64 and 97. It names no area, so the caller has to set one before
// adding the entry. Boxes, items, monsters, trees, shops and treasure rooms are switched off key
// by key, because a key left out falls back on the biome's defaults; the fight then rests on what
// turretRoom places.
LevelSpec turretLevel(int waves, const char* name, std::array<double, 10> ys, std::optional<double> speed) {
    LevelSpec e{{K::startGate, S},
                {K::endGate, N},
                {K::rooms, 0},
                {K::hardReload, true},
                {K::waves, waves},
                {K::hasExit, true},
                {K::monsters, monsters({})},
                {K::monsterCount, 0},
                {K::camYOffset, -250},
                {K::startAnim, "startShort"},
                {K::boxes, 0},
                {K::items, 0},
                {K::shopkeepOdds, 0},
                {K::treasureRoomOdds, 0.0},
                {K::hasTrees, false},
                {K::carveOutAttempts, 0}};
    // rooms is 0 and still index 0 is overridden, as in the other entries with rooms 0 that have
    // an override. roomOverrides is a member and not a key, so it is assigned after the key list
    // is built.
    e.roomOverrides = std::vector<RoomOverride>{roomOverride(0, turretRoom(name, ys, speed))};
    return e;
}

// Spider-level keys shared by entries 36 and 37.
LevelSpec& webbed(LevelSpec& e) {
    // Changes e in place and returns that same object, so the reference lives only as long as e.
    // The empty lists and false values are spelled out because a key that is missing would bring
    // back the forest's own decorations and traps.
    e.set(K::underDecos, decos({plain("Assets/Decorations/webs.png")}))
        .set(K::largeDecos, noDecos())
        .set(K::decos, noDecos())
        .set(K::hasRockTraps, false)
        .set(K::hasTrapRow, false)
        .set(K::hasSpinningBlade, false)
        .set(K::hasGrates, false)
        .set(K::hasPuddles, false);
    return e;
}

}  // namespace

// An entry's position is its story pointer. Inserting one in the middle shifts all later entries,
// puts the pointer of an existing save on a different entry, and makes the index ranges in the
// comments below wrong. storyMessages may be null; otherwise it receives one list of lines per
// entry.
std::vector<LevelSpec> buildStoryScript(std::vector<std::vector<PlayerMessage>>* storyMessages) {
    std::vector<LevelSpec> s;
    std::vector<std::vector<PlayerMessage>> msgs;
    // reserve saves regrowth but does not fix the length. The number of add calls alone decides
    // it, and it has to agree with the story length that RecordLimits clamps a loaded pointer to,
    // 112 by default.
    s.reserve(kStoryLength);
    msgs.reserve(kStoryLength);
    // Both vectors grow only here, which keeps msgs[i] the lines of s[i]. An entry without lines
    // still pushes an empty list; leaving that out would shift the lines of all later entries by
    // one. A named entry handed over with std::move is not to be read afterwards.
    auto add = [&](LevelSpec e, std::vector<PlayerMessage> m = {}) {
        s.push_back(std::move(e));
        msgs.push_back(std::move(m));
    };

    // 0-10: the tunnels
    add(LevelSpec{{K::area, 0}, {K::chapter, "intro"}, {K::startGate, S}, {K::endGate, N}, {K::flow, N},
                  {K::monsters, monsters({mon("BlindGuy")})}, {K::monsterCount, 2}, {K::rooms, 2}, {K::boxes, 0},
                  {K::items, 0}, {K::shopkeepOdds, 0}, {K::hasPrisoner, true}, {K::prisonerNumber, 0},
                  {K::showClearedRoomText, false}, {K::treasureRoomOdds, 0.0}, {K::carveOutAttempts, 0}});
    {
        // A named variable is needed wherever an entry has room overrides, since those are
        // assigned as a member. Here boxes is 0 for the level while three boxes are placed by hand
        // in room 1, and that room has its own monsterCount of 0 against the level's 4.
        LevelSpec e{{K::area, 0}, {K::chapter, "slowtime"}, {K::startGate, S}, {K::endGate, N}, {K::flow, N},
                    {K::monsters, monsters({mon("BlindGuy")})}, {K::hasShopkeeperEntrance, true},
                    {K::showClearedRoomText, false}, {K::monsterCount, 4}, {K::rooms, 2}, {K::boxes, 0},
                    {K::items, 0}, {K::boxItemOdds, 0}, {K::shopkeepOdds, 0}, {K::treasureRoomOdds, 0.0},
                    {K::carveOutAttempts, 0}};
        e.roomOverrides = std::vector<RoomOverride>{roomOverride(
            1, LevelSpec{{K::roomHeight, 24},
                         {K::monsterCount, 0},
                         {K::placements, placements({box(5, 7), box(1.5, 11), box(8, 11)})}})};
        add(std::move(e));
    }
    // From entry 0 to 9 each startGate is the side opposite the endGate before it: this level ends
    // at South, so entry 3 starts at North. Changing an endGate in this stretch means changing the
    // next startGate too.
    add(LevelSpec{{K::area, 0}, {K::chapter, "visionTutorial"}, {K::startGate, S}, {K::endGate, S}, {K::flow, E},
                  {K::monsters, monsters({mon("SmallGreen")})}, {K::monsterCount, 3}, {K::rooms, 2}, {K::boxes, 0},
                  {K::items, 0}, {K::shopkeepOdds, 0}, {K::prisonerNumber, 1}, {K::showClearedRoomText, false},
                  {K::hasPrisoner, true}, {K::treasureRoomOdds, 0.0}});
    add(LevelSpec{{K::area, 0}, {K::chapter, "girlsSmileNote"}, {K::startGate, N}, {K::endGate, S}, {K::flow, S},
                  {K::monsters, monsters({mon("BlindGuy", 2), mon("SmallGreen", 2), mon("Monster", 1)})},
                  {K::rooms, 2}, {K::monsterCount, 3}, {K::shopkeepOdds, 0}, {K::hasNote, true}, {K::items, 1}});
    // The first entry without a chapter of its own. As long as the lookup finds none either,
    // setChapterIfEmpty may put an override in gs, which the next pointer move clears.
    // shopkeepOdds is 1 here, after 0 in entries 0 to 3.
    add(LevelSpec{{K::area, 0}, {K::startGate, N}, {K::endGate, N}, {K::flow, W},
                  {K::monsters, monsters({mon("StickiBoi")})}, {K::shopkeepOdds, 1}, {K::monsterCount, 2},
                  {K::rooms, 2}},
        {sawOnce("TurtleMonster", "That shell crawls along the walls the way I do. Don't let it get close.")});
    add(LevelSpec{{K::area, 0}, {K::chapter, "motherNote"}, {K::startGate, S}, {K::endGate, N}, {K::flow, N},
                  {K::hasNote, true},
                  {K::monsters, monsters({mon("StickiBoi", 1), mon("BlindGuy", 1), mon("SmallGreen", 1),
                                          mon("Monster", 1)})},
                  {K::monsterCount, 3}, {K::rooms, 3}},
        {remark("endLevelIntro", {"Her handwriting again. Somebody down here knows my mother."})});
    add(LevelSpec{{K::area, 0}, {K::chapter, "cultistmeet"}, {K::startGate, S}, {K::endGate, N}, {K::flow, E},
                  {K::monsters, monsters({mon("StickiBoi", 1), mon("BlindGuy", 1), mon("SmallGreen", 1),
                                          mon("Monster", 1)})},
                  {K::monsterCount, 3}, {K::hasCultist, true}, {K::rooms, 3}});
    add(LevelSpec{{K::area, 0}, {K::startGate, S}, {K::endGate, N}, {K::flow, W},
                  {K::monsters, monsters({mon("StickiBoi", 1), mon("BlindGuy", 1), mon("SmallGreen", 1),
                                          mon("Monster", 1)})},
                  {K::monsterCount, 3}, {K::rooms, 3}});
    {
        // rooms is 1 and the override names index 1, just as entries with rooms 0 name index 0, so
        // an override index may equal rooms. Boxes and monsters are 0, which leaves room 1 to the
        // fire rows and crushers.
        LevelSpec e{{K::area, 0}, {K::chapter, "specterTutorial"}, {K::startGate, S}, {K::endGate, N}, {K::flow, N},
                    {K::boxes, 0}, {K::monsterCount, 0}, {K::hasShopkeeperEntrance, true}, {K::rooms, 1},
                    {K::shopkeepOdds, 0}, {K::treasureRoomOdds, 0.0}, {K::carveOutAttempts, 0}};
        e.roomOverrides = std::vector<RoomOverride>{
            roomOverride(1, LevelSpec{{K::roomHeight, 98}, {K::placements, spectralGauntlet()}})};
        add(std::move(e));
    }
    {
        // The pattern of a fixed fight, used again by entries 37 and 76: rooms 0, the same music,
        // an exit, and monsters placed one by one in the override of room 0. hasExit is what
        // separates it from the closed rooms, which have rooms 0 as well.
        LevelSpec e{{K::area, 0}, {K::startGate, S}, {K::endGate, N}, {K::flow, W},
                    {K::music, "Assets/Sounds/apocalypse.ogg"}, {K::rooms, 0}, {K::hasExit, true}};
        e.roomOverrides = std::vector<RoomOverride>{roomOverride(
            0, LevelSpec{{K::structure, "twopillarsbig"},
                         {K::monsterPlacements, std::vector<MonsterPlacement>{fixedMon("RocketMan", 3, 1, kPi)}}})};
        add(std::move(e));
    }
    // One of six closed entries (10, 38, 56, 65, 77 and 99): hasExit is false and no endGate is
    // named. Each of them is followed by a "map" scene, so a generated level put directly behind
    // one would break that order.
    add(LevelSpec{{K::area, 0}, {K::chapter, "deadend"}, {K::rooms, 0}, {K::hasCultist, true}, {K::floorSet, 3},
                  {K::roomHeight, 12}, {K::carveOutAttempts, 0}, {K::hasExit, false}});

    // 11-14
    add(scene("map", "tunnelsToHub"));
    // One scene serves several entries, and the chapter tells the visits apart: "hub" has
    // "foundartifact" here, "afterboss1" at 28 and "afterboss2" at 51.
    add(scene("hub", "foundartifact"));
    add(scene("lab", "flashback1"));
    add(scene("map", "hubToTunnels"));

    // 15-23: the tunnels again, then the first boss
    add(LevelSpec{{K::area, 0}, {K::chapter, "boss1questbegin"}, {K::startGate, S}, {K::endGate, S}, {K::flow, E},
                  {K::hasPrisoner, true}, {K::prisonerNumber, 2},
                  {K::monsters, monsters({mon("StickiBoi"), mon("BlindGuy"), mon("SmallGreen"), mon("Monster")})}});
    // Entries 16 to 22 name no startGate, so unlike in 0 to 9 the side is not decided here.
    add(LevelSpec{{K::area, 0}, {K::chapter, "foodForgivenessNote"}, {K::endGate, S}, {K::flow, S},
                  {K::hasNote, true}, {K::rooms, 2}, {K::monsterCount, 2},
                  {K::monsters, monsters({mon("DoubleHitMonster")})}});
    // leadOnFrom compares bladebackLevel with the name of a scene that could not be opened. On a
    // match it sets comingBackFromBladeback and does not advance the pointer for it, so this same
    // level plays on. The text must equal the scene name exactly; entries 34, 92 and 104 work the
    // same way.
    add(LevelSpec{{K::area, 0}, {K::endGate, N}, {K::flow, E}, {K::rooms, 4}, {K::monsterCount, 4},
                  {K::bladebackLevel, "subway"}},
        {remark("endLevelIntro", {"The blade is humming again. It wants to show me something."})});
    add(LevelSpec{{K::area, 0}, {K::chapter, "afterSubway"}, {K::endGate, N}, {K::flow, W}, {K::hasBlade, true},
                  {K::rooms, 4}, {K::monsterCount, 4}});
    // cornerDarknesses climbs towards each boss: 1, 5, 8 and 10 in entries 19 to 22, then 10, 12,
    // 15, 18 and 20 in 43 to 47. A changed value has to stay between its neighbours to keep the
    // climb.
    add(LevelSpec{{K::area, 0}, {K::endGate, S}, {K::flow, S}, {K::cornerDarknesses, 1}, {K::monsterCount, 4}});
    add(LevelSpec{{K::area, 0}, {K::chapter, "cowardThoughtNote"}, {K::endGate, S}, {K::hasNote, true},
                  {K::cornerDarknesses, 5}, {K::monsters, monsters({mon("DoubleHitMonster")})}});
    add(LevelSpec{{K::area, 0}, {K::endGate, N}, {K::cornerDarknesses, 8},
                  {K::monsters, monsters({mon("StickiBoi")})}});
    add(LevelSpec{{K::area, 0}, {K::chapter, "beforeboss1"}, {K::endGate, N}, {K::cornerDarknesses, 10},
                  {K::hasCultist, true}});
    add(scene("boss1arena"));

    // 24-29
    add(scene("map", "tunnelsToCult"));
    add(scene("culthub", "afterboss1"));
    add(scene("nightmare"));
    add(scene("map", "cultToHub"));
    add(scene("hub", "afterboss1"));
    add(scene("map", "hubToForest"));

    // 30-38: the forest
    add(LevelSpec{{K::area, 2}, {K::chapter, "boss2questbegin"}, {K::startGate, S}, {K::endGate, S},
                  {K::hasPrisoner, true}, {K::prisonerNumber, 2}, {K::availableThemes, StringList{}}, {K::rooms, 2},
                  {K::monsters, monsters({mon("Snail", 1)})}});
    // An empty theme list is a stated value and differs from leaving the key out, which would take
    // the biome's default. Entries 30 to 35 and 60 to 63 all state it.
    add(LevelSpec{{K::area, 2}, {K::endGate, S}, {K::availableThemes, StringList{}}, {K::rooms, 3},
                  {K::monsters, monsters({mon("FlyGuy", 1), mon("Snail", 1)})}});
    add(LevelSpec{{K::area, 2}, {K::chapter, "islandNote"}, {K::endGate, S}, {K::hasNote, true},
                  {K::availableThemes, StringList{}},
                  {K::monsters, monsters({mon("FlyGuy", 1), mon("BreakNeckMonster", 1.0)})}});
    add(LevelSpec{{K::area, 2}, {K::endGate, N}, {K::availableThemes, StringList{}}, {K::rooms, 3},
                  {K::monsterCount, 3}, {K::monsters, monsters({mon("Screamer", 1.0)})}});
    add(LevelSpec{{K::area, 2}, {K::endGate, N}, {K::bladebackLevel, "forest"}, {K::availableThemes, StringList{}},
                  {K::monsters, monsters({mon("FlyGuy", 1), mon("Snail", 1.5), mon("Screamer", 1.0)})}});
    add(LevelSpec{{K::area, 2}, {K::chapter, "forecastNote"}, {K::endGate, S}, {K::hasNote, true},
                  {K::availableThemes, StringList{}},
                  {K::monsters, monsters({mon("FlyGuy", 1), mon("BreakNeckMonster", 1.0), mon("Snail", 1.5),
                                          mon("Screamer", 1.0)})}},
        {remark("endLevelIntro", {"Rain, mud and something breathing under the water."})});
    {
        LevelSpec e{{K::area, 2}, {K::endGate, N}, {K::rooms, 4}, {K::treasureRoomOdds, 0.0},
                    {K::monsters, monsters({mon("Spider", 1)})}, {K::maxUnderDecos, 99999}};
        // webbed returns a reference to e, which is an lvalue; without std::move around it add
        // would receive a copy. maxUnderDecos is set above because webbed does not touch it, and
        // entry 37 goes without.
        add(std::move(webbed(e)));
    }
    {
        LevelSpec e{{K::area, 2}, {K::endGate, N}, {K::music, "Assets/Sounds/apocalypse.ogg"},
                    {K::carveOutAttempts, 0}, {K::rooms, 0}, {K::roomHeight, 58}, {K::hasExit, true}};
        // The returned reference can be dropped, as e itself has been changed. webbed sets keys
        // and the override below is a member, so neither overwrites the other.
        webbed(e);
        // The three spiders share y 1 and are mirrored about x 3: the outer two are turned 45
        // degrees in opposite directions, the middle one not at all. Moving one side calls for the
        // same change on the other.
        e.roomOverrides = std::vector<RoomOverride>{roomOverride(
            0, LevelSpec{{K::structure, "spiderarena"},
                         {K::monsterPlacements,
                          std::vector<MonsterPlacement>{fixedMon("MegaSpider", 2, 1, kPi / 4),
                                                        fixedMon("MegaSpider", 3, 1, 0.0),
                                                        fixedMon("MegaSpider", 4, 1, -kPi / 4)}}})};
        add(std::move(e));
    }
    add(LevelSpec{{K::area, 2}, {K::chapter, "deadend2"}, {K::startGate, S}, {K::rooms, 0}, {K::roomHeight, 12},
                  {K::hasCultist, true}, {K::hasExit, false}});

    // 39-42
    add(scene("map", "forestToCult"));
    add(scene("culthub", "afterdoorlocked"));
    add(scene("lab", "flashback2"));
    add(scene("map", "cultToForest"));

    // 43-49: the forest again, the egg room, the third boss
    add(LevelSpec{{K::area, 2}, {K::chapter, "boss2doorunlocked"}, {K::startGate, S}, {K::endGate, N}, {K::flow, E},
                  {K::cornerDarknesses, 10}, {K::hasPrisoner, true}, {K::prisonerNumber, 1}});
    add(LevelSpec{{K::area, 2}, {K::chapter, "ropeStoolNote"}, {K::endGate, S}, {K::cornerDarknesses, 12},
                  {K::hasNote, true}});
    add(LevelSpec{{K::area, 2}, {K::chapter, "baitNote"}, {K::endGate, S}, {K::cornerDarknesses, 15},
                  {K::hasNote, true}});
    add(LevelSpec{{K::area, 2}, {K::chapter, "corrupt1"}, {K::endGate, N}, {K::cornerDarknesses, 18},
                  {K::hasBlade, true}});
    add(LevelSpec{{K::area, 2}, {K::chapter, "beforeZivhos"}, {K::endGate, N}, {K::hasBlade, true},
                  {K::cornerDarknesses, 20}, {K::monsters, monsters({mon("Snail", 1)})}});
    // The eight eggs stand in the entry's own monsterPlacements and not in a room override, unlike
    // the fights of 9, 37 and 76. Coordinates may be fractions, such as 2.1 and 1.3. decos holds
    // one picture, so the forest's usual list does not apply.
    add(LevelSpec{{K::area, 2}, {K::endGate, N}, {K::rooms, 0}, {K::carveOutAttempts, 0},
                  {K::monsterPlacements,
                   std::vector<MonsterPlacement>{fixedMon("Egg", 1, 1, kPi), fixedMon("Egg", 2.1, 1.3, kPi),
                                                 fixedMon("Egg", 4, 1.1, kPi), fixedMon("Egg", 0.8, 3.2, kPi),
                                                 fixedMon("Egg", 1.8, 2.3, kPi), fixedMon("Egg", 2.4, 3.8, kPi),
                                                 fixedMon("Egg", 4.3, 2.0, kPi), fixedMon("Egg", 5, 4.0, kPi)}},
                  {K::decos, decos({plain("Assets/Monsters/Animations/toxsnail_death/toxsnail_death_15.png")})}});
    // The number in an arena's name is not its place in the story: boss1arena is entry 23,
    // boss3arena 49, boss2arena 86 and boss4arena 110.
    add(scene("boss3arena"));

    // 50-54
    add(scene("map", "forestToHub"));
    add(scene("hub", "afterboss2"));
    add(scene("lab", "flashback3"));
    add(scene("map", "hubToCult"));
    add(scene("culthub", "beforeslaughter"));

    // 55-56: the cult temple
    add(LevelSpec{{K::area, 4}, {K::startGate, S}, {K::endGate, N}, {K::flow, N}});
    // Area numbers do not follow the story either: the biomes are first reached in the order 0, 2,
    // 4, 5, 1, 3. structure sits on the entry itself here, while the fights of 9, 37 and 76 set it
    // in the override of room 0.
    add(LevelSpec{{K::area, 4}, {K::chapter, "cultdeadend"}, {K::startGate, S}, {K::rooms, 0}, {K::hasCultist, true},
                  {K::hasExit, false}, {K::structure, "singlepillar"}});

    // 57-59
    add(scene("map", "cultToHub"));
    add(scene("hub", "afterslaughter"));
    add(scene("map", "hubToRuins"));

    // 60-65: the ruins, the first turret level, the artifact room
    add(LevelSpec{{K::area, 5}, {K::chapter, "bohlbegin"}, {K::startGate, N}, {K::endGate, S},
                  {K::hasPrisoner, true}, {K::prisonerNumber, 2}, {K::availableThemes, StringList{}},
                  {K::monsters, monsters({mon("SmallFlyGuy", 1), mon("ThreeEyedMonster", 1), mon("Snail", 1)})}});
    add(LevelSpec{{K::area, 5}, {K::endGate, S}, {K::availableThemes, StringList{}}, {K::rooms, 3},
                  {K::monsterCount, 4}, {K::monsters, monsters({mon("Spikeback", 1)})}});
    add(LevelSpec{{K::area, 5}, {K::chapter, "corrupt2"}, {K::endGate, N}, {K::hasBlade, true},
                  {K::availableThemes, StringList{}}, {K::monsterCount, 3},
                  {K::monsters, monsters({mon("SmallFlyGuy", 1), mon("ThreeEyedMonster", 1), mon("Snail", 1)})}});
    add(LevelSpec{{K::area, 5}, {K::chapter, "togetherNote"}, {K::endGate, N}, {K::hasNote, true},
                  {K::availableThemes, StringList{}}, {K::monsterCount, 2}, {K::rooms, 3},
                  {K::monsters, monsters({mon("SpikeFace", 1)})}});
    {
        // The first row stands level at y 0 and the second alternates between 3 and 2. All ten
        // numbers have to be written: std::array fills missing ones with 0 and reports nothing.
        // nullopt leaves the monsters' speed unset.
        LevelSpec e = turretLevel(3, "SpikeFace", {0, 0, 0, 0, 0, 3, 2, 3, 2, 3}, std::nullopt);
        e.set(K::area, 5);
        add(std::move(e));
    }
    {
        LevelSpec e{{K::area, 5}, {K::rooms, 0}, {K::carveOutAttempts, 0}, {K::hasExit, false}};
        // The item and the half turn are fields of the placement, so they are set on a variable
        // before it is copied into the list.
        Placement chest = at("chest", 3, 3);
        chest.itemID = 98;
        chest.rotation = kPi;
        e.roomOverrides =
            std::vector<RoomOverride>{roomOverride(0, LevelSpec{{K::placements, placements({chest})}})};
        add(std::move(e));
    }

    // 66-69
    add(scene("map", "ruinsToHub"));
    add(scene("hub", "finalartifact"));
    add(scene("lab", "flashback4"));
    add(scene("map", "hubToRuins"));

    // 70-77: the ruins again, an arena and a closed note room
    add(LevelSpec{{K::area, 5}, {K::chapter, "bohlcontinue"}, {K::startGate, S}, {K::endGate, S},
                  {K::hasPrisoner, true}, {K::prisonerNumber, 2}, {K::availableThemes, texts({"urchins"})}});
    // The themes change halfway through this stretch: "urchins" in entries 70 to 72,
    // "urchinsPlatform" in 73 to 75 and once more in 82.
    add(LevelSpec{{K::area, 5}, {K::endGate, N}, {K::availableThemes, texts({"urchins"})}});
    add(LevelSpec{{K::area, 5}, {K::chapter, "todoNote1"}, {K::endGate, N}, {K::hasNote, true},
                  {K::availableThemes, texts({"urchins"})}});
    add(LevelSpec{{K::area, 5}, {K::endGate, N}, {K::availableThemes, texts({"urchinsPlatform"})}},
        {remark("endLevelIntro", {"Spikes on every wall. Pick the landing before the jump."})});
    add(LevelSpec{{K::area, 5}, {K::endGate, S}, {K::monsters, monsters({mon("Spikeback", 1)})},
                  {K::availableThemes, texts({"urchinsPlatform"})}});
    add(LevelSpec{{K::area, 5}, {K::chapter, "todoNote2"}, {K::endGate, N}, {K::hasNote, true},
                  {K::monsters, monsters({mon("SpikeFace", 1)})}, {K::availableThemes, texts({"urchinsPlatform"})}});
    {
        LevelSpec e{{K::area, 5}, {K::endGate, N}, {K::music, "Assets/Sounds/apocalypse.ogg"},
                    {K::carveOutAttempts, 0}, {K::rooms, 0}, {K::roomHeight, 58}, {K::hasExit, true}};
        // 5 * kPi / 3 is 300 degrees. The order of the factors matters: 5 / 3 * kPi would divide
        // integers first, giving 1 * kPi, or 180 degrees.
        e.roomOverrides = std::vector<RoomOverride>{roomOverride(
            0, LevelSpec{{K::structure, "bigemptyroom"},
                         {K::monsterPlacements,
                          std::vector<MonsterPlacement>{
                              fixedMon("SeeingSpikeFace", 3, 3, kPi), fixedMon("SpikeFace", 4, 4, kPi / 2),
                              fixedMon("SpikeFace", 1, 4, kPi / 4), fixedMon("SpikeFace", 2, 1, kPi / 4),
                              fixedMon("SpikeFace", 1, 1, kPi / 4), fixedMon("SpikeFace", 3, 1, 5 * kPi / 3)}}})};
        add(std::move(e));
    }
    {
        LevelSpec e{{K::area, 5}, {K::chapter, "cultistNote"}, {K::rooms, 0}, {K::carveOutAttempts, 0},
                    {K::hasExit, false}};
        // The note is placed by hand at 6, 6 and the entry does not set hasNote, whereas the other
        // entries with a note chapter set hasNote and give no position.
        e.roomOverrides = std::vector<RoomOverride>{roomOverride(
            0, LevelSpec{{K::roomHeight, 24}, {K::monsterCount, 0}, {K::placements, placements({at("note", 6, 6)})}})};
        add(std::move(e));
    }

    // 78-81
    add(scene("map", "ruinsToCult"));
    add(scene("culthub", "mothertruth"));
    add(scene("lab", "flashback5"));
    add(scene("map", "cultToRuins"));

    // 82-86: the ruins, the second boss
    add(LevelSpec{{K::area, 5}, {K::chapter, "weareone"}, {K::startGate, S}, {K::endGate, N}, {K::hasBlade, true},
                  {K::availableThemes, texts({"urchinsPlatform"})}});
    add(LevelSpec{{K::area, 5}, {K::chapter, "corrupt3"}, {K::endGate, N}, {K::hasBlade, true},
                  {K::monsters, monsters({mon("SmallFlyGuy", 20), mon("ThreeEyedMonster", 20), mon("Snail", 5),
                                          mon("Spikeback", 27.5)})}});
    add(LevelSpec{{K::area, 5}, {K::chapter, "todoNote3"}, {K::endGate, S}, {K::hasNote, true}});
    add(LevelSpec{{K::area, 5}, {K::endGate, N}});
    add(scene("boss2arena"));

    // 87-90
    add(scene("map", "ruinsToHub"));
    add(scene("hub", "mothertransform"));
    add(scene("culthub", "wakeup"));
    add(scene("map", "cultToLibrary"));

    // 91-99: the library
    add(LevelSpec{{K::area, 1}, {K::chapter, "motherbegin"}, {K::endGate, N}, {K::hasPrisoner, true},
                  {K::prisonerNumber, 1}, {K::rooms, 3}, {K::flamebarrels, 0}, {K::boxes, 0}, {K::items, 0},
                  {K::shopkeepOdds, 0}, {K::monsters, monsters({mon("FlySpinningBlade", 11)})}},
        {sawOnce("FlySpinningBlade", "Saws that fly on their own. Somebody built these to hunt.")});
    add(LevelSpec{{K::area, 1}, {K::endGate, S}, {K::bladebackLevel, "library"},
                  {K::monsters, monsters({mon("BlindExplodingGuy", 11), mon("FatFlyGuy", 11),
                                          mon("FlySpinningBlade", 11)})}});
    // The numbers given to mon add up to 100 here (6 + 50 + 4 * 11), but to 89 in entry 95, which
    // lacks FlySpinningBlade, and to 72.5 in entry 83. They are not held to a fixed total, so a
    // monster can be added without changing the others to reach one.
    add(LevelSpec{{K::area, 1}, {K::chapter, "todoNote4"}, {K::endGate, S}, {K::hasNote, true},
                  {K::monsters, monsters({mon("DoubleHitMonster", 6), mon("BreakNeckMonster", 50),
                                          mon("Spikeback", 11), mon("BlindExplodingGuy", 11), mon("FatFlyGuy", 11),
                                          mon("FlySpinningBlade", 11)})}},
        {remark("endLevelIntro", {"Shelves of books nobody reads, and every page smells of blood."})});
    add(LevelSpec{{K::area, 1}, {K::chapter, "caretakerclue"}, {K::endGate, N}, {K::hasPrisoner, true},
                  {K::prisonerNumber, 0}});
    add(LevelSpec{{K::area, 1}, {K::chapter, "corrupt4"}, {K::endGate, S}, {K::hasBlade, true},
                  {K::monsters, monsters({mon("DoubleHitMonster", 6), mon("BreakNeckMonster", 50),
                                          mon("Spikeback", 11), mon("BlindExplodingGuy", 11),
                                          mon("FatFlyGuy", 11)})}});
    add(LevelSpec{{K::area, 1}, {K::chapter, "todoNote5"}, {K::endGate, N}, {K::hasNote, true}});
    {
        // Four waves against three in entry 64, and a speed of 120.0 written into each of the ten
        // monsters. The rows do not meet: the first uses y 2 and 1, the second 5 and 3.
        LevelSpec e = turretLevel(4, "FlySpinningBlade", {2, 1, 2, 1, 2, 5, 3, 5, 3, 5}, 120.0);
        e.set(K::area, 1);
        add(std::move(e));
    }
    add(LevelSpec{{K::area, 1}, {K::endGate, S}});
    add(LevelSpec{{K::area, 1}, {K::chapter, "foundcaretaker"}, {K::rooms, 0}, {K::hasCaretaker, true},
                  {K::hasExit, false}});

    // 100
    add(scene("map", "libraryToNuke"));

    // 101-111: the nuke, the last boss, the comic
    add(LevelSpec{{K::area, 3}, {K::startGate, S}, {K::endGate, S}},
        {remark("endLevelIntro", {"The air tastes like coins. Whatever burned here is still burning."})});
    add(LevelSpec{{K::area, 3}, {K::chapter, "todoNote6"}, {K::endGate, S}, {K::hasNote, true}});
    add(LevelSpec{{K::area, 3}, {K::chapter, "todoNote7"}, {K::endGate, N}, {K::hasNote, true}});
    add(LevelSpec{{K::area, 3}, {K::endGate, S}, {K::bladebackLevel, "office"}},
        {remark("endLevelIntro", {"I know these corridors. I walked them in a suit, once."})});
    add(LevelSpec{{K::area, 3}, {K::chapter, "mothernearend"}, {K::endGate, N}, {K::hasPrisoner, true},
                  {K::prisonerNumber, 2}});
    add(LevelSpec{{K::area, 3}, {K::chapter, "beforeMother1"}, {K::endGate, N}, {K::hasBlade, true}});
    add(LevelSpec{{K::area, 3}, {K::chapter, "beforeMother2"}, {K::endGate, S}, {K::hasBlade, true}});
    add(LevelSpec{{K::area, 3}, {K::chapter, "beforeMother3"}, {K::endGate, S}, {K::hasBlade, true}});
    // The only entry from 101 to 109 that lists monsters; the others leave that to the defaults of
    // area 3.
    add(LevelSpec{{K::area, 3}, {K::chapter, "beforeMother4"}, {K::endGate, N}, {K::hasBlade, true},
                  {K::monsters, monsters({mon("Rifleman", 4)})}});
    add(scene("boss4arena"));
    // Index 111, the end of the story. incScriptPointer does not go past it, and when this scene
    // is not built builtStoryScene has nothing left to try and returns "mainmenu".
    add(scene("comic"));

    // Assignment replaces what the caller's vector held, so a second call does not append a second
    // set. With a null pointer the lines are simply dropped.
    if (storyMessages) *storyMessages = std::move(msgs);
    return s;
}

// These remarks belong to no story entry. Each one has an action, its own odds and a delay of 1.0,
// and three of the four are narrowed further by key or key2.
std::vector<PlayerMessage> generalPlayerMessages() {
    std::vector<PlayerMessage> g;
    PlayerMessage third = remark("restart", {"Again. Breathe. Again.",
                                             "Third time. They're learning me as fast as I learn them.",
                                             "Stop dying. Stop dying. Stop dying."});
    // The key is text, so the count is written "3" and not 3. This remark has the lowest odds of
    // the four, 0.05.
    third.key.emplace("3");
    third.odds = 0.05;
    third.delay = 1.0;
    g.push_back(third);

    PlayerMessage boom = remark("restart", {"Note to self: stay away from the fire.",
                                            "My ears are still ringing.", "I felt that one in my teeth."});
    // Same action as the remark before, but key2 is filled and key stays unset; which field is
    // filled tells the two "restart" remarks apart.
    boom.key2.emplace("explosion");
    boom.odds = 0.33;
    boom.delay = 1.0;
    g.push_back(boom);

    // Neither key is set, so the action alone selects this remark. The percent signs around one
    // line are part of the stored text. Mind the commas when editing: two string literals without
    // one between them join into a single line, and the compiler accepts it.
    PlayerMessage cleared = remark(
        "cleared", {"Quiet again.", "Room's clean.", "Nothing left breathing.", "That's all of them.",
                    "Next door.", "Keep moving. Don't think.", "The walls are safer than the floor.",
                    "Don't look at the mess.", "Is it wrong that it felt good?", "Stay on the wall. Stay alive.",
                    "One more room behind me.", "The blade gets heavier every time.",
                    "%I can still hear them.%", "They never scream until the very end.", "Clear. For now."});
    cleared.odds = 0.1;
    cleared.delay = 1.0;
    g.push_back(cleared);

    PlayerMessage pills = remark("usedItem", {"That takes the edge off.", "Tastes like chalk and relief."});
    // The "restart" remark above also uses the key "3". A key has meaning only together with its
    // action, so the two must be compared as a pair.
    pills.key.emplace("3");
    pills.odds = 0.25;
    pills.delay = 1.0;
    g.push_back(pills);
    return g;
}

}  // namespace state
