#include "level/tile_maps.hpp"

#include <map>

#include "engine/tile_map.hpp"
#include "game/types.hpp"

namespace lvl::tiles {

namespace {

// The atlases behind the level's three maps: the shared wall set (ids 0..80,
// 9 a row), the floor set (0..179, 18 a row) and the shadow set (0..8). Only
// the wall map stops anything; floor and shadows are pictures.
std::shared_ptr<eng::TileSet> levelTileSet(const std::string& map) {
    struct Atlas {
        const char* map;
        const char* texture;
        double tile;
        int columns;
        bool solid;
    };
    static const Atlas kAtlases[] = {
        {"Walls", "Assets/Tiles/walls.png", 32.0, 9, true},
        {"Floor", "Assets/Tiles/floor.png", 64.0, 18, false},
        {"Death", "Assets/Tiles/shadows.png", 32.0, 9, false},
    };
    static std::map<std::string, std::shared_ptr<eng::TileSet>> sets;
    if (auto it = sets.find(map); it != sets.end()) return it->second;
    for (const Atlas& a : kAtlases) {
        if (map != a.map) continue;
        auto ts = std::make_shared<eng::TileSet>();
        ts->texture = a.texture;
        ts->tile_size = {a.tile, a.tile};
        ts->columns = a.columns;
        ts->set_default_solid(a.solid);
        sets[map] = ts;
        return ts;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<eng::Node2D> makeMap(const std::string& name, double cellSize) {
    auto m = std::make_unique<eng::TileMap>(name, eng::Vec2{cellSize, cellSize});
    if (auto ts = levelTileSet(name)) {
        m->collision_enabled = ts->default_solid();
        // The player's moves look for walls on bit 1; cones and lines of
        // sight look on the wall bit.
        if (m->collision_enabled) m->collision_layer = 1u | game::layer::WALLS;
        m->set_tile_set(std::move(ts));
    }
    return m;
}

void writeGrid(eng::Node* map, const gen::CellGrid& grid) {
    auto* m = dynamic_cast<eng::TileMap*>(map);
    if (!m) return;
    m->reserve(grid.used_rect());
    grid.for_each([m](int x, int y, const gen::Cell& c) { m->set_cell(x, y, c.id, c.flipX(), c.flipY(), c.transpose()); });
}

eng::Vec2i worldToMap(eng::Node* map, eng::Vec2 world) {
    auto* m = dynamic_cast<eng::TileMap*>(map);
    return m ? m->global_to_map(world) : eng::Vec2i{};
}

gen::Cell getCell(eng::Node* map, eng::Vec2i cell) {
    auto* m = dynamic_cast<eng::TileMap*>(map);
    if (!m) return {};
    return gen::Cell{int16_t(m->get_cellv(cell)), m->get_cell_flags(cell.x, cell.y)};
}

void setCell(eng::Node* map, eng::Vec2i cell, int id, uint8_t flags) {
    if (auto* m = dynamic_cast<eng::TileMap*>(map))
        m->set_cellv(cell, id, flags & gen::FLIP_X, flags & gen::FLIP_Y, flags & gen::TRANSPOSE);
}

}  // namespace lvl::tiles
