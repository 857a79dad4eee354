// Cell writers, reservations and the free-space searches.
#include <algorithm>
#include <cmath>

#include "levelgen/gen_impl.hpp"

namespace gen::detail {

// Adds d to every Fenwick tree node that covers entry i. Nodes are numbered from one and stored at
// k - 1, and k & (~k + 1) is the lowest set bit of k, so i = 4 updates nodes 5, 6, 8, 16 and on up
// to the tree's size.
void FreeList::addCount(size_t i, int d) {
    for (size_t k = i + 1; k <= tree_.size(); k += k & (~k + 1)) tree_[k - 1] += d;
}

// Appends an entry and keeps the alive flags, the Fenwick counts and a per-cell chain through
// next_ in step. The same cell may be pushed repeatedly; its entries then queue from oldest to
// newest.
void FreeList::push(Vec2i c) {
    const size_t i = cells_.size();
    if (i >= tree_.size()) {
        // Rebuild the tree at twice the capacity.
        tree_.assign(std::max<size_t>(64, tree_.size() * 2), 0);
        // Dead entries keep their index but add nothing to the new counts. The entry being pushed
        // is not in the arrays yet and is counted further down.
        for (size_t k = 0; k < i; ++k)
            if (alive_[k]) addCount(k, 1);
    }
    cells_.push_back(c);
    alive_.push_back(1);
    next_.push_back(-1);
    addCount(i, 1);
    ++live_;
    int32_t& t = tail_.at(c.x, c.y);
    // A non-negative tail is a live entry to link from; otherwise this entry starts the cell's
    // chain.
    if (t >= 0) next_[size_t(t)] = int32_t(i);
    else head_.set(c.x, c.y, int32_t(i));
    t = int32_t(i);
}

// Returns the live entry number k, counted from zero in push order. k must be below the number of
// live entries. With entries 0, 2 and 3 alive, k = 1 skips the first two slots, which hold one
// live entry, and ends at index 2.
Vec2i FreeList::at(size_t k) const {
    // The smallest index whose prefix of live entries exceeds k.
    size_t pos = 0;
    size_t step = 1;
    while (step * 2 <= tree_.size()) step *= 2;
    size_t rest = k;
    for (; step > 0; step /= 2) {
        // A block is skipped when all its live entries come before the wanted one. The test is <=
        // because k counts from zero.
        if (pos + step <= tree_.size() && size_t(tree_[pos + step - 1]) <= rest) {
            pos += step;
            rest -= size_t(tree_[pos - 1]);
        }
    }
    return cells_[pos];
}

// Drops the oldest live entry of a cell; later duplicates stay. The entry is marked dead rather
// than erased, since the chains and the tree refer to entries by index.
bool FreeList::removeFirst(Vec2i c) {
    if (!head_.has(c.x, c.y)) return false;
    int32_t& h = head_.at(c.x, c.y);
    if (h < 0) return false;
    const size_t i = size_t(h);
    alive_[i] = 0;
    addCount(i, -1);
    --live_;
    h = next_[i];
    // Without this reset the next push would link to a dead entry and leave head_ negative, so the
    // new entry could not be found by its cell.
    if (h < 0) tail_.set(c.x, c.y, -1);
    return true;
}

// Walks dead entries too and copies the live ones in push order, the same order at() counts in.
std::vector<Vec2i> FreeList::live() const {
    std::vector<Vec2i> out;
    for (size_t i = 0; i < cells_.size(); ++i)
        if (alive_[i]) out.push_back(cells_[i]);
    return out;
}

// The draw comes before the test of n, so n == 0 also uses up one random number and changes what
// later calls get. A negative n works as its absolute value: -3 gives 0 to 2.
int64_t Gen::below(int64_t n) {
    uint32_t r = rng_.randi();
    if (n > 0) return int64_t(r % uint64_t(n));
    if (n < 0) return int64_t(r % uint64_t(-n));
    return 0;
}

// --- wall writer ---

void Gen::setWallCell(Vec2i at, int index, bool fx, bool fy, bool tr) {
    const ThemeRecord& th = theme_;
    // Callers pass room coordinates; off_ turns them into the level coordinates the grids use.
    const int x = at.x + off_.x, y = at.y + off_.y;
    if (th.isInsideCorner(index)) insideCorners_.push_back({x, y});
    // A WALL2 of -100 means the theme has no variants, and then no random number is drawn.
    // Otherwise one of three tiles is picked, and the shadow code below tests the picked tile.
    if (index == th.WALL && th.WALL2 != -100) {
        int64_t r = below(3);
        index = r == 0 ? th.WALL2 : (r == 1 ? th.WALL3 : th.WALL);
    }
    if (index == th.BLACK) index = th.BLACK;  // getBlackTile: always the theme's black
    const uint8_t fl = cellFlags(fx, fy, tr);
    out_.walls.set(x, y, index, fl);
    // Set for index -1 too, so a cleared cell also counts as written.
    info_.at(x, y).written = 1;

    CellGrid& d = out_.death;
    const int i = index;
    // Clearing a cell or opening a doorway removes shadow 0, the one a wall puts on its own cell.
    // Any other shadow id there stays.
    if (i == -1 || i == th.DOOR_TRANS) {
        if (d.id(x, y) == 0) d.erase(x, y);
    } else if (th.isRegularWall(i)) {
        setShadow(x, y, 0, fl);
        // Shadow 4 goes to the side the wall faces, read from the flags. The top wall of a room
        // has fy and tr set, so its shadow lands at y + 1, inside the room. It is written only
        // where the id is still negative, so an existing shadow wins.
        int nx = x, ny = y;
        bool any = true;
        if (tr && !fx && !fy) ny = y - 1;
        else if (fx && !fy && !tr) nx = x + 1;
        else if (!fx && !tr) nx = x - 1;  // no flags, or flip vertically alone
        else if (fy && tr && !fx) ny = y + 1;
        else any = false;
        if (any && d.id(nx, ny) < 0) setShadow(nx, ny, 4, fl);
    } else if (i == th.OUTSIDE_UP_LEFT || i == th.OUTSIDE_UP_RIGHT || i == th.OUTSIDE_DOWN_LEFT ||
               i == th.OUTSIDE_DOWN_RIGHT) {
        // sx and sy give the diagonal the corner points along, (-1, -1) for OUTSIDE_UP_LEFT. The
        // four shadows fill the 2x2 block from the corner cell in that direction.
        int sx = (i == th.OUTSIDE_UP_LEFT || i == th.OUTSIDE_DOWN_LEFT) ? -1 : 1;
        int sy = (i == th.OUTSIDE_UP_LEFT || i == th.OUTSIDE_UP_RIGHT) ? -1 : 1;
        uint8_t f = cellFlags(sx > 0, sy > 0, false);
        setShadow(x + sx, y, 1, f);
        setShadow(x, y, 0, f);
        setShadow(x, y + sy, 2, f);
        setShadow(x + sx, y + sy, 3, f);
    } else if (i == th.INSIDE_UP_LEFT) {
        // An inside corner shades the one cell diagonally inward: the room's top left corner at
        // (-1, -1) shades (0, 0).
        setShadow(x + 1, y + 1, 5, cellFlags(true, true, false));
    } else if (i == th.INSIDE_UP_RIGHT) {
        setShadow(x - 1, y + 1, 5, cellFlags(false, true, false));
    } else if (i == th.INSIDE_DOWN_LEFT) {
        setShadow(x + 1, y - 1, 5, cellFlags(true, false, false));
    } else if (i == th.INSIDE_DOWN_RIGHT) {
        setShadow(x - 1, y - 1, 5, 0);
    } else if (i == th.DOOR) {
        // The flags choose the diagonal neighbour that gets shadow 8, with shadow 7 on the two
        // cells between. All the turns placeHallway uses are covered; tr without fx matches no
        // branch and casts nothing.
        if (fx && fy && tr) {
            setShadow(x - 1, y, 7, 0);
            setShadow(x - 1, y - 1, 8, 0);
            setShadow(x, y - 1, 7, TRANSPOSE);
        } else if (fx && !fy) {
            setShadow(x - 1, y, 7, 0);
            setShadow(x - 1, y + 1, 8, FLIP_Y);
            setShadow(x, y + 1, 7, FLIP_Y | TRANSPOSE);
        } else if (!fx && !fy && !tr) {
            setShadow(x + 1, y, 7, FLIP_X);
            setShadow(x + 1, y + 1, 8, FLIP_X | FLIP_Y);
            setShadow(x, y + 1, 7, FLIP_Y | TRANSPOSE);
        } else if (fy && !fx && !tr) {
            setShadow(x + 1, y, 7, FLIP_X);
            setShadow(x + 1, y - 1, 8, FLIP_X);
            setShadow(x, y - 1, 7, TRANSPOSE);
        }
    }
}

// Draws a wall cell and widens the level bounds that fillWithBlack pads later. The black backing
// goes through setWallCell, so it does not move the bounds.
void Gen::setOuterWallCell(Vec2i at, int index, bool fx, bool fy, bool tr) {
    setWallCell(at, index, fx, fy, tr);
    const int x = at.x + off_.x, y = at.y + off_.y;
    out_.farthestRight = std::max(out_.farthestRight, x);
    out_.farthestLeft = std::min(out_.farthestLeft, x);
    out_.farthestDown = std::max(out_.farthestDown, y);
    out_.farthestUp = std::min(out_.farthestUp, y);
    if (theme_.isRegularWall(index)) {
        // For the four room walls this is the side opposite shadow 4. fy is tested before tr
        // because the top wall sets both and needs its backing at y - 1, not y + 1.
        Vec2i b = fy ? Vec2i{at.x, at.y - 1} : fx ? Vec2i{at.x - 1, at.y} : tr ? Vec2i{at.x, at.y + 1} : Vec2i{at.x + 1, at.y};
        setWallCell(b, theme_.BLACK);
    }
}

// Takes floor coordinates, where one cell covers 2x2 wall cells.
void Gen::setFloorCell(Vec2i at, bool next) {
    // The map takes the whole part of the room's floor origin, toward zero.
    const Vec2i f{at.x + off_.x / 2, at.y + off_.y / 2};
    int set = next ? nextFloorSet_ : floorSet_i_;
    if (set < 0 || set > 6 || !theme_.floor[size_t(set)].present) set = 0;  // a set the biome lacks: its first
    const FloorSet& fs = theme_.floor[size_t(set)];
    int tile = fs.start + int(below(fs.length));
    out_.floor.set(f.x, f.y, tile, 0);
    FreeList& fl = freeListMake();
    // All four wall cells under the tile become free: floor cell (3, -1) adds (6, -2), (7, -1),
    // (6, -1) and (7, -2). The push order decides what at() returns for a given k. Laying the same
    // floor cell again adds duplicates.
    fl.push({2 * f.x, 2 * f.y});
    fl.push({2 * f.x + 1, 2 * f.y + 1});
    fl.push({2 * f.x, 2 * f.y + 1});
    fl.push({2 * f.x + 1, 2 * f.y});
}

// --- reservation ---

FreeList* Gen::freeList() {
    // Looks up without creating, so null means no list exists yet under the current key.
    auto it = validMonsterTiles_.find(freeListKey_);
    return it == validMonsterTiles_.end() ? nullptr : &it->second;
}

// Creates an empty list on the first use of a key, unlike freeList().
FreeList& Gen::freeListMake() { return validMonsterTiles_[freeListKey_]; }

void Gen::takeTile(double x, double y) {
    // A fractional cell never equals a whole one: it is kept as reserved but
    // blocks nothing and leaves the free list alone.
    if (x != std::floor(x) || y != std::floor(y)) return;
    const int lx = int(x) + off_.x, ly = int(y) + off_.y;
    uint16_t& n = info_.at(lx, ly).taken;
    // Stops at the maximum, since wrapping would bring the count back to 0 as if nothing were
    // reserved.
    if (n < 0xFFFF) ++n;
    // Removes one entry per call, so a cell pushed twice needs two reservations to leave the list.
    if (FreeList* fl = freeList()) fl->removeFirst({lx, ly});
}

// Negative sizes count by absolute value, and the rectangle still extends right and down from (x,
// y). A zero size reserves nothing.
void Gen::takeRect(double x, double y, int w, int h) {
    w = std::abs(w);
    h = std::abs(h);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) takeTile(x + i, y + j);
}

