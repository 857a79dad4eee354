#pragma once
// Textures by name. A name is an asset path ("Assets/Maps/door.png" or
// "Maps/door.png"), resolved under the assets root, or an absolute path.
// Pixels load once (SDL2_image) into a surface; each renderer gets its own
// SDL_Texture made from it on first use.
//
// An absent or unreadable file gets a drawn stand-in whose size, colour and
// outline say what it is, chosen by the name's kind (player, monster, wall
// and floor tile atlases, door, gate, item, trap, torch, blood, light, ...;
// unknown names get a magenta-outlined box with a hue from the name's hash).
// It is reported once per name and never stops the game.
//
// Stand-in tile atlases are grids of square tiles, row-major:
//   walls  ("wall"/"walls" in the name)   9 columns x 9 rows of 32 px (ids 0..80)
//   floor  ("floor")                      18 columns x 10 rows of 64 px (ids 0..179)
//   shadow ("shadow"/"death")             9 columns x 1 row of 32 px (ids 0..8)
// so a tile map whose tile set uses the same grid draws them as they are.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.hpp"

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

enum class StandInKind {
    None,  // a real file
    Player,
    Monster,
    Figure,  // a talking character
    Cage,
    WallAtlas,
    FloorAtlas,
    ShadowAtlas,
    Door,
    Gate,
    Item,
    Trap,
    Torch,
    Blood,
    Light,
    Dot,  // a small route mark ("dot")
    Unknown,
};

struct TileAtlasLayout {
    int tile_size = 32;
    int columns = 1;
    int count = 1;
    // Source rectangle of a tile id (id outside 0..count-1 gives tile 0).
    Rect2 tile_rect(int id) const;
};

class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Where asset paths resolve. Changing it forgets loaded textures.
    void set_assets_root(const std::string& root);
    const std::string& assets_root() const { return root_; }
    std::string resolve(const std::string& name) const;

    // Size in pixels (the stand-in's size when absent); (0, 0) for "".
    Vec2i size(const std::string& name);
    // The pixels (owned here), loading or making a stand-in on first use;
    // nullptr only for "".
    SDL_Surface* surface(const std::string& name);
    // The texture of a name for this renderer (owned here).
    SDL_Texture* texture(const std::string& name, SDL_Renderer* r);
    bool is_stand_in(const std::string& name);
    bool loaded(const std::string& name) const { return entries_.count(name) != 0; }

    // Puts pixels under a name (takes ownership); replaces any earlier ones
    // and their textures (glyph atlases, pictures drawn at run time).
    void put_surface(const std::string& name, SDL_Surface* surf);
    // Drops every texture made for this renderer (it is going away).
    void release_renderer(SDL_Renderer* r);
    // Forgets everything.
    void clear();

    // What a name's stand-in shows, and its size.
    static StandInKind stand_in_kind(const std::string& name);
    static Vec2i stand_in_size(StandInKind kind, const std::string& name);
    // The tile grid of an atlas kind (WallAtlas, FloorAtlas, ShadowAtlas).
    static TileAtlasLayout atlas_layout(StandInKind kind);
    // Draws a stand-in surface (32-bit RGBA).
    static SDL_Surface* make_stand_in(StandInKind kind, const std::string& name);
    // The names that got a stand-in, in order of first use.
    const std::vector<std::string>& stand_ins() const { return stand_in_names_; }

private:
    struct Entry {
        SDL_Surface* surf = nullptr;
        Vec2i size;
        bool stand_in = false;
        std::vector<std::pair<SDL_Renderer*, SDL_Texture*>> textures;
    };
    Entry& entry(const std::string& name);
    void free_entry(Entry& e);
    std::string root_;
    std::unordered_map<std::string, Entry> entries_;
    std::vector<std::string> stand_in_names_;
};

TextureCache& textures();

}  // namespace eng
