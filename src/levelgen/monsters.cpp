// Monster placement, critters, the first reset and the checks at load.
#include <algorithm>
#include <cmath>
#include <map>

#include "levelgen/gen_impl.hpp"

namespace gen::detail {

using state::Key;

// Fills the current room with random monsters until their summed cost reaches a budget taken from
// its height, or 50 tries are used. Each try picks a free cell, tests a 4 x 4 block there, chooses
// a kind by odds and hands both to placeMonster.
void Gen::placeMonsters(int roomWidth, int roomHeight, int door, int nextDoor) {
    const std::vector<state::MonsterRecord> entries = levelMonsters();
    if (entries.empty()) return;
    // Height 24 gives 2 + 1 = 3, height 25 rounds up to 3 + 1 = 4. The level's own monster count
    // can lower this but not raise it.
    double budget = roundHalfAway(roomHeight / 10.0) + 1.0;
    if (auto mc = look_.getMonsterCount()) budget = std::min(budget, double(*mc));
    RoomInfo& room = out_.rooms[size_t(curRoom_)];
    room.monsterBudget = budget;
    std::vector<state::MonsterRecord> flying;
    if (flyingTrapRoom_) flying = state::getFlyingMonstersForLevel(look_);
    const std::vector<state::MonsterRecord>& candidates = flyingTrapRoom_ ? flying : entries;
    std::map<std::string, int> perPath;  // placed so far, for kinds with a cap
    std::vector<std::string> capped;
    auto isCapped = [&](const std::string& p) { return std::find(capped.begin(), capped.end(), p) != capped.end(); };
    double cost = 0.0;
    for (int t = 0; t < 50 && cost < budget; ++t) {
        FreeList* fl = freeList();
        if (!fl || fl->empty()) break;
        const Vec2i pick = fl->at(size_t(below(int64_t(fl->size()))));
        // The free list holds level cells; x and y are room cells. In a room 14 wide a pick past
        // column 9 moves back to 9, so the block ends at column 12.
        int x = pick.x - off_.x, y = pick.y - off_.y;
        if (x > roomWidth - 5) x = 9;
        if (y > roomHeight - 1) y = roomHeight - 1;
        bool ok = !inWallTiles(x, y) && !isPatrol(x, y);
        for (int i = 0; i < 4 && ok; ++i)
            for (int j = 0; j < 4 && ok; ++j)
                if (inWallTiles(x + i, y + j) || isPatrol(x + i, y + j) || taken(x + i, y + j)) ok = false;
        if (!ok) continue;
        // Marks the block's middle before a kind is chosen. Later blocks may not hold a marked
        // cell, so two blocks lie at least 3 cells apart on one axis.
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) setPatrol(x + i, y + j);
        // Choose a kind for this block.
        std::vector<const state::MonsterRecord*> open;
        // Odds are summed over kinds still under their cap, so a capped kind leaves no gap in the
        // roll.
        double total = 0.0;
        for (const state::MonsterRecord& c : candidates) {
            auto it = perPath.find(c.path);
            if (!c.atMost || it == perPath.end() || it->second < *c.atMost) {
                open.push_back(&c);
                total += c.odds;
            }
        }
        const state::MonsterRecord* chosen = nullptr;
        for (int k = 0; k < 50 && !chosen; ++k) {
            const state::MonsterRecord* cand = nullptr;
            if (entries.size() > 1) {
                // With odds 1 and 3 the total is 4; a roll of 2.5 passes the first sum, 1, and
                // stops at the second, 4.
                const double roll = randf() * total;
                double sum = 0.0;
                for (const state::MonsterRecord* c : open) {
                    sum += c->odds;
                    if (sum > roll) {
                        cand = c;
                        break;
                    }
                }
                // A kind dearer than the budget left is refused and rolled again, at one more
                // draw. isCapped also stops a second record that shares a capped path.
                if (cand && (budget - cost < cand->count || isCapped(cand->path))) cand = nullptr;
            } else {
                cand = candidates.empty() ? nullptr : &candidates.front();
                if (cand && isCapped(cand->path)) cand = nullptr;
            }
            chosen = cand;
        }
        // Fifty failed rolls end the whole room, not just this spot.
        if (!chosen) break;
        if (chosen->atMost) {
            int& n = perPath[chosen->path];
            ++n;
            if (n >= *chosen->atMost) capped.push_back(chosen->path);
        }
        placeMonster(chosen->path, x, y, door, nextDoor, cost, std::nullopt, std::nullopt);
        cost += chosen->count;
    }
    room.monsterCost += cost;
    ogCurrentRoomMonsters_ = currentRoomMonsters_;
    ogTotalLevelMonsters_ = totalLevelMonsters_;
}