// Reserves the cells, then records the footprint on object o in level coordinates. With a
// fractional position the object's footprint fields are left as they were.
void Gen::reserveFor(int o, double x, double y, int w, int h, bool onWall, bool tested) {
    takeRect(x, y, w, h);
    if (x != std::floor(x) || y != std::floor(y)) return;  // half cells block nothing
    PlacedObject& ob = obj(o);
    ob.footprint = {int(x) + off_.x, int(y) + off_.y, std::abs(w), std::abs(h)};
    ob.onWall = onWall;
    ob.footprintTested = tested;
}

// Takes level coordinates and returns the same position if no cell of the rectangle is reserved or
// a regular wall. An empty rectangle passes unchecked.
std::optional<Vec2i> Gen::findAvailableSpaceAtLevel(Vec2i at, int w, int h) const {
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) {
            int x = at.x + i, y = at.y + j;
            if (takenLevel(x, y) || regularAtLevel(x, y)) return std::nullopt;
        }
    return at;
}

// Takes room coordinates, but the result is in level coordinates; adding off_ to it again would
// shift it twice.
std::optional<Vec2i> Gen::findAvailableSpaceAt(Vec2i at, int w, int h) const {
    return findAvailableSpaceAtLevel({at.x + off_.x, at.y + off_.y}, w, h);
}

