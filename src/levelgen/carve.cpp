// Carve-outs: pillars, corner blocks and peninsulas cut into a room.
#include <algorithm>

#include "levelgen/gen_impl.hpp"

namespace gen::detail {

using state::Key;

// One WALL tile serves every side, turned by the three flags. A letter not listed, such as the 'B'
// drawSquare passes for a pillar's inside, writes plain BLACK.
void Gen::writeFace(int x, int y, char face) {
    const int W = theme_.WALL;
    switch (face) {
        case 'N': setWallCell({x, y}, W, false, false, true); break;
        case 'S': setWallCell({x, y}, W, false, true, true); break;
        case 'E': setWallCell({x, y}, W, true, false, false); break;
        case 'W': setWallCell({x, y}, W); break;
        case 'w': setWallCell({x, y}, W, false, true, false); break;  // a pillar's left side
        default: setWallCell({x, y}, theme_.BLACK); break;
    }
}

// How a block cut into a room is outlined: its corner tiles in the order
// top-left, bottom-right, bottom-left, top-right (nullptr: that corner sits
// in the room's own corner and stays black), the faces along its edges in the
// order they are written, and the side its torch hangs on.
struct Outline {
    // Members of ThemeRecord rather than tile ids, so one constant table serves whichever theme
    // theme_ holds when drawBlock looks them up.
    int ThemeRecord::*corners[4];
    const char* faces;
    Dir torch;
};

namespace {

using T = ThemeRecord;

// By Corner.
constexpr Outline kCornerOutlines[4] = {
    {{nullptr, &T::OUTSIDE_DOWN_RIGHT, &T::INSIDE_UP_LEFT, &T::INSIDE_UP_LEFT}, "SE", Dir::East},    // UpLeft
    {{&T::INSIDE_UP_RIGHT, &T::INSIDE_UP_RIGHT, &T::OUTSIDE_DOWN_LEFT, nullptr}, "SW", Dir::West},    // UpRight
    {{&T::INSIDE_DOWN_LEFT, &T::INSIDE_DOWN_LEFT, nullptr, &T::OUTSIDE_UP_RIGHT}, "NE", Dir::East},    // DownLeft
    {{&T::OUTSIDE_UP_LEFT, nullptr, &T::INSIDE_DOWN_RIGHT, &T::INSIDE_DOWN_RIGHT}, "WN", Dir::West},    // DownRight
};

// By Dir: the wall a peninsula grows from.
constexpr Outline kPeninsulaOutlines[4] = {
    {{&T::OUTSIDE_UP_LEFT, &T::INSIDE_DOWN_LEFT, &T::INSIDE_DOWN_RIGHT, &T::OUTSIDE_UP_RIGHT}, "WNE", Dir::North},  // South
    {{&T::INSIDE_DOWN_LEFT, &T::OUTSIDE_DOWN_RIGHT, &T::INSIDE_UP_LEFT, &T::OUTSIDE_UP_RIGHT}, "NSE", Dir::East},   // West
    {{&T::INSIDE_UP_RIGHT, &T::OUTSIDE_DOWN_RIGHT, &T::OUTSIDE_DOWN_LEFT, &T::INSIDE_UP_LEFT}, "SWE", Dir::South},  // North
    {{&T::OUTSIDE_UP_LEFT, &T::INSIDE_UP_RIGHT, &T::OUTSIDE_DOWN_LEFT, &T::INSIDE_DOWN_RIGHT}, "SWN", Dir::West},   // East
};

}  // namespace

// Stops at the first cell that is not free. wallCol and wallRow are offsets inside the block, not
// room cells, and -1 matches none. A width or height of zero or less asks nothing and comes back
// true.
bool Gen::blockFree(int bx, int by, int width, int height, int wallCol, int wallRow) const {
    for (int i = 0; i < width; ++i) {
        if (i == wallCol) continue;
        for (int j = 0; j < height; ++j) {
            if (j == wallRow) continue;
            if (!freeCell(bx + i, by + j)) return false;
        }
    }
    return true;
}

// Works in layers: black everywhere, then the corners, then the faces between them; without an
// outline it stops after the black. It asks no cell itself, so the caller must have passed
// blockFree first.
void Gen::drawBlock(int l, int t, int sw, int sh, const Outline* o) {
    const int r = l + sw - 1, b = t + sh - 1;
    for (int i = 0; i < sw; ++i)
        for (int j = 0; j < sh; ++j) {
            takeTile(l + i, t + j);
            setWallCell({l + i, t + j}, theme_.BLACK);
        }
    if (!o) return;
    const Vec2i at[4] = {{l, t}, {r, b}, {l, b}, {r, t}};
    for (int k = 0; k < 4; ++k)
        if (o->corners[k]) setWallCell(at[k], theme_.*(o->corners[k]));
    // Faces leave out both end cells, or they would overwrite the corner tiles: with l = 8 and sw
    // = 5 a south face covers columns 9 to 11. Edges not named lie in the room's wall and stay
    // black.
    for (const char* f = o->faces; *f; ++f) {
        switch (*f) {
            case 'N': for (int i = l + 1; i < r; ++i) writeFace(i, t, 'N'); break;
            case 'S': for (int i = l + 1; i < r; ++i) writeFace(i, b, 'S'); break;
            case 'W': for (int j = t + 1; j < b; ++j) writeFace(l, j, 'W'); break;
            default: for (int j = t + 1; j < b; ++j) writeFace(r, j, 'E'); break;
        }
    }
    switch (o->torch) {
        case Dir::North: placeTorch(l + sw / 2, t, Dir::North); break;
        case Dir::South: placeTorch(l + sw / 2, b, Dir::South); break;
        case Dir::West: placeTorch(l, t + sh / 2, Dir::West); break;
        default: placeTorch(r, t + sh / 2, Dir::East); break;
    }
}

// x and y name the corner of the tested area, which has three free cells on every side of the
// pillar. With x = 2 and sizeW = 4, columns 2 to 11 are asked and the pillar fills 5 to 8. Only
// the pillar itself is taken.
bool Gen::drawSquare(int x, int y, int sizeW, int sizeH) {
    if (!blockFree(x, y, sizeW + 6, sizeH + 6)) return false;
    ++currentRoomObstacles_;
    const int l = x + 3, t = y + 3;
    // An even width has no middle column: for sizeW = 4 the torch goes to l + 2, right of the
    // centre, and the last argument tells placeTorch so.
    placeTorch(l + sizeW / 2, t + sizeH - 1, Dir::South, sizeW % 2 == 0);
    const ThemeRecord& th = theme_;
    for (int i = 0; i < sizeW; ++i) {
        for (int j = 0; j < sizeH; ++j) {
            const int cx = l + i, cy = t + j;
            takeTile(cx, cy);
            if (j == 0) {
                if (i == 0) setWallCell({cx, cy}, th.OUTSIDE_UP_LEFT);
                else if (i == sizeW - 1) setWallCell({cx, cy}, th.OUTSIDE_UP_RIGHT);
                else writeFace(cx, cy, 'N');
            } else if (j == sizeH - 1) {
                if (i == 0) setWallCell({cx, cy}, th.OUTSIDE_DOWN_LEFT);
                else if (i == sizeW - 1) setWallCell({cx, cy}, th.OUTSIDE_DOWN_RIGHT);
                else writeFace(cx, cy, 'S');
            } else {
                writeFace(cx, cy, i == 0 ? 'w' : (i == sizeW - 1 ? 'E' : 'B'));
            }
        }
    }
    out_.rooms[size_t(curRoom_)].carveOuts.push_back({"PILLAR", "", {l, t, sizeW, sizeH}});
    return true;
}

// Tests the full block, then draws it three cells smaller each way, which stay free on the room's
// side. roomW and H count the walls: with roomW = 14 these are columns -1 and 12. An upper right
// corner of width 8 has bx = 5, asks columns 5 to 11 and draws 8 to 12.
bool Gen::drawCorner(int width, int height, Corner corner, int roomW, int H) {
    int bx = -1, by = -1;
    switch (corner) {
        case Corner::UpLeft: bx = -1; by = -1; break;
        case Corner::UpRight: bx = roomW - width - 1; by = -1; break;
        case Corner::DownLeft: bx = -1; by = H - height - 1; break;
        case Corner::DownRight: bx = roomW - width - 1; by = H - height - 1; break;
        default: return false;
    }
    const bool up = corner == Corner::UpLeft || corner == Corner::UpRight;
    const bool leftSide = corner == Corner::UpLeft || corner == Corner::DownLeft;
    // The column and the row that lie in the room's walls are not asked.
    if (!blockFree(bx, by, width, height, leftSide ? 0 : width - 1, up ? 0 : height - 1)) return false;
    ++currentRoomObstacles_;
    // The block's corner cell in the room's corner, and three cells inside it.
    const int cx = leftSide ? bx : bx + width - 1;
    const int cy = up ? by : by + height - 1;
    takeRect(cx + (leftSide ? 3 : -3), cy + (up ? 3 : -3), width - 6, height - 6);
    const int sw = width - 3, sh = height - 3;
    const int l = leftSide ? bx : bx + 3, t = up ? by : by + 3;
    drawBlock(l, t, sw, sh, &kCornerOutlines[int(corner)]);
    static const char* kNames[] = {"UpLeft", "UpRight", "DownLeft", "DownRight"};
    out_.rooms[size_t(curRoom_)].carveOuts.push_back({"CORNER", kNames[int(corner)], {l, t, sw, sh}});
    return true;
}

// For west and north, at holds the wall's own column or row, -1; for east and south it holds the
// room's full size, and the block is laid back from there. With at.x = 14 and width = 7 an east
// peninsula starts its test at column 6 and fills 9 to 12.
bool Gen::drawPeninsula(Vec2i at, int width, int height, Dir o) {
    int bx = at.x, by = at.y;
    if (o == Dir::East) bx = at.x - width - 1;
    if (o == Dir::South) by = at.y - height - 1;
    // The column or the row that lies in the wall it grows from is not asked.
    const int wallCol = o == Dir::West ? 0 : (o == Dir::East ? width - 1 : -1);
    const int wallRow = o == Dir::North ? 0 : (o == Dir::South ? height - 1 : -1);
    if (!blockFree(bx, by, width, height, wallCol, wallRow)) return false;
    // Counted before the shape rule, so a shape dropped below still uses up one of the room's
    // places.
    ++currentRoomObstacles_;
    int l, t, sw, sh;
    // The length loses three cells, the free strip at the tip; the breadth loses six, three on
    // either side.
    if (o == Dir::West || o == Dir::East) {
        sw = width - 3;
        sh = height - 6;
        l = o == Dir::West ? bx : bx + 3;
        t = by + 3;
    } else {
        sw = width - 6;
        sh = height - 3;
        l = bx + 3;
        t = o == Dir::North ? by : by + 3;
    }
    // Shape rule: the length runs from the wall into the room, the breadth
    // across it; with one of the two flags alone the other shape is dropped.
    const int length = (o == Dir::West || o == Dir::East) ? sw : sh;
    const int breadth = (o == Dir::West || o == Dir::East) ? sh : sw;
    const bool tall = flag(Key::hasTallPeninsulas), wide = flag(Key::hasWidePeninsulas);
    // Equal sides pass under either flag. A west peninsula of width 7 and height 11 has length 4
    // and breadth 5, so hasTallPeninsulas alone drops it and hasWidePeninsulas alone keeps it.
    if (tall && !wide && length < breadth) return false;
    if (wide && !tall && length > breadth) return false;
    if (sw <= 0 || sh <= 0) return false;
    const bool walled = o != Dir::None;
    drawBlock(l, t, sw, sh, walled ? &kPeninsulaOutlines[int(o)] : nullptr);
    out_.rooms[size_t(curRoom_)].carveOuts.push_back({"PENINSULA", walled ? dirName(o) : "", {l, t, sw, sh}});
    return true;
}

// The results of the draw methods are not looked at, so a carve-out that finds no free place is
// left out without a warning; only an unknown orientation gives one. hasPillars, hasCorners and
// hasPeninsulas are not asked here.
void Gen::structureCarveOuts(const state::RoomStructure& s, int H) {
    for (const state::CarveOut& c : s.carveOuts) {
        switch (c.type) {
            case state::CarveType::Pillar: drawSquare(c.x - 4, c.y - 3, c.w, c.h); break;
            case state::CarveType::Corner: {
                Corner k = Corner::None;
                if (c.orientation == "UpLeft") k = Corner::UpLeft;
                else if (c.orientation == "UpRight") k = Corner::UpRight;
                else if (c.orientation == "DownLeft") k = Corner::DownLeft;
                else if (c.orientation == "DownRight") k = Corner::DownRight;
                if (k == Corner::None) {
                    out_.warnings.push_back("corner carve-out without a corner: \"" + c.orientation + "\"");
                    break;
                }
                // Four is the three free cells plus the one in the wall: a corner of w = 5 is
                // drawn six wide, five of them inside the room.
                drawCorner(c.w + 4, c.h + 4, k, 14, H);
                break;
            }
            case state::CarveType::Peninsula:
                if (c.orientation == "East") drawPeninsula({14, c.y - 3}, c.w + 4, c.h + 6, Dir::East);
                else if (c.orientation == "West") drawPeninsula({-1, c.y - 3}, c.w + 4, c.h + 6, Dir::West);
                else if (c.orientation == "North") drawPeninsula({c.x - 3, -1}, c.w + 6, c.h + 4, Dir::North);
                else if (c.orientation == "South") drawPeninsula({c.x - 3, H}, c.w + 6, c.h + 4, Dir::South);
                else out_.warnings.push_back("peninsula carve-out without a wall: \"" + c.orientation + "\"");
                break;
        }
    }
}

// An attempt whose block does not fit is spent, not repeated, so a crowded room may end with fewer
// carve-outs. The loop also stops once four are counted.
void Gen::randomCarveOuts(int H, bool spawn) {
    const int attempts = integer(Key::carveOutAttempts);
    for (int a = 0; a < attempts; ++a) {
        if (currentRoomObstacles_ > 3) break;
        const int po = integer(Key::pillarOdds), co = integer(Key::cornerOdds), no = integer(Key::peninsulaOdds);
        const int64_t kind = below(po + co + no);
        if (kind < po) {
            int startY = int(below(H - 11));
            int startX = int(below(3));
            // startX is taken off the width, so the pillar and its margins together end in column
            // 9, 10 or 11 wherever they begin, short of the wall in column 12.
            int width = 4 + int(below(3)) - startX;
            int height = width;
            if (H - 12 - startY > 1) height = 4 + int(below(H - 12 - startY));
            // The height is drawn before the flags are asked, so they change what is built but not
            // how many random numbers this branch spends.
            if (flag(Key::hasSquarePillars)) height = width;
            if (flag(Key::hasPillars)) drawSquare(startX, startY, width, height);
        } else if (kind < po + co) {
            int c = int(below(4));
            Corner k = Corner(c);
            // Random corners stay out of a spawn room's lower left; that share goes to the upper
            // right, which then comes up twice in four.
            if (k == Corner::DownLeft && spawn) k = Corner::UpRight;
            int width = 8 + int(below(4));
            int height = 8 + int(below(H - 10));
            if (below(100) < integer(Key::hugeCornerOdds)) {
                width = 11;
                height = H - 3;
            }
            // Even sizes leave an odd block once drawCorner takes off three, 12 giving 9, so the
            // torch has an exact middle cell.
            if (width % 2 != 0) ++width;
            if (height % 2 != 0) ++height;
            if (flag(Key::hasCorners)) drawCorner(width, height, k, 14, H);
        } else if (H > 11) {
            int startY = int(below(H - 10));
            int startX = int(below(4));
            int wall = int(below(4));
            // startX is at most 3 and startY at most H - 11, so neither cap falls below 10 and the
            // breadth is at least 9 - 6 = 3. The value for the length is replaced in the switch.
            int wb = std::min(9 + int(below(6)), 13 - startX);
            int hb = std::min(9 + int(below(6)), H - startY - 1);
            Dir o = Dir::West;
            switch (wall) {
                case 0: o = Dir::West; startX = -1; wb = 7; break;
                case 1: o = Dir::East; startX = 14; wb = 7; break;
                case 2: o = Dir::North; startY = -1; hb = 7; break;
                default: o = Dir::South; startY = H; hb = 7; break;
            }
            int width = wb + int(below(14 - startX - wb));
            int height = hb + int(below(H - hb - startY));
            // The breadth loses six and so stays odd, which gives the torch an exact middle; 10
            // becomes 9 and the breadth 3.
            if (width % 2 == 0) --width;
            if (height % 2 == 0) --height;
            if (flag(Key::hasPeninsulas)) drawPeninsula({startX, startY}, width, height, o);
        }
    }
}

}  // namespace gen::detail
