// Tile maps: cells, flags, coordinates, used cells, versions and drawing.
#include <gtest/gtest.h>

#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"

using namespace eng;

namespace {

bool same(const Rect2& a, const Rect2& b) { return a.position == b.position && a.size == b.size; }

TEST(TileMapCells, WriteReadEraseAnywhere) {
    TileMap m("Walls", {32, 32});
    EXPECT_EQ(m.get_cell(0, 0), -1);
    EXPECT_EQ(m.get_used_rect(), Rect2i{});
    m.set_cell(3, 4, 0);  // id 0 is a real tile
    m.set_cell(-40, -300, 12, true, false, true);
    m.set_cellv({500, 20}, 80, false, true);
    EXPECT_EQ(m.get_cell(3, 4), 0);
    EXPECT_EQ(m.get_cellv({-40, -300}), 12);
    EXPECT_EQ(m.get_cell_flags(-40, -300), TILE_FLIP_X | TILE_TRANSPOSE);
    EXPECT_TRUE(m.is_cell_y_flipped(500, 20));
    EXPECT_FALSE(m.is_cell_x_flipped(500, 20));
    EXPECT_EQ(m.get_cell(3, 4), 0);  // survived the storage growing
    EXPECT_EQ(m.used_cell_count(), 3);
    EXPECT_EQ(m.get_used_rect(), Rect2i(-40, -300, 541, 321));
    EXPECT_EQ(m.get_used_cells_by_id(12), std::vector<Vec2i>{Vec2i(-40, -300)});
    // Erasing clears the flags too; any negative id erases.
    m.set_cell(-40, -300, -5, true, true, true);
    EXPECT_EQ(m.get_cell(-40, -300), -1);
    EXPECT_EQ(m.get_cell_flags(-40, -300), 0);
    EXPECT_EQ(m.used_cell_count(), 2);
    EXPECT_EQ(m.get_used_rect(), Rect2i(3, 4, 498, 17));
    // Erasing far outside allocates nothing and changes nothing.
    m.set_cell(100000, 100000, -1);
    EXPECT_EQ(m.grid_w() * m.grid_h() > 0, true);
    EXPECT_LT(m.grid_w(), 100000);
    // Cells beyond the map's reach are refused rather than allocated.
    m.set_cell(1 << 30, 0, 1);
    EXPECT_EQ(m.get_cell(1 << 30, 0), -1);
    m.clear();
    EXPECT_EQ(m.used_cell_count(), 0);
    EXPECT_EQ(m.get_cell(3, 4), -1);
}

TEST(TileMapCells, ReserveSizesTheStorageOnceAndKeepsCells) {
    TileMap m("Walls", {32, 32});
    auto ts = std::make_shared<TileSet>();
    ts->set_default_solid(true);
    m.set_tile_set(ts);
    // Known bounds: exactly that storage, and writing inside it grows nothing.
    m.reserve(Rect2i(-5, 10, 20, 300));
    EXPECT_EQ((Rect2i{m.grid_x0(), m.grid_y0(), m.grid_w(), m.grid_h()}), Rect2i(-5, 10, 20, 300));
    m.set_cell(-5, 10, 3);
    m.set_cell(14, 309, 4, true);
    EXPECT_EQ((Rect2i{m.grid_x0(), m.grid_y0(), m.grid_w(), m.grid_h()}), Rect2i(-5, 10, 20, 300));
    EXPECT_TRUE(m.is_solid_cell(14, 309));
    // A rectangle partly outside widens the storage to hold both; cells stay.
    m.reserve(Rect2i(-8, 0, 4, 4));
    EXPECT_EQ((Rect2i{m.grid_x0(), m.grid_y0(), m.grid_w(), m.grid_h()}), Rect2i(-8, 0, 23, 310));
    EXPECT_EQ(m.get_cell(-5, 10), 3);
    EXPECT_EQ(m.get_cell_flags(14, 309), TILE_FLIP_X);
    EXPECT_TRUE(m.is_solid_cell(-5, 10));
    EXPECT_FALSE(m.is_solid_cell(-8, 0));
    // Empty rectangles and the part beyond the map's reach reserve nothing.
    m.reserve(Rect2i(0, 0, 0, 50));
    m.reserve(Rect2i(1 << 29, 0, 10, 10));
    EXPECT_EQ((Rect2i{m.grid_x0(), m.grid_y0(), m.grid_w(), m.grid_h()}), Rect2i(-8, 0, 23, 310));
    EXPECT_EQ(m.used_cell_count(), 2);
}

TEST(TileMapCells, VersionCountsEveryEdit) {
    TileMap m;
    uint64_t v = m.version();
    m.set_cell(0, 0, 1);
    EXPECT_GT(m.version(), v);
    v = m.version();
    m.set_cell(0, 0, 1, true);
    EXPECT_GT(m.version(), v);
    v = m.version();
    m.set_cell(0, 0, -1);
    EXPECT_GT(m.version(), v);
    v = m.version();
    m.set_tile_set(std::make_shared<TileSet>());
    EXPECT_GT(m.version(), v);
}

TEST(TileMapCells, CoordinatesFloorTowardsNegative) {
    TileMap walls("Walls", {32, 32});
    TileMap floor("Floor", {64, 64});
    struct C {
        Vec2 p;
        Vec2i wall, fl;
    };
    for (C c : {C{{0, 0}, {0, 0}, {0, 0}}, C{{31.999, 31.999}, {0, 0}, {0, 0}}, C{{32, 64}, {1, 2}, {0, 1}},
                C{{-0.001, -0.001}, {-1, -1}, {-1, -1}}, C{{-32, -33}, {-1, -2}, {-1, -1}}, C{{-64.5, 100}, {-3, 3}, {-2, 1}}}) {
        EXPECT_EQ(walls.world_to_map(c.p), c.wall) << c.p.x << "," << c.p.y;
        EXPECT_EQ(floor.world_to_map(c.p), c.fl) << c.p.x << "," << c.p.y;
    }
    EXPECT_EQ(walls.map_to_world({-2, 3}), Vec2(-64, 96));
    EXPECT_EQ(floor.map_to_world({-2, 3}), Vec2(-128, 192));
    EXPECT_EQ(walls.world_to_map({NAN, 5}), Vec2i(0, 0));
    // A zero cell size is refused (it would divide by zero).
    TileMap bad("bad", {0, -3});
    EXPECT_EQ(bad.cell_size(), Vec2(1, 1));
    // Through a transform.
    SceneTree tree;
    auto* parent = tree.root()->make_child<Node2D>("level");
    parent->set_position({100, 0});
    auto* m = parent->make_child<TileMap>("Walls", Vec2{32, 32});
    m->set_scale({1, 2});
    EXPECT_EQ(m->global_to_map({100 + 33, 65}), Vec2i(1, 1));
    EXPECT_EQ(m->map_to_global({1, 1}), Vec2(132, 64));
    m->set_cell(1, 1, 4);
    EXPECT_EQ(m->get_cell_at_global({140, 100}), 4);
}

TEST(TileMapCells, SolidityFromTheTileSet) {
    TileMap m;
    m.set_cell(0, 0, 5);
    EXPECT_TRUE(m.is_solid_cell(0, 0));  // no tile set: every tile is solid
    auto ts = std::make_shared<TileSet>();
    ts->set_solid_range(4, 6, false);
    m.set_tile_set(ts);
    EXPECT_FALSE(m.is_solid_cell(0, 0));
    ts->set_solid(5, true);  // changed after the map took it
    EXPECT_TRUE(m.is_solid_cell(0, 0));
    ts->set_default_solid(false);
    m.set_cell(1, 0, 9);
    EXPECT_FALSE(m.is_solid_cell(1, 0));
    EXPECT_TRUE(m.is_solid_cell(0, 0));
    m.collision_enabled = false;
    EXPECT_FALSE(m.is_solid_cell(0, 0));
    EXPECT_FALSE(m.is_solid_cell(-3, 7));
}

TEST(TileMapDraw, OneQuadPerCellWithAtlasRegionsAndFlips) {
    TileMap m("Walls", {32, 32});
    auto ts = std::make_shared<TileSet>();
    ts->texture = "Assets/Tiles/walls0.png";
    ts->tile_size = {32, 32};
    ts->columns = 9;
    ts->set_region(80, {{0, 320}, {32, 32}});
    m.set_tile_set(ts);
    m.set_cell(0, 0, 10);
    m.set_cell(2, 1, 80, true, false);
    m.set_cell(-1, 1, 3, false, true, true);
    DrawList list;
    m.draw(list);
    ASSERT_EQ(list.commands().size(), 3u);
    for (auto& c : list.commands()) {
        EXPECT_EQ(c.kind, DrawCommand::Kind::Texture);
        EXPECT_EQ(c.texture, "Assets/Tiles/walls0.png");
    }
    // Row order: (0,0) then (-1,1) then (2,1).
    const DrawCommand& a = list.commands()[0];
    EXPECT_TRUE(same(a.src, Rect2(32, 32, 32, 32)));  // id 10: column 1, row 1
    EXPECT_TRUE(same(a.dest, Rect2(0, 0, 32, 32)));
    EXPECT_FALSE(a.flip_h || a.flip_v);
    const DrawCommand& c = list.commands()[2];
    EXPECT_TRUE(same(c.src, Rect2(0, 320, 32, 32)));
    EXPECT_TRUE(same(c.dest, Rect2(64, 32, 32, 32)));
    EXPECT_TRUE(c.flip_h);
    EXPECT_FALSE(c.flip_v);
    // Transposed: drawn with swapped axes; the cell's vertical flip becomes
    // the drawing's horizontal one. The tile's texel (u, v) must land where
    // flip-then-transpose puts it.
    const DrawCommand& t = list.commands()[1];
    EXPECT_TRUE(same(t.src, Rect2(96, 0, 32, 32)));
    EXPECT_TRUE(t.flip_h);
    EXPECT_FALSE(t.flip_v);
    // Where does the tile's top-left texel land? With flip_v then transpose
    // it is drawn at the cell's bottom-left corner... of the swapped frame:
    // dest point p (in the rectangle, before flips) maps to xform(p).
    Vec2 origin_of_rect = t.xform.xform(t.dest.position);
    EXPECT_EQ(origin_of_rect, Vec2(-32, 32));
    Vec2 along_u = t.xform.basis_xform({1, 0});
    EXPECT_EQ(along_u, Vec2(0, 1));  // the texture's u runs down the cell
    // Only the cells asked for.
    DrawList part;
    m.draw_cells(part, Rect2i(0, 0, 3, 1));
    EXPECT_EQ(part.commands().size(), 1u);
    // No tile set: nothing to draw with.
    TileMap bare;
    bare.set_cell(0, 0, 1);
    DrawList none;
    bare.draw(none);
    EXPECT_TRUE(none.commands().empty());
}

}  // namespace