std::optional<Vec2i> Gen::findAvailableSpace(int tries, int w, int h, int roomW, int roomH, bool onWall, int minH,
                                             int maxH, int* side) {
    // Each try draws the side or column first and the row second. Changing that order, or the
    // number of tries, changes the random sequence for everything placed afterwards.
    for (int t = 0; t < tries; ++t) {
        int col, coin = 0;
        if (onWall) {
            coin = int(below(2));
            // roomW includes both wall columns, so the last inner column is roomW - 3. With roomW
            // 14 and w 2, the right side starts at column 10 and touches the wall at 12.
            col = coin == 0 ? roomW - w - 2 : 0;
        } else {
            col = int(below(roomW - w));
        }
        int row = int(below(roomH - h));
        // Rows outside the range are moved to its edge, not drawn again, so the edge rows come up
        // more often. If minH exceeds maxH, maxH wins.
        if (row < minH) row = minH;
        if (row > maxH) row = maxH;
        bool ok = true;
        for (int i = 0; i < w && ok; ++i)
            for (int j = 0; j < h && ok; ++j)
                if (taken(col + i, row + j) || regularAt(col + i, row + j)) ok = false;
        if (ok && onWall) {
            // The wall column behind the object must be regular wall along its full height, which
            // rules out spots that reach over a doorway.
            int outside = coin == 1 ? -1 : col + w;
            for (int j = 0; j < h && ok; ++j)
                if (!regularAt(outside, row + j)) ok = false;
        }
        if (ok) {
            // side is written on success alone: 1 for the left wall, 0 for the right wall or for a
            // search away from walls.
            if (side) *side = coin;
            return Vec2i{col + off_.x, row + off_.y};
        }
    }
    return std::nullopt;
}

