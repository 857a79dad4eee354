#pragma once
// A grid of tile cells: the walls, the floor and the shadows of a level.
// Each cell holds a tile id (-1 empty, 0 and up a tile) and three bits:
// flip_x, flip_y and transpose (swap the tile's axes; the flips apply after
// it). Cells may lie at negative coordinates; the storage grows as cells are
// written.
//
// Coordinates: world_to_map / map_to_world work in the map's own frame (its
// local coordinates, as a node's position is given in its parent's frame);
// global_to_map / map_to_global go through the map's global transform, for
// a map that is moved or stretched. A cell's position is its top-left corner.
//
// Collision: with `collision_enabled`, every cell whose tile the tile set
// calls solid is a wall cell on `collision_layer`. Rays and moves see an
// edit at once (a door's threshold cleared to -1 opens the way for the next
// ray). `version()` grows with every edit, so a renderer can cache the map;
// `region_version()` grows only with edits inside a region, so a renderer
// redraws only the parts of the map whose cells changed.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/node2d.hpp"
#include "engine/tile_set.hpp"

namespace eng {

class PhysicsWorld;
struct GridBounds;

enum TileFlags : uint8_t { TILE_FLIP_X = 1, TILE_FLIP_Y = 2, TILE_TRANSPOSE = 4 };

class TileMap : public Node2D {
public:
    static constexpr int INVALID_CELL = -1;

    explicit TileMap(std::string name = "TileMap", Vec2 cell = {32.0, 32.0});
    ~TileMap() override;
    std::string get_class() const override { return "TileMap"; }

    // --- setup ---
    Vec2 cell_size() const { return cell_size_; }
    void set_cell_size(Vec2 s);
    const std::shared_ptr<TileSet>& tile_set() const { return tile_set_; }
    void set_tile_set(std::shared_ptr<TileSet> ts);

    bool collision_enabled = true;
    uint32_t collision_layer = 1;
    uint32_t collision_mask = 1;
    bool get_collision_layer_bit(int bit) const { return bit >= 0 && bit < 32 && (collision_layer >> bit) & 1u; }
    void set_collision_layer_bit(int bit, bool on);

    // --- cells ---
    void set_cell(int x, int y, int tile, bool flip_x = false, bool flip_y = false, bool transpose = false);
    void set_cellv(Vec2i c, int tile, bool flip_x = false, bool flip_y = false, bool transpose = false) {
        set_cell(c.x, c.y, tile, flip_x, flip_y, transpose);
    }
    int get_cell(int x, int y) const { return contains(x, y) ? cells_[idx(x, y)].id : INVALID_CELL; }
    // The same for a cell known to lie in the storage (grid_x0() .. and so on).
    int stored_cell(int x, int y) const { return cells_[idx(x, y)].id; }
    int get_cellv(Vec2i c) const { return get_cell(c.x, c.y); }
    uint8_t get_cell_flags(int x, int y) const;  // TileFlags bits
    bool is_cell_x_flipped(int x, int y) const { return get_cell_flags(x, y) & TILE_FLIP_X; }
    bool is_cell_y_flipped(int x, int y) const { return get_cell_flags(x, y) & TILE_FLIP_Y; }
    bool is_cell_transposed(int x, int y) const { return get_cell_flags(x, y) & TILE_TRANSPOSE; }
    // A wall cell for collision: non-empty, solid tile, collision enabled.
    bool is_solid_cell(int x, int y) const;
    bool is_solid_cellv(Vec2i c) const { return is_solid_cell(c.x, c.y); }
    void clear();
    // Sizes the storage once to hold `cells` as well as what it holds, with
    // no room to spare: a writer that knows its bounds saves the step-wise
    // growth (and the old and new storage alive together while growing).
    void reserve(Rect2i cells);

    // Bounds of the non-empty cells (size 0 when none).
    Rect2i get_used_rect() const;
    std::vector<Vec2i> get_used_cells() const;
    std::vector<Vec2i> get_used_cells_by_id(int tile) const;
    int used_cell_count() const { return used_count_; }

    // --- coordinates ---
    Vec2i world_to_map(Vec2 local) const;
    Vec2 map_to_world(Vec2i cell) const;  // top-left corner, local
    Vec2i global_to_map(Vec2 global) const;
    Vec2 map_to_global(Vec2i cell) const;
    // The cell under a global point: tile id (-1 empty).
    int get_cell_at_global(Vec2 global) const { return get_cellv(global_to_map(global)); }

