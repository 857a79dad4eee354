// Carve-outs: pillars, corner blocks and peninsulas cut into a room.
#include <algorithm>

#include "level/generator/gen_impl.hpp"

namespace gen::detail {

using state::Key;

// Writes one cell of a block's edge. The letter names the side of the block the cell is on, and
// all sides share the WALL tile, told apart by the three flags. Any other letter, such as the 'B'
// drawSquare passes for the inside, writes BLACK.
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

// Here x and y are the corner of the tested area, not of the pillar, which stands three cells
// further in on every side. A 4 by 4 pillar at 0, 0 tests 10 by 10 cells and covers columns and
// rows 3 to 6. One cell that is not free returns false before anything is written.
bool Gen::drawSquare(int x, int y, int sizeW, int sizeH) {
    for (int i = 0; i < sizeW + 6; ++i)
        for (int j = 0; j < sizeH + 6; ++j)
            if (!freeCell(x + i, y + j)) return false;
    // Counted once the place is known to be free; randomCarveOuts reads this count to decide when
    // to stop.
    ++currentRoomObstacles_;
    const int l = x + 3, t = y + 3;
    // An even width has no middle column, which the last argument reports: for a width of 4 the
    // torch goes to l + 2, the right one of the middle two.
    placeTorch(l + sizeW / 2, t + sizeH - 1, Dir::South, sizeW % 2 == 0);
    const ThemeRecord& th = theme_;
    for (int i = 0; i < sizeW; ++i) {
        for (int j = 0; j < sizeH; ++j) {
            const int cx = l + i, cy = t + j;
            takeTile(cx, cy);
            // The rows are sorted first, then the columns, so each cell gets one tile. In a 4 by 4
            // pillar the top row is corner, N, N, corner, and the two middle rows are w, B, B, E.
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

// Width and height count one line of cells in the room's wall and three clear cells on the open
// side. With width 8 at the left wall, the block covers columns -1 to 3 and columns 4 to 6 stay
// clear. A corner other than the four returns false.
bool Gen::drawCorner(int width, int height, Corner corner, int roomW, int H) {
    int bx = -1, by = -1;
    switch (corner) {
        case Corner::UpLeft: bx = -1; by = -1; break;
        // roomW counts both wall columns: for 14 they are -1 and 12, so a block of width 8 starts
        // at 5 and its last column is 12.
        case Corner::UpRight: bx = roomW - width - 1; by = -1; break;
        case Corner::DownLeft: bx = -1; by = H - height - 1; break;
        case Corner::DownRight: bx = roomW - width - 1; by = H - height - 1; break;
        default: return false;
    }
    const bool up = corner == Corner::UpLeft || corner == Corner::UpRight;
    const bool leftSide = corner == Corner::UpLeft || corner == Corner::DownLeft;
    for (int i = 0; i < width; ++i) {
        // Wall cells are left out of the test, so only cells inside the room decide whether the
        // block fits.
        if (leftSide ? i == 0 : i == width - 1) continue;  // the column in the room's wall
        for (int j = 0; j < height; ++j) {
            if (up ? j == 0 : j == height - 1) continue;  // the row in the room's wall
            if (!freeCell(bx + i, by + j)) return false;
        }
    }
    ++currentRoomObstacles_;
    // The block's corner cell in the room's corner, and three cells inside it.
    const int cx = leftSide ? bx : bx + width - 1;
    const int cy = up ? by : by + height - 1;
    takeRect(cx + (leftSide ? 3 : -3), cy + (up ? 3 : -3), width - 6, height - 6);
    // Only the three clear cells come off, so the block keeps its line in the wall: width 8 gives
    // 5 columns, 4 of them in the room.
    const int sw = width - 3, sh = height - 3;
    const int l = leftSide ? bx : bx + 3, t = up ? by : by + 3;
    const int r = l + sw - 1, b = t + sh - 1;
    // The whole block is filled black first and the edge tiles are written over it. The other
    // order would wipe the edges out. Cells in the room's wall between the corner tiles stay
    // black.
    for (int i = 0; i < sw; ++i)
        for (int j = 0; j < sh; ++j) {
            takeTile(l + i, t + j);
            setWallCell({l + i, t + j}, theme_.BLACK);
        }
    const ThemeRecord& th = theme_;
    // For a height of 8 the block has 5 rows and the torch goes to t + 2, the middle one.
    const int torchRow = t + (height - 3) / 2;
    switch (corner) {
        // The pattern for all four corners: the block's one free corner gets an OUTSIDE tile, the
        // two cells where it meets the room's walls get INSIDE tiles, and only the two sides
        // facing the room get faces. The torch hangs on the upright one of these.
        case Corner::UpLeft:
            setWallCell({r, b}, th.OUTSIDE_DOWN_RIGHT);
            setWallCell({l, b}, th.INSIDE_UP_LEFT);
            setWallCell({r, t}, th.INSIDE_UP_LEFT);
            for (int i = l + 1; i < r; ++i) writeFace(i, b, 'S');
            for (int j = t + 1; j < b; ++j) writeFace(r, j, 'E');
            placeTorch(r, torchRow, Dir::East);
            break;
        case Corner::UpRight:
            setWallCell({l, t}, th.INSIDE_UP_RIGHT);
            setWallCell({r, b}, th.INSIDE_UP_RIGHT);
            setWallCell({l, b}, th.OUTSIDE_DOWN_LEFT);
            for (int i = l + 1; i < r; ++i) writeFace(i, b, 'S');
            for (int j = t + 1; j < b; ++j) writeFace(l, j, 'W');
            placeTorch(l, torchRow, Dir::West);
            break;
        case Corner::DownLeft:
            setWallCell({l, t}, th.INSIDE_DOWN_LEFT);
            setWallCell({r, b}, th.INSIDE_DOWN_LEFT);
            setWallCell({r, t}, th.OUTSIDE_UP_RIGHT);
            for (int i = l + 1; i < r; ++i) writeFace(i, t, 'N');
            for (int j = t + 1; j < b; ++j) writeFace(r, j, 'E');
            placeTorch(r, torchRow, Dir::East);
            break;
        case Corner::DownRight:
            setWallCell({l, t}, th.OUTSIDE_UP_LEFT);
            setWallCell({l, b}, th.INSIDE_DOWN_RIGHT);
            setWallCell({r, t}, th.INSIDE_DOWN_RIGHT);
            for (int j = t + 1; j < b; ++j) writeFace(l, j, 'W');
            for (int i = l + 1; i < r; ++i) writeFace(i, t, 'N');
            placeTorch(l, torchRow, Dir::West);
            break;
        default: break;
    }
    // Indexed by the enum's value, so the names must stay in the order of Corner. A value without
    // a name has already returned false at the first switch.
    static const char* kNames[] = {"UpLeft", "UpRight", "DownLeft", "DownRight"};
    // The recorded rect includes the line in the wall but not the clear cells: an UpLeft block of
    // 8 by 8 is stored as -1, -1, 5, 5.
    out_.rooms[size_t(curRoom_)].carveOuts.push_back({"CORNER", kNames[int(corner)], {l, t, sw, sh}});
    return true;
}

// For West and North, at is the first cell of the tested area. For East and South the coordinate
// across the wall is the room's size instead, and the start is counted back from it: 14 with width
// 8 gives 5, so the last column is 12, the wall.
bool Gen::drawPeninsula(Vec2i at, int width, int height, Dir o) {
    int bx = at.x, by = at.y;
    if (o == Dir::East) bx = at.x - width - 1;
    if (o == Dir::South) by = at.y - height - 1;
    for (int i = 0; i < width; ++i) {
        // Only the line in the wall it grows from is left out of the test; the other three sides
        // need their clear cells.
        if ((o == Dir::West && i == 0) || (o == Dir::East && i == width - 1)) continue;
        for (int j = 0; j < height; ++j) {
            if ((o == Dir::North && j == 0) || (o == Dir::South && j == height - 1)) continue;
            if (!freeCell(bx + i, by + j)) return false;
        }
    }
    ++currentRoomObstacles_;
    int l, t, sw, sh;
    // Three clear cells come off the free end and three off each long side. From the West wall a
    // width of 7 and a height of 9 leave 4 columns, one of them in the wall, and 3 rows.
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
    // With tall alone, a length of 4 and a breadth of 5 is dropped, while 4 by 4 passes. With both
    // flags or neither, every shape passes.
    if (tall && !wide && length < breadth) return false;
    if (wide && !tall && length > breadth) return false;
    // Must come before the cells are taken: a West peninsula of height 6 would have no rows left
    // after its clear cells.
    if (sw <= 0 || sh <= 0) return false;
    const int r = l + sw - 1, b = t + sh - 1;
    // Black first again, as the faces and corners below replace part of it.
    for (int i = 0; i < sw; ++i)
        for (int j = 0; j < sh; ++j) {
            takeTile(l + i, t + j);
            setWallCell({l + i, t + j}, theme_.BLACK);
        }
    const ThemeRecord& th = theme_;
    const char* name = "";
    // In each case the two cells at the wall get INSIDE tiles and the two at the free end OUTSIDE
    // tiles. The three sides in the room get faces, the fourth none, and the torch hangs in the
    // middle of the free end.
    switch (o) {
        case Dir::West:
            name = "West";
            setWallCell({l, t}, th.INSIDE_DOWN_LEFT);
            setWallCell({r, b}, th.OUTSIDE_DOWN_RIGHT);
            setWallCell({l, b}, th.INSIDE_UP_LEFT);
            setWallCell({r, t}, th.OUTSIDE_UP_RIGHT);
            for (int i = l + 1; i < r; ++i) writeFace(i, t, 'N');
            for (int i = l + 1; i < r; ++i) writeFace(i, b, 'S');
            for (int j = t + 1; j < b; ++j) writeFace(r, j, 'E');
            placeTorch(r, t + sh / 2, Dir::East);
            break;
        // Grows down from the top wall, so the free end is row b and the torch faces south.
        case Dir::North:
            name = "North";
            setWallCell({l, t}, th.INSIDE_UP_RIGHT);
            setWallCell({r, b}, th.OUTSIDE_DOWN_RIGHT);
            setWallCell({l, b}, th.OUTSIDE_DOWN_LEFT);
            setWallCell({r, t}, th.INSIDE_UP_LEFT);
            for (int i = l + 1; i < r; ++i) writeFace(i, b, 'S');
            for (int j = t + 1; j < b; ++j) writeFace(l, j, 'W');
            for (int j = t + 1; j < b; ++j) writeFace(r, j, 'E');
            placeTorch(l + sw / 2, b, Dir::South);
            break;
        // Here the wall is on the right, so the free end is column l, and the loops write W where
        // the West case writes E.
        case Dir::East:
            name = "East";
            setWallCell({l, t}, th.OUTSIDE_UP_LEFT);
            setWallCell({r, b}, th.INSIDE_UP_RIGHT);
            setWallCell({l, b}, th.OUTSIDE_DOWN_LEFT);
            setWallCell({r, t}, th.INSIDE_DOWN_RIGHT);
            for (int i = l + 1; i < r; ++i) writeFace(i, b, 'S');
            for (int j = t + 1; j < b; ++j) writeFace(l, j, 'W');
            for (int i = l + 1; i < r; ++i) writeFace(i, t, 'N');
            placeTorch(l, t + sh / 2, Dir::West);
            break;
        case Dir::South:
            name = "South";
            setWallCell({l, t}, th.OUTSIDE_UP_LEFT);
            setWallCell({r, b}, th.INSIDE_DOWN_LEFT);
            setWallCell({l, b}, th.INSIDE_DOWN_RIGHT);
            setWallCell({r, t}, th.OUTSIDE_UP_RIGHT);
            for (int j = t + 1; j < b; ++j) writeFace(l, j, 'W');
            for (int i = l + 1; i < r; ++i) writeFace(i, t, 'N');
            for (int j = t + 1; j < b; ++j) writeFace(r, j, 'E');
            placeTorch(l + sw / 2, t, Dir::North);
            break;
        default: break;
    }
    out_.rooms[size_t(curRoom_)].carveOuts.push_back({"PENINSULA", name, {l, t, sw, sh}});
    return true;
}

// Draws the carve-outs a room structure lists. The draw calls take sizes with clear cells and wall
// lines included, so each case adds these to the stored size. The results are not looked at: a
// carve-out whose place is not free is left out without a warning.
void Gen::structureCarveOuts(const state::RoomStructure& s, int H) {
    for (const state::CarveOut& c : s.carveOuts) {
        switch (c.type) {
            // drawSquare adds its three clear cells to the start, so a pillar stored at x 5, y 4
            // begins at column 4, row 4.
            case state::CarveType::Pillar: drawSquare(c.x - 4, c.y - 3, c.w, c.h); break;
            case state::CarveType::Corner: {
                Corner k = Corner::None;
                if (c.orientation == "UpLeft") k = Corner::UpLeft;
                else if (c.orientation == "UpRight") k = Corner::UpRight;
                else if (c.orientation == "DownLeft") k = Corner::DownLeft;
                else if (c.orientation == "DownRight") k = Corner::DownRight;
                if (k == Corner::None) {
                    // An unknown corner is reported and skipped, and the loop goes on with the
                    // next carve-out.
                    out_.warnings.push_back("corner carve-out without a corner: \"" + c.orientation + "\"");
                    break;
                }
                // The 4 added are three clear cells and one in the wall, so a stored width of 4
                // shows as 4 columns in the room.
                drawCorner(c.w + 4, c.h + 4, k, 14, H);
                break;
            }
            case state::CarveType::Peninsula:
                // Along the wall 6 is added, three clear cells at each side, and the start moves
                // back by 3, so the peninsula's first row is c.y and it is c.h rows high.
                if (c.orientation == "East") drawPeninsula({14, c.y - 3}, c.w + 4, c.h + 6, Dir::East);
                else if (c.orientation == "West") drawPeninsula({-1, c.y - 3}, c.w + 4, c.h + 6, Dir::West);
                else if (c.orientation == "North") drawPeninsula({c.x - 3, -1}, c.w + 6, c.h + 4, Dir::North);
                else if (c.orientation == "South") drawPeninsula({c.x - 3, H}, c.w + 6, c.h + 4, Dir::South);
                else out_.warnings.push_back("peninsula carve-out without a wall: \"" + c.orientation + "\"");
                break;
        }
    }
}

void Gen::randomCarveOuts(int H, bool spawn) {
    const int attempts = integer(Key::carveOutAttempts);
    for (int a = 0; a < attempts; ++a) {
        // Tested before each attempt, so a room with three obstacles may still get a fourth.
        if (currentRoomObstacles_ > 3) break;
        const int po = integer(Key::pillarOdds), co = integer(Key::cornerOdds), no = integer(Key::peninsulaOdds);
        // The three odds are weights and need not add up to 100. With 50, 30 and 20, a kind of 0
        // to 49 is a pillar, 50 to 79 a corner and 80 to 99 a peninsula.
        const int64_t kind = below(po + co + no);
        if (kind < po) {
            int startY = int(below(H - 11));
            int startX = int(below(3));
            // Taking startX off keeps the right edge in the room: startX + width is 4 to 6, so the
            // tested area ends at column 9 to 11, and 12 is the wall.
            int width = 4 + int(below(3)) - startX;
            int height = width;
            // For H = 20 and startY = 2 the height is 4 to 9, and the tested rows end at 16 at the
            // latest. With one spare row or none the height stays equal to the width.
            if (H - 12 - startY > 1) height = 4 + int(below(H - 12 - startY));
            if (flag(Key::hasSquarePillars)) height = width;
            // The flag is tested after the numbers are drawn, so switching pillars off does not
            // change how often this branch calls below. Corners and peninsulas do the same.
            if (flag(Key::hasPillars)) drawSquare(startX, startY, width, height);
        } else if (kind < po + co) {
            int c = int(below(4));
            Corner k = Corner(c);
            // A spawn room keeps its lower left corner clear; the block goes to the opposite
            // corner instead.
            if (k == Corner::DownLeft && spawn) k = Corner::UpRight;
            int width = 8 + int(below(4));
            int height = 8 + int(below(H - 10));
            if (below(100) < integer(Key::hugeCornerOdds)) {
                width = 11;
                height = H - 3;
            }
            // An even size gives an odd block once the 3 clear cells are off, and so a true middle
            // row for the torch. A huge corner's width goes from 11 to 12, which is 8 columns in
            // the room.
            if (width % 2 != 0) ++width;
            if (height % 2 != 0) ++height;
            if (flag(Key::hasCorners)) drawCorner(width, height, k, 14, H);
        } else if (H > 11) {
            // Lower rooms use the attempt up without drawing anything; from H = 12 on this range
            // holds at least two rows.
            int startY = int(below(H - 10));
            int startX = int(below(4));
            int wall = int(below(4));
            // At least 9 along the wall leaves 3 cells of peninsula between its clear cells. The
            // cap is at least 10 for any startX, so it does not cut into that.
            int wb = std::min(9 + int(below(6)), 13 - startX);
            int hb = std::min(9 + int(below(6)), H - startY - 1);
            Dir o = Dir::West;
            switch (wall) {
                // The chosen wall replaces the start across it and sets the least depth to 7: one
                // cell in the wall, three in the room and three clear.
                case 0: o = Dir::West; startX = -1; wb = 7; break;
                case 1: o = Dir::East; startX = 14; wb = 7; break;
                case 2: o = Dir::North; startY = -1; hb = 7; break;
                default: o = Dir::South; startY = H; hb = 7; break;
            }
            int width = wb + int(below(14 - startX - wb));
            int height = hb + int(below(H - hb - startY));
            // Rounded down, so the size does not grow past the room it was given. A height of 10
            // becomes 9, which leaves 3 rows on a side wall and the torch in the second.
            if (width % 2 == 0) --width;
            if (height % 2 == 0) --height;
            if (flag(Key::hasPeninsulas)) drawPeninsula({startX, startY}, width, height, o);
        }
    }
}

}  // namespace gen::detail