// --- rooms: walls, exits and hallways ---

int Gen::exitIndex(Dir d, int H) const {
    // The wall and exit code adds its own offset to this index per direction. Used as i there,
    // East 2 opens the gap at row 6 (i + 4) and West 3 at row 4 (i + 1). North 2 and South 4 match
    // the fixed columns in placeHallway, so change them together.
    switch (d) {
        case Dir::North: return 2;
        case Dir::South: return 4;
        case Dir::East: return enteredFromNorth_ ? H - 12 : 2;
        case Dir::West: return enteredFromNorth_ ? H - 11 : 3;
        default: return -99;
    }
}

// Tests for the five wall cells of the entrance: a corner at both ends and three open cells
// between. The orientation is the direction the last room was left by, so South means the top wall
// here.
bool Gen::inEntranceSpan(int cx, int cy, int H) const {
    const int e = entranceRow_;
    switch (lastRoomOrientation_) {
        case Dir::South: return cy == -1 && cx >= 2 && cx <= 6;       // entered from the north
        case Dir::North: return cy == H - 2 && cx >= 4 && cx <= 8;    // from the south
        case Dir::East: return cx == -1 && cy >= e - 1 && cy <= e + 3;  // from the west
        case Dir::West: return cx == 12 && cy >= e - 1 && cy <= e + 3;  // from the east
        default: return false;
    }
}

