#pragma once
// What a generation run hands to the level node: the three cell grids, the
// rooms with their bookkeeping, the door places and the placed objects.
// Everything is plain data; the level node writes the tile maps from the
// grids and instances each object by its kind name.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math.hpp"
#include "levelgen/grid.hpp"
#include "levelgen/theme.hpp"

namespace gen {

// ORIENTATION of the level and the player: South, West, North, East.
enum class Dir : int8_t { South = 0, West = 1, North = 2, East = 3, None = -1 };
enum class Corner : int8_t { UpLeft = 0, UpRight = 1, DownLeft = 2, DownRight = 3, None = 4 };

const char* dirName(Dir d);

// A parameter of a placed object: what the placer sets on the node before or
// after it enters the tree, and the start-up values it would have drawn.
using ParamValue = std::variant<bool, int64_t, double, std::string, eng::Vec2, eng::Color, std::vector<std::string>>;

struct Param {
    std::string key;
    ParamValue value;
};

// Bits of the level registries an object joins.
enum Registry : uint32_t {
    REG_MONSTERS = 1u << 0,
    REG_RATS = 1u << 1,
    REG_BOXES = 1u << 2,
    REG_ITEMS = 1u << 3,
    REG_DOORS = 1u << 4,
    REG_PLAYER_TRAPS = 1u << 5,   // the level's playerTraps
    REG_SAVE_SPOT_TRAPS = 1u << 6,
    REG_BUMPERS = 1u << 7,
    REG_SHOPKEEPER = 1u << 8,     // the level's `shopkeeper`
    REG_PRISONER = 1u << 9,       // the level's `prisoner`
    REG_END = 1u << 10,           // the level's `end`
    REG_BEGINNING = 1u << 11,     // the level's `beginning`
};

struct PlacedObject {
    std::string kind;    // scene path the level instances, e.g. "Scenes/box"
    std::string name;    // node name, e.g. "box"
    std::string layer;   // "container", "abovecontainer", "abovecontainer2", "torchcontainer", "decos", or "level"
    eng::Vec2 position;  // level pixels; in the parent's frame when parent >= 0
    double rotation = 0.0;
    eng::Vec2 scale{1.0, 1.0};
    int z_index = 0;
    bool has_z_index = false;
    int room = 0;               // index into rooms of the room being filled (a level-wide placer: the last room)
    int parent = -1;            // index of the object this one is a child of (trap row pieces), or -1
    int entrance_door = -1;     // index into doors: the door whose hiddenMonsters / playerTraps / note holds it
    int exit_door = -1;         // index into doors: the door that counts it (monsters: `door`, `addMonster`)
    uint32_t registries = 0;    // Registry bits
    std::vector<Param> params;  // in the order they are set
    // The cells its placer reserved for it (level cells), empty for objects
    // that reserve nothing; onWall marks the traps that span a room from wall
    // to wall and reserve the wall cells they start from.
    eng::Rect2i footprint;
    bool onWall = false;
    // The placer found the footprint free (a search or a scan); fixed
    // placements, the gates and the spawn room's character reserve theirs
    // without a test.
    bool footprintTested = false;

    const ParamValue* param(const std::string& key) const;
    double num(const std::string& key, double fallback = 0.0) const;
    bool flag(const std::string& key, bool fallback = false) const;
    std::string text(const std::string& key) const;
    void set(std::string key, ParamValue v);
};

// The black cover of a door and where it starts, in cells of the door's frame.
struct DoorPlace {
    int object = -1;    // index into objects
    eng::Vec2i cell;    // level cell of the door
    Dir orientation = Dir::North;
    int roomNumber = 0;  // currentRoomIndex of the room whose exit it closes
    int coverWidth = 16, coverHeight = 3;
    int blackStartX = 0, blackStartY = 0;
    bool doorLeftRight = false;
    bool flicker = false;
    bool locked = false;
    int brother = -1;   // door index (into doors) it waits for, side rooms only
    int nextRoom = -1;  // room index (into rooms) behind it, -1 for an exit to nowhere
};

struct Carve {
    std::string type;  // "PILLAR", "CORNER", "PENINSULA"
    std::string orientation;
    eng::Rect2i solid;  // room cells of the written block
};

struct RoomInfo {
    int index = 0;         // currentRoomIndex (spawn room 1, side rooms numbered too)
    std::string name;      // "Room" + index
    int number = 0;        // currentRoom used by the lookup (spawn 0, side room its parent's)
    eng::Vec2i offset;     // level cell of the room's origin
    int height = 0;        // H, walls included
    bool spawn = false, exitRoom = false, side = false;
    std::string structure;  // "" for none
    std::string theme;      // random room theme, "" for none
    int floorSet = 0;
    int nextFloorSet = 0;
    std::vector<Dir> exits;
    Dir entered = Dir::None;  // direction of the exit it was entered through
    int entranceRow = 0;      // currentRoomOffset
    int entranceDoor = -1;    // door index (into doors) it was entered through
    int exitDoor = -1;        // door index of its first exit
    eng::Color torchColor;
    std::vector<Carve> carveOuts;
    std::vector<int> monsters;  // object indices
    double monsterCost = 0.0;
    double monsterBudget = 0.0;
    int itemCount = 0;
    bool flyingTrapRoom = false;
    // The room's cells, walls included: columns -1..12, rows -1..H-2.
    eng::Rect2i cells() const { return {offset.x - 1, offset.y - 1, 14, height}; }
};

struct ItemRecord {
    eng::Vec2 position;
    int type = 0;
};

struct GeneratedLevel {
    // Grids in level cells (32 px) for walls and shadows, floor cells (64 px) for the floor.
    CellGrid walls;
    CellGrid floor;
    CellGrid death;
    ThemeRecord theme;
    int biome = 0;

    std::vector<RoomInfo> rooms;  // in drawing order
    std::vector<DoorPlace> doors;
    std::vector<PlacedObject> objects;  // in the order added

    // The start record.
    eng::Vec2 player_pos;
    double player_rot = 0.0;
    std::vector<ItemRecord> items;

    Dir comeFromDirection = Dir::South;
    int flow = 0;
    bool usesHubPlayer = false;
    bool playerAdjustPhysicsSpeed = false;  // the Mother boss plays inside the level
    bool hasEnd = false;
    bool openEndAtStart = false;  // the last room holds no monsters: open(false)
    int rainFirstDry = -1;        // the rain's first dry spell in seconds, -1 when it does not rain
    int farthestLeft = 0, farthestRight = 0, farthestUp = 0, farthestDown = 0;
    std::vector<eng::Vec2i> insideCorners;

    // Global state the run leaves behind.
    int currentRoomAfter = 0;
    std::string randomRoomThemeAfter;
    int slowTimeAttemptsAdded = 0;
    int totalLevelMonsters = 0;
    int currentRoomMonsters = 0;

    // Console lines the run writes ("DISTANCE IS 13", "SHOP") and faults it
    // reports at load (overlaps, exits to nowhere, unknown names).
    std::vector<std::string> log;
    std::vector<std::string> warnings;

    uint32_t seed = 0;
    uint64_t draws = 0;  // generator steps taken, start-up and reset draws included

    // A stable 64-bit hash over everything above but the log.
    uint64_t digest() const;
};

}  // namespace gen
