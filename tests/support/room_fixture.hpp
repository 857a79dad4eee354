#pragma once
// A small walled room for cones of sight and monsters: a real wall tile map
// "Walls" (biome 0's tiles, on the wall layer) under a stand-in level that
// answers game::LevelApi and counts what it is told, a scripted stand-in
// player that answers game::PlayerApi, and the fake services, stepped at
// 60 Hz with the clock moving 1000/60 ms a step.
//
//     room::Room r(14, 20);               // 14 x 20 open cells inside the walls
//     r.player->position = r.cell(3, 10);
//     r.add(std::move(node));             // into "container"
//     r.steps(60);
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/area.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "game/camera_api.hpp"
#include "game/kinds.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/player_api.hpp"
#include "game/monster_api.hpp"
#include "fake_services.hpp"
#include "stub_camera.hpp"
#include "stub_level.hpp"
#include "stub_player.hpp"
#include "walled_room.hpp"

namespace room {

constexpr double kStep = 1.0 / 60.0;
constexpr double kCell = 32.0;

class FakeLevel : public StubLevel {
public:
    FakeLevel() {
        walls = make_child<eng::TileMap>("Walls", eng::Vec2{kCell, kCell});
        walls->collision_layer = 33;  // the wall layer that sight and bumpers look for
        container = make_child<eng::Node2D>("container");
    }
    eng::TileMap* walls = nullptr;
    eng::Node2D* container = nullptr;
    int removed = 0, added = 0, died = 0, alerts = 0, explosionsAt = 0;
    std::vector<std::pair<int, eng::Vec2>> soulCalls;

    void addMonster() override { ++added; ++currentRoomMonsters; }
    void removeMonster() override { ++removed; --currentRoomMonsters; }
    void childDied(eng::Node*) override { ++died; }
    void alert() override { ++alerts; }
    void addSouls(int count, eng::Vec2 at, int most, eng::Vec2 scale) override {
        soulCalls.emplace_back(count, at);
        int n = std::min(count, most);
        for (int i = 0; i < n; ++i) {
            auto node = game::makeKind("Scenes/Soul2");
            if (!node) return;
            node->set_name("soul");
            if (auto* n2 = dynamic_cast<eng::Node2D*>(node.get())) {
                n2->set_position(at);
                n2->set_scale(scale);
            }
            if (auto* s = game::api<game::SoulApi>(node.get())) {
                s->reset();
                s->playSound(i < 2);
            }
            add_child(std::move(node));
        }
    }
    void explode(eng::Vec2) override { ++explosionsAt; }
    bool isRegularWall(int t) const override { return t == 0 || t == 1 || t == 11; }
    bool isRoundedCorner(int t) const override { return t == 7 || t == 3 || t == 9 || t == 10; }
    bool any_tile_at_pos(eng::Vec2 w) const override { return walls->get_cell_at_global(w) >= 0; }
    int doorTile = -1;  // the tile id that counts as a door, none by default
    bool door_tile_at_pos(eng::Vec2 w) const override {
        return doorTile >= 0 && walls->get_cell_at_global(w) == doorTile;
    }
};

// A room door that counts the monsters it holds.
class FakeDoor : public eng::Node2D, public game::DoorApi {
public:
    FakeDoor() : eng::Node2D("door") {}
    std::string get_class() const override { return "Door"; }
    int count = 0, removed = 0;
    void addMonster() override { ++count; locked_ = true; }
    void removeMonster() override {
        ++removed;
        if (--count <= 0) locked_ = false;
    }
    bool isOpen() const override { return false; }
    bool locked() const override { return locked_; }
    bool locked_ = false;
};

// The player, scripted: stands where put, dashes in straight lines when told.
class FakePlayer : public StubPlayer {
public:
    static constexpr double kDashSpeed = 1500.0;

    FakePlayer() {
        sanity_ = maxSanity_ = 100.0;
        detectable = area("detectable", 12.0, 1, 0);
        strikeArea = area("strikeArea", 22.0, 0, 0);
        willHit = area("willHit", 60.0, 0, 0);
        willHitShort = area("willHitShort", 30.0, 0, 0);
    }
    eng::Area2D* detectable = nullptr;
    eng::Area2D* strikeArea = nullptr;
    eng::Area2D* willHit = nullptr;
    eng::Area2D* willHitShort = nullptr;
    bool dashing = false, turning = false, walking = false, slowTime = false;
    eng::Vec2 dashTo;
    int caught = 0, drains = 0, deaths = 0, hits = 0, kills = 0, executes = 0, pulses = 0, squirts = 0;
    game::Kill lastDeath;
    eng::NodeRef<eng::Node> lastExecuted;
    double drainClock = 0.0;
    uint64_t* clock = nullptr;

