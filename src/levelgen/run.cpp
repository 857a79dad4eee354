// The generation run and room drawing.
#include <algorithm>
#include <cmath>

#include "levelgen/gen_impl.hpp"

namespace gen::detail {

using state::Key;

// Generates one level from a context and a seed: run settles the biome, flow, gates and room
// sequence, and drawRoom builds the rooms one after another into out_. Rooms are chained through
// shared members. Cutting an exit leaves the next-room door, orientation and offset behind, and
// setupRoom turns them into the position and entrance of the following room. Random choices come
// from a single generator, so adding, removing or reordering a draw changes what later steps
// produce for the same seed. A room with two exits makes drawRoom call itself for the side room
// and then put the parent's state back.
double roundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

namespace {

// The size must match the below(3) draw in drawRoom. The last entry's blue of 1.3 is deliberately
// kept as it stands, above the 1.0 of the other components.
const eng::Color kTorchColors[3] = {{0.8f, 0.8f, 0.0f, 1.0f}, {0.0f, 0.8f, 0.0f, 1.0f}, {0.0f, 0.8f, 1.3f, 1.0f}};

// A direction outside the four sides, such as Dir::None, yields an empty string rather than a
// letter.
const char* sideLetter(Dir d) {
    switch (d) {
        case Dir::North: return "N";
        case Dir::East: return "E";
        case Dir::South: return "S";
        case Dir::West: return "W";
        default: return "";
    }
}

}  // namespace

Gen::Gen(const GenContext& ctx, uint32_t seed)
    : ctx_(ctx),
      lc_(ctx.lookup),
      look_(*ctx.tables, lc_),
      rng_(seed),
      theme_(out_.theme),
      insideCorners_(out_.insideCorners) {
    out_.seed = seed;
    // The counter starts from the context's value, so run can report the difference as what this
    // level added.
    slowTimeAttempts_ = ctx.slowTimeAttempts;
}

// Unknown names produce a warning each on the first call that finds some. The flag is tested
// before the loop, so that pass still reports the rest of them, and later calls stay quiet.
std::vector<state::MonsterRecord> Gen::levelMonsters() {
    if (!warnedUnknownMonsters_) {
        for (const state::MonsterEntry& m : look_.getLevelMonsters())
            if (!state::findMonster(m.name)) {
                out_.warnings.push_back("unknown monster id \"" + m.name + "\" skipped");
                warnedUnknownMonsters_ = true;
            }
    }
    return state::getMonstersForLevel(look_);
}

// Tests that the structure admits every listed side. An empty list passes, so a room without exits
// and without a predecessor accepts any structure.
bool Gen::checkStructure(const std::vector<Dir>& exits, const state::RoomStructure& s) {
    for (Dir d : exits)
        if (!s.allows(sideLetter(d))) return false;
    return true;
}

// Must be called once per Gen: it ends by moving out_ away, and counters and room state are not
// reset at the start.
GeneratedLevel Gen::run() {
    // Hub walker when the level's character is not the action player.
    auto pc = text(Key::pc);
    // A level that names no character counts as using the action player.
    usesHubPlayer_ = pc.has_value() && *pc != "Player";
    out_.usesHubPlayer = usesHubPlayer_;

    // Biome and theme.
    lc_.currentRoom = 0;
    int biome = integer(Key::area, 0);
    // The index is brought into range before setThemeVars uses it; a biome of 7, for example, is
    // reported and becomes 0.
    if (biome < 0 || biome > 5) {
        out_.warnings.push_back("biome " + std::to_string(biome) + " outside 0..5, using 0");
        biome = 0;
    }
    out_.biome = biome;
    out_.theme = ThemeRecord{};
    setThemeVars(theme_, biome);

    // First floor set.
    int fsKey = integer(Key::floorSet, -1);
    // Set 0 is a valid forced choice, hence the default of -1 for unset. The value goes into
    // nextFloorSet_ because drawRoom takes its current set from there, the spawn room included.
    nextFloorSet_ = fsKey >= 0 ? fsKey : int(below(theme_.FLOOR_SETS));

    // Flow number, drawn whether or not the level forces one.
    int flow = int(rng_.randf_range(0.0, 3.999));

    // Start gate, opposite the previous entry's end gate when unset.
    auto startGate = text(Key::startGate);
    if (!startGate) {
        auto prev = look_.getPreviousLevelEndGate();
        // Any other previous end gate, or none, leaves the start gate unset, and the flow alone
        // then decides the entry side.
        if (prev && *prev == "South") startGate = "North";
        else if (prev && *prev == "North") startGate = "South";
    }
    auto endGate = text(Key::endGate);

    // Forced flow.
    if (auto f = text(Key::flow)) {
        // The forced flow replaces a number that has already been drawn, so forcing it does not
        // shift the draws that follow.
        if (*f == "North") flow = 0;
        else if (*f == "West") flow = 1;
        else if (*f == "East") flow = 2;
        else if (*f == "South") flow = 3;
        else out_.warnings.push_back("unknown flow \"" + *f + "\": keeping the drawn one");
    }
    const bool start_S = startGate && *startGate == "South";
    const bool start_N = startGate && *startGate == "North";

    // At most one re-roll.
    auto reroll = [&] { flow = int(rng_.randf_range(1.0, 2.999)); };
    // Truncating 1.0 to 2.999 gives 1 or 2, West or East. Neither can clash with a North or South
    // gate, which is why one re-roll is enough. A drawn flow of 3 with a South start gate, for
    // example, would head straight back through the entry side.
    if (flow == 3 && start_S) reroll();
    else if (flow == 0 && start_N) reroll();
    else if (endGate && flow == 0 && *endGate == "South") reroll();
    else if (endGate && flow == 3 && *endGate == "North") reroll();
    out_.flow = flow;

    // Directions.
    static const Dir kFlow[4][3] = {{Dir::North, Dir::East, Dir::West},
                                    {Dir::West, Dir::North, Dir::South},
                                    {Dir::East, Dir::North, Dir::South},
                                    {Dir::South, Dir::East, Dir::West}};
    // The first column is the main heading and the other two are the sides perpendicular to it.
    // Flow 1 gives West, with North and South as the turns.
    const Dir primary = kFlow[flow][0], secondary = kFlow[flow][1], tertiary = kFlow[flow][2];

    // The side the player enters from.
    if ((primary == Dir::South || start_N) && !start_S) comeFromDirection_ = Dir::North;
    else if ((primary == Dir::North || start_S) && !start_N) comeFromDirection_ = Dir::South;
    else comeFromDirection_ = below(2) == 0 ? Dir::North : Dir::South;
    // The coin toss above is drawn just when neither rule applies: flow 2 without a start gate
    // uses it, while flow 3 without one enters from the North with no draw.
    out_.comeFromDirection = comeFromDirection_;

    // Spawn room.
    const int R = integer(Key::rooms, 0);
    const bool hasExit = flag(Key::hasExit);
    std::vector<Dir> spawnExits{primary};
    // With no further rooms the spawn room is the whole level. It gets an exit opposite the entry
    // side if the level has one, and otherwise stays closed.
    if (R <= 0) {
        spawnExits.clear();
        if (hasExit) spawnExits.push_back(comeFromDirection_ == Dir::North ? Dir::South : Dir::North);
    }
    rooms_ = 0;
    drawRoom(spawnExits, true, R <= 0 && hasExit);
    rooms_ = 1;
    lc_.currentRoom = 1;

    // Side-room chance.
    const bool sideRoom = real(Key::treasureRoomOdds, 0.0) > randf();

    // Middle rooms.
    Dir last = primary;
    // Starting at 1 makes the first middle room turn sideways, after which turns and the primary
    // heading alternate. R = 4 gives three middle rooms: sideways, primary, sideways, the last
    // becoming primary when an end gate is set.
    int turn = 1;
    bool sideDrawn = false;
    for (int x = 0; x <= R - 2; ++x) {
        // The first middle room never carries the side room, and no level gets a second one.
        const bool maySide = !sideDrawn && x > 0;
        Dir dir;
        if (x == R - 2 && endGate) {
            dir = primary;
        } else if (turn >= 1) {
            turn = 0;
            // Under flows 1 and 2 secondary is North, so a turn that may still carry the side room
            // takes North without spending a draw.
            if (maySide && secondary == Dir::North) dir = Dir::North;
            else dir = below(2) == 0 ? secondary : tertiary;
        } else {
            ++turn;
            dir = primary;
        }
        std::vector<Dir> exits;
        // The first exit continues the main path and the second leads to the side room, so the
        // chosen direction goes second. In flow 1, a dir of North gives South then North: the
        // level goes on southward and the side room lies to the north.
        if (sideRoom && maySide && dir == secondary) {
            exits = {tertiary, secondary};
            sideDrawn = true;
        } else if (sideRoom && maySide && dir == tertiary) {
            exits = {secondary, tertiary};
            sideDrawn = true;
        } else {
            exits = {dir};
        }
        // Taken from the first exit, not from dir, because the two differ when a side room is
        // added and the exit room follows the main path.
        last = exits[0];
        drawRoom(exits, false, false);
        ++rooms_;
        lc_.currentRoom = rooms_;
    }

    // Shopkeeper.
    if (rooms_ > 1) placeShopkeeper();

    // Exit room.
    if (hasExit && R > 0) {
        std::optional<Dir> endDir;
        if (endGate) {
            if (*endGate == "North") endDir = Dir::North;
            else if (*endGate == "South") endDir = Dir::South;
            else out_.warnings.push_back("unknown end gate \"" + *endGate + "\": placed as if unset");
        }
        // Without a usable end gate the exit keeps heading South if the path last went South, and
        // goes North otherwise, so it does not fall on the entrance wall.
        if (!endDir) endDir = last == Dir::South ? Dir::South : Dir::North;
        drawRoom({*endDir}, false, true);
    } else if (!hasExit && R > 0) {
        out_.warnings.push_back("exit to nowhere: the last room's door leads to no room");
    }

    // Past the last room.
    ++rooms_;
    // With R = 3 and an exit, the spawn room is number 0, the middle rooms 1 and 2, the exit room
    // 3, and this leaves 4.
    lc_.currentRoom = rooms_;

    // Level-wide placers and the black fill.
    placeCornerDarkness();
    fillWithBlack();

    // The first reset, unless the level reloads on death.
    if (!ctx_.sceneHardReload && !flag(Key::hardReload)) resetDeferredDraws();

    // An exit room with nothing in it opens at once.
    out_.openEndAtStart = out_.hasEnd && currentRoomMonsters_ == 0;

    // The level's set-up after the run starts the rain.
    if (flag(Key::rains)) {
        // Uses the level's own generator, so it has to stay ahead of the reading of draws below to
        // be counted.
        int dry = rainStartDraw(rng_);
        out_.log.push_back("rain first dry spell " + std::to_string(dry));
        out_.rainFirstDry = dry;
    }

    out_.player_pos = out_.player_pos;
    out_.currentRoomAfter = lc_.currentRoom;
    out_.randomRoomThemeAfter = lc_.randomRoomTheme;
    out_.slowTimeAttemptsAdded = slowTimeAttempts_ - ctx_.slowTimeAttempts;
    out_.totalLevelMonsters = totalLevelMonsters_;
    out_.currentRoomMonsters = currentRoomMonsters_;
    checkLevel();
    out_.draws = rng_.draws();
    return std::move(out_);
}

// Builds one room: structure and height first, then position through setupRoom, walls and exits,
// carve-outs, contents and decorations. An empty exits list on a non-spawn room means a side room;
// bufferedExit then stands in for the missing first exit. genFloorSet is false for side rooms,
// which neither choose a theme nor advance the floor set.
void Gen::drawRoom(std::vector<Dir> exits, bool spawn, bool end, bool genFloorSet, Dir bufferedExit) {
    // Structure: the named one when it admits the exits, else a weighted
    // pick among the admitting records of availableStructures.
    const state::RoomStructure* st = nullptr;
    std::string stName;
    // At this point lastExits_ still holds the exits of the room drawn before, so the structure
    // has to admit those sides as well as its own.
    std::vector<Dir> check = exits;
    check.insert(check.end(), lastExits_.begin(), lastExits_.end());
    auto named = text(Key::structure);
    if (named) {
        const state::RoomStructure* s = ctx_.tables->roomStructure(*named);
        if (!s) out_.warnings.push_back("unknown room structure \"" + *named + "\"");
        if (s && checkStructure(check, *s)) {
            st = s;
            stName = *named;
        }
    }
    if (!st) {
        std::vector<const state::StructureOdds*> ok;
        for (const state::StructureOdds& so : look_.getLevelAvailableStructures()) {
            const state::RoomStructure* s = ctx_.tables->roomStructure(so.id);
            if (!s) {
                out_.warnings.push_back("unknown room structure \"" + so.id + "\" in availableStructures");
                continue;
            }
            if (checkStructure(check, *s)) ok.push_back(&so);
        }
        // Drawn even when no structure qualifies. The odds are not normalised: with 0.3 and 0.4, a
        // draw of 0.5 passes the first sum and picks the second, while 0.8 exceeds 0.7 and picks
        // nothing. The room then falls back to a level or random height and random carve-outs.
        double r = randf();
        double sum = 0.0;
        for (const state::StructureOdds* so : ok) {
            sum += so->odds;
            if (sum > r) {
                st = ctx_.tables->roomStructure(so->id);
                stName = so->id;
                break;
            }
        }
    }
    // The exits the next room is placed against.
    lastExits_ = exits;
    // Torch colour.
    torchColor_ = kTorchColors[below(3)];
    // Room theme.
    lc_.randomRoomTheme.clear();
    if (!spawn) {
        auto themes = look_.getLevelAvailableThemes();
        // The order of the tests matters: the one-in-five draw is spent only if the level offers
        // themes and this is not a side room.
        if (!themes.empty() && genFloorSet && below(5) == 0) {
            const std::string& t = themes[size_t(below(int64_t(themes.size())))];
            if (ctx_.tables->roomTheme(t)) lc_.randomRoomTheme = t;
            else out_.warnings.push_back("unknown room theme \"" + t + "\" skipped");
        }
    }
    // Floor sets.
    floorSet_i_ = nextFloorSet_;
    if (genFloorSet && theme_.FLOOR_SETS > 1) {
        int fs = integer(Key::floorSet, -1);
        if (fs >= 0) {
            nextFloorSet_ = fs;
        } else {
            int n;
            // Repeats until the set differs from this room's. The test for more than one set above
            // is what lets the loop end, and the number of draws spent varies.
            do n = int(below(theme_.FLOOR_SETS));
            while (n == floorSet_i_);
            nextFloorSet_ = n;
        }
    }
    // Height.
    int H;
    auto rh = look_.getLevelRoomHeight();
    if (spawn) {
        // Only a structure named by the level sets the spawn height; one picked by odds does not.
        // The random fallback gives 14, 16 or 18 rows.
        if (named && st) H = st->roomHeight;
        else if (rh) H = *rh;
        else H = 2 * (7 + int(below(3)));
        if (named && !st)
            out_.warnings.push_back("spawn room: structure \"" + *named + "\" refuses its exits; height from the level");
    } else {
        // Here a structure picked by odds does set the height, ahead of the level's own value. The
        // random fallback is an even number from 30 to 58.
        if (st) H = st->roomHeight;
        else if (rh) H = *rh;
        else H = 2 * (15 + int(below(15)));
    }
    // The door that leads in gets its cover sized to this room.
    const Dir firstExit = exits.empty() ? bufferedExit : exits[0];
    // Has to come before setupRoom, which resets lastRoomDoor_ to -1; until then it names the door
    // that leads into this room.
    if (!spawn) sizeCover(lastRoomDoor_, H, firstExit == Dir::South);

    // The room's record.
    RoomInfo info;
    info.spawn = spawn;
    info.exitRoom = end;
    info.side = !spawn && exits.empty();
    info.structure = stName;
    info.theme = lc_.randomRoomTheme;
    info.floorSet = floorSet_i_;
    info.nextFloorSet = nextFloorSet_;
    info.exits = exits;
    info.number = lc_.currentRoom;
    info.height = H;
    info.torchColor = torchColor_;
    info.entranceDoor = spawn ? -1 : nextRoomDoor_;
    // The size before the push is the index the new record will get, so this link must be made
    // ahead of push_back.
    if (!spawn && nextRoomDoor_ >= 0) out_.doors[size_t(nextRoomDoor_)].nextRoom = int(out_.rooms.size());
    out_.rooms.push_back(info);
    // Kept as an index and in a local: drawing a side room appends to out_.rooms, which can
    // invalidate references, and also changes curRoom_.
    const int myRoom = int(out_.rooms.size()) - 1;
    curRoom_ = myRoom;
    curH_ = H;

    // The room's record.
    setupRoom(H, spawn, firstExit, end);
    // These fields can be filled only now, since setupRoom advances the room index and computes
    // the offset, orientation and entrance row.
    out_.rooms[size_t(myRoom)].index = currentRoomIndex_;
    out_.rooms[size_t(myRoom)].name = "Room" + std::to_string(currentRoomIndex_);
    out_.rooms[size_t(myRoom)].offset = off_;
    out_.rooms[size_t(myRoom)].entered = spawn ? Dir::None : lastRoomOrientation_;
    out_.rooms[size_t(myRoom)].entranceRow = entranceRow_;

    // Walls and exits; a second exit leads to the side room.
    if (exits.empty()) {
        placeWallsAndExits(14, H, spawn, end, Dir::None, -99);
    } else {
        for (size_t k = 0; k < exits.size(); ++k) {
            const Dir ex = exits[k];
            const int idx = exitIndex(ex, H);
            if (k == 0) {
                placeWallsAndExits(14, H, spawn, end, ex, idx);
                if (!end) out_.rooms[size_t(myRoom)].exitDoor = lastRoomDoor_;
                continue;
            }
            // Remember, cut the second exit, draw the side room, restore.
            const int sNextRoomDoor = nextRoomDoor_;
            const Dir sNextOrient = nextRoomOrientation_;
            const Vec2i sNextFrom = nextFromOffset_;
            const int sNextFromH = nextFromHeight_, sNextGap = nextGapRow_;
            const Vec2i sOff = off_;
            const Dir sLastOrient = lastRoomOrientation_;
            const int sCurOffset = currentRoomOffset_, sEntranceRow = entranceRow_;
            const int sCurDoor = currentRoomDoor_;
            const int sFreeKey = freeListKey_;
            const int firstDoor = lastRoomDoor_;
            const std::string sTheme = lc_.randomRoomTheme;
            const bool sFromNorth = enteredFromNorth_;
            const int sCurRoom = curRoom_, sH = curH_;
            const bool sFlying = flyingTrapRoom_;

            placeExits(14, H, spawn, end, ex, idx);
            // The empty exit list gives a closed room and keeps the recursion one level deep, as
            // the nested call has no exits to loop over.
            drawRoom({}, false, false, false, lastRoomOrientation_);

            lc_.randomRoomTheme = sTheme;
            // Read before the restore below: the nested setupRoom left the side room's entrance
            // door in currentRoomDoor_. The lock and the link to the first door are written both
            // to the door record and to its placed object, and the two must agree.
            const int sideDoor = currentRoomDoor_;
            if (sideDoor >= 0) {
                DoorPlace& d = out_.doors[size_t(sideDoor)];
                d.flicker = true;
                d.locked = true;
                d.brother = firstDoor;
                PlacedObject& o = obj(d.object);
                o.set("flicker", true);
                o.set("locked", true);
                o.set("brother", int64_t(firstDoor));
            }
            nextRoomDoor_ = sNextRoomDoor;
            nextRoomOrientation_ = sNextOrient;
            nextFromOffset_ = sNextFrom;
            nextFromHeight_ = sNextFromH;
            nextGapRow_ = sNextGap;
            off_ = sOff;
            lastRoomOrientation_ = sLastOrient;
            currentRoomOffset_ = sCurOffset;
            entranceRow_ = sEntranceRow;
            currentRoomDoor_ = sCurDoor;
            lastRoomDoor_ = firstDoor;
            enteredFromNorth_ = sFromNorth;
            curRoom_ = sCurRoom;
            curH_ = sH;
            flyingTrapRoom_ = sFlying;
            // currentRoomIndex stays: the side room keeps its number.
            // The free list and the room name follow the parent again.
            freeListKey_ = sFreeKey;
            // The parent's own contents are placed after this loop, so its counts start from zero
            // rather than from what the side room held.
            currentRoomTraps_ = 0;
            currentRoomMonsters_ = 0;
            currentRoomObstacles_ = 0;
        }
    }

    // End gate or save point.
    hasExits_ = !exits.empty();
    if (end) {
        // Orientation is the direction of travel, so a room entered heading South has its entrance
        // on the north wall. A North gate there is moved to South.
        Dir gateWall = exits.empty() ? Dir::North : exits[0];
        // The end gate never stands on the wall the room is entered through.
        if (!spawn && ((gateWall == Dir::North && lastRoomOrientation_ == Dir::South) ||
                       (gateWall == Dir::South && lastRoomOrientation_ == Dir::North))) {
            out_.warnings.push_back("end gate on the entrance wall: moved to the opposite wall");
            gateWall = gateWall == Dir::South ? Dir::North : Dir::South;
        }
        placeEnd(H, gateWall);
    } else if (exits.empty() && !spawn) {
        placeChest(14, H, bufferedExit != Dir::South);
    }

    // Carve-outs.
    const bool spawnCharacter = flag(Key::hasShopkeeperEntrance) || text(Key::bladebackLevel).has_value() ||
                                flag(Key::hasPrisoner) || flag(Key::hasCultist) || flag(Key::hasBlade) ||
                                flag(Key::hasCaretaker);
    // A spawn room that holds one of these characters is left uncarved, unless the level names its
    // structure.
    if (!(spawn && !named && spawnCharacter)) {
        if (st) structureCarveOuts(*st, H);
        else randomCarveOuts(H, spawn);
    }

    // Contents of a room that is not the spawn room.
    if (!spawn) {
        if (!end) placeItems(14, H);
        flyingTrapRoom_ = false;
        // The roll is made once per level, in the first eligible non-spawn room, and a failed roll
        // is not repeated. A side room fills its contents before its parent does, so it can be the
        // one that takes the roll.
        if (!generatedTrapRoom_ && (flag(Key::hasFlameThrowers) || flag(Key::hasBeamTrap)) &&
            !state::getFlyingMonstersForLevel(look_).empty()) {
            generatedTrapRoom_ = true;
            if (below(5) == 1) flyingTrapRoom_ = true;
        }
        out_.rooms[size_t(curRoom_)].flyingTrapRoom = flyingTrapRoom_;
        if (flag(Key::hasNote)) placeNote(14, H, currentRoomDoor_);
        // Side rooms get no monsters from this branch. Fixed placements replace the random ones
        // rather than adding to them.
        if (hasExits_) {
            auto placements = look_.getMonsterPlacements();
            if (!placements.empty()) placeFixedMonsters(placements, currentRoomDoor_, lastRoomDoor_);
            else placeMonsters(14, H, currentRoomDoor_, lastRoomDoor_);
        }
        placePlacements();
        placeWallMovers(14, H, integer(Key::wallTankCount), "Scenes/wallTank");
        placeWallMovers(14, H, integer(Key::wallPlatformCount), "Scenes/wallPlatform");
        if (integer(Key::laserTrapCount) > 0) placeWallLaserTrap(H);
        if (flag(Key::hasTrapRow)) placeTrapRowTrap(H);
        if (flag(Key::hasRockTraps)) placeWallRockTrap(H);
        if (flag(Key::hasSpinningBlade)) placeSpinningBlade(14, H);
        // These two traps are kept for the flying trap room and for rooms without exits.
        if (flyingTrapRoom_ || !hasExits_) {
            if (flag(Key::hasBeamTrap)) placeBeamTrap(14, H, lastRoomDoor_);
            if (flag(Key::hasFlameThrowers)) placeFlameThrower(14, H);
        }
        if (flag(Key::hasGasTraps)) placeGasTrap(14, H);
        placeMonDecos(14, 5, "Scenes/monsters/rat");
        placeMonDecos(14, integer(Key::cockroachCount), "Scenes/monsters/cockroach");
        placeSpikes(14, H);
        placeBumpers(14, H);
        if (flag(Key::hasTrees)) placeTrees(14, H);
        int fb = integer(Key::flamebarrels);
        if (fb > 0) placeBarrels(14, H, fb, "Scenes/barrel");
        int sb = integer(Key::smokebarrels);
        if (sb > 0) placeBarrels(14, H, sb, "Scenes/smokebarrel");
        int boxes = integer(Key::boxes);
        for (int b = 0; b < boxes; ++b) placeBox(14, H);
        if (flag(Key::hasPuddles)) placePuddle(14, H);
        placeLargeDecorations(H);
    } else {
        // The spawn room.
        if (flag(Key::hasShopkeeperEntrance) || flag(Key::hasPrisoner) || flag(Key::hasCultist) ||
            flag(Key::hasBlade) || flag(Key::hasCaretaker))
            placePrisoner();
        if (flag(Key::hasPuddles)) placePuddle(14, H);
        if (flag(Key::hasTrees)) placeTrees(14, H);
        placePlacements();
        // The spawn room takes a note and monsters only when it is closed or holds the end gate.
        // Fixed placements need no further flag, whereas random monsters need enemiesInSpawnRoom
        // and are given a height 12 rows shorter.
        if (exits.empty() || end) {
            if (flag(Key::hasNote)) placeNote(14, H, currentRoomDoor_);
            auto placements = look_.getMonsterPlacements();
            if (!placements.empty()) placeFixedMonsters(placements, currentRoomDoor_, lastRoomDoor_);
            else if (flag(Key::enemiesInSpawnRoom)) placeMonsters(14, H - 12, currentRoomDoor_, lastRoomDoor_);
        }
        placeSpikes(14, H);
    }
    // Decorations last, over what the room holds.
    placeDecorations();
}

// Places the room in the level grid and resets the per-room state. For a later room it consumes
// the values left by the previous exit; for the spawn room it also places the player and the
// beginning object.
void Gen::setupRoom(int H, bool spawn, Dir exit, bool end) {
    ++currentRoomIndex_;
    freeListKey_ = currentRoomIndex_;
    currentRoomTraps_ = 0;
    currentRoomMonsters_ = 0;
    currentRoomObstacles_ = 0;
    if (!spawn) {
        const Dir in = nextRoomOrientation_;
        const Vec2i p = nextFromOffset_;
        const int Hp = nextFromHeight_;
        const int g = nextGapRow_;
        // The row of a side entrance, chosen away from the exit: near the top when the room leaves
        // South, near the bottom otherwise.
        const int e = exit == Dir::South ? 4 : H - 8;
        Vec2i o = p;
        switch (in) {
            // Two rows stay between the rooms: with p.y = 0 and H = 30 the new room starts at -32
            // and ends at row -3.
            case Dir::North: o = {p.x, p.y - H - 2}; break;
            case Dir::South: o = {p.x, p.y + Hp + 2}; break;
            // Lines up entrance row e with the previous room's gap row g. With p.y = 0, g = 10, H
            // = 30 and a North exit, e is 22 and the room starts at -12, so its row 22 lies on row
            // 10.
            case Dir::East: o = {p.x + 16, p.y + g - e}; break;
            case Dir::West: o = {p.x - 16, p.y + g - e}; break;
            default: break;
        }
        off_ = o;
        lastRoomOrientation_ = in;
        enteredFromNorth_ = in == Dir::South;
        entranceRow_ = (in == Dir::East || in == Dir::West) ? e : 0;
        currentRoomOffset_ = in == Dir::North ? 5 : in == Dir::South ? 3 : e;
        // The door that led here becomes this room's entrance, and there is no exit door until one
        // is cut.
        currentRoomDoor_ = nextRoomDoor_;
        lastRoomDoor_ = -1;
        return;
    }
    // The spawn room stays at the origin and sets up the start.
    off_ = {0, 0};
    enteredFromNorth_ = false;
    entranceRow_ = 0;
    currentRoomDoor_ = -1;
    lastRoomDoor_ = -1;
    constexpr double kWallOffset = -1.0;  // the player's offset off the wall face
    const bool fromNorth = comeFromDirection_ == Dir::North;
    double rot = eng::PI / 2;  // standing on the bottom wall, facing into the room
    if (fromNorth) {
        out_.player_pos = {192.0, kWallOffset + 2.0};
        rot += eng::PI;
    } else {
        // Measured from the bottom of the room at 32 units a row: H = 16 gives 512 - 66 + 1 = 447.
        // From the north the position is 1, whatever the height.
        out_.player_pos = {192.0, 32.0 * H - 66.0 - kWallOffset};
    }
    out_.player_rot = rot;
    setWallCell({12, H - 1}, theme_.BLACK);
    setWallCell({-1, H - 1}, theme_.BLACK);
    int b = addObject("Scenes/beginning", "beginning", "torchcontainer",
                      fromNorth ? Vec2{192.0, 12.0} : Vec2{192.0, 32.0 * H - 78.0}, fromNorth ? eng::PI : 0.0);
    PlacedObject& g = obj(b);
    g.z_index = 20;
    g.has_z_index = true;
    g.registries |= REG_BEGINNING;
    g.set("useHubPlayer", usesHubPlayer_);
    // True when the spawn room is also the exit room.
    g.set("activateMonsters", end);
    if (fromNorth) g.set("rotOffset", eng::PI);
    // The reserved area follows the player's side: it starts at row 0 when entering from the north
    // and at H - 3 otherwise.
    reserveFor(b, 4, fromNorth ? 0 : H - 3, 4, 1, false, false);
}

}  // namespace gen::detail
