/*
 * Maps a tile id to its atlas rectangle and its solidity, taking a per-id override first and
 * falling back to the grid or default_solid_, while a setter that stores something here raises
 * version_.
 */
#include "engine/tile_set.hpp"

namespace eng {

uint64_t TileSet::Serial::next() {
    static uint64_t last = 0;
    return ++last;
}

Rect2 TileSet::region(int id) const {
    if (id < 0) return {};
    auto it = regions_.find(id);
    if (it != regions_.end()) return it->second;
    int cols = columns > 0 ? columns : 1;
    // With 9 columns of 32 px tiles, id 11 lands in column 2, row 1: offset (64, 32).
    return {atlas_origin + Vec2{double(id % cols) * tile_size.x, double(id / cols) * tile_size.y}, tile_size};
}

void TileSet::set_region(int id, Rect2 r) {
    if (id < 0) return;
    regions_[id] = r;
    ++version_;
}

bool TileSet::is_solid(int id) const {
    if (id < 0) return false;
    if (size_t(id) < solid_.size() && solid_[size_t(id)] >= 0) return solid_[size_t(id)] == 1;
    return default_solid_;
}

void TileSet::set_default_solid(bool s) {
    default_solid_ = s;
    ++version_;
}

void TileSet::set_solid(int id, bool s) {
    if (id < 0 || id > 1 << 20) return;
    // New slots get -1, so the ids skipped over still follow default_solid_.
    if (size_t(id) >= solid_.size()) solid_.resize(size_t(id) + 1, -1);
    solid_[size_t(id)] = s ? 1 : 0;
    ++version_;
}

void TileSet::set_solid_range(int first, int last, bool s) {
    for (int i = first < 0 ? 0 : first; i <= last; ++i) set_solid(i, s);
}

}  // namespace eng
