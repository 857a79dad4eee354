/*
 * Builds a small level by hand and lets a test drive it one physics step at a time. SetUp clears
 * the shared game state and registers scenes and kinds, which must happen before build(), as the
 * level and its player are made from them. build() paints the walls, places the door and runs the
 * caller's setup before the level enters the tree. The fakes call back into the real level and
 * door, so deaths and counts run through the real code. The tree owns the nodes; the raw pointers
 * here do not keep them alive.
 */
#pragma once
// A small hand-made level for the level's scene tests: two rooms stacked,
// joined by a door, with fake monsters, pickups and thrown copies standing in
// for the kinds that other parts of the game build. The player is whatever
// the kind "Scenes/Player" makes: a fake in tests/level (level_fixture.hpp
// there), the real one in the whole-scene tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "game/kinds.hpp"
#include "game/monster_api.hpp"
#include "support/stub_monster.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/item_api.hpp"
#include "level/end_gate.hpp"
#include "level/level.hpp"
#include "level/level_calls.hpp"
#include "level/level_overlay.hpp"
#include "level/level_scene.hpp"
#include "level/room_door.hpp"
#include "level/save_point.hpp"
#include "level/start_gate.hpp"

namespace lvltest {

struct FakeMonster : StubMonster {
    FakeMonster() : StubMonster("monster") {}
    std::string get_class() const override { return "Monster"; }
    int resets = 0, alerts = 0, activations = 0;
    // Walks up the parents to the nearest level, so it works at any depth below one. It gives null
    // when no level stands above, and die() checks for that.
    lvl::Level* level() const {
        for (eng::Node* n = get_parent(); n; n = n->get_parent())
            if (auto* l = dynamic_cast<lvl::Level*>(n)) return l;
        return nullptr;
    }
    void activate() override {
        if (dead_) return;
        active_ = true;
        ++activations;
    }
    void deactivate() override { active_ = false; }
    void alert() override {
        alerted_ = true;
        ++alerts;
    }
    // A second death is ignored, so a monster is taken off a count once at most. The level hears
    // of the death before the count drops, so whatever the drop sets off comes after childDied().
    void die(const game::Kill& = {}) override {
        if (dead_) return;
        dead_ = true;
        if (lvl::Level* l = level()) l->childDied(this);
        // Mirrors addMonster(): a monster counted by a door is taken off that door, any other off
        // the level. With no door set the cast gives null and the level's branch runs.
        if (auto* d = dynamic_cast<lvl::RoomDoor*>(door_.get()))
            d->removeMonster();
        else if (lvl::Level* l = level())
            l->removeMonster();
    }
    // Brings back the state but keeps the alerts and activations tallies, so a test can still read
    // them after a reset. A dead monster can be activated again from here on.
    void reset() override {
        dead_ = false;
        alerted_ = false;
        active_ = false;
        ++resets;
    }
};

struct FakePickup : eng::Node2D, game::PickupApi {
    explicit FakePickup(int id) : eng::Node2D("item"), id_(id) {}
    int id_;
    int count_ = 1;
    int itemId() const override { return id_; }
    int count() const override { return count_; }
    void count(int uses) override { count_ = uses; }
    bool picked = false;
    // Picked up means hidden and marked; the node is not freed here, so a test can still look at
    // it.
    void pickup() override {
        picked = true;
        visible = false;
    }
};

struct FakeThrowable : eng::Node2D, game::ThrowableApi {
    FakeThrowable() : eng::Node2D("thrown") {}
    int wallHits = 0;
    void makeCollidable() override {}
    void hitWall() override {
        ++wallHits;
        queue_free();
    }
    void setTexture(const std::string& t) override { texture_ = t; }
    std::string texture() const override { return texture_; }
    std::string texture_;
    bool makeSound() const override { return makeSound_; }
    void makeSound(bool on) override { makeSound_ = on; }
    bool hitWalls() const override { return hitWalls_; }
    void hitWalls(bool on) override { hitWalls_ = on; }
    bool rotating() const override { return rotating_; }
    void rotating(bool on) override { rotating_ = on; }
    double rotationTime() const override { return rotationTime_; }
    void rotationTime(double t) override { rotationTime_ = t; }
    bool makeSound_ = false, hitWalls_ = false, rotating_ = false;
    double rotationTime_ = 0.0;
};

// Every pickup id gets a fake pickup scene; the thrown copy a fake too.
inline void registerFakeKinds() {
    static const std::pair<int, const char*> kScenes[] = {
        {0, "Scenes/items/smokebomb"}, {4, "Scenes/items/rock"},   {5, "Scenes/items/dagger"},
        {6, "Scenes/items/magicdagger"}, {3, "Scenes/items/pills"}, {7, "Scenes/items/shield"},
    };
    for (auto [id, scene] : kScenes) {
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy.
        // It is captured by value, so each kind keeps its own id after the loop has moved on.
        int i = id;
        game::registerKind(scene, [i] { return std::unique_ptr<eng::Node>(new FakePickup(i)); });
    }
    game::registerKind("Scenes/items/throwable", [] { return std::unique_ptr<eng::Node>(new FakeThrowable()); });
}

// Room A (rows 0..11) above room B (rows 12..23), 14 cells wide; the door
// gap is cells 4..6 of row 11, where the door stands.
template <class PlayerT>
class LevelFixtureOf : public ::testing::Test {
protected:
    static constexpr int kWall = 0;
    static constexpr int kThreshold = 12;