// Builds floor, walls, entrance and exit in one pass, column by column. Floor tiles and wall
// variants draw random numbers on the way, so the loop order affects the result.
void Gen::placeWallsAndExits(int roomW, int H, bool spawn, bool end, Dir exit, int i) {
    const ThemeRecord& th = theme_;
    const int e = entranceRow_;
    for (int w = 0; w < roomW; ++w) {
        for (int h = 0; h < H; ++h) {
            const int cx = w - 1, cy = h - 1;
            // w and h run one ahead of room coordinates. The excluded values keep floor off the
            // far walls: in a 14 wide room w = 10 lays floor column 5, cells 10 and 11, and the
            // right wall stands at 12.
            if (w % 2 == 0 && h % 2 == 0 && w != 12 && h != H - 2) setFloorCell({w / 2, h / 2});
            const bool top = h == 0, bottom = h == H - 1, left = w == 0, right = w == roomW - 1;
            if (top && left) {
                setWallCell({cx, cy}, th.INSIDE_UP_LEFT);
            } else if (bottom && right) {
                setWallCell({cx, cy}, th.INSIDE_DOWN_RIGHT);
            } else if (bottom && left) {
                setWallCell({cx, cy}, th.INSIDE_DOWN_LEFT);
            } else if (top && right) {
                setWallCell({cx, cy}, th.INSIDE_UP_RIGHT);
            } else if (top || bottom || left || right) {
                // The wall this room was entered through follows the entrance.
                Dir ent = spawn ? Dir::None : lastRoomOrientation_;
                bool entranceWall = (top && ent == Dir::South) || (bottom && ent == Dir::North) ||
                                    (left && ent == Dir::East) || (right && ent == Dir::West);
                if (entranceWall && inEntranceSpan(cx, cy, H)) {
                    // The end cells become outside corners and the middle three get no wall. The
                    // takeRect calls hang on one particular cell so that the area inside the
                    // doorway is reserved once.
                    switch (ent) {
                        case Dir::South:
                            if (cx == 2) setWallCell({cx, cy}, th.OUTSIDE_DOWN_RIGHT);
                            else if (cx == 6) setWallCell({cx, cy}, th.OUTSIDE_DOWN_LEFT);
                            else if (cx == 3) takeRect(3, 0, 3, 3);
                            break;
                        case Dir::North:
                            if (cx == 4) setWallCell({cx, cy}, th.OUTSIDE_UP_RIGHT);
                            else if (cx == 8) setWallCell({cx, cy}, th.OUTSIDE_UP_LEFT);
                            else if (cx == 5) takeRect(5, H - 3, 3, 1);
                            break;
                        case Dir::East:
                            if (cy == e - 1) setWallCell({cx, cy}, th.OUTSIDE_DOWN_RIGHT);
                            else if (cy == e + 3) setWallCell({cx, cy}, th.OUTSIDE_UP_RIGHT);
                            else if (cy == e) takeRect(0, e, 1, 3);
                            break;
                        case Dir::West:
                            if (cy == e - 1) setWallCell({cx, cy}, th.OUTSIDE_DOWN_LEFT);
                            else if (cy == e + 3) setWallCell({cx, cy}, th.OUTSIDE_UP_LEFT);
                            else if (cy == e) takeRect(11, e, 1, 3);
                            break;
                        default: break;
                    }
                } else {
                    // The gap is five cells: three for the doorway and one at each end for the
                    // frame. The frames must be left out here because placeHallway may already
                    // have drawn them, and a wall would overwrite them.
                    bool gap = false;
                    if (top && exit == Dir::North && !end) gap = cx >= i + 2 && cx <= i + 6;
                    if (bottom && exit == Dir::South && !end) gap = gap || (cx >= i - 2 && cx <= i + 2);
                    if (left && exit == Dir::West) gap = gap || (cy >= i && cy <= i + 4);
                    if (right && exit == Dir::East) gap = gap || (cy >= i + 3 && cy <= i + 7);
                    if (!gap) {
                        // The flags turn each wall so that its shadow falls into the room and its
                        // black backing outside.
                        if (top) setOuterWallCell({cx, cy}, th.WALL, false, true, true);
                        else if (bottom) setOuterWallCell({cx, cy}, th.WALL, false, false, true);
                        else if (left) setOuterWallCell({cx, cy}, th.WALL, true, false, false);
                        else setOuterWallCell({cx, cy}, th.WALL, false, false, false);
                    }
                }
            }
            placeExitTiles(w, h, roomW, H, spawn, end, exit, i);
        }
    }
}

// Runs just the exit step over the same cells, without laying floor or walls again.
void Gen::placeExits(int roomW, int H, bool spawn, bool end, Dir exit, int i) {
    for (int w = 0; w < roomW; ++w)
        for (int h = 0; h < H; ++h) placeExitTiles(w, h, roomW, H, spawn, end, exit, i);
}

