/*
 * Fills a ThemeRecord from constant tables that share one index, the biome number 0 to 5.
 * setThemeVars checks that number once, then takes the biome's entry from each table and
 * overwrites the matching fields; trap and crate textures change just for the biomes that have
 * their own. themeForBiome runs it on a default record, so nothing from another biome can carry
 * over. The tables must stay aligned: a new biome needs an entry in each of them and a wider range
 * check.
 */
#include "levelgen/theme.hpp"

namespace gen {

namespace {

// Field order matters, because the rows of kWalls are filled by position: swapping two ints here
// still compiles but gives tiles the wrong role.
struct WallRoles {
    int wall, wall2, wall3;
    int oul, our, odl, odr;
    int iul, iur, idl, idr;
    int door, doorTrans, black;
};

// Per biome, in the order of the record's wall entries. Biome 3 has a single
// straight wall (no variants); biome 4's WALL3 is its WALL.
constexpr WallRoles kWalls[6] = {
    {0, 1, 11, 7, 3, 9, 10, 6, 5, 2, 4, 8, 12, 13},
    {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27},
    {28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41},
    {42, -100, -100, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53},
    {54, 55, 54, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66},
    {67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80},
};

constexpr int kFloorSets[6] = {7, 7, 1, 7, 1, 7};
// Each start is the previous start plus six ids per floor set: biome 1 begins at 7 * 6 = 42, biome
// 3 at 84 + 1 * 6 = 90. Changing a set count moves the starts after it.
constexpr int kFloorStart[6] = {0, 42, 84, 90, 132, 138};

const char* const kGate[6] = {"Assets/Maps/nw_0000_gate.png", "Assets/Maps/gate_ramparts.png",
                              "Assets/Maps/gate_swamp.png",   "Assets/Maps/gate_nuclear.png",
                              "Assets/Maps/temple_gate.png",  "Assets/Maps/gate_nuclear.png"};
const char* const kDoorTexture[6] = {"Assets/Maps/door_wo_light.png", "Assets/Maps/ramparts_door.png",
                                     "Assets/Maps/swamp_door.png",    "Assets/Maps/nuclear_door.png",
                                     "Assets/Maps/temple_door.png",   "Assets/Maps/moss_door.png"};

constexpr int kLargeDecoZ[6] = {-3, -3, -3, -1, -1, -1};
constexpr bool kLargeDecoRotate[6] = {false, false, false, true, true, true};
constexpr double kDecoAlpha[6] = {1.0, 1.0, 0.8, 1.0, 1.0, 1.0};

// The pieces sheet is numbered one above the crate, so n = 2 pairs box2.png with box_03_parts.png.
// The order of the entries follows the default BOXTEXTURES list.
std::vector<std::string> boxTextures(int n) {
    std::string b = "Assets/Decorations/boxes/";
    std::string k = std::to_string(n);
    return {b + "box" + k + ".png",
            b + "box_-" + k + ".png",
            b + "particle_box" + k + "-1.png",
            b + "particle_box" + k + "-2.png",
            b + "particle_box" + k + "-3.png",
            b + "particle_box" + k + "-4.png",
            std::string("Assets/Effects/box_pieces/box_0") + std::to_string(n + 1) + "_parts.png"};
}

}  // namespace

void setThemeVars(ThemeRecord& th, int t) {
    if (t < 0 || t > 5) return;
    const WallRoles& w = kWalls[t];
    th.WALL = w.wall;
    // Biome 3 skips this, so on a fresh record both variants stay -100, which isRegularWall cannot
    // match because it rejects negative ids.
    if (w.wall2 != -100) {
        th.WALL2 = w.wall2;
        th.WALL3 = w.wall3;
    }
    th.OUTSIDE_UP_LEFT = w.oul;
    th.OUTSIDE_UP_RIGHT = w.our;
    th.OUTSIDE_DOWN_LEFT = w.odl;
    th.OUTSIDE_DOWN_RIGHT = w.odr;
    th.INSIDE_UP_LEFT = w.iul;
    th.INSIDE_UP_RIGHT = w.iur;
    th.INSIDE_DOWN_LEFT = w.idl;
    th.INSIDE_DOWN_RIGHT = w.idr;
    th.DOOR = w.door;
    th.DOOR_TRANS = w.doorTrans;
    th.BLACK = w.black;

    th.FLOOR_SETS = kFloorSets[t];
    th.floor[0] = {kFloorStart[t], 6, true};
    if (kFloorSets[t] > 1) {
        // For biome 1 and k = 2 the start is 42 + 12 = 54, giving ids 54 to 59.
        for (int k = 1; k <= 6; ++k) th.floor[k] = {kFloorStart[t] + 6 * k, 6, true};
    }

    th.GATE = kGate[t];
    th.DOOR_TEXTURE = kDoorTexture[t];
    if (t == 3 || t == 4) {
        th.ROCKTRAPTEXTURES = {"Assets/Traps/smasher_trap_01.png", "Assets/Traps/smasher_trap_02.png",
                               "Assets/Traps/smasher_trap_glow.png"};
    }
    if (t == 3) {
        th.SPINNINGBLADETEXTURES = {"Assets/Traps/blade_trap/bld_trp_tile_nuclear.png",
                                    "Assets/Traps/blade_trap/blade_nuclear.png"};
    }
    // Crate art: biomes 0 and 4 keep the default set; the others use the
    // numbered sets of the boxes folder.
    switch (t) {
        case 1: th.BOXTEXTURES = boxTextures(2); break;
        case 2: th.BOXTEXTURES = boxTextures(4); break;
        case 3: th.BOXTEXTURES = boxTextures(1); break;
        case 5: th.BOXTEXTURES = boxTextures(3); break;
        default: break;
    }

    th.LARGEDECOZINDEX = kLargeDecoZ[t];
    th.LARGEDECOROTATE = kLargeDecoRotate[t];
    th.LARGEDECOCOUNT = 1;
    th.DECOALPHA = kDecoAlpha[t];
}

ThemeRecord themeForBiome(int t) {
    ThemeRecord th;
    setThemeVars(th, t);
    return th;
}

}  // namespace gen