    void SetUp() override {
        // The game state is shared by all tests of the process. Assigning a fresh one in place
        // drops what the last test left and keeps references to it valid.
        game::services().game() = state::GameState{};
        lvl::registerLevelScenes();
        registerFakeKinds();
        // Empty scenes under the names the level can leave for. A test can then tell where it went
        // from the name of the current scene.
        eng::SceneRegistry::get().add("comic", [] { return std::make_unique<eng::Node>("comic"); });
        eng::SceneRegistry::get().add("mainmenu", [] { return std::make_unique<eng::Node>("mainmenu"); });
        eng::SceneRegistry::get().add("score", [] { return std::make_unique<eng::Node>("score"); });
        eng::SceneRegistry::get().add("loading", [] { return std::make_unique<eng::Node>("loading"); });
    }

    // The start gate where the spawn room's bottom wall stands.
    static lvl::StartGate* addStartGate(lvl::Level& l) {
        auto g = std::make_unique<lvl::StartGate>();
        g->set_position({192, 700});
        lvl::StartGate* raw = g.get();
        l.add_child(std::move(g));
        return raw;
    }

    // Builds the level; `setup` runs before it enters the tree.
    template <typename F>
    void build(F&& setup) {
        auto l = lvl::makeLevelScene(false);
        l->setLevelHadLoader(false);
        level = l.get();
        walls = level->get_node_as<eng::TileMap>("Walls");
        // Paints the outer ring alone: columns -1 and 12, rows -1 and 24. That leaves 12 by 24
        // open cells inside.
        for (int y = -1; y <= 24; ++y)
            for (int x = -1; x <= 12; ++x) {
                bool border = x == -1 || x == 12 || y == -1 || y == 24;
                if (border) walls->set_cell(x, y, kWall);
            }
        // Row 11 cuts the inside in two: cells 4, 5 and 6 become threshold, the rest wall.
        for (int x = -1; x <= 12; ++x) walls->set_cell(x, 11, (x >= 4 && x <= 6) ? kThreshold : kWall);

        auto d = std::make_unique<lvl::RoomDoor>();
        // Cells are 32 px wide, so this is {128, 352}, the corner of cell 4 in row 11, the
        // leftmost cell of the gap.
        d->set_position({4 * 32.0, 11 * 32.0});
        d->hideRoom = true;
        d->roomWidth = 14;
        d->roomHeight = 12;
        d->blackStartX = -5;
        d->blackStartY = 1;
        d->roomNumber = 1;
        door = d.get();
        level->get_node("torchcontainer")->add_child(std::move(d));
        level->registry().doors().emplace_back(door);

        player = dynamic_cast<PlayerT*>(level->get_node("Player"));
        // A missing player kind fails the test here, but build() goes on with a null player.
        EXPECT_NE(player, nullptr) << "no player kind registered";
        if (player) player->set_position({100, 50});
        setup(*level);
        tree.root()->add_child(std::move(l));
        tree.set_current_scene(level);
        levelRef = level;
        // Runs once the level is in the tree, after the caller's setup has had its chance to
        // change things.
        door->setup();
        overlay = dynamic_cast<lvl::LevelOverlay*>(level->overlay());
    }
    void build() {
        build([](lvl::Level&) {});
    }

    // `out` is the door that counts the monster, and its death lowers that count; with null the
    // level counts it instead. `in` is the door that keeps it as a hidden monster, and may be
    // null.
    FakeMonster* addMonster(lvl::RoomDoor* out, lvl::RoomDoor* in, eng::Vec2 at) {
        auto m = std::make_unique<FakeMonster>();
        m->set_position(at);
        FakeMonster* raw = m.get();
        level->get_node("container")->add_child(std::move(m));
        level->registry().monsters().emplace_back(raw);
        if (out) {
            out->addMonster();
            raw->door(out);
        } else {
            level->addMonster();
            level->registry().keepCounts();
        }
        if (in) in->addHiddenMonster(raw);
        return raw;
    }

    lvl::EndGate* addEndGate() {
        auto e = std::make_unique<lvl::EndGate>();
        e->set_position({192, 23 * 32.0});
        lvl::EndGate* raw = e.get();
        level->get_node("torchcontainer")->add_child(std::move(e));
        level->setEndGate(raw);
        return raw;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) tree.step();
    }
    // Steps until the condition holds or `limit` steps have run; the count.
    template <typename F>
    int stepsUntil(F&& cond, int limit = 2000) {
        // The condition is tested after a step, so one that already holds gives 1, not 0. Running
        // into the limit gives -1.
        for (int i = 1; i <= limit; ++i) {
            tree.step();
            if (cond()) return i;
        }
        return -1;
    }
    // The end countdown has run out (the level may be freed by now).
    bool hasLeft() const {
        lvl::Level* l = levelRef.get();
        return !l || l->orphaned();
    }
    // Reads the part's own flag and not its parents'; a part that does not exist counts as not
    // shown.
    bool shown(lvl::Part part) const {
        auto* n = level->overlayPart(part);
        return n && n->visible;
    }

    // Declared first and so destroyed last, after levelRef.
    eng::SceneTree tree;
    lvl::Level* level = nullptr;
    eng::NodeRef<lvl::Level> levelRef;
    eng::TileMap* walls = nullptr;
    lvl::RoomDoor* door = nullptr;
    PlayerT* player = nullptr;
    lvl::LevelOverlay* overlay = nullptr;
};

}  // namespace lvltest