// Handles one cell of the scan. The three doorway cells get DOOR_TRANS with a cleared cell beyond
// them, while the reservation, door and hallway are done once, at the cell whose index equals i.
void Gen::placeExitTiles(int w, int h, int roomW, int H, bool spawn, bool end, Dir exit, int i) {
    if (end || exit == Dir::None) return;
    const ThemeRecord& th = theme_;
    const int cx = w - 1, cy = h - 1;
    const bool top = h == 0, bottom = h == H - 1, left = w == 0, right = w == roomW - 1;
    Dir ent = spawn ? Dir::None : lastRoomOrientation_;
    auto inEntrance = [&](Dir wallOf) { return ent == wallOf && inEntranceSpan(cx, cy, H); };
    if (top && exit == Dir::North && !inEntrance(Dir::South)) {
        if (w >= i + 4 && w <= i + 6) {
            setWallCell({w - 1, -1}, th.DOOR_TRANS);
            setWallCell({w - 1, -2}, -1);
        }
        if (w == i) {
            takeRect(i - 1, 0, 8, 1);
            // The door must come before the hallway, because placeHallway stores lastRoomDoor_ as
            // the door leading to the next room. The same holds for the other three directions.
            placeDoor(i + 3, -1, Dir::North);
            placeHallway(0, Dir::North, H);
        }
    }
    if (bottom && exit == Dir::South && !inEntrance(Dir::North)) {
        if (w >= i && w <= i + 2) {
            setWallCell({w - 1, H - 2}, th.DOOR_TRANS);
            setWallCell({w - 1, H - 1}, -1);
        }
        if (w == i) {
            takeRect(i - 1, H - 5, 7, 3);
            placeDoor(i + 2, H - 1, Dir::South);
            placeHallway(H - 1, Dir::South, H);
        }
    }
    if (left && exit == Dir::West && !inEntrance(Dir::East)) {
        if (h >= i + 2 && h <= i + 4) {
            setWallCell({-1, h - 1}, th.DOOR_TRANS, false, true, true);
            setWallCell({-2, h - 1}, -1);
        }
        // With i = 3 the hallway gets first gap row 4, the doorway covers rows 4 to 6 and the
        // frames sit at rows 3 and 7.
        if (h == i) {
            takeRect(0, i, 1, 8);
            placeDoor(-1, i + 4, Dir::West);
            placeHallway(i + 1, Dir::West, H);
        }
    }
    if (right && exit == Dir::East && !inEntrance(Dir::West)) {
        if (h >= i + 5 && h <= i + 7) {
            setWallCell({12, h - 1}, th.DOOR_TRANS, false, true, true);
            setWallCell({13, h - 1}, -1);
        }
        if (h == i) {
            takeRect(11, i, 1, 8);
            placeDoor(13, i + 4, Dir::East);
            placeHallway(i + 4, Dir::East, H);
        }
    }
}

