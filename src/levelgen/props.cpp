// Items, props, characters, decorations and fixed placements.
#include <algorithm>
#include <cmath>

#include "levelgen/decos.hpp"
#include "levelgen/gen_impl.hpp"

namespace gen::detail {

using state::Key;

// --- item catalogue ---

const char* Gen::itemScene(int id) {
    // An id without a case, such as 13 to 97, gives nullptr, so callers must test before placing.
    switch (id) {
        case 0: return "Scenes/items/smokebomb";
        case 1: return "Scenes/items/flashbang";
        case 2: return "Scenes/items/invisibility";
        case 3: return "Scenes/items/pills";
        case 4: return "Scenes/items/rock";
        case 5: return "Scenes/items/dagger";
        case 6: return "Scenes/items/magicdagger";
        case 7: return "Scenes/items/shield";
        case 8: return "Scenes/items/singledagger";
        case 9: return "Scenes/items/beamitem";
        case 10: return "Scenes/items/flameitem";
        case 11: return "Scenes/items/droneitem";
        case 12: return "Scenes/items/gunitem";
        case 98: return "Scenes/items/artifactitem";
        case 99: return "Scenes/items/corpse";
        default: return nullptr;
    }
}

// Turns a chest's index into an item id: index 1 becomes 9, and 98 maps to itself. placePlacements
// uses this to check the index, not to convert it.
std::optional<int> Gen::premiumItemId(int index) {
    switch (index) {
        case 0: return 7;
        case 1: return 9;
        case 2: return 10;
        case 3: return 11;
        case 4: return 12;
        case 98: return 98;
        default: return std::nullopt;
    }
}

// Picks by weight: odds 2, 1, 1 and a roll of 2.5 give running sums 2, then 3, so the second item.
// The roll is drawn even for an empty list, which gives nullopt.
std::optional<int> Gen::pickItemId() {
    auto odds = look_.getLevelItemOdds();
    double sum = 0.0;
    for (const state::ItemOdds& e : odds) sum += e.odds;
    const double roll = randf() * sum;
    double run = 0.0;
    for (const state::ItemOdds& e : odds) {
        run += e.odds;
        if (run >= roll) return e.item;
    }
    return std::nullopt;
}

// --- gates, save point, shopkeeper, darkness ---

void Gen::placeEnd(int H, Dir exit) {
    // Exits other than South are treated as the top. With H 30 a south gate stands at y 896,
    // turned half round, and keeps 14 x 2 cells from row 25; a top gate keeps rows 0 to 2.
    const bool south = exit == Dir::South;
    int o = addObject("Scenes/end", "end", "torchcontainer", roomPx(192.0, south ? 32.0 * (H - 2) : 0.0),
                      south ? eng::PI : 0.0);
    if (south) reserveFor(o, 0, H - 5, 14, 2, true, false);
    else reserveFor(o, 0, 0, 14, 3, true, false);
    obj(o).set("wallTexture", theme_.GATE);
    obj(o).registries |= REG_END;
    out_.hasEnd = true;
}

void Gen::placeChest(int width, int H, bool top) {
    // The save point lies in the top or bottom third: with H 31 the band is 10 rows, starting at
    // row 0 or row 21. If 20 tries find no 6 x 6 space, none is placed.
    const int band = H / 3;
    auto p = findAvailableSpace(20, 6, 6, width, band, true, top ? 0 : H - band);
    if (!p) return;
    int o = addObject("Scenes/savePoint", "chest", "abovecontainer", Vec2{p->x * 32.0 + 96, p->y * 32.0 + 96});
    reserveLevelFor(o, *p, 6, 6);
}

Corner Gen::cornerAtLevel(Vec2i c) const {
    const int id = out_.walls.id(c.x, c.y);
    // An empty cell leaves first, so it cannot match a theme id that is itself negative.
    if (id < 0) return Corner::None;
    if (id == theme_.INSIDE_UP_LEFT) return Corner::UpLeft;
    if (id == theme_.INSIDE_UP_RIGHT) return Corner::UpRight;
    if (id == theme_.INSIDE_DOWN_LEFT) return Corner::DownLeft;
    if (id == theme_.INSIDE_DOWN_RIGHT) return Corner::DownRight;
    return Corner::None;
}

// Gives the top left cell of the s x s block that touches the corner cell diagonally, on the
// room's side. For corner (10, 10) and s 5, UpLeft gives (11, 11) and DownRight gives (5, 5), a
// block that ends at 9. With None the cell comes back unchanged.
Vec2i Gen::cornerBlock(Vec2i c, Corner k, int s) {
    switch (k) {
        case Corner::UpLeft: return {c.x + 1, c.y + 1};
        case Corner::UpRight: return {c.x - s, c.y + 1};
        case Corner::DownLeft: return {c.x + 1, c.y - s};
        case Corner::DownRight: return {c.x - s, c.y - s};
        default: return c;
    }
}

namespace {
// Turn and shift that put a corner object's origin at the room's corner.
void cornerTurn(Corner k, double size, Vec2& pos, double& rot) {
    // pos comes in as the block's top left pixel. A turn about that point swings the object off
    // its block, and the shift brings it back: a 160 pixel block at (320, 320) with UpRight moves
    // to (480, 320), turned pi/2.
    switch (k) {
        case Corner::UpRight: rot = eng::PI / 2; pos.x += size; break;
        case Corner::DownLeft: rot = eng::PI * 1.5; pos.y += size; break;
        case Corner::DownRight: rot = eng::PI; pos.x += size; pos.y += size; break;
        default: rot = 0.0; break;
    }
}
}  // namespace

void Gen::placeShopkeeper() {
    // The roll comes before the corner test, so it is spent even when there are no corners.
    if (randf() > real(Key::shopkeepOdds)) return;
    if (insideCorners_.empty()) return;
    // Up to ten corner picks, each a draw; a cell that holds no corner tile or a blocked 5 x 5
    // block costs one try. The first fit wins, so a call places at most one shopkeeper.
    for (int t = 0; t < 10; ++t) {
        const Vec2i c = insideCorners_[size_t(below(int64_t(insideCorners_.size())))];
        const Corner k = cornerAtLevel(c);
        if (k == Corner::None) continue;
        const Vec2i b = cornerBlock(c, k, 5);
        if (!findAvailableSpaceAtLevel(b, 5, 5)) continue;
        Vec2 pos{b.x * 32.0, b.y * 32.0};
        double rot = 0.0;
        cornerTurn(k, 160.0, pos, rot);
        int o = addObject("Scenes/shopkeeper", "shopkeeper", "container", pos, rot);
        obj(o).registries |= REG_SHOPKEEPER;
        characterEnterDraws(rng_, obj(o), true);
        reserveLevelFor(o, b, 5, 5);
        out_.log.push_back("SHOP");
        return;
    }
}

void Gen::placeCornerDarkness() {
    const int count = integer(Key::cornerDarknesses);
    // Each darkness gets one pick and is dropped when its 3 x 3 block is not free, so count is an
    // upper limit.
    for (int n = 0; n < count; ++n) {
        if (insideCorners_.empty()) return;
        const Vec2i c = insideCorners_[size_t(below(int64_t(insideCorners_.size())))];
        const Corner k = cornerAtLevel(c);
        const Vec2i b = k == Corner::None ? c : cornerBlock(c, k, 3);
        if (!findAvailableSpaceAtLevel(b, 3, 3)) continue;
        Vec2 pos{b.x * 32.0, b.y * 32.0};
        double rot = 0.0;
        cornerTurn(k, 96.0, pos, rot);
        int o = addObject("Scenes/cornerDarkness", "darkness", "container", pos, rot);
        reserveLevelFor(o, b, 3, 3);
    }
}

// Places the spawn room's character unless placedPrisoner_ is set. Notes set the same flag, so a
// note placed first keeps the character out. The level's flags choose the scene, the spot and the
// extra parameters.
void Gen::placePrisoner() {
    if (placedPrisoner_) return;
    const bool shopEntrance = flag(Key::hasShopkeeperEntrance), cultist = flag(Key::hasCultist);
    // Turns the list round, last recorded corner first. An odd script pointer swaps the first and
    // third, and coming from the North reads index 3 (odd) or 1 (even) instead of 0.
    std::vector<Vec2i> corners(insideCorners_.rbegin(), insideCorners_.rend());
    const bool odd = (lc_.scriptPointer % 2) != 0;
    if (odd && corners.size() > 2) std::swap(corners[0], corners[2]);
    size_t pick = 0;
    if (comeFromDirection_ == Dir::North) pick = odd ? 3 : 1;
    if (corners.empty()) {
        out_.warnings.push_back("spawn room character: no corner recorded, placed at the room's middle");
        corners.push_back({6, 6});
    }
    // With too few corners the last one is taken: three corners and pick 3 give index 2, which
    // after the swap holds the corner recorded last.
    if (pick >= corners.size()) pick = corners.size() - 1;
    const Vec2i c = corners[pick];
    Corner k = cornerAtLevel(c);
    if (k == Corner::None) k = Corner::UpLeft;
    const bool leftCorner = k == Corner::UpLeft || k == Corner::DownLeft;
    double x, y;
    if (!shopEntrance) {
        // A cell is named by its top left, so 3.5 to the right and 2.6 to the left both land about
        // two and a half cells from the corner cell's inner edge: corner 10 gives 13.5 or 7.4.
        x = leftCorner ? c.x + 3.5 : c.x - 2.6;
        y = (k == Corner::UpLeft || k == Corner::UpRight) ? c.y + 3.5 : c.y - 2.6;
        if (cultist) x += leftCorner ? 0.7 : -0.7;
    } else {
        x = c.x + (k == Corner::DownLeft ? 1 : 0);
        y = c.y;
    }
    const char* scene = "Scenes/prisoner";
    if (cultist) scene = "Scenes/gamecultist";
    else if (flag(Key::hasBlade)) scene = "Scenes/blade";
    else if (flag(Key::hasCaretaker)) scene = "Scenes/gamecaretaker";
    else if (shopEntrance) scene = "Scenes/shopkeeper";
    // Goes by the scene chosen, not by the flag: when cultist and shop entrance are both set, the
    // cultist scene wins and no shop stock is drawn.
    const bool shopScene = std::string_view(scene) == "Scenes/shopkeeper";
    int o = addObject(scene, shopEntrance ? "sknpc" : "npc", "abovecontainer2", Vec2{x * 32.0, y * 32.0});
    if (shopEntrance) {
        obj(o).registries |= REG_SHOPKEEPER;
        obj(o).set("zoomOut", false);
    }
    // Takes the 3 x 3 cells around the character: 13.5 rounds to 14, so cells 12 to 14.
    reserveLevelFor(o, {int(roundHalfAway(x)) - 2, int(roundHalfAway(y)) - 2}, 3, 3, false);
    placedPrisoner_ = true;
    if (shopEntrance && ctx_.chapter == "slowtime") {
        ++slowTimeAttempts_;
        obj(o).set("chapterArrayIndex", int64_t(std::min(slowTimeAttempts_, 3)));
    }
    if (flag(Key::hasPrisoner)) {
        obj(o).set("freezes", look_.getLevelFreezes());
        // The cage angle costs a draw only with this flag, and it comes before those of
        // characterEnterDraws.
        obj(o).set("cageRotation", randomAngle());
    } else if (cultist || flag(Key::hasCaretaker) || shopEntrance) {
        obj(o).set("freezes", look_.getLevelFreezes());
    }
    if (shopEntrance && k == Corner::DownLeft) obj(o).rotation += eng::PI / 2;
    obj(o).registries |= REG_PRISONER;
    if (shopScene) characterEnterDraws(rng_, obj(o), true);
    // Emptied so that the shopkeeper, corner darkness and tree placers find none of these corners
    // afterwards.
    insideCorners_.clear();
}

// --- notes, items, boxes, barrels, trees, puddles ---

void Gen::placeNote(int w, int h, int door, int attempts) {
    if (placedPrisoner_) return;
    auto p = findAvailableSpace(attempts, 4, 4, w, h);
    if (p) placeNoteAtPos(Vec2{double(p->x), double(p->y)}, door);
}

// cell is a level cell, and the note sits in the middle of its 4 x 4 block, 64 pixels in.
// placedPrisoner_ is set but not tested here, so a fixed note goes in regardless and then stops
// placeNote from adding another.
int Gen::placeNoteAtPos(Vec2 cell, int door, bool tested) {
    int o = addObject("Scenes/note", "note", "abovecontainer", Vec2{cell.x * 32.0 + 64, cell.y * 32.0 + 64});
    placedPrisoner_ = true;
    obj(o).set("bodyRotation", 0.0);
    if (door >= 0) {
        obj(o).entrance_door = door;
    } else {
        obj(o).set("activated", true);
        obj(o).set("dontDeactivate", true);
    }
    obj(o).registries |= REG_PRISONER;
    reserveFor(o, cell.x - off_.x + 1, cell.y - off_.y + 1, 2, 2, false, tested);
    return o;
}

void Gen::placeItems(int width, int H) {
    // The coin is tossed before the quota is read, so a level with its full number of items still
    // takes this draw. One call adds at most one item.
    const int64_t coin = below(2);
    if (coin == 1 || itemsAdded_ >= integer(Key::items)) return;
    for (int t = 0; t < 20; ++t) {
        const int c = int(below(width));
        const int r = int(below(H));
        const int lx = c + off_.x, ly = r + off_.y;
        if (info_.get(lx, ly).written) continue;
        // The floor cell as the floor writer stores it; an odd origin gives
        // a half cell, which holds no floor.
        if (off_.x % 2 != 0 || off_.y % 2 != 0) continue;
        // A floor cell covers 2 x 2 wall cells. With c 5 and origin 6 it is 2 + 3 = 5. The origin
        // is even here, so halving it is exact even when negative.
        const int fx = c / 2 + off_.x / 2, fy = r / 2 + off_.y / 2;
        if (out_.floor.id(fx, fy) < 0) continue;
        ++itemsAdded_;
        auto id = pickItemId();
        const char* scene = id ? itemScene(*id) : nullptr;
        if (!scene) {
            out_.warnings.push_back(id ? "unknown item id " + std::to_string(*id) + " skipped"
                                       : std::string("item odds give no item"));
            return;
        }
        Vec2 pos{lx * 32.0 + 16, ly * 32.0 + 16};
        int o = addObject(scene, "item", "container", pos);
        obj(o).z_index = 10;
        obj(o).has_z_index = true;
        obj(o).registries |= REG_ITEMS;
        obj(o).set("itemId", int64_t(*id));
        out_.items.push_back({pos, *id});
        out_.rooms[size_t(curRoom_)].itemCount++;
        return;
    }
}

void Gen::placeBox(int width, int H) {
    // Looks for 5 x 5 cells but reserves the middle 3 x 3. A 3 x 3 square turned to any angle is
    // under 4.3 cells across, so it stays inside the space found.
    auto p = findAvailableSpace(10, 5, 5, width, H);
    if (!p) return;
    int o = addObject("Scenes/box", "box", "container", Vec2{p->x * 32.0 + 80, p->y * 32.0 + 80}, randomAngle());
    obj(o).set("textures", theme_.BOXTEXTURES);
    obj(o).registries |= REG_BOXES;
    reserveFor(o, p->x - off_.x + 1, p->y - off_.y + 1, 3, 3);
}

void Gen::placeBarrels(int w, int h, int maxCount, const char* scene) {
    // Gives 0 to maxCount inclusive. A barrel that finds no 3 x 3 spot is dropped, and the others
    // still get their search.
    const int count = int(below(maxCount + 1));
    for (int n = 0; n < count; ++n) {
        auto p = findAvailableSpace(10, 3, 3, w, h);
        if (!p) continue;
        int o = addObject(scene, "barrel", "abovecontainer", Vec2{p->x * 32.0 + 48, p->y * 32.0 + 48});
        obj(o).registries |= REG_BOXES;
        reserveLevelFor(o, *p, 3, 3);
    }
}

void Gen::placeTrees(int w, int h) {
    // Ends the whole call, so without corners the free-standing trees below are left out too.
    if (insideCorners_.empty()) return;
    for (int t = 0; t < 10; ++t) {
        const Vec2i c = insideCorners_[size_t(below(int64_t(insideCorners_.size())))];
        const Corner k = cornerAtLevel(c);
        const Vec2i b = k == Corner::None ? c : cornerBlock(c, k, 3);
        if (!findAvailableSpaceAtLevel(b, 3, 3)) continue;
        Vec2 pos{b.x * 32.0, b.y * 32.0};
        // The same shifts as in cornerTurn for a 96 pixel block, but the tree is not turned.
        if (k == Corner::UpRight) pos.x += 96;
        else if (k == Corner::DownLeft) pos.y += 96;
        else if (k == Corner::DownRight) pos += Vec2{96, 96};
        addObject("Scenes/Tree", "tree", "container", pos);
    }
    for (int n = 0; n < 2; ++n) {
        auto p = findAvailableSpace(20, 6, 6, w, h, true);
        if (!p) continue;
        int o = addObject("Scenes/Tree", "tree", "abovecontainer", Vec2{p->x * 32.0 + 96, p->y * 32.0 + 96});
        reserveFor(o, p->x - off_.x, p->y - off_.y + 1, 2, 1);
    }
}

void Gen::placePuddle(int w, int h) {
    const int count = int(below(4)) + 2;
    for (int n = 0; n < count; ++n) {
        auto p = findAvailableSpace(10, 3, 3, w, h, true);
        if (!p) continue;
        const bool left = p->x - off_.x == 0;
        // Turned half round, the puddle extends the other way from its origin. In room column 0
        // the origin is therefore 75 pixels in, 21 from the block's right edge, against 20 from
        // the left edge elsewhere.
        Vec2 pos{p->x * 32.0 + (left ? 75.0 : 20.0), p->y * 32.0 + 1};
        int o = addObject("Scenes/puddle", "puddle", "decos", pos, left ? eng::PI : 0.0);
        reserveFor(o, p->x - off_.x, p->y - off_.y, 2, 1);
    }
}

// --- decorations ---

namespace {
// What a decoration entry becomes as an object. forced marks a scene entry, which
// placeLargeDecorations places without searching for free cells.
struct DecoNode {
    std::string kind, texture;
    bool rim = false, forced = false;
    double r = 0, s = 0;
};
DecoNode decoNode(const state::Deco& d) {
    DecoNode n;
    const std::string& t = d.texture;
    // "scene:X" becomes kind "Scenes/X": rfind at position 0 tests the start, and 6 is the
    // prefix's length. texture stays empty, which tells the callers not to set one.
    if (t.rfind("scene:", 0) == 0) {
        n.kind = "Scenes/" + t.substr(6);
        n.forced = true;
    } else if (d.rimLit()) {
        n.kind = "Scenes/deco";
        n.texture = t;
        n.rim = true;
        // Reads r unchecked, so rimLit() must hold only for entries that have one; a missing s
        // counts as 0.
        n.r = *d.r;
        n.s = d.s.value_or(0.0);
    } else {
        n.kind = "sprite";
        n.texture = t;
    }
    return n;
}
}  // namespace

void Gen::placeLargeDecorations(int H) {
    auto list = look_.getLevelLargeDecos();
    if (list.empty()) return;
    const int len = int(list.size());
    const int s = int(below(len));
    const int count = theme_.LARGEDECOCOUNT;
    int a = 0, placed = 0;
    // Walks the list from a random start, wrapping round, until count pieces are placed or the
    // tries run out. Two entries and a count of 5 allow five tries, so entries can repeat.
    while (a < std::max(len, count) && placed < count) {
        DecoNode n = decoNode(list[size_t((s + a) % len)]);
        double rot = theme_.LARGEDECOROTATE ? randomAngle() : 0.0;
        ++a;
        const DecoSize sz = decoSize(n.forced ? n.kind : n.texture);
        // Pixels to cells, rounded up: 96 gives 3 and 97 gives 4.
        const int wt = (sz.w + 31) / 32, ht = (sz.h + 31) / 32;
        std::optional<Vec2> at;
        // Pieces 12 cells wide and scenes skip the search. With H 30 and ht 10 the row is drawn
        // from 0 to 18; a piece too tall for a positive range takes no draw. Narrower scenes are
        // centred: 8 wide starts at column 2.
        if (wt == 12 || n.forced) {
            ++placed;
            int row = H - ht - 1;
            if (row > 0) row = int(below(row));
            double col = wt < 12 ? (12 - wt) / 2.0 : 0.0;
            at = roomPx(32.0 * col, 32.0 * row);
        } else if (placed == 0) {
            // Other pieces are tried only while nothing has been placed. The scan draws nothing
            // and takes the first fit, on every second row from row 2 and columns from 2; with wt
            // 3 the columns are 2 to 7.
            FreeList* fl = freeList();
            for (int i = 0; 2.0 * i < H - 6 - ht && !at; ++i) {
                const int row = 2 + 2 * i;
                for (int j = 0; j < 9 - wt && !at; ++j) {
                    const int col = 2 + j;
                    bool ok = true;
                    // Pieces up to 4 x 4 need an area one cell wider and taller than themselves,
                    // since both loops include the end. Larger ones are not tested and take the
                    // first position.
                    if (wt <= 4 && ht <= 4) {
                        for (int dx = 0; dx <= wt && ok; ++dx)
                            for (int dy = 0; dy <= ht && ok; ++dy) {
                                const Vec2i c{col + dx + off_.x, row + dy + off_.y};
                                if (!fl || !fl->has(c) || takenLevel(c.x, c.y)) ok = false;
                            }
                    }
                    if (ok) {
                        ++placed;
                        at = roomPx(32.0 * col, 32.0 * row);
                    }
                }
            }
        }
        if (!at) continue;  // a decoration that found no place is dropped
        int o = addObject(n.kind, "deco", "decos", *at, rot);
        PlacedObject& d = obj(o);
        d.z_index = theme_.LARGEDECOZINDEX;
        d.has_z_index = true;
        // The position worked out above is the piece's top left corner, not its middle.
        d.set("centered", false);
        if (!n.texture.empty()) d.set("texture", n.texture);
        if (n.rim) {
            d.set("lightRadius", n.r);
            d.set("lightStrength", n.s);
        }
    }
}

void Gen::placeDecorationsWithArr(std::span<const state::Deco> list, int limit) {
    if (list.empty()) return;
    FreeList* fl = freeList();
    if (!fl) return;
    // One decoration for nine free cells, counted before the loop: 90 cells give 10, though the
    // list shrinks as they are laid.
    const int n = int(fl->size() / 9);
    int laid = 0;
    for (int k = 0; k < n; ++k) {
        if (fl->empty()) break;
        const Vec2i c = fl->at(size_t(below(int64_t(fl->size()))));
        // Taken off the list, so later picks, here and in other placers, have one cell fewer to
        // choose from.
        fl->removeFirst(c);
        DecoNode d = decoNode(list[size_t(below(int64_t(list.size())))]);
        const double rot = randomAngle();
        int o = addObject(d.kind, "deco", "decos", Vec2{c.x * 32.0 + 12, c.y * 32.0 + 12}, rot);
        PlacedObject& p = obj(o);
        p.z_index = -5;
        p.has_z_index = true;
        p.set("modulate", eng::Color{0.9f, 0.9f, 0.9f, float(theme_.DECOALPHA)});
        if (!d.texture.empty()) p.set("texture", d.texture);
        if (d.rim) {
            p.set("lightRadius", d.r);
            p.set("lightStrength", d.s);
        }
        ++laid;
        if (laid > limit) break;
    }
}

void Gen::placeDecorations() {
    // The under layer goes first and uses up free cells, so the second pass takes its ninth from
    // what is left.
    placeDecorationsWithArr(look_.getLevelUnderDecos(), integer(Key::maxUnderDecos, 99999));
    placeDecorationsWithArr(look_.getLevelDecos(), 99999);
}

void Gen::placeTorch(int x, int y, Dir o, bool offset) {
    Vec2 pos = roomPx(32.0 * x, 32.0 * y);
    double rot = 0.0;
    // The 16 pixel shift moves the torch half a cell along the side, the 32 to the far edge: right
    // for East, bottom for South. offset drops the half cell for North and South only.
    switch (o) {
        case Dir::East: rot = -eng::PI / 2; pos += Vec2{32, 16}; break;
        case Dir::North: rot = -eng::PI; if (!offset) pos.x += 16; break;
        case Dir::South: if (!offset) pos.x += 16; pos.y += 32; break;
        case Dir::West: rot = eng::PI / 2; pos.y += 16; break;
        default: break;
    }
    int t = addObject("Scenes/Torch", "torch", "torchcontainer", pos, rot);
    obj(t).set("torchColor", torchColor_);
}

void Gen::placeGrateIfApplicable(double w, double h, int offsetX) {
    // off_ is added by hand, so w and h are room cells. An offsetX of -1 moves the grate one cell
    // left and also turns it half round.
    Vec2 pos{(w + offsetX + off_.x) * 32.0 + 32.0, (h + off_.y) * 32.0};
    addObject("Scenes/grate", "grate", "level", pos, offsetX == -1 ? eng::PI : 0.0);
}

// --- fixed placements ---

void Gen::placePlacements() {
    // npc, shopkeeper and chest give level cells, so off_ comes off before reserveFor, which takes
    // room cells; box gives room cells and goes through roomPx. An entry of unknown type is
    // reported and the rest still go in.
    for (const state::Placement& p : look_.getPlacements()) {
        const double x = p.x, y = p.y;
        const double rot = p.rotation.value_or(0.0);
        const std::string& t = p.type;
        if (t == "npc") {
            if (p.npcID && *p.npcID == "cultist") {
                int o = addObject("Scenes/cultist", "npc", "container", Vec2{32 * x + 96, 32 * y + 96}, rot);
                reserveFor(o, x - off_.x, y - off_.y, 3, 3, false, false);
            } else {
                out_.warnings.push_back("npc placement with unknown npcID skipped");
            }
        } else if (t == "flameRow") {
            placeTrapRowTrapInst(int(y), 0);
        } else if (t == "rockTrap") {
            placeWallRockTrapInst(int(y));
        } else if (t == "motherBoss") {
            addObject("Scenes/MotherBossArmController", "armController", "level", Vec2{0, 0});
            int b = addObject("Scenes/MotherBoss", "boss", "level", Vec2{32 * x + 32, 32 * y + 80}, -eng::PI / 2);
            obj(b).set("INGAME", true);
            out_.playerAdjustPhysicsSpeed = true;
            // The boss takes its draws in list order among the other placements, so reordering the
            // list shifts the results that follow.
            motherEnterDraws(rng_, obj(b));
        } else if (t == "platform") {
            // In room column 0 the platform moves one cell left and is not turned; in other
            // columns it is turned half round.
            const bool leftCol = x - off_.x == 0;
            Vec2 pos{32 * x + 32, 32 * y + 80};
            if (leftCol) pos.x -= 32;
            int o = addObject("Scenes/wallPlatform", "spikes", "torchcontainer", pos, leftCol ? 0.0 : eng::PI);
            obj(o).set("speed", 50.0);
            appendPlayerTrap(o);
        } else if (t == "gun") {
            int o = addObject("Scenes/gattlinggun", "beams", "abovecontainer", Vec2{32 * x + 64, 32 * y + 64}, rot);
            obj(o).set("playerActivated", true);
            obj(o).set("rotates", false);
            obj(o).set("pans", false);
            obj(o).set("unactivated", true);
            obj(o).set("spriteHidden", true);
        } else if (t == "note") {
            // Door -1 makes the note start activated. Placing it also keeps placeNote and
            // placePrisoner from adding theirs later.
            int o = placeNoteAtPos(Vec2{x, y}, -1, false);
            obj(o).set("alwaysActive", true);
        } else if (t == "item") {
            // Fixed items leave itemsAdded_ and the room's itemCount alone, so they do not count
            // against the quota in placeItems.
            const char* scene = p.itemID ? itemScene(*p.itemID) : nullptr;
            if (!scene) {
                out_.warnings.push_back("item placement with unknown item id skipped");
                continue;
            }
            Vec2 pos{32 * x + 96, 32 * y + 96};
            int o = addObject(scene, "item", "container", pos);
            obj(o).z_index = 10;
            obj(o).has_z_index = true;
            obj(o).registries |= REG_ITEMS;
            obj(o).set("itemId", int64_t(*p.itemID));
            out_.items.push_back({pos, *p.itemID});
        } else if (t == "box") {
            int o = addObject("Scenes/box", "box", "container", roomPx(32 * x + 48, 32 * y + 48), randomAngle());
            // Copies the first six pictures, so the theme must list at least six.
            std::vector<std::string> tex(theme_.BOXTEXTURES.begin(), theme_.BOXTEXTURES.begin() + 6);
            obj(o).set("textures", tex);
            obj(o).registries |= REG_BOXES;
            reserveFor(o, x, y, 3, 3, false, false);
        } else if (t == "shopkeeper") {
            int o = addObject("Scenes/shopkeeper", "shopkeeper", "container", Vec2{32 * x + 96, 32 * y + 96}, rot);
            obj(o).registries |= REG_SHOPKEEPER;
            characterEnterDraws(rng_, obj(o), true);
            reserveFor(o, x - off_.x, y - off_.y, 3, 3, false, false);
        } else if (t == "chest") {
            int o = addObject("Scenes/chest", "chest", "abovecontainer", Vec2{32 * x + 96, 32 * y + 96});
            // Stores the premium index, not an item id; -1 stands for no index given. An unknown
            // index is reported but the chest is still placed.
            if (p.itemID) obj(o).set("itemID", int64_t(*p.itemID));
            else obj(o).set("itemID", int64_t(-1));
            if (p.itemID && *p.itemID >= 0 && !premiumItemId(*p.itemID))
                out_.warnings.push_back("chest placement with unknown premium index " + std::to_string(*p.itemID));
            obj(o).registries |= REG_BOXES;
            reserveFor(o, x - off_.x, y - off_.y, 6, 6, false, false);
        } else {
            out_.warnings.push_back("placement of unknown type \"" + t + "\" skipped");
        }
    }
}

}  // namespace gen::detail
