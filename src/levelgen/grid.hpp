#pragma once
// Dense grids over level cells that may be negative and grow as cells are
// written outside their bounds. Reads outside give the default value.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/grid_growth.hpp"
#include "engine/math.hpp"

namespace gen {

// Cells are kept in 32 x 32 chunks, made on first write, behind a small
// dense index of chunks that grows as the level does; nothing is copied
// when it grows.
template <typename T>
class Grid {
public:
    static constexpr int kShift = 5;
    static constexpr int kSize = 1 << kShift;

    explicit Grid(T fill = T{}) : fill_(fill) {}
    Grid(const Grid& o) : fill_(o.fill_), cx0_(o.cx0_), cy0_(o.cy0_), cw_(o.cw_), ch_(o.ch_) {
        index_.resize(o.index_.size());
        for (size_t i = 0; i < o.index_.size(); ++i)
            if (o.index_[i]) index_[i] = std::make_unique<Chunk>(*o.index_[i]);
    }
    Grid& operator=(const Grid& o) {
        if (this != &o) *this = Grid(o);
        return *this;
    }
    Grid(Grid&&) noexcept = default;
    Grid& operator=(Grid&&) noexcept = default;

    const T& get(int x, int y) const {
        const Chunk* c = chunk(x >> kShift, y >> kShift);
        return c ? c->cells[size_t(((y & (kSize - 1)) << kShift) | (x & (kSize - 1)))] : fill_;
    }
    T& at(int x, int y) {
        Chunk& c = makeChunk(x >> kShift, y >> kShift);
        return c.cells[size_t(((y & (kSize - 1)) << kShift) | (x & (kSize - 1)))];
    }
    void set(int x, int y, const T& v) { at(x, y) = v; }
    bool has(int x, int y) const { return chunk(x >> kShift, y >> kShift) != nullptr; }
    // Chunk (cx, cy) covers cells cx*32 .. cx*32+31 and likewise in y.
    bool hasChunk(int cx, int cy) const { return chunk(cx, cy) != nullptr; }
    // Makes chunk (cx, cy) with every cell v; false when it exists already.
    bool makeUniformChunk(int cx, int cy, const T& v) {
        growIndex(cx, cy);
        auto& slot = index_[size_t(cy - cy0_) * size_t(cw_) + size_t(cx - cx0_)];
        if (slot) return false;
        slot = std::make_unique<Chunk>(v);
        return true;
    }
    void clear() {
        index_.clear();
        cx0_ = cy0_ = cw_ = ch_ = 0;
    }
    // The cells the chunks cover (a superset of the written cells).
    int x0() const { return cx0_ << kShift; }
    int y0() const { return cy0_ << kShift; }
    int width() const { return cw_ << kShift; }
    int height() const { return ch_ << kShift; }
    const T& fill() const { return fill_; }
    // Makes the chunk index cover the rectangle at once (no chunks are made).
    void reserve(int x0, int y0, int w, int h) {
        if (w <= 0 || h <= 0) return;
        growIndex(x0 >> kShift, y0 >> kShift);
        growIndex((x0 + w - 1) >> kShift, (y0 + h - 1) >> kShift);
    }
    // f(x, y, value) for every cell of every chunk, row by row across the level.
    template <typename F>
    void for_each_cell(F&& f) const {
        for (int cy = 0; cy < ch_; ++cy)
            for (int yy = 0; yy < kSize; ++yy)
                for (int cx = 0; cx < cw_; ++cx) {
                    const Chunk* c = index_[size_t(cy) * size_t(cw_) + size_t(cx)].get();
                    if (!c) continue;
                    const int y = ((cy0_ + cy) << kShift) + yy;
                    const int xb = (cx0_ + cx) << kShift;
                    for (int xx = 0; xx < kSize; ++xx) f(xb + xx, y, c->cells[size_t((yy << kShift) | xx)]);
                }
    }

private:
    struct Chunk {
        T cells[kSize * kSize];
        explicit Chunk(const T& v) { std::fill(std::begin(cells), std::end(cells), v); }
    };
    const Chunk* chunk(int cx, int cy) const {
        cx -= cx0_;
        cy -= cy0_;
        if (cx < 0 || cy < 0 || cx >= cw_ || cy >= ch_) return nullptr;
        return index_[size_t(cy) * size_t(cw_) + size_t(cx)].get();
    }
    Chunk& makeChunk(int cx, int cy) {
        growIndex(cx, cy);
        auto& slot = index_[size_t(cy - cy0_) * size_t(cw_) + size_t(cx - cx0_)];
        if (!slot) slot = std::make_unique<Chunk>(fill_);
        return *slot;
    }
    void growIndex(int cx, int cy) {
        eng::GridBounds b{cx0_, cy0_, cw_, ch_};
        if (b.contains(cx, cy)) return;
        // Levels run tall: more chunks above and below the first than beside it.
        constexpr eng::GridGrowth kGrowth{2, 4, 3, 5, 2, 4};
        eng::regrid(index_, b, eng::grownBounds(b, cx, cy, kGrowth));
        cx0_ = b.x0;
        cy0_ = b.y0;
        cw_ = b.w;
        ch_ = b.h;
    }

    T fill_;
    std::vector<std::unique_ptr<Chunk>> index_;
    int cx0_ = 0, cy0_ = 0, cw_ = 0, ch_ = 0;
};

enum CellFlags : uint8_t { FLIP_X = 1, FLIP_Y = 2, TRANSPOSE = 4 };

struct Cell {
    int16_t id = -1;
    uint8_t flags = 0;
    bool flipX() const { return flags & FLIP_X; }
    bool flipY() const { return flags & FLIP_Y; }
    bool transpose() const { return flags & TRANSPOSE; }
    bool operator==(const Cell&) const = default;
};

inline uint8_t cellFlags(bool fx, bool fy, bool tr) {
    return uint8_t((fx ? FLIP_X : 0) | (fy ? FLIP_Y : 0) | (tr ? TRANSPOSE : 0));
}

// A tile map's cells: id -1 is empty.
class CellGrid {
public:
    int id(int x, int y) const { return grid_.get(x, y).id; }
    const Cell& cell(int x, int y) const { return grid_.get(x, y); }
    void set(int x, int y, int id, uint8_t flags = 0) { grid_.set(x, y, Cell{int16_t(id), flags}); }
    void erase(int x, int y) {
        if (grid_.has(x, y)) grid_.set(x, y, Cell{});
    }
    // The smallest rectangle holding every non-empty cell; empty when none.
    eng::Rect2i used_rect() const;
    template <typename F>
    void for_each(F&& f) const {  // f(x, y, cell) over non-empty cells, row by row
        grid_.for_each_cell([&](int x, int y, const Cell& c) {
            if (c.id >= 0) f(x, y, c);
        });
    }
    const Grid<Cell>& raw() const { return grid_; }
    Grid<Cell>& raw() { return grid_; }
    bool hasChunk(int cx, int cy) const { return grid_.hasChunk(cx, cy); }
    void reserve(int x0, int y0, int w, int h) { grid_.reserve(x0, y0, w, h); }

private:
    Grid<Cell> grid_;
};

}  // namespace gen