// y matters for side exits alone, as the first of three open rows. North and South use fixed
// columns.
void Gen::placeHallway(int y, Dir o, int H) {
    const ThemeRecord& th = theme_;
    const int g = y;  // the gap's first row for side exits
    // Door frames
    switch (o) {
        case Dir::North:
            setWallCell({4, -1}, th.DOOR);
            setWallCell({8, -1}, th.DOOR, true, false, true);
            break;
        case Dir::South:
            setOuterWallCell({2, H - 2}, th.DOOR, false, true, false);
            setOuterWallCell({6, H - 2}, th.DOOR, true, true, true);
            break;
        case Dir::East:
            setWallCell({12, g - 1}, th.DOOR, true, false, false);
            setWallCell({12, g + 3}, th.DOOR, true, true, true);
            break;
        case Dir::West:
            setWallCell({-1, g - 1}, th.DOOR);
            setWallCell({-1, g + 3}, th.DOOR, false, true, false);
            break;
        default: break;
    }
    // What the next room needs to be placed against this exit
    nextRoomOrientation_ = o;
    // Relies on placeDoor having just run for this exit.
    nextRoomDoor_ = lastRoomDoor_;
    nextFromOffset_ = off_;
    nextFromHeight_ = H;
    nextGapRow_ = (o == Dir::East || o == Dir::West) ? g : 0;
    // Hallway walls, each backed by black
    switch (o) {
        // The walls leave a passage three cells wide, here columns 5 to 7. fx on the left wall
        // turns its shadow into the passage and its backing outward.
        case Dir::North:
            setOuterWallCell({4, -2}, th.WALL, true);
            setOuterWallCell({8, -2}, th.WALL);
            setOuterWallCell({4, -3}, th.WALL, true);
            setOuterWallCell({8, -3}, th.WALL);
            setOuterWallCell({4, -4}, th.WALL, true);
            setOuterWallCell({8, -4}, th.WALL);
            break;
        case Dir::South:
            setOuterWallCell({2, H - 1}, th.WALL, true);
            setOuterWallCell({6, H - 1}, th.WALL);
            setOuterWallCell({2, H}, th.WALL, true);
            setOuterWallCell({6, H}, th.WALL);
            break;
        case Dir::East:
            setOuterWallCell({13, g - 1}, th.WALL, false, true, true);
            setOuterWallCell({14, g - 1}, th.WALL, false, true, true);
            setOuterWallCell({13, g + 3}, th.WALL, false, false, true);
            setOuterWallCell({14, g + 3}, th.WALL, false, false, true);
            break;
        case Dir::West:
            setOuterWallCell({-3, g - 1}, th.WALL, false, true, true);
            setOuterWallCell({-2, g - 1}, th.WALL, false, true, true);
            setOuterWallCell({-3, g + 3}, th.WALL, false, false, true);
            setOuterWallCell({-2, g + 3}, th.WALL, false, false, true);
            break;
        default: break;
    }
    // Hallway floor in the next room's floor set
    const int G = g / 2, B = H / 2;
    switch (o) {
        case Dir::North:
            for (Vec2i f : {Vec2i{2, -1}, {3, -1}, {2, -2}, {3, -2}, {0, -2}, {1, -2}, {4, -2}, {5, -2}})
                setNextFloorCell(f);
            break;
        case Dir::South:
            for (Vec2i f : {Vec2i{1, B - 1}, {2, B - 1}, {1, B}, {2, B}, {3, B}}) setNextFloorCell(f);
            break;
        case Dir::East:
            for (Vec2i f : {Vec2i{6, G}, {7, G - 1}, {7, G}, {6, G + 1}, {7, G + 1}}) setNextFloorCell(f);
            break;
        case Dir::West:
            for (Vec2i f : {Vec2i{-1, G + 1}, {-2, G + 1}, {-1, G}, {-2, G}, {-2, G - 1}}) setNextFloorCell(f);
            break;
        default: break;
    }
    // Grates in side passages, one turned each way
    if (o == Dir::East) {
        // g + 1.5 is the middle of the three open rows g to g + 2.
        placeGrateIfApplicable(12.5, g + 1.5, 1);
        placeGrateIfApplicable(13, g + 1.5, -1);
    } else if (o == Dir::West) {
        placeGrateIfApplicable(-3, g + 1.5, 1);
        placeGrateIfApplicable(-2.5, g + 1.5, -1);
    }
}

// Creates the door object and its DoorPlace record, which share cell, orientation and room number.
// One cell is 32 pixels. The cover sizes set here are starting values that sizeCover replaces.
void Gen::placeDoor(int x, int y, Dir o) {
    int idx = addObject("Scenes/Door", "door", "torchcontainer", roomPx(32.0 * x, 32.0 * y));
    DoorPlace dp;
    dp.object = idx;
    dp.cell = {x + off_.x, y + off_.y};
    dp.orientation = o;
    dp.roomNumber = currentRoomIndex_;
    dp.coverWidth = 16;
    dp.coverHeight = 3;
    switch (o) {
        case Dir::South: dp.coverWidth = 14; dp.blackStartX = -7; break;
        case Dir::West: dp.blackStartY = -16; dp.coverHeight = 16; dp.doorLeftRight = true; break;
        case Dir::North: dp.coverWidth = 14; dp.blackStartX = -6; break;
        case Dir::East: dp.blackStartY = -16; dp.coverHeight = 16; dp.doorLeftRight = true; break;
        default: break;
    }
    PlacedObject& d = obj(idx);
    d.rotation = o == Dir::East ? eng::PI / 2 : o == Dir::South ? eng::PI : o == Dir::West ? -eng::PI / 2 : 0.0;
    d.registries |= REG_DOORS;
    d.set("texture", theme_.DOOR_TEXTURE);
    d.set("hideRoom", true);
    d.set("lastRoomOrient", int64_t(o));
    d.set("roomNumber", int64_t(currentRoomIndex_));
    out_.doors.push_back(dp);
    // Kept as an index, which stays valid when the vector grows and moves its elements.
    lastRoomDoor_ = int(out_.doors.size()) - 1;
}

