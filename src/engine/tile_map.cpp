/*
 * Keeps a grid of tiles in one dense row-major array, with a second array beside it that marks
 * each stored cell solid or open for collision. Writes enlarge the storage when needed, update
 * that solidity entry and stamp the 8 x 8 block they changed. One rising counter supplies both the
 * block stamps and the whole-map stamp, so the region query can take the larger of them. Drawing
 * walks the stored cells and needs a tile set. The map is registered with the physics world only
 * while it is in a scene tree.
 */
#include "engine/tile_map.hpp"

#include <algorithm>
#include <cmath>

#include "engine/grid_growth.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"

namespace eng {

TileMap::TileMap(std::string name, Vec2 cell) : Node2D(std::move(name)) { set_cell_size(cell); }

// The world was handed a raw pointer to this map, so a map destroyed while still registered must
// take it back.
TileMap::~TileMap() {
    if (world_) world_->remove_tile_map(this);
}

void TileMap::set_cell_size(Vec2 s) {
    // A zero or negative cell would divide by zero in every lookup.
    cell_size_ = {s.x > 0.0 && std::isfinite(s.x) ? s.x : 1.0, s.y > 0.0 && std::isfinite(s.y) ? s.y : 1.0};
    // Every region query starts from this stamp, so all regions report a change at once.
    layout_version_ = ++version_;
}

void TileMap::set_tile_set(std::shared_ptr<TileSet> ts) {
    tile_set_ = std::move(ts);
    // Two tile sets can carry the same version number, so a comparison alone could miss the swap.
    solid_tileset_version_ = 0;
    layout_version_ = ++version_;
}

void TileMap::set_collision_layer_bit(int bit, bool on) {
    // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined.
    if (bit < 0 || bit >= 32) return;
    collision_layer = on ? (collision_layer | (1u << bit)) : (collision_layer & ~(1u << bit));
}

namespace {
// Far-off cells would make the dense storage enormous; they are refused.
constexpr int kCellLimit = 1 << 20;
}  // namespace

void TileMap::grow(int x, int y) {
    // 16 cells round the first one; at least 16 more on a side that grows.
    constexpr GridGrowth kGrowth{16, 16, 16, 16, 16, 16};
    regrid_to(grownBounds(GridBounds{x0_, y0_, w_, h_}, x, y, kGrowth));
}

void TileMap::reserve(Rect2i r) {
    if (r.size.x <= 0 || r.size.y <= 0) return;
    // Starts are inclusive and ends exclusive, hence the + 1: cell kCellLimit itself may be
    // stored.
    int nx0 = std::max(r.position.x, -kCellLimit), ny0 = std::max(r.position.y, -kCellLimit);
    int nx1 = std::min(r.position.x + r.size.x, kCellLimit + 1), ny1 = std::min(r.position.y + r.size.y, kCellLimit + 1);
    if (nx1 <= nx0 || ny1 <= ny0) return;
    // Joined with the present bounds, so nothing held is lost. Columns 0..15 with a request for
    // 10..29 give 0..29, a width of 30.
    if (w_ > 0) {
        nx0 = std::min(nx0, x0_);
        ny0 = std::min(ny0, y0_);
        nx1 = std::max(nx1, x0_ + w_);
        ny1 = std::max(ny1, y0_ + h_);
        if (nx0 == x0_ && ny0 == y0_ && nx1 == x0_ + w_ && ny1 == y0_ + h_) return;
    }
    regrid_to({nx0, ny0, nx1 - nx0, ny1 - ny0});
}

void TileMap::regrid_to(const GridBounds& to) {
    GridBounds b{x0_, y0_, w_, h_};
    regrid(cells_, b, to);
    x0_ = b.x0;
    y0_ = b.y0;
    w_ = b.w;
    h_ = b.h;
    // The array's stride is w_ + 2, so the old entries no longer match their cells. Empty is what
    // makes the next query rebuild it.
    solid_.clear();  // rebuilt at its next use
}

void TileMap::set_cell(int x, int y, int tile, bool flip_x, bool flip_y, bool transpose) {
    if (tile < 0) tile = INVALID_CELL;
    if (x < -kCellLimit || x > kCellLimit || y < -kCellLimit || y > kCellLimit) return;
    if (!contains(x, y)) {
        if (tile == INVALID_CELL) return;  // erasing nothing
        grow(x, y);
    }
    Cell& c = cells_[idx(x, y)];
    uint8_t flags = uint8_t((flip_x ? TILE_FLIP_X : 0) | (flip_y ? TILE_FLIP_Y : 0) | (transpose ? TILE_TRANSPOSE : 0));
    if (tile == INVALID_CELL) flags = 0;
    // Compared before the cell is overwritten; rewriting the same tile and flags raises version_
    // but leaves the block stamp alone.
    bool changed = c.id != tile || c.flags != flags;
    if (c.id != INVALID_CELL && tile == INVALID_CELL) --used_count_;
    if (c.id == INVALID_CELL && tile != INVALID_CELL) ++used_count_;
    c.id = tile;
    c.flags = flags;
    // Comes after the cell is written: growing has emptied the array, and a rebuild here already
    // reads the new tile. If nothing is rebuilt, the next line brings the one entry up to date.
    refresh_solid();
    solid_[solid_idx(x, y)] = solid_tile(tile) ? SOLID_WALL : SOLID_OPEN;
    ++version_;
    if (changed) touch_block(x, y);
}

namespace {
// Rounds down for a positive b, where plain division rounds toward zero: with b = 8, -1 and -8
// give -1 and -9 gives -2. Otherwise cells -7..7 would all share block 0.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

void TileMap::touch_block(int x, int y) {
    block_versions_[block_key(floor_div(x, kRegionBlock), floor_div(y, kRegionBlock))] = version_;
}

// Works by whole blocks: columns 6..9 read blocks 0 and 1, so an edit at column 15 in the same
// block rows also raises the result.
uint64_t TileMap::region_version(Rect2i r) const {
    uint64_t v = layout_version_;
    if (r.size.x <= 0 || r.size.y <= 0 || block_versions_.empty()) return v;
    int bx0 = floor_div(r.position.x, kRegionBlock), by0 = floor_div(r.position.y, kRegionBlock);
    int bx1 = floor_div(r.position.x + r.size.x - 1, kRegionBlock), by1 = floor_div(r.position.y + r.size.y - 1, kRegionBlock);
    for (int by = by0; by <= by1; ++by)
        for (int bx = bx0; bx <= bx1; ++bx) {
            auto it = block_versions_.find(block_key(bx, by));
            if (it != block_versions_.end()) v = std::max(v, it->second);
        }
    return v;
}

uint8_t TileMap::get_cell_flags(int x, int y) const { return contains(x, y) ? cells_[idx(x, y)].flags : 0; }

bool TileMap::is_solid_cell(int x, int y) const {
    if (!collision_enabled || !contains(x, y)) return false;
    return solid_data()[solid_idx(x, y)] == SOLID_WALL;
}

void TileMap::clear() {
    cells_.clear();
    solid_.clear();
    x0_ = y0_ = w_ = h_ = 0;
    used_count_ = 0;
    block_versions_.clear();
    layout_version_ = ++version_;
}

void TileMap::refresh_solid() const {
    // All ones stands for having no tile set, in which case every non-empty cell counts as solid.
    uint64_t v = tile_set_ ? tile_set_->version() : ~0ull;
    if (solid_.size() != padded_size() || solid_tileset_version_ != v) {
        solid_.assign(padded_size(), SOLID_RING);
        for (int y = 0; y < h_; ++y) {
            const Cell* row = cells_.data() + size_t(y) * size_t(w_);
            // Skips the ring's top row and left column: with w_ = 16 the stride is 18 and the
            // first cell lands at index 19.
            uint8_t* out = solid_.data() + size_t(y + 1) * size_t(w_ + 2) + 1;
            for (int x = 0; x < w_; ++x) out[x] = solid_tile(row[x].id) ? SOLID_WALL : SOLID_OPEN;
        }
        solid_tileset_version_ = v;
    }
    // Also when nothing was rebuilt: a cleared map leaves an empty array.
    SolidView& sv = solid_view_;
    sv.solid = solid_.empty() ? nullptr : solid_.data();
    sv.stride = long(w_ + 2);
    sv.x0 = x0_;
    sv.y0 = y0_;
    sv.w = w_;
    sv.h = h_;
    sv.lo[0] = double(x0_);
    sv.lo[1] = double(y0_);
    sv.hi[0] = double(x0_ + w_);
    sv.hi[1] = double(y0_ + h_);
    // With x0_ = y0_ = -16 and w_ = 32 the stride is 34 and the origin 17 * 34 + 17 = 595; cell
    // (-16, -16) is then at 595 - 544 - 16 = 35, just inside the ring.
    sv.origin = long(1 - y0_) * sv.stride + long(1 - x0_);
    // For a stride of 16 this is 2^60: index 35 times it has 2 in the high 64 bits, the row, and
    // the low bits times 16 give column 3.
    sv.split = solid_.size() <= size_t(UINT32_MAX) && sv.stride > 1 ? UINT64_MAX / uint64_t(sv.stride) + 1 : 0;
}

Rect2i TileMap::get_used_rect() const {
    if (used_count_ == 0) return {};
    // Starts inside out, so the first non-empty cell sets all four edges; the count checked above
    // guarantees there is one.
    int lx = x0_ + w_, ly = y0_ + h_, hx = x0_ - 1, hy = y0_ - 1;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (cells_[size_t(y) * size_t(w_) + size_t(x)].id >= 0) {
                lx = std::min(lx, x + x0_);
                ly = std::min(ly, y + y0_);
                hx = std::max(hx, x + x0_);
                hy = std::max(hy, y + y0_);
            }
    return {lx, ly, hx - lx + 1, hy - ly + 1};
}

std::vector<Vec2i> TileMap::get_used_cells() const {
    std::vector<Vec2i> out;
    out.reserve(size_t(used_count_));
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (cells_[size_t(y) * size_t(w_) + size_t(x)].id >= 0) out.push_back({x + x0_, y + y0_});
    return out;
}

std::vector<Vec2i> TileMap::get_used_cells_by_id(int tile) const {
    std::vector<Vec2i> out;
    if (tile < 0) return out;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (cells_[size_t(y) * size_t(w_) + size_t(x)].id == tile) out.push_back({x + x0_, y + y0_});
    return out;
}

Vec2i TileMap::world_to_map(Vec2 local) const {
    // Floor, not truncation: with 32-wide cells, x = -1 belongs to column -1, not 0.
    double fx = std::floor(local.x / cell_size_.x), fy = std::floor(local.y / cell_size_.y);
    constexpr double kMax = 2147483000.0;
    // Handled before the clamp, which would let NaN through to an undefined conversion to int.
    if (!std::isfinite(fx)) fx = 0.0;
    if (!std::isfinite(fy)) fy = 0.0;
    return {int(std::clamp(fx, -kMax, kMax)), int(std::clamp(fy, -kMax, kMax))};
}

Vec2 TileMap::map_to_world(Vec2i cell) const { return {cell.x * cell_size_.x, cell.y * cell_size_.y}; }

Vec2i TileMap::global_to_map(Vec2 global) const { return world_to_map(get_global_transform().xform_inv(global)); }

Vec2 TileMap::map_to_global(Vec2i cell) const { return get_global_transform().xform(map_to_world(cell)); }

// Callers must have checked that there is a tile set.
void TileMap::emit_cell(DrawList& list, int x, int y, const Cell& c) const {
    const std::string& tex = tile_set_->texture;
    Rect2 src = tile_set_->region(c.id);
    Vec2 at = map_to_world({x, y});
    bool fx = c.flags & TILE_FLIP_X, fy = c.flags & TILE_FLIP_Y;
    if (!(c.flags & TILE_TRANSPOSE)) {
        list.texture(tex, {at, cell_size_}, Color{}, src, fx, fy);
        return;
    }
    // Transposed: draw with the axes swapped. The flips, which act on the
    // cell, trade places once the axes do.
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Texture;
    cmd.blend = list.blend();
    cmd.texture = tex;
    // A 32 x 16 cell is drawn as 16 x 32 here; the swap then sends corner (16, 32) to (32, 16),
    // filling the cell exactly.
    cmd.dest = {{0.0, 0.0}, {cell_size_.y, cell_size_.x}};
    cmd.src = src;
    Transform2D swap;
    swap.x = {0.0, 1.0};
    swap.y = {1.0, 0.0};
    swap.origin = at;
    cmd.xform = list.transform() * swap;
    cmd.color = list.modulate();
    cmd.flip_h = fy;
    cmd.flip_v = fx;
    list.commands().push_back(std::move(cmd));
}

void TileMap::draw(DrawList& list) {
    if (!tile_set_ || used_count_ == 0) return;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const Cell& c = cells_[size_t(y) * size_t(w_) + size_t(x)];
            if (c.id >= 0) emit_cell(list, x + x0_, y + y0_, c);
        }
}

void TileMap::draw_cells(DrawList& list, Rect2i r) const {
    if (!tile_set_ || used_count_ == 0) return;
    // idx does no bounds check, so the region is cut to the storage first; without overlap the
    // loops run zero times.
    int xa = std::max(r.position.x, x0_), ya = std::max(r.position.y, y0_);
    int xb = std::min(r.position.x + r.size.x, x0_ + w_), yb = std::min(r.position.y + r.size.y, y0_ + h_);
    for (int y = ya; y < yb; ++y)
        for (int x = xa; x < xb; ++x) {
            const Cell& c = cells_[idx(x, y)];
            if (c.id >= 0) emit_cell(list, x, y, c);
        }
}

void TileMap::_enter_tree() {
    if (SceneTree* t = get_tree()) {
        world_ = &PhysicsWorld::of(*t);
        world_->add_tile_map(this);
    }
}

void TileMap::_exit_tree() {
    if (world_) world_->remove_tile_map(this);
    // Keeps the destructor from unregistering a second time.
    world_ = nullptr;
}

}  // namespace eng
