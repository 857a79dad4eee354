#include "bosses/arena.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/polygon_node.hpp"
#include "engine/tile_map.hpp"
#include "game/level_api.hpp"
#include "game/types.hpp"

namespace bosses {

Arena::Arena(BossNeeds needs) : eng::Node("arena"), needs_(std::move(needs)) {}

bool Arena::fill(eng::Node& level, const std::string& file, BossNeeds needs) {
    auto arena = std::make_unique<Arena>(std::move(needs));
    // The loader keeps the arena as the target of the method keys, so the
    // arena joins the level only when the file went in whole.
    if (!eng::load_scene_file(file, level, *arena)) return false;
    level.add_child(std::move(arena));
    // The story's arena entries do not ask for it; a reset in place would
    // leave the boss hurt and its minions dead.
    if (auto* l = game::api<game::LevelApi>(&level)) {
        l->reloadWholeOnDeath();
        wallIn(*l, level.get_node("room"));
    }
    return true;
}

void Arena::wallIn(game::LevelApi& level, eng::Node* room) {
    auto* floor = dynamic_cast<eng::Polygon2D*>(room);
    eng::TileMap* walls = level.walls();
    if (!floor || floor->polygon.empty() || !walls) return;
    eng::Vec2 lo = floor->polygon.front(), hi = lo;
    for (eng::Vec2 p : floor->polygon) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const eng::Vec2 cell = walls->cell_size();
    if (cell.x <= 0.0 || cell.y <= 0.0) return;
    const int x0 = int(std::floor(lo.x / cell.x)), y0 = int(std::floor(lo.y / cell.y));
    const int x1 = int(std::ceil(hi.x / cell.x)), y1 = int(std::ceil(hi.y / cell.y));
    const int wall = level.getTheme().WALL;
    for (int y = y0 - WALL_CELLS; y < y1 + WALL_CELLS; ++y)
        for (int x = x0 - WALL_CELLS; x < x1 + WALL_CELLS; ++x)
            if (x < x0 || x >= x1 || y < y0 || y >= y1) walls->set_cell(x, y, wall);
}

bool Arena::answers_method(const std::string& name) const {
    return std::find(needs_.methods.begin(), needs_.methods.end(), name) != needs_.methods.end();
}

void Arena::call_method(const std::string& name) {
    eng::Node* level = get_parent();
    if (!level) return;
    if (auto* boss = dynamic_cast<ArenaBoss*>(level->get_node("boss"))) boss->callMethod(name);
}

}  // namespace bosses
