#pragma once
// The generation run's working state. Internal to the generator library:
// the operations keep the names the level's own code gives them
// (setWallCell, drawRoom, placeMonsters ...).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.hpp"
#include "engine/rng.hpp"
#include "levelgen/generator.hpp"
#include "levelgen/kinds.hpp"
#include "state/monster_catalogue.hpp"
#include "state/property_lookup.hpp"

namespace gen::detail {

using eng::Vec2;
using eng::Vec2i;

// A room's free cells in the order written, duplicates kept. Entries are
// never moved: a removal marks its entry dead, a tree of counts finds the
// k-th live entry, and a chain per cell finds a cell's first live entry.
class FreeList {
public:
    void push(Vec2i c);
    size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    // The k-th live entry in written order, k < size().
    Vec2i at(size_t k) const;
    bool has(Vec2i c) const { return head_.get(c.x, c.y) >= 0; }
    // Takes out the first live entry equal to c; false when there is none.
    bool removeFirst(Vec2i c);
    std::vector<Vec2i> live() const;

private:
    void addCount(size_t i, int d);
    std::vector<Vec2i> cells_;
    std::vector<uint8_t> alive_;
    std::vector<int32_t> next_;   // the next entry of the same cell, -1 for none
    std::vector<int32_t> tree_;   // Fenwick tree over alive_, sized to the capacity
    Grid<int32_t> head_{-1}, tail_{-1};
    size_t live_ = 0;
};

struct Outline;   // how a carved block's edges are drawn (carve.cpp)
struct GenProbe;  // tests reach the placers on a fixture room through it

class Gen {
    friend struct GenProbe;

public:
    Gen(const GenContext& ctx, uint32_t seed);
    GeneratedLevel run();

private:
    // --- lookups (for the room the context names now) ---
    bool flag(state::Key k) const { return look_.getBool(k).value_or(false); }
    int integer(state::Key k, int fallback = 0) const { return look_.getInt(k).value_or(fallback); }
    double real(state::Key k, double fallback = 0.0) const { return look_.getReal(k).value_or(fallback); }
    std::optional<std::string> text(state::Key k) const { return look_.getText(k); }
    std::vector<state::MonsterRecord> levelMonsters();

    // --- draws ---
    // A draw below n: n > 0 gives 0..n-1; a negative n the remainder by |n|;
    // 0 gives 0. Always one step.
    int64_t below(int64_t n);
    double randf() { return rng_.randf(); }
    double randomAngle() { return rng_.randf() * eng::TAU; }

    // --- objects ---
    int addObject(std::string kind, std::string name, std::string layer, Vec2 pos, double rot = 0.0);
    PlacedObject& obj(int i) { return out_.objects[size_t(i)]; }
    Vec2 roomPx(double x, double y) const { return {x + 32.0 * off_.x, y + 32.0 * off_.y}; }
    void joinTrapLists(int o);  // entrance door's playerTraps, then appendPlayerTrap
    void appendPlayerTrap(int o);

    // --- cells ---
    void setWallCell(Vec2i at, int index, bool fx = false, bool fy = false, bool tr = false);
    void setOuterWallCell(Vec2i at, int index, bool fx = false, bool fy = false, bool tr = false);
    void setFloorCell(Vec2i at, bool next = false);
    void setNextFloorCell(Vec2i at) { setFloorCell(at, true); }
    void setShadow(int x, int y, int id, uint8_t flags) { out_.death.set(x, y, id, flags); }
    bool regularAtLevel(int x, int y) const { return theme_.isRegularWall(out_.walls.id(x, y)); }
    bool regularAt(int x, int y) const { return regularAtLevel(x + off_.x, y + off_.y); }
    int tileAt(int x, int y) const { return out_.walls.id(x + off_.x, y + off_.y); }