    eng::Area2D* area(const char* name, double r, uint32_t layer, uint32_t mask) {
        auto* a = make_child<eng::Area2D>(name);
        a->add_shape(eng::Shape2D::circle(r));
        a->set_collision_layer(layer);
        a->set_collision_mask(mask);
        a->set_owner(this);
        return a;
    }

    // A dash from here to `to`, starting a new run of dashes unless `sameRun`.
    void dash(eng::Vec2 to, bool sameRun = false) {
        dashing = true;
        dashStart_ = get_position();
        dashTarget_ = dashTo = to;
        uint64_t now = clock ? *clock + 1 : 1;
        currentDashHash_ = now;
        if (!sameRun) dashHash_ = now;
        for (eng::Area2D* a : {strikeArea, willHit, willHitShort}) {
            a->set_collision_layer(4);
            a->set_collision_mask(2);
        }
    }
    void land() {
        dashing = false;
        for (eng::Area2D* a : {strikeArea, willHit, willHitShort}) {
            a->set_collision_layer(0);
            a->set_collision_mask(0);
        }
        if (get_tree()) game::dashDoneAll(*get_tree());
    }

    void _physics_process(double delta) override {
        timeAlive_ += delta;
        if (dashing) {
            eng::Vec2 d = dashTo - get_position();
            double stepLen = kDashSpeed * delta;
            if (d.length() <= stepLen) {
                set_position(dashTo);
                land();
            } else {
                set_position(get_position() + d.normalized() * stepLen);
            }
        }
        if (inSight_ && sanity_ > 0.0) {
            drainClock += delta;
            if (drainClock >= 0.1 - 1e-9) {
                drainClock = 0.0;
                drainSanity();
            }
        } else {
            drainClock = 0.0;
        }
    }

    void die(const game::Kill& k) override {
        ++deaths;
        lastDeath = k;
        dead = true;
    }
    void drainSanity() override {
        ++drains;
        if (timeAlive_ < 0.5) return;
        if (shielded) {
            shielded = false;
            inSight_ = false;
            return;
        }
        sanity_ = 0.0;
        ++caught;
    }
    void hit(bool, bool, std::optional<eng::Vec2>) override { ++hits; }
    void killed(eng::Node* monster) override {
        ++kills;
        if (auto* m = game::api<game::MonsterApi>(monster)) m->spawnSouls(1);
    }
    void execute(eng::Node* monster) override {
        ++executes;
        lastExecuted = monster;
    }
    void squirt() override { ++squirts; }
    void pulse() override { ++pulses; }
    bool is_dashing() const override { return dashing && !dead; }
    bool is_turning() const override { return turning; }
    bool is_walking() const override { return walking; }
    bool is_slowTime() const override { return slowTime; }
    bool willHitEnemy(eng::Node* enemy) const override {
        auto* m = game::api<game::MonsterApi>(enemy);
        return m && m->aboutToDie();
    }
};

// Counts the shakes asked of it.
class FakeCamera : public eng::Node2D, public StubCamera {
public:
    FakeCamera() : eng::Node2D("camera") {}
    int shakes = 0;
    bool shake(double, double, double, bool, bool) override {
        ++shakes;
        return true;
    }
};

// The room: open cells (0, 0) .. (w - 1, h - 1), walls around them.
struct Room {
    eng::SceneTree tree;
    FakeServices fake;
    game::ScopedServices use{fake};
    FakeLevel* level = nullptr;
    FakePlayer* player = nullptr;
    FakeCamera* camera = nullptr;

    Room(int w, int h) {
        auto lv = std::make_unique<FakeLevel>();
        level = lv.get();
        fake.root = level;
        support::wallAround(*level->walls, w, h, 0);
        player = level->make_child<FakePlayer>();
        player->clock = &fake.msec;
        player->set_position(cell(-5, -5));
        camera = level->make_child<FakeCamera>();
        fake.cameraNode = camera;
        tree.root()->add_child(std::move(lv));
    }

    void wall(int x, int y, int tile = 0) { level->walls->set_cell(x, y, tile); }
    // The centre of a cell.
    static eng::Vec2 cell(double x, double y) { return {x * kCell + kCell / 2, y * kCell + kCell / 2}; }

    template <typename T>
    T* add(std::unique_ptr<T> n, eng::Node* parent = nullptr) {
        T* raw = n.get();
        (parent ? parent : level->container)->add_child(std::move(n));
        return raw;
    }

    void step() {
        fake.msec += 17;  // the step's 16.7 ms, rounded as a millisecond clock would
        tree.step(kStep);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Steps until done() holds or n steps pass; answers the steps taken.
    template <typename F>
    int stepUntil(int n, F done) {
        for (int i = 1; i <= n; ++i) {
            step();
            if (done()) return i;
        }
        return -1;
    }
};

}  // namespace room
