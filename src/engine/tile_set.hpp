#pragma once
// What the tiles of a tile map look like and which of them are solid.
// Looks: one texture atlas by name; tile id -> source rectangle, by default
// a row-major grid of `tile_size` cells `columns` wide (the renderer draws a
// stand-in when the texture is absent). Solidity: every id is solid unless
// said otherwise (`default_solid`, per-id overrides), so the floor's tile set
// sets default_solid = false and a wall set needs nothing.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace eng {

class TileSet {
public:
    std::string texture;           // atlas name, e.g. "Assets/Tiles/walls0.png"
    Vec2 tile_size{32.0, 32.0};    // size of one tile in the atlas, px
    int columns = 9;               // tiles per atlas row
    Vec2 atlas_origin;             // top-left of tile 0 in the atlas

    // Source rectangle of a tile id in the atlas (size 0 for ids < 0).
    Rect2 region(int id) const;
    void set_region(int id, Rect2 r);
    void clear_regions() { regions_.clear(); }

    bool is_solid(int id) const;
    void set_default_solid(bool s);
    bool default_solid() const { return default_solid_; }
    void set_solid(int id, bool s);
    void set_solid_range(int first, int last, bool s);

    // Bumped on every change, so maps can refresh what they derived.
    uint64_t version() const { return version_; }
    // Tells this set from every other one made in the run, where its address
    // cannot: a new set may be made where a freed one was.
    uint64_t serial() const { return serial_.value; }

private:
    std::map<int, Rect2> regions_;
    std::vector<int8_t> solid_;  // by id: -1 default, 0 no, 1 yes
    bool default_solid_ = true;
    uint64_t version_ = 1;
    // A copy, or a set given another's contents, is a new set.
    struct Serial {
        uint64_t value = next();
        Serial() = default;
        Serial(const Serial&) : value(next()) {}
        Serial& operator=(const Serial&) {
            value = next();
            return *this;
        }
        static uint64_t next();
    };
    Serial serial_;
};

}  // namespace eng
