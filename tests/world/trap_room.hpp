#pragma once
// A small room for the trap tests and benchmarks: a level of 12 x 20 cells walled
// all round (wall tile id 0, as in the first biome), a scripted player and
// fake monsters and crates with hit areas on the layers the real kinds use,
// a camera that records its shakes, and a service object that applies
// detection changes after the step as the running game does.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/area.hpp"
#include "engine/draw_list.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "engine/tile_set.hpp"
#include "game/camera_api.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/player_api.hpp"
#include "game/prop_api.hpp"
#include "../support/fake_services.hpp"
#include "support/stub_camera.hpp"
#include "support/stub_monster.hpp"
#include "support/stub_player.hpp"
#include "support/stub_level.hpp"
#include "support/walled_room.hpp"

namespace traptest {

constexpr int kCols = 12;
constexpr int kRows = 20;
constexpr int kWallTile = 0;
constexpr int kDoorTile = 20;

struct TrapServices : FakeServices {
    std::vector<eng::Node2D*> camShakes;
    void setMonitorable(eng::Node* n, bool on) override {
        auto apply = [on](eng::Node* x) {
            if (auto* a = dynamic_cast<eng::Area2D*>(x)) {
                a->set_monitorable(on);
                a->set_monitoring(on);
            }
        };
        eng::SceneTree* t = n ? n->get_tree() : nullptr;
        if (t && t->in_step()) {
            eng::NodeRef<eng::Node> ref(n);
            t->call_deferred([ref, apply] {
                if (eng::Node* x = ref.get()) apply(x);
            });
        } else if (n) {
            apply(n);
        }
    }
};

struct FakeCamera : eng::Node2D, StubCamera {
    FakeCamera() : eng::Node2D("camera") {}
    struct Shake {
        double d, f, a;
    };
    std::vector<Shake> shakes;
    bool shake(double d, double f, double a, bool, bool) override {
        shakes.push_back({d, f, a});
        return true;
    }
};

// A hit area on the monsters' layer (2), as the real ones have.
inline eng::Area2D* hitArea(eng::Node2D* owner, const std::string& name, double radius, uint32_t layer,
                            uint32_t mask) {
    auto* a = owner->make_child<eng::Area2D>(name);
    a->set_owner(owner);
    a->set_collision_layer(layer);
    a->set_collision_mask(mask);
    a->add_shape(eng::Shape2D::circle(radius));
    return a;
}

struct FakeMonster : StubMonster {
    explicit FakeMonster(bool fly = false) {
        flying_ = fly;
        traptest::hitArea(this, "hit", 12.0, game::layer::MONSTER_HIT, 1);
        traptest::hitArea(this, "bumper", 40.0, 0, game::layer::AVOID);
    }
    std::string get_class() const override { return "Monster"; }
    std::vector<game::Kill> kills;
    int shots = 0, alerts = 0;
    void activate() override { active_ = true; }
    void deactivate() override { active_ = false; }
    void reset() override { dead_ = false; }
    void alert() override { ++alerts; }
    void die(const game::Kill& k) override {
        if (dead_) return;
        dead_ = true;
        kills.push_back(k);
    }
    void gunShot(eng::Vec2) override { ++shots; }
    void draw(eng::DrawList& dl) override {
        dl.circle({0, 0}, 12.0, dead_ ? eng::Color{0.4f, 0.05f, 0.05f, 1.0f}
                                : flying_ ? eng::Color{0.5f, 0.3f, 0.9f, 1.0f}
                                         : eng::Color{0.2f, 0.75f, 0.3f, 1.0f});
    }
};

struct FakePlayer : StubPlayer {
    FakePlayer() : StubPlayer() {
        hitArea(this, "detectable", 10.0, game::layer::KILL, 1);
        hitArea(this, "body", 10.0, game::layer::PLAYER_BODY, 0);
        sanity_ = maxSanity_ = 100;
    }
    std::vector<game::Kill> kills;
    bool dashing = false;
    void die(const game::Kill& k) override {
        if (dead) return;
        dead = true;
        kills.push_back(k);
    }
    bool is_dashing() const override { return dashing; }
    eng::Vec2 bodyPoint() const override { return get_global_position(); }
    void draw(eng::DrawList& dl) override {
        dl.circle({0, 0}, 10.0, dead ? eng::Color{0.5f, 0.1f, 0.1f, 1.0f} : eng::Color{0.95f, 0.95f, 1.0f, 1.0f});
    }
};

// A crate ("Box"), or a barrel when it cannot be smashed.
struct FakeBox : eng::Node2D, game::BoxApi, game::DestroyableApi, game::SmashableApi {
    explicit FakeBox(bool crate = true) : eng::Node2D("box"), crate_(crate) {
        hitArea(this, "area", 14.0, game::layer::PROP, 5);
    }
    std::string get_class() const override { return "Box"; }
    int smashed = 0, destroyed = 0;
    void smash(bool, bool) override {
        if (crate_) ++smashed;
    }
    void destroy() override { ++destroyed; }
    void reset() override {}
    void draw(eng::DrawList& dl) override {
        dl.rect({{-14, -14}, {28, 28}}, {0.45f, 0.3f, 0.15f, 1.0f});
        dl.line({-14, -14}, {14, 14}, {0.3f, 0.2f, 0.1f, 1.0f}, 2.0);
    }

private:
    bool crate_;
};

struct FakeLevel : StubLevel {
    FakeLevel() : StubLevel() {}
    eng::TileMap* walls = nullptr;
    int alerts = 0;
    std::vector<eng::Vec2> explodedAt;
    std::vector<std::string> calls;

