// Trap placers.
#include <cmath>

#include "levelgen/gen_impl.hpp"

namespace gen::detail {

using state::Key;

// Returns an index rather than a reference, since a later push_back may reallocate out_.objects;
// callers keep the index and go through obj().
int Gen::addObject(std::string kind, std::string name, std::string layer, Vec2 pos, double rot) {
    PlacedObject o;
    o.kind = std::move(kind);
    o.name = std::move(name);
    o.layer = std::move(layer);
    o.position = pos;
    o.rotation = rot;
    o.room = curRoom_;
    out_.objects.push_back(std::move(o));
    return int(out_.objects.size()) - 1;
}

// A room without exits registers the trap under a second flag as well. The flags are or-ed in, so
// earlier registrations stay.
void Gen::appendPlayerTrap(int o) {
    obj(o).registries |= REG_PLAYER_TRAPS;
    if (!hasExits_) obj(o).registries |= REG_SAVE_SPOT_TRAPS;
}

// Call once per finished trap, as it raises the room's trap count. A negative currentRoomDoor_
// means there is no door to record.
void Gen::joinTrapLists(int o) {
    if (currentRoomDoor_ >= 0) obj(o).entrance_door = currentRoomDoor_;
    appendPlayerTrap(o);
    ++currentRoomTraps_;
}

// count is the number of attempts, not of lasers: a spot that does not fit is not drawn again.
void Gen::placeWallLaserTrap(int h) {
    const int count = integer(Key::laserTrapCount);
    for (int n = 0; n < count; ++n) {
        const int r = int(below(h));
        const int c = int(below(2));
        placeWallLaserTrapAt(r, c);
    }
}

// Returns the object's index, or -1 when the spot does not fit. With c == 0 the left wall in
// column -1 is preferred; any other c, or no regular wall there, falls to the right wall in column
// 12.
int Gen::placeWallLaserTrapAt(int r, int c) {
    bool fromLeft;
    if (regularAt(-1, r) && c == 0) fromLeft = true;
    else if (regularAt(12, r)) fromLeft = false;
    else return -1;
    if (taken(fromLeft ? 0 : 11, r)) return -1;
    int distance = 0;
    // Scans for the opposite wall, passing over negative ids. Starting at column 2 or 9 makes the
    // shortest distance 3, which keeps the gap positive: 3 * 32 - 50 = 46. Between columns -1 and
    // 12 the distance is 13 and the gap 366.
    for (int col = fromLeft ? 2 : 9; fromLeft ? col <= 12 : col >= -1; col += fromLeft ? 1 : -1) {
        const int id = tileAt(col, r);
        if (theme_.isRegularWall(id)) {
            // A reserved cell just before the far wall cancels the laser.
            if (taken(fromLeft ? col - 1 : col + 1, r)) return -1;
            distance = fromLeft ? col + 1 : 12 - col;
            break;
        }
        if (id >= 0) return -1;  // a corner, frame or black cell in the way
    }
    if (distance <= 0) return -1;
    int o = addObject("Scenes/LaserTriggerTrap", "laserwall", "torchcontainer",
                      roomPx(fromLeft ? 0.0 : 384.0, 32.0 * r), fromLeft ? 0.0 : eng::PI);
    obj(o).set("gap", double(distance * 32 - 50));
    reserveFor(o, fromLeft ? 0 : 11, r, 1, 1, true);
    joinTrapLists(o);
    return o;
}

// Spans rows r and r + 1 from the left wall to the first regular wall found on row r. That far
// wall is in column distance - 1 and must be regular in both rows.
int Gen::placeTrapRowTrapInst(int r, std::optional<int> type) {
    if (!regularAt(-1, r)) return -1;
    int distance = 0;
    for (int col = 2; col <= 12; ++col)
        if (regularAt(col, r)) {
            distance = col + 1;
            break;
        }
    if (distance <= 4) return -1;
    if (!regularAt(distance - 1, r) || !regularAt(distance - 1, r + 1)) return -1;
    // Tests the same cells that reserveFor claims at the end: columns -1 to distance - 2 in both
    // rows. Column -1 may be wall, as the trap starts there.
    for (int row = r; row <= r + 1; ++row)
        for (int col = -1; col <= distance - 2; ++col) {
            if (taken(col, row)) return -1;
            if (col != -1 && regularAt(col, row)) return -1;
        }
    int o = addObject("Scenes/FloorTrapRow", "traprow", "container", roomPx(-32.0, 32.0 * (r + 1)));
    out_.log.push_back("DISTANCE IS " + std::to_string(distance));
    // setGap: the row builds its pieces; without a type it picks fire or saws.
    const int gap = distance * 32;
    int kind = type ? *type : int(below(2));
    obj(o).set("gap", double(gap));
    obj(o).set("type", int64_t(kind));
    // Whole pieces of 64 pixels, the remainder dropped: distance 13 gives 416 / 64 = 6, and the
    // minimum distance 5 gives 160 / 64 = 2, so a row of saws has both a left and a right end.
    const int pieces = gap / 64;
    const bool saw = kind == 1;
    const char* scene = saw ? "Scenes/sawtrap" : "Scenes/firetrap";
    for (int n = 0; n < pieces; ++n) {
        // The position is an offset along the row, whose object becomes the parent. Pieces skip
        // joinTrapLists, so the whole row counts as one trap.
        int p = addObject(scene, "trap", "", Vec2{64.0 * n + 64.0, 0.0}, saw ? eng::PI / 2 : 0.0);
        obj(p).parent = o;
        if (saw) obj(p).set("look", std::string(n == 0 ? "left" : (n == pieces - 1 ? "right" : "center")));
        floorTrapEnterDraws(rng_, obj(p));
    }
    if (saw) {
        int g = addObject(scene, "trap", "", Vec2{64.0, 0.0}, eng::PI / 2);
        obj(g).parent = o;
        obj(g).set("glider", true);
        obj(g).set("bottomHidden", true);
        floorTrapEnterDraws(rng_, obj(g));
    }
    joinTrapLists(o);
    reserveFor(o, -1, r, distance, 2, true);
    return o;
}

// Tries up to ten drawn rows and stops at the first that fits; the room may end up without this
// trap.
void Gen::placeTrapRowTrap(int h) {
    for (int t = 0; t < 10; ++t)
        if (placeTrapRowTrapInst(int(below(h)), std::nullopt) >= 0) return;
}

int Gen::placeWallRockTrapInst(int r) {
    bool fromLeft;
    if (regularAt(-1, r)) fromLeft = true;
    else if (regularAt(12, r)) fromLeft = false;
    else return -1;
    const int start = fromLeft ? -1 : 12;
    int distance = 0;
    for (int col = fromLeft ? 2 : 9; fromLeft ? col <= 12 : col >= -1; col += fromLeft ? 1 : -1)
        if (regularAt(col, r)) {
            distance = fromLeft ? col + 1 : 12 - col;
            break;
        }
    if (distance <= 7) return -1;
    // The far wall's column, from either side: distance 13 gives -1 + 13 = 12 or 12 - 13 = -1. It
    // must be regular in all five rows around r.
    const int far = fromLeft ? start + distance : start - distance;
    for (int row = r - 2; row <= r + 2; ++row)
        if (!regularAt(far, row)) return -1;
    for (int row = r - 2; row <= r + 2; ++row)
        for (int k = 0; k < distance; ++k) {
            const int col = fromLeft ? start + k : start - k;
            if (taken(col, row)) return -1;
            if (col != start && regularAt(col, row)) return -1;
        }
    // Midpoint between the centres of the two wall columns. From the left with distance 13 it is
    // -32 + 208 + 16 = 192, halfway between -16 and 400.
    const double x = 32.0 * start + 16.0 * distance * (fromLeft ? 1 : -1) + 16.0;
    int o = addObject("Scenes/RockWallTrap", "rocks", "torchcontainer", roomPx(x, 32.0 * r));
    obj(o).set("gap", double(distance * 32 - 50));
    obj(o).set("textures", theme_.ROCKTRAPTEXTURES);
    joinTrapLists(o);
    reserveFor(o, fromLeft ? -1 : 12 - distance, r - 2, distance, 4, true);
    return o;
}

void Gen::placeWallRockTrap(int h) {
    for (int t = 0; t < 10; ++t)
        if (placeWallRockTrapInst(int(below(h))) >= 0) return;
}

// Searches for 8 by 8 cells and puts the blade at their centre, 128 pixels in. The inner 6 by 6
// cells are reserved, leaving a rim of one cell. p includes off_, while reserveFor counts from the
// room's own corner, hence the subtraction.
void Gen::placeSpinningBlade(int w, int h) {
    auto p = findAvailableSpace(10, 8, 8, w, h);
    if (!p) return;
    int o = addObject("Scenes/spinningblade", "blades", "abovecontainer", Vec2{p->x * 32.0 + 128, p->y * 32.0 + 128});
    obj(o).set("textures", theme_.SPINNINGBLADETEXTURES);
    reserveFor(o, p->x - off_.x + 1, p->y - off_.y + 1, 6, 6);
    joinTrapLists(o);
}

void Gen::placeBeamTrap(int w, int h, int door) {
    auto p = findAvailableSpace(10, 4, 4, w, h);
    if (!p) return;
    int o = addObject("Scenes/beamtrap", "beams", "abovecontainer", Vec2{p->x * 32.0 + 64, p->y * 32.0 + 64});
    obj(o).set("door", int64_t(door));
    reserveFor(o, p->x - off_.x + 1, p->y - off_.y + 1, 2, 2);
    joinTrapLists(o);
}

void Gen::placeFlameThrower(int w, int h) {
    // Adding 2 means that even a draw of zero leads to two attempts. An attempt that finds no
    // space is skipped and the rest go on.
    const int count = int(below(4)) + 2;
    for (int n = 0; n < count; ++n) {
        auto p = findAvailableSpace(10, 2, 3, w, h, true);
        if (!p) continue;
        const bool left = p->x - off_.x == 0;
        int o = addObject("Scenes/flamethrower", "flamethrower", "torchcontainer",
                          Vec2{p->x * 32.0 + 32, p->y * 32.0 + 32}, left ? eng::PI : 0.0);
        reserveFor(o, p->x - off_.x, p->y - off_.y + 1, 2, 1);
        joinTrapLists(o);
    }
}

void Gen::placeGasTrap(int w, int h) {
    const int count = int(below(3));
    for (int n = 0; n < count; ++n) {
        auto p = findAvailableSpace(10, 4, 4, w, h);
        if (!p) continue;
        int o = addObject("Scenes/gasbubble", "gas", "abovecontainer", Vec2{p->x * 32.0 + 64, p->y * 32.0 + 64});
        reserveFor(o, p->x - off_.x + 1, p->y - off_.y + 1, 2, 2);
        joinTrapLists(o);
    }
}

// The space is one cell wide and five tall, so y + 80 is its middle. x lands on the cell's outer
// edge: its left side at the left of the room, otherwise its right side.
void Gen::placeWallMovers(int w, int h, int count, const char* scene) {
    for (int n = 0; n < count; ++n) {
        auto p = findAvailableSpace(10, 1, 5, w, h, true);
        if (!p) continue;
        const bool left = p->x - off_.x == 0;
        Vec2 pos{p->x * 32.0 + 32, p->y * 32.0 + 80};
        if (left) pos.x -= 32;
        int o = addObject(scene, "spikes", "torchcontainer", pos, left ? 0.0 : eng::PI);
        joinTrapLists(o);
    }
}

void Gen::placeSpikes(int w, int h) {
    const int count = integer(Key::urchinCount);
    for (int n = 0; n < count; ++n) {
        auto p = findAvailableSpace(10, 1, 3, w, h, true);
        if (!p) continue;
        const bool left = p->x - off_.x == 0;
        int first = -1;
        // Three spikes share one space, centred on its cells at y + 16, + 48 and + 80. The
        // reservation below is made once, under the first of them.
        for (int j = 0; j < 3; ++j) {
            Vec2 pos{p->x * 32.0 + 32, p->y * 32.0 + 16 + 32.0 * j};
            if (left) pos.x -= 32;
            int o = addObject("Scenes/spikes", "spikes", "torchcontainer", pos, left ? 0.0 : eng::PI);
            spikeEnterDraws(rng_, obj(o));
            if (first < 0) first = o;
        }
        reserveFor(first, p->x - off_.x, p->y - off_.y, 1, 3);
    }
}

void Gen::placeBumpers(int w, int h) {
    const int count = integer(Key::bumperCount);
    for (int n = 0; n < count; ++n) {
        auto p = findAvailableSpace(10, 1, 2, w, h, true);
        if (!p) continue;
        const bool left = p->x - off_.x == 0;
        // Sits 4 pixels beyond the cell's outer edge: x + 36 on the right, x - 4 on the left. The
        // object's rotation is the same on both sides; imageRotation tells them apart.
        Vec2 pos{p->x * 32.0 + 36, p->y * 32.0 + 32};
        if (left) pos.x -= 40;
        int o = addObject("Scenes/bouncer", "bouncer", "torchcontainer", pos, eng::PI);
        obj(o).set("imageRotation", left ? eng::PI : 0.0);
        obj(o).registries |= REG_BUMPERS;
        reserveFor(o, p->x - off_.x, p->y - off_.y, 1, 2);
    }
}

}  // namespace gen::detail