// Resizes the cover of an existing door to H. A negative index means there is no door and does
// nothing.
void Gen::sizeCover(int door, int H, bool nextFirstExitSouth) {
    if (door < 0) return;
    DoorPlace& d = out_.doors[size_t(door)];
    switch (d.orientation) {
        case Dir::North: d.coverWidth = 14; d.coverHeight = H; d.blackStartY = -H; break;
        case Dir::South: d.coverWidth = 14; d.coverHeight = H; d.blackStartX = -7; d.blackStartY = -H; break;
        case Dir::East:
            // Side doors are turned a quarter, so H goes into the width. With H = 20 the East
            // cover runs from -5 to 15 if the next exit is South, else from -13 to 7. West mirrors
            // this, as it is turned the other way.
            d.coverWidth = H; d.coverHeight = 14; d.blackStartX = nextFirstExitSouth ? -5 : 7 - H; d.blackStartY = -14;
            break;
        case Dir::West:
            d.coverWidth = H; d.coverHeight = 14; d.blackStartX = nextFirstExitSouth ? 8 - H : -4; d.blackStartY = -14;
            break;
        default: break;
    }
}

// Fills what is neither wall nor floor with black, so walls and floors have to be in place first.
// The bounds are widened in place, and a second call would widen them again.
void Gen::fillWithBlack() {
    out_.farthestLeft -= 5;
    out_.farthestRight += 5;
    out_.farthestUp -= 15;
    out_.farthestDown += 15;
    const int x0 = out_.farthestLeft, x1 = out_.farthestRight, y0 = out_.farthestUp, y1 = out_.farthestDown;
    // Rounds down, so -1 and -2 both give floor cell -1. Plain division would turn -1 into 0 and
    // test the wrong floor cell.
    auto fdiv = [](int a) { return a >= 0 ? a / 2 : -((-a + 1) / 2); };
    const int16_t black = int16_t(theme_.BLACK);
    Grid<Cell>& walls = out_.walls.raw();
    const CellGrid& floor = out_.floor;
    walls.reserve(x0, y0, x1 - x0, y1 - y0);
    constexpr int S = Grid<Cell>::kSize, K = Grid<Cell>::kShift;
    auto fill = [&](int xa, int xb, int ya, int yb) {
        for (int y = ya; y < yb; ++y) {
            // A cell stays open when its floor cell or the one above holds floor.
            const int fy = fdiv(y);
            for (int x = xa; x < xb; ++x) {
                // Negative ids count as empty, so cells cleared with -1 are filled too unless
                // floor keeps them open.
                if (walls.get(x, y).id >= 0) continue;
                const int fx = fdiv(x);
                if (floor.id(fx, fy) >= 0 || floor.id(fx, fy - 1) >= 0) continue;
                walls.set(x, y, Cell{black, 0});
            }
        }
    };
    // The upper bounds are exclusive, hence the - 1 before the shift to chunk numbers.
    for (int cy = y0 >> K; cy <= (y1 - 1) >> K; ++cy)
        for (int cx = x0 >> K; cx <= (x1 - 1) >> K; ++cx) {
            const int xa = std::max(x0, cx * S), xb = std::min(x1, cx * S + S);
            const int ya = std::max(y0, cy * S), yb = std::min(y1, cy * S + S);
            if (xa >= xb || ya >= yb) continue;
            // A whole chunk far from any wall and floor is all black at once:
            // its floor cells (and the row above them) lie in at most two
            // floor chunks.
            const bool whole = xa == cx * S && xb == cx * S + S && ya == cy * S && yb == cy * S + S;
            // Half a chunk of floor columns fits in one floor chunk, but the extra row above may
            // fall into another. If S were 16, cy = 2 would need floor rows 15 to 23, which are
            // chunks 0 and 1.
            const int fcx = (cx * S / 2) >> K;
            const int fr0 = (cy * S / 2 - 1) >> K, fr1 = (cy * S / 2 + S / 2 - 1) >> K;
            // A chunk that exists but is empty merely takes the slower path through fill.
            if (whole && !walls.hasChunk(cx, cy) && !floor.hasChunk(fcx, fr0) && !floor.hasChunk(fcx, fr1)) {
                walls.makeUniformChunk(cx, cy, Cell{black, 0});
                continue;
            }
            fill(xa, xb, ya, yb);
        }
    // Written after the fill in level coordinates, replacing whatever these two cells held.
    out_.walls.set(-1, -2, black, 0);
    out_.walls.set(-1, -3, black, 0);
}

}  // namespace gen::detail