// Builds one monster in the middle of the 4 x 4 block whose top left room cell is (x, y) and
// returns its object index. A scene that is no monster kind is still placed, without start-up
// draws.
int Gen::placeMonster(const std::string& scene, double x, double y, int door, int nextDoor, double added,
                      std::optional<double> rotation, std::optional<double> speed, bool tested) {
    const MonsterKind* kind = monsterKind(scene);
    int o = addObject(scene, "door", "container", roomPx(32.0 * (x + 2), 32.0 * (y + 2)));
    if (kind) monsterMadeDraws(rng_, *kind, obj(o));
    obj(o).set("waves", int64_t(integer(Key::waves, 1)));
    obj(o).set("deactivated", true);
    // Must be set before monsterEnterDraws, which takes this parameter as the base of its jitter.
    if (speed) obj(o).set("speed", *speed);
    if (door >= 0) obj(o).entrance_door = door;
    const int a = int(roundHalfAway(added));
    // The cost placed so far varies the facing: unless the last orientation is West, 0 gives pi/2,
    // 1 gives 0 and 3 gives -pi/4. An even cost also turns left, so fixed monsters, which pass 0,
    // all do.
    double rot = (lastRoomOrientation_ == Dir::West ? eng::PI / 2 : -eng::PI / 2) + eng::PI / (a + 1);
    if (rotation) rot = *rotation;
    obj(o).rotation = rot;
    if (a % 2 == 0) {
        obj(o).set("turnLeft", true);
        obj(o).set("ogTurnLeft", true);
    }
    // Enters the tree under "container": its own start-up, then the wall search.
    if (kind) monsterEnterDraws(rng_, *kind, obj(o));
    obj(o).exit_door = nextDoor;
    obj(o).registries |= REG_MONSTERS;
    monsterObjects_.push_back(o);
    if (kind) monsterFindWallDraws(rng_, *kind, obj(o));
    ++currentRoomMonsters_;
    ++totalLevelMonsters_;
    out_.rooms[size_t(curRoom_)].monsters.push_back(o);
    reserveFor(o, x, y, 3, 3, false, tested);
    return o;
}

void Gen::placeFixedMonsters(std::span<const state::MonsterPlacement> list, int door, int nextDoor) {
    double cost = 0.0;
    for (const state::MonsterPlacement& m : list) {
        auto rec = state::getMonsterByID(m.name, 0.0);
        if (!rec) {
            out_.warnings.push_back("monster placement of unknown id \"" + m.name + "\" skipped");
            continue;
        }
        // A list cell spans two room cells. Cell 3 covers 6 and 7; it becomes x = 5, and the
        // offset of 2 in placeMonster puts the monster on their shared edge at 7.
        placeMonster(rec->path, 2 * m.x - 1, 2 * m.y - 1, door, nextDoor, 0.0, m.rotation, m.speed, false);
        cost += rec->count;
    }
    out_.rooms[size_t(curRoom_)].monsterCost += cost;
    ogCurrentRoomMonsters_ = currentRoomMonsters_;
    ogTotalLevelMonsters_ = totalLevelMonsters_;
}

// Works like placeMonsters but without a budget and with at most 2 * max tries. It neither tests
// taken cells nor reserves any, so critters use up no space.
void Gen::placeMonDecos(int roomW, int max, const char* scene) {
    const MonsterKind* kind = monsterKind(scene);
    int placed = 0;
    for (int t = 0; t < 2 * max && placed < max; ++t) {
        FreeList* fl = freeList();
        if (!fl || fl->empty()) return;
        const Vec2i pick = fl->at(size_t(below(int64_t(fl->size()))));
        int x = pick.x - off_.x, y = pick.y - off_.y;
        if (x > roomW - 5) x = 9;
        bool ok = !inWallTiles(x, y) && !isPatrol(x, y);
        for (int i = 0; i < 4 && ok; ++i)
            for (int j = 0; j < 4 && ok; ++j)
                if (inWallTiles(x + i, y + j) || isPatrol(x + i, y + j)) ok = false;
        if (!ok) continue;
        int o = addObject(scene, "rat", "container", roomPx(32.0 * (x + 2), 32.0 * (y + 2)));
        if (kind) monsterMadeDraws(rng_, *kind, obj(o));
        obj(o).set("patrol", true);
        // Drawn before the enter draws, so moving it changes the speeds that follow.
        const double s = rng_.randf_range(0.5, 1.0);
        obj(o).scale = {s, s};
        // Facings run pi, pi/2, pi/3, pi/4, pi/5 and then start over.
        obj(o).rotation = eng::PI / ((placed % 5) + 1);
        if (placed % 2 == 0) {
            obj(o).set("selfModulate", eng::Color{0.35f, 0.35f, 0.35f, 1.0f});
            obj(o).set("turnLeft", true);
            obj(o).set("ogTurnLeft", true);
        }
        if (kind) monsterEnterDraws(rng_, *kind, obj(o));
        obj(o).registries |= REG_RATS;
        ratObjects_.push_back(o);
        ++placed;
    }
}

void Gen::resetDeferredDraws() {
    // The reset brings every monster back to its placed state (each draws a
    // new first sleep phase, an egg a later hatching), then the critters.
    for (int o : monsterObjects_)
        if (const MonsterKind* k = monsterKind(obj(o).kind)) monsterResetDraws(rng_, *k, obj(o));
    // Critters come second; swapping the loops would hand the same draws to other objects.
    for (int o : ratObjects_)
        if (const MonsterKind* k = monsterKind(obj(o).kind)) monsterResetDraws(rng_, *k, obj(o));
}

// Adds warnings and leaves the level as built. Three rooms give the pairs 0-1, 0-2 and 1-2, each
// tested once.
void Gen::checkLevel() {
    // Rooms must not share cells; the flow rules keep them apart in nearly
    // every level, and a level where they do not is reported.
    for (size_t a = 0; a < out_.rooms.size(); ++a)
        for (size_t b = a + 1; b < out_.rooms.size(); ++b)
            if (out_.rooms[a].cells().intersects(out_.rooms[b].cells()))
                out_.warnings.push_back("rooms " + out_.rooms[a].name + " and " + out_.rooms[b].name + " overlap");
    for (const DoorPlace& d : out_.doors)
        if (d.nextRoom < 0) out_.warnings.push_back("a door leads to no room");
}

}  // namespace gen::detail
