#pragma once
// The tile roles and textures of the six biomes: which id of the shared wall
// tile set (0..80) and floor tile set (0..179) plays each role, and the
// textures doors, gates, crates and traps take. Engine-free: the generator,
// the level node and the player's tile probes all read the same record.
#include <array>
#include <string>
#include <vector>

namespace gen {

struct FloorSet {
    int start = 0;
    int length = 0;
    bool present = false;  // sets 1..6 are absent in one-set biomes
};

struct ThemeRecord {
    int WALL = 0;
    int WALL2 = -100;  // -100: the biome has no wall variants
    int WALL3 = -100;
    int OUTSIDE_UP_LEFT = 0;
    int OUTSIDE_UP_RIGHT = 0;
    int OUTSIDE_DOWN_LEFT = 0;
    int OUTSIDE_DOWN_RIGHT = 0;
    int INSIDE_UP_LEFT = 0;
    int INSIDE_UP_RIGHT = 0;
    int INSIDE_DOWN_LEFT = 0;
    int INSIDE_DOWN_RIGHT = 0;
    int DOOR = 0;
    int DOOR_TRANS = 0;
    int BLACK = 13;

    int FLOOR_SETS = 1;
    // floor[0] is FLOOR_START/FLOOR_LENGTH, floor[k] is FLOORk_START/FLOORk_LENGTH.
    std::array<FloorSet, 7> floor{{{0, 0, true}, {}, {}, {}, {}, {}, {}}};

    std::string GATE;
    std::string DOOR_TEXTURE;
    std::vector<std::string> ROCKTRAPTEXTURES{"Assets/Traps/rock_trap_01.png", "Assets/Traps/rock_trap_02.png", ""};
    std::vector<std::string> SPINNINGBLADETEXTURES{
        "Assets/Traps/blade_trap/bld_trp_tile.png",
        "Assets/Traps/blade_trap/blade_single_both_sides_design_2_movement.png"};
    std::vector<std::string> BOXTEXTURES{
        "Assets/Decorations/box.png",
        "Assets/Decorations/brokenbox.png",
        "Assets/Effects/boxsplinter/box_particle.png",
        "Assets/Effects/boxsplinter/box_particle2.png",
        "Assets/Effects/boxsplinter/box_particle3.png",
        "Assets/Effects/boxsplinter/box_particle4.png",
        "Assets/Effects/box_pieces/box_01_parts.png"};

    int LARGEDECOZINDEX = -3;
    bool LARGEDECOROTATE = false;
    int LARGEDECOCOUNT = 1;
    double DECOALPHA = 1.0;

    bool isRegularWall(int id) const { return id >= 0 && (id == WALL || id == WALL2 || id == WALL3); }
    bool isRoundedCorner(int id) const {
        return id >= 0 && (id == OUTSIDE_UP_LEFT || id == OUTSIDE_UP_RIGHT || id == OUTSIDE_DOWN_LEFT ||
                           id == OUTSIDE_DOWN_RIGHT);
    }
    bool isInsideCorner(int id) const {
        return id >= 0 && (id == INSIDE_UP_LEFT || id == INSIDE_UP_RIGHT || id == INSIDE_DOWN_LEFT ||
                           id == INSIDE_DOWN_RIGHT);
    }
    bool isDoorTile(int id) const { return id >= 0 && (id == DOOR || id == DOOR_TRANS); }
};

// Writes the entries biome t names over `theme` and leaves the others as they
// are (a fresh record holds the defaults). t outside 0..5 changes nothing.
void setThemeVars(ThemeRecord& theme, int t);

// A fresh record with biome t applied.
ThemeRecord themeForBiome(int t);

}  // namespace gen