    // --- reservation ---
    void takeTile(double x, double y);
    void takeRect(double x, double y, int w, int h);
    bool takenLevel(int x, int y) const { return info_.get(x, y).taken > 0; }
    bool taken(int x, int y) const { return takenLevel(x + off_.x, y + off_.y); }
    bool inWallTiles(int x, int y) const { return info_.get(x + off_.x, y + off_.y).written != 0; }
    std::optional<Vec2i> findAvailableSpaceAt(Vec2i at, int w, int h) const;
    std::optional<Vec2i> findAvailableSpaceAtLevel(Vec2i at, int w, int h) const;
    std::optional<Vec2i> findAvailableSpace(int tries, int w, int h, int roomW, int roomH, bool onWall = false,
                                            int minH = 0, int maxH = 9999, int* side = nullptr);
    FreeList* freeList();  // the current room's, nullptr before its first floor cell
    FreeList& freeListMake();

    // --- rooms ---
    void drawRoom(std::vector<Dir> exits, bool spawn, bool end, bool genFloorSet = true, Dir bufferedExit = Dir::None);
    void setupRoom(int roomHeight, bool spawn, Dir exit, bool end);
    static bool checkStructure(const std::vector<Dir>& exits, const state::RoomStructure& s);
    int exitIndex(Dir d, int H) const;

    // --- walls, exits, hallways ---
    void placeWallsAndExits(int roomW, int H, bool spawn, bool end, Dir exit, int exitIdx);
    void placeExits(int roomW, int H, bool spawn, bool end, Dir exit, int exitIdx);
    void placeExitTiles(int w, int h, int roomW, int H, bool spawn, bool end, Dir exit, int i);
    void placeHallway(int y, Dir o, int H);
    void placeDoor(int x, int y, Dir o);
    void sizeCover(int door, int H, bool nextFirstExitSouth);
    void fillWithBlack();
    bool inEntranceSpan(int cx, int cy, int H) const;  // wall cell (room) within the entrance's corners

    // --- carve-outs ---
    bool freeCell(int x, int y) const { return !taken(x, y) && !inWallTiles(x, y); }
    // Every cell of the w x h block at (bx, by) is free, the column wallCol and
    // the row wallRow (those in a room wall) aside; -1 skips none.
    bool blockFree(int bx, int by, int w, int h, int wallCol = -1, int wallRow = -1) const;
    // Fills the block black and reserves it, then draws outline o (none: all black).
    void drawBlock(int l, int t, int sw, int sh, const Outline* o);
    bool drawSquare(int x, int y, int sizeW, int sizeH);
    bool drawCorner(int width, int height, Corner corner, int roomW, int H);
    bool drawPeninsula(Vec2i at, int width, int height, Dir o);
    void structureCarveOuts(const state::RoomStructure& s, int H);
    void randomCarveOuts(int H, bool spawn);
    void writeFace(int x, int y, char face);  // 'N','S','E','W' faces; 'w' pillar west face; 'B' black

    // --- traps ---
    void placeWallLaserTrap(int h);
    int placeWallLaserTrapAt(int r, int coin);  // one laser at row r; -1 when none fits
    int placeTrapRowTrapInst(int row, std::optional<int> type);
    void placeTrapRowTrap(int h);
    int placeWallRockTrapInst(int row);
    void placeWallRockTrap(int h);
    void placeSpinningBlade(int w, int h);
    void placeBeamTrap(int w, int h, int door);
    void placeFlameThrower(int w, int h);
    void placeGasTrap(int w, int h);
    void placeWallMovers(int w, int h, int count, const char* scene);
    void placeSpikes(int w, int h);
    void placeBumpers(int w, int h);

    // --- items ---
    std::optional<int> pickItemId();  // weighted pick from itemOdds
    static const char* itemScene(int id);
    static std::optional<int> premiumItemId(int index);

    // --- props ---
    void placeEnd(int H, Dir exit);
    void placeChest(int width, int H, bool top);
    void placeShopkeeper();
    void placeCornerDarkness();
    void placePrisoner();
    void placeNote(int w, int h, int door, int attempts = 20);
    int placeNoteAtPos(Vec2 cell, int door, bool tested = true);
    void placeItems(int width, int H);
    void placeBox(int width, int H);
    void placeBarrels(int w, int h, int maxCount, const char* scene);
    void placeTrees(int w, int h);
    void placePuddle(int w, int h);
    void placeLargeDecorations(int H);
    void placeDecorations();
    void placeDecorationsWithArr(std::span<const state::Deco> list, int limit);
    void placeTorch(int x, int y, Dir o, bool offset = false);
    void placeGrateIfApplicable(double w, double h, int offsetX);
    Corner cornerAtLevel(Vec2i c) const;  // which inside-corner tile the cell holds now
    static Vec2i cornerBlock(Vec2i c, Corner k, int s);
    void reserveLevelRect(Vec2i p, int w, int h) { takeRect(p.x - off_.x, p.y - off_.y, w, h); }
    // Reserves a rectangle of room cells for object o and records it as o's footprint.
    void reserveFor(int o, double x, double y, int w, int h, bool onWall = false, bool tested = true);
    void reserveLevelFor(int o, Vec2i p, int w, int h, bool tested = true) {
        reserveFor(o, p.x - off_.x, p.y - off_.y, w, h, false, tested);
    }

