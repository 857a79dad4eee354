#pragma once
// A ring of wall tiles round the open cells (0, 0) .. (w - 1, h - 1).
#include "engine/tile_map.hpp"

namespace support {

inline void wallAround(eng::TileMap& walls, int w, int h, int tile) {
    for (int x = -1; x <= w; ++x) {
        walls.set_cell(x, -1, tile);
        walls.set_cell(x, h, tile);
    }
    for (int y = 0; y < h; ++y) {
        walls.set_cell(-1, y, tile);
        walls.set_cell(w, y, tile);
    }
}

}  // namespace support
