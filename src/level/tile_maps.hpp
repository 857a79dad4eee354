#pragma once
// The level's three tile maps ("Walls", "Floor", "Death") and the cells the
// generator writes into them.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "levelgen/grid.hpp"

namespace lvl::tiles {

// A map with the atlas of that name; only the wall map stops anything.
std::unique_ptr<eng::Node2D> makeMap(const std::string& name, double cellSize);
// Writes every cell of the grid into the map.
void writeGrid(eng::Node* map, const gen::CellGrid& grid);
eng::Vec2i worldToMap(eng::Node* map, eng::Vec2 world);
gen::Cell getCell(eng::Node* map, eng::Vec2i cell);
void setCell(eng::Node* map, eng::Vec2i cell, int id, uint8_t flags = 0);

}  // namespace lvl::tiles
