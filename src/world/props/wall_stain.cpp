/*
 * Turns a landed blood sprite into stains that hang under the wall map. paintWall finds the wall
 * cell under the sprite, has getTextForWallTile choose a frame to suit the tile, and adds the
 * stains through addStain. The level-wide list wallTileBloodPositions holds the cells that were
 * hit directly. Neighbour cells are neither checked against that list nor put on it, so a later
 * hit can still give them a centre stain of their own.
 */
#include "world/props/wall_stain.hpp"

#include <algorithm>

#include "engine/tile_map.hpp"
#include "game/level_api.hpp"
#include "game/services.hpp"
#include "world/props/props_common.hpp"

namespace world {

WallStain::WallStain(int f) : eng::Sprite("blood", kSheet) {
    hframes = 6;
    vframes = 3;
    frame = f;
    // The z is absolute, so the wall map's own z doesn't shift the stain.
    z_index = kZ;
    z_as_relative = false;
}

void WallStain::draw(eng::DrawList& list) {
    eng::Color wet{0.5f, 0.02f, 0.04f, 0.85f};
    int col = frame % 6;
    if (col <= 1) {
        // A straight wall: a run down the face, wider where it struck.
        double w = col == 0 ? 9.0 : 6.0;
        list.polygon({{-w, -16}, {w * 0.6, -16}, {w * 0.3, 16}, {-w * 0.4, 16}}, wet);
        // The blot's height follows the frame: 7 % 3 = 1 gives 0, the middle of the cell, while 6
        // % 3 = 0 gives -4.
        list.circle({0, double(frame % 3) * 4 - 4}, w * 0.8, wet);
        return;
    }
    // An outer corner: a spatter wrapped round the corner's quarter.
    eng::Vec2 c{col == 2 || col == 4 ? 16.0 : -16.0, col <= 3 ? 16.0 : -16.0};
    // A triangle with 24 px legs along the cell's edges: from the corner (16, 16) it runs to (-8,
    // 16) and (16, -8).
    list.polygon({c, c + eng::Vec2{c.x > 0 ? -24.0 : 24.0, 0}, c + eng::Vec2{0, c.y > 0 ? -24.0 : 24.0}}, wet);
}

std::optional<int> getTextForWallTile(int tile) {
    game::LevelApi* l = level();
    if (!l || tile < 0) return std::nullopt;
    static constexpr int kWall[] = {0, 1, 6, 7, 12};
    static constexpr int kUL[] = {2, 8, 13}, kUR[] = {3, 9, 14}, kDL[] = {4, 10, 15}, kDR[] = {5, 11, 16};
    eng::Rng& r = cosmetic();
    // The count must match the set's length. Two calls for one tile may differ, so a caller keeps
    // the frame it got.
    auto pick = [&](const int* set, int n) { return set[r.randi_below(n)]; };
    if (l->isRegularWall(tile)) return pick(kWall, 5);
    const auto& t = l->getTheme();
    if (tile == t.OUTSIDE_UP_LEFT) return pick(kUL, 3);
    if (tile == t.OUTSIDE_UP_RIGHT) return pick(kUR, 3);
    if (tile == t.OUTSIDE_DOWN_LEFT) return pick(kDL, 3);
    if (tile == t.OUTSIDE_DOWN_RIGHT) return pick(kDR, 3);
    return std::nullopt;
}

namespace {
WallStain* addStain(eng::TileMap* walls, eng::Vec2i cell, int frame, double rotation, eng::Color tint) {
    auto s = std::make_unique<WallStain>(frame);
    // The middle of a 32 px cell, in the map's own space: cell (3, 2) gives (112, 80).
    s->set_position({cell.x * 32.0 + 16.0, cell.y * 32.0 + 16.0});
    s->set_rotation(rotation);
    s->modulate = tint;
    return static_cast<WallStain*>(walls->add_child(std::move(s)));
}
}  // namespace

void paintWall(const eng::Node2D& sprite, eng::Color bloodColor) {
    eng::Node* lvl = levelNode();
    game::LevelApi* l = level();
    if (!lvl || !l) return;
    eng::TileMap* walls = game::wallsOf(lvl);
    if (!walls || !game::floorOf(lvl)) return;
    const eng::Vec2i w = walls->global_to_map(sprite.get_global_position());
    const int t = walls->get_cellv(w);
    std::optional<int> f = getTextForWallTile(t);
    if (!f) return;
    auto& stained = game::services().game().wallTileBloodPositions;
    if (std::find(stained.begin(), stained.end(), w) != stained.end()) return;
    // Noted before anything is added, so another drop on this cell stops at the check above.
    stained.push_back(w);
    const bool straight = l->isRegularWall(t);
    double centreRot = 0.0;
    auto neighbour = [&](eng::Vec2i c, bool transposedRow) {
        int nt = walls->get_cellv(c);
        std::optional<int> nf = getTextForWallTile(nt);
        if (!nf) return;
        bool nStraight = l->isRegularWall(nt);
        double rot = 0.0;
        if (!transposedRow) {
            if (walls->is_cell_x_flipped(c.x, c.y) && nStraight) rot = eng::PI;
        } else {
            if (nStraight) rot = eng::PI / 2;
            if (nStraight && walls->is_cell_y_flipped(c.x, c.y)) rot += eng::PI;
        }
        addStain(walls, c, *nf, rot, bloodColor);
    };
    // An untransposed wall runs along y, so its neighbours lie above and below. A transposed one
    // runs along x, so they lie left and right and the stain takes a quarter turn; a y flip on a
    // straight tile adds half a turn, 270 degrees in all.
    if (!walls->is_cell_transposed(w.x, w.y)) {
        if (walls->is_cell_x_flipped(w.x, w.y) && straight) centreRot = eng::PI;
        neighbour({w.x, w.y - 1}, false);
        neighbour({w.x, w.y + 1}, false);
    } else {
        centreRot = eng::PI / 2;
        if (walls->is_cell_y_flipped(w.x, w.y) && straight) centreRot += eng::PI;
        neighbour({w.x - 1, w.y}, true);
        neighbour({w.x + 1, w.y}, true);
    }
    addStain(walls, w, *f, centreRot, bloodColor);
}

}  // namespace world
