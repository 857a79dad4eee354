/*
 * Drives a single generator step by step, so that a test can run one placer and then look at the
 * tiles, objects and random draws it left. The constructor builds the tables, the context and the
 * generator, and room() must follow before a placer runs, since it sets the current room and its
 * height. The helpers after it forward to the same generator, so calls build on each other: a row
 * reserved by one trap is refused to the next.
 */
#pragma once
// A fixture room for the placers: one closed room at the origin with its
// floor and walls written, and access to the generator's operations.
#include <functional>
#include <memory>

#include "levelgen/gen_impl.hpp"

namespace gen::detail {

struct GenProbe {
    // Members are destroyed in reverse order: g goes first, then ctx, then tables, so the
    // generator never outlives what it was built from.
    state::Tables tables = state::buildTables();
    GenContext ctx;
    std::unique_ptr<Gen> g;

    explicit GenProbe(int biome = 0, uint32_t seed = 1,
                      const std::function<void(state::LevelSpec&)>& edit = nullptr) {
        // The edit has to run before arcadeContext reads the tables. The biome is used as an index
        // here and must be one that areaDefaults holds.
        if (edit) edit(tables.areaDefaults[size_t(biome)]);
        ctx = arcadeContext(tables, biome);
        g = std::make_unique<Gen>(ctx, seed);
        setThemeVars(g->theme_, biome);
        g->out_.biome = biome;
    }

    // A closed room H cells high; `spawn` draws it as the spawn room.
    void room(int H, bool spawn = true) {
        g->currentRoomIndex_ = 1;
        g->freeListKey_ = 1;
        g->out_.rooms.push_back({});
        g->curRoom_ = int(g->out_.rooms.size()) - 1;
        g->out_.rooms.back().height = H;
        g->curH_ = H;
        g->hasExits_ = false;
        // The same 14 goes to findAvailableSpace, drawCorner and placeWallMovers, so change them
        // together.
        g->placeWallsAndExits(14, H, spawn, false, Dir::None, -99);
    }

    const ThemeRecord& theme() const { return g->theme_; }
    GeneratedLevel& out() { return g->out_; }
    uint64_t draws() const { return g->rng_.draws(); }
    int wall(int x, int y) const { return g->out_.walls.id(x, y); }
    const Cell& wallCell(int x, int y) const { return g->out_.walls.cell(x, y); }
    const Cell& shadow(int x, int y) const { return g->out_.death.cell(x, y); }
    bool taken(int x, int y) const { return g->taken(x, y); }
    FreeList* freeList() { return g->freeList(); }

    void setWallCell(Vec2i at, int id, bool fx = false, bool fy = false, bool tr = false) { g->setWallCell(at, id, fx, fy, tr); }
    void setOuterWallCell(Vec2i at, int id, bool fx = false, bool fy = false, bool tr = false) {
        g->setOuterWallCell(at, id, fx, fy, tr);
    }
    void setFloorCell(Vec2i at) { g->setFloorCell(at); }
    void takeTile(int x, int y) { g->takeTile(x, y); }
    void takeRect(int x, int y, int w, int h) { g->takeRect(x, y, w, h); }
    std::optional<Vec2i> findAvailableSpace(int tries, int w, int h, int roomH, bool onWall = false, int minH = 0) {
        return g->findAvailableSpace(tries, w, h, 14, roomH, onWall, minH);
    }
    // The covered cells lie 3 further on than x and y: pillar(1, 5, 4, 4) fills columns 4..7 and
    // rows 8..11.
    bool pillar(int x, int y, int w, int h) { return g->drawSquare(x, y, w, h); }
    bool corner(int w, int h, Corner c, int H) { return g->drawCorner(w, h, c, 14, H); }
    bool peninsula(Vec2i at, int w, int h, Dir o) { return g->drawPeninsula(at, w, h, o); }
    void randomCarveOuts(int H, bool spawn) { g->randomCarveOuts(H, spawn); }
    int obstacles() const { return g->currentRoomObstacles_; }
    // Coin 0 shoots from the left wall and 1 from the right. Like trapRow and rock it gives the
    // index for object(), or -1 when nothing was placed.
    int laser(int row, int coin) { return g->placeWallLaserTrapAt(row, coin); }
    int trapRow(int row, std::optional<int> type) { return g->placeTrapRowTrapInst(row, type); }
    int rock(int row) { return g->placeWallRockTrapInst(row); }
    void wallMovers(int H, int n) { g->placeWallMovers(14, H, n, "Scenes/wallTank"); }
    const PlacedObject& object(int i) const { return g->out_.objects[size_t(i)]; }
    size_t objectCount() const { return g->out_.objects.size(); }
};

}  // namespace gen::detail