    // --- monsters ---
    void placeMonsters(int roomWidth, int roomHeight, int door, int nextDoor);
    int placeMonster(const std::string& scene, double x, double y, int door, int nextDoor, double added,
                     std::optional<double> rotation, std::optional<double> speed, bool tested = true);
    void placeFixedMonsters(std::span<const state::MonsterPlacement> list, int door, int nextDoor);
    void setPatrol(int x, int y) { info_.at(x + off_.x, y + off_.y).patrol = 1; }
    bool isPatrol(int x, int y) const { return info_.get(x + off_.x, y + off_.y).patrol != 0; }
    void placeMonDecos(int roomW, int max, const char* scene);

    // --- fixed placements ---
    void placePlacements();

    // --- after building ---
    void resetDeferredDraws();
    void checkLevel();

    // --- state ---
    const GenContext& ctx_;
    state::LookupContext lc_;
    state::PropertyLookup look_;
    eng::Rng rng_;
    GeneratedLevel out_;
    ThemeRecord& theme_;

    // Bookkeeping per level cell: how often it was reserved (takenTiles),
    // whether the wall writer wrote it (wallTiles) and whether it is a
    // monster post (patrolTiles). floorTiles is the floor grid itself.
    struct CellInfo {
        uint16_t taken = 0;
        uint8_t written = 0;
        uint8_t patrol = 0;
    };
    Grid<CellInfo> info_{CellInfo{}};
    std::unordered_map<int, FreeList> validMonsterTiles_;  // by currentRoomIndex
    std::vector<Vec2i>& insideCorners_;

    Vec2i off_{0, 0};  // currentOffset
    // The hallway record for placing the next room.
    int nextRoomDoor_ = -1;
    Dir nextRoomOrientation_ = Dir::None;
    Vec2i nextFromOffset_{0, 0};
    int nextFromHeight_ = 0;
    int nextGapRow_ = 0;
    int currentRoomOffset_ = 0;
    Dir lastRoomOrientation_ = Dir::None;
    int lastRoomDoor_ = -1;     // exit door of the room being drawn
    int currentRoomDoor_ = -1;  // door it was entered through
    int currentRoomIndex_ = 0;
    int freeListKey_ = 0;       // the room whose name is currentRoomName
    int curRoom_ = -1;          // index into out_.rooms
    int curH_ = 0;
    bool enteredFromNorth_ = false;
    int entranceRow_ = 0;
    int currentRoomMonsters_ = 0, ogCurrentRoomMonsters_ = 0;
    int totalLevelMonsters_ = 0, ogTotalLevelMonsters_ = 0;
    int currentRoomObstacles_ = 0;
    int currentRoomTraps_ = 0;
    bool generatedTrapRoom_ = false;
    bool flyingTrapRoom_ = false;
    int itemsAdded_ = 0;
    std::vector<Dir> lastExits_;
    bool hasExits_ = false;
    eng::Color torchColor_;
    int floorSet_i_ = 0;
    int nextFloorSet_ = 0;
    Dir comeFromDirection_ = Dir::South;
    bool usesHubPlayer_ = false;
    int rooms_ = 0;
    bool placedPrisoner_ = false;
    int slowTimeAttempts_ = 0;
    std::vector<int> monsterObjects_;  // the level's monsters, in order
    std::vector<int> ratObjects_;
    bool warnedUnknownMonsters_ = false;
};

double roundHalfAway(double v);

}  // namespace gen::detail
