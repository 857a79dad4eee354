// A generated level: the run's cells in the tile maps, its doors, gates and
// start, and the first reset that its building ends with.
#include "level/start_gate.hpp"
#include "level_fixture.hpp"
#include "state/property_lookup.hpp"
#include "state/story_progress.hpp"
#include "state/tables.hpp"

namespace lvltest {
namespace {

// The first story entry that is a generated level of at least `rooms` rooms.
int generatedEntry(int rooms) {
    static const state::Tables t = state::buildTables();
    state::GameState gs;
    gs.mode = state::Mode::Story;
    for (int i = 0; i < int(t.scripts.size()); ++i) {
        gs.scriptPointer = i;
        if (state::nextLevel(gs, t) != "loading") continue;
        if (state::PropertyLookup(t, gs).getRoomsForLevel().value_or(0) >= rooms) return i;
    }
    return -1;
}

class Generated : public LevelFixture {
protected:
    void buildGenerated(int entry) {
        auto& g = game::services().game();
        g.mode = state::Mode::Story;
        g.scriptPointer = entry;
        g.gameSeed = 777;
        auto l = lvl::makeLevelScene(true);
        l->setLevelHadLoader(false);
        level = l.get();
        walls = level->get_node_as<eng::TileMap>("Walls");
        player = dynamic_cast<decltype(player)>(level->get_node("Player"));
        tree.root()->add_child(std::move(l));
        tree.set_current_scene(level);
        overlay = dynamic_cast<lvl::LevelOverlay*>(level->overlay());
    }
};

TEST_F(Generated, BuildsRoomsDoorsGatesAndTheFirstReset) {
    int entry = generatedEntry(3);
    ASSERT_GE(entry, 0);
    buildGenerated(entry);
    EXPECT_GT(walls->used_cell_count(), 100);
    // Moves hit walls on bit 1, cones and lines of sight on the wall bit.
    EXPECT_EQ(walls->collision_layer, 1u | game::layer::WALLS);
    EXPECT_EQ(game::services().game().arcadeLevel, 1);
    EXPECT_FALSE(level->registry().doors().empty());
    EXPECT_NE(level->startGate(), nullptr);
    EXPECT_EQ(level->resetCount(), 1);
    EXPECT_EQ(player->get_position(), level->startState().player_pos);
    // The pause panel's debug line names the seed, so a level seen can be played again.
    const std::string seedLine = lvl::calls::getText(level->overlayPart(lvl::Part::PauseDebug));
    EXPECT_EQ(seedLine.rfind("Seed: ", 0), 0u) << seedLine;
    EXPECT_GT(seedLine.size(), 6u);
    // Every door stands on its three threshold cells, locked only if its room counts monsters.
    for (auto& r : level->registry().doors()) {
        auto* d = dynamic_cast<lvl::RoomDoor*>(r.get());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->mIndex, level->getTheme().DOOR_TRANS) << "door " << d->roomNumber;
        EXPECT_EQ(d->lIndex, level->getTheme().DOOR_TRANS);
        EXPECT_EQ(d->rIndex, level->getTheme().DOOR_TRANS);
        EXPECT_TRUE(d->coverShown());
    }
}

TEST_F(Generated, SameSeedSameCells) {
    int entry = generatedEntry(3);
    ASSERT_GE(entry, 0);
    buildGenerated(entry);
    auto cells = walls->get_used_cells();
    std::vector<int> ids;
    for (auto c : cells) ids.push_back(walls->get_cellv(c));
    level->queue_free();
    tree.step();
    game::services().game() = state::GameState{};
    buildGenerated(entry);
    auto cells2 = walls->get_used_cells();
    ASSERT_EQ(cells.size(), cells2.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i], cells2[i]);
        EXPECT_EQ(ids[i], walls->get_cellv(cells2[i]));
    }
}

TEST_F(Generated, OpeningADoorClearsItsGapAndAResetCoversItAgain) {
    int entry = generatedEntry(3);
    ASSERT_GE(entry, 0);
    buildGenerated(entry);
    tree.step();
    lvl::RoomDoor* d = nullptr;
    for (auto& r : level->registry().doors())
        if (auto* x = dynamic_cast<lvl::RoomDoor*>(r.get()); x && !x->locked()) d = x;
    if (!d) GTEST_SKIP() << "every door of this level is held by monsters";
    d->open();
    EXPECT_EQ(walls->get_cellv(d->mPos), -1);
    stepsUntil([&] { return d->opened; });
    level->resetDeferred();
    EXPECT_EQ(walls->get_cellv(d->mPos), level->getTheme().DOOR_TRANS);
    EXPECT_TRUE(d->coverShown());
}

}  // namespace
}  // namespace lvltest