    void alert() override { ++alerts; }
    void enterAimerMode(eng::Node* t) override {
        aimer = dynamic_cast<eng::Node2D*>(t);
        calls.push_back("enterAimerMode");
    }
    void exitAimerMode() override { calls.push_back("exitAimerMode"); }
    void byTrapSwitch(eng::Node*) override { calls.push_back("byTrapSwitch"); }
    void leftSwitch() override { calls.push_back("leftSwitch"); }
    void explode(eng::Vec2 w) override { explodedAt.push_back(w); }
    bool isRegularWall(int t) const override { return t == kWallTile; }
    bool isRoundedCorner(int) const override { return false; }
    bool any_tile_at_pos(eng::Vec2 w) const override { return walls && walls->get_cell_at_global(w) >= 0; }
    bool door_tile_at_pos(eng::Vec2 w) const override {
        return walls && walls->get_cell_at_global(w) == kDoorTile;
    }
    // The walls as plain stone blocks (the wall map has no art in tests).
    void draw(eng::DrawList& dl) override {
        if (!walls) return;
        for (int y = -1; y <= 200; ++y)
            for (int x = -1; x <= kCols; ++x) {
                const int id = walls->get_cell(x, y);
                if (id < 0) continue;
                const eng::Color c = id == kDoorTile ? eng::Color{0.35f, 0.2f, 0.1f, 1.0f} : eng::Color{0.22f, 0.22f, 0.26f, 1.0f};
                dl.rect({{x * 32.0, y * 32.0}, {32.0, 32.0}}, c);
            }
    }
};

// The room: interior cells 0..11 x 0..rows-1 (pixels 0..384 x 0..640 for
// the 20 rows of the tests), walls in columns -1 and 12 and rows -1 and rows.
struct TrapRoom {
    TrapServices fake;
    std::unique_ptr<game::ScopedServices> use;
    eng::SceneTree ownTree;
    eng::SceneTree* tree = &ownTree;  // a window test builds the room in its app's tree
    FakeLevel* level = nullptr;
    FakePlayer* player = nullptr;
    FakeCamera* camera = nullptr;

    void setUp(int rows = kRows) {
        use = std::make_unique<game::ScopedServices>(fake);
        level = tree->root()->make_child<FakeLevel>();
        level->walls = level->make_child<eng::TileMap>("Walls", eng::Vec2{32, 32});
        level->walls->set_tile_set(std::make_shared<eng::TileSet>());
        level->walls->collision_layer = game::layer::WALLS;
        support::wallAround(*level->walls, kCols, rows, kWallTile);
        player = level->make_child<FakePlayer>();
        player->set_position({-1000, -1000});  // out of the way until a test places him
        camera = level->make_child<FakeCamera>();
        fake.root = level;
        fake.playerNode = player;
        fake.cameraNode = camera;
    }
    void tearDown() {
        fake.root = nullptr;
        fake.playerNode = nullptr;
        fake.cameraNode = nullptr;
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            tree->step(1.0 / 60.0);
            fake.msec += 16;
        }
    }
    template <typename T, typename... A>
    T* add(eng::Vec2 at, A&&... args) {
        T* n = level->make_child<T>(std::forward<A>(args)...);
        n->set_position(at);
        return n;
    }
    FakeMonster* monster(eng::Vec2 at, bool flying = false) { return add<FakeMonster>(at, flying); }
    // Steps until pred holds; the number of steps taken, or -1 after `most`.
    int stepsUntil(const std::function<bool()>& pred, int most = 2000) {
        for (int i = 1; i <= most; ++i) {
            step();
            if (pred()) return i;
        }
        return -1;
    }
};

}  // namespace traptest
