#pragma once
// Growing a dense grid over cells that may be negative: the new bounds that
// hold one more cell (half again on each side that grew, so growing stays
// amortised) and the move of the old cells into them. Shared by the tile map
// and the level generator's grids; standard library only.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

struct GridBounds {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    bool empty() const { return w == 0; }
    bool contains(int x, int y) const { return w > 0 && x >= x0 && y >= y0 && x < x0 + w && y < y0 + h; }
    size_t index(int x, int y) const { return size_t(y - y0) * size_t(w) + size_t(x - x0); }
};

// How a grid grows: the margin around its first cell (before and after it
// on each axis) and the least it adds on a side that grows.
struct GridGrowth {
    int firstBeforeX, firstBeforeY, firstAfterX, firstAfterY;
    int stepX, stepY;
};

// The bounds of b grown to hold (x, y).
inline GridBounds grownBounds(const GridBounds& b, int x, int y, const GridGrowth& g) {
    int nx0, ny0, nx1, ny1;
    if (b.empty()) {
        nx0 = x - g.firstBeforeX;
        ny0 = y - g.firstBeforeY;
        nx1 = x + g.firstAfterX;
        ny1 = y + g.firstAfterY;
    } else {
        nx0 = std::min(b.x0, x);
        ny0 = std::min(b.y0, y);
        nx1 = std::max(b.x0 + b.w, x + 1);
        ny1 = std::max(b.y0 + b.h, y + 1);
        if (nx0 < b.x0) nx0 -= std::max(g.stepX, b.w / 2);
        if (ny0 < b.y0) ny0 -= std::max(g.stepY, b.h / 2);
        if (nx1 > b.x0 + b.w) nx1 += std::max(g.stepX, b.w / 2);
        if (ny1 > b.y0 + b.h) ny1 += std::max(g.stepY, b.h / 2);
    }
    return {nx0, ny0, nx1 - nx0, ny1 - ny0};
}

// Moves the cells of a grid over `from` into a new one over `to` (which
// holds it); cells outside `from` are value-initialised.
template <typename T>
void regrid(std::vector<T>& cells, GridBounds& from, const GridBounds& to) {
    std::vector<T> next(size_t(to.w) * size_t(to.h));
    for (int y = 0; y < from.h; ++y) {
        auto src = cells.begin() + std::ptrdiff_t(size_t(y) * size_t(from.w));
        auto dst = next.begin() + std::ptrdiff_t(to.index(from.x0, from.y0 + y));
        std::move(src, src + from.w, dst);
    }
    cells.swap(next);
    from = to;
}

}  // namespace eng