    // --- change tracking ---
    uint64_t version() const { return version_; }
    // The version of the cells inside `cells`: it changes when one of them
    // changes (or the whole map does: cell size, tile set, clear), and
    // stays the same for edits elsewhere or writes that change nothing.
    uint64_t region_version(Rect2i cells) const;
    // Cells are tracked in square blocks of this many cells a side.
    static constexpr int kRegionBlock = 8;

    // --- drawing ---
    // One textured quad per non-empty cell, in row order, using the tile
    // set's atlas name and source rectangles; flips and transpose applied.
    void draw(DrawList& list) override;
    // Only the cells inside `cells` (for drawing what a camera sees).
    void draw_cells(DrawList& list, Rect2i cells) const;

    // Taken by the collision registration (a derived map has no use for them).
    void _enter_tree() final;
    void _exit_tree() final;

    // --- raw access for the physics world (dense storage) ---
    // Packed: a level's maps hold millions of cells, and the padding would
    // be three bytes in eight.
    struct __attribute__((packed)) Cell {
        int32_t id = INVALID_CELL;
        uint8_t flags = 0;
    };
    static_assert(sizeof(Cell) == 5);
    int grid_x0() const { return x0_; }
    int grid_y0() const { return y0_; }
    int grid_w() const { return w_; }
    int grid_h() const { return h_; }
    // Solidity of the stored cells with a ring of one cell around them:
    // 0 open, 1 solid, 2 the ring (outside the storage), so a walk through
    // the grid needs no bounds test of its own. Cell (x, y) sits at
    // (y - grid_y0() + 1) * solid_stride() + (x - grid_x0() + 1). Refreshed
    // lazily when the tile set changes; null while nothing is stored.
    enum : uint8_t { SOLID_OPEN = 0, SOLID_WALL = 1, SOLID_RING = 2 };
    const uint8_t* solid_data() const {
        // Every write keeps the array whole or drops it (growing, clearing),
        // so only an empty array or another tile set version needs a refresh.
        if (solid_.empty() || solid_tileset_version_ != (tile_set_ ? tile_set_->version() : ~0ull)) refresh_solid();
        return solid_.empty() ? nullptr : solid_.data();
    }
    int solid_stride() const { return w_ + 2; }
    // The same array with the storage's bounds as a ray walk reads them, made
    // with the array, so a query on an unchanged map rebuilds none of it.
    struct SolidView {
        const uint8_t* solid = nullptr;  // null while nothing is stored
        long stride = 0;
        int x0 = 0, y0 = 0, w = 0, h = 0;
        double lo[2] = {0.0, 0.0}, hi[2] = {0.0, 0.0};  // x0, y0 and x0 + w, y0 + h
        // 2^64 / stride rounded up, when the whole array is indexed in 32
        // bits (else 0): an index splits into column and row by two
        // multiplies, not a division.
        uint64_t split = 0;
        long origin = 0;  // the index of cell (0, 0): cell (x, y) is at origin + y * stride + x
    };
    const SolidView& solid_view() const {
        if (solid_.empty() || solid_tileset_version_ != (tile_set_ ? tile_set_->version() : ~0ull)) refresh_solid();
        return solid_view_;
    }

private:
    bool contains(int x, int y) const { return x >= x0_ && y >= y0_ && x < x0_ + w_ && y < y0_ + h_; }
    size_t idx(int x, int y) const { return size_t(y - y0_) * size_t(w_) + size_t(x - x0_); }
    size_t padded_size() const { return w_ > 0 && h_ > 0 ? size_t(w_ + 2) * size_t(h_ + 2) : 0; }
    size_t solid_idx(int x, int y) const { return size_t(y - y0_ + 1) * size_t(w_ + 2) + size_t(x - x0_ + 1); }
    bool solid_tile(int id) const { return id >= 0 && (!tile_set_ || tile_set_->is_solid(id)); }
    void grow(int x, int y);
    void regrid_to(const GridBounds& to);
    void refresh_solid() const;
    void emit_cell(DrawList& list, int x, int y, const Cell& c) const;
    void touch_block(int x, int y);
    static uint64_t block_key(int bx, int by) { return (uint64_t(uint32_t(bx)) << 32) | uint32_t(by); }

    Vec2 cell_size_;
    std::shared_ptr<TileSet> tile_set_;
    std::vector<Cell> cells_;
    mutable std::vector<uint8_t> solid_;
    mutable uint64_t solid_tileset_version_ = 0;
    mutable SolidView solid_view_;
    int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
    int used_count_ = 0;
    uint64_t version_ = 1;
    uint64_t layout_version_ = 1;  // the last change of the whole map
    std::unordered_map<uint64_t, uint64_t> block_versions_;  // last edit per block
    PhysicsWorld* world_ = nullptr;
};

}  // namespace eng
