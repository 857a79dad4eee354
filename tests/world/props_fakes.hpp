#pragma once
// Fakes of the level, the player, a monster and the camera that record what
// the world asks of them, and services with the level's real pools and the
// tree's clock. Shared by the world's tests and its benchmarks.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../support/fake_services.hpp"
#include "engine/area.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "game/camera_api.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/player_api.hpp"
#include "game/types.hpp"
#include "game/effect_api.hpp"
#include "game/item_api.hpp"
#include "state/pools.hpp"
#include "world/props/props_common.hpp"
#include "world/props/register_props.hpp"
#include "support/stub_camera.hpp"
#include "support/stub_monster.hpp"
#include "support/stub_player.hpp"
#include "support/stub_level.hpp"

namespace props_test {

// With cells of 32 pixels the floor measures 12 * 32 = 384 by 20 * 32 = 640.
constexpr int kCols = 12;
constexpr int kRows = 20;
constexpr int kWall = 0;     // theme WALL
constexpr int kCornerUL = 7; // theme OUTSIDE_UP_LEFT
constexpr int kBlack = 13;

// The services with the level's real pools and the tree's clock.
struct WorldServices : FakeServices {
    // Held by the services object, so each scene starts with its own pools and no node carries
    // over from another test.
    state::PoolSet pools;
    eng::SceneTree* tree = nullptr;
    // Takes a node of the kind from its pool, within the pool's capacity, and notes it in `pooled`
    // before returning it. The same node handed out twice is noted twice. A node that isn't a
    // Node2D is neither noted nor returned: the caller gets null.
    eng::Node2D* createPooled(state::PoolKind k, eng::Node* parent) override {
        const state::NodeFactory& make = state::poolFactory(k);
        eng::Node* n = state::createPooledInstance(state::poolInfo(k).capacity, parent, pools[k], make);
        if (auto* n2 = dynamic_cast<eng::Node2D*>(n)) {
            pooled[k].push_back(n2);
            return n2;
        }
        return nullptr;
    }
    // Without a tree the clock is the settable msec of the base fake.
    uint64_t ticksMsec() override { return tree ? tree->get_ticks_msec() : msec; }
    std::map<state::Key, double> reals;  // level properties a test fixes
    // A value set by a test wins, even 0.0, because presence in the map decides and not the value.
    // Keys that were not set go on to the base fake.
    std::optional<double> propReal(state::Key k) override {
        auto it = reals.find(k);
        return it != reals.end() ? std::optional<double>(it->second) : FakeServices::propReal(k);
    }
};

struct FakeCamera : eng::Node2D, StubCamera {
    FakeCamera() : eng::Node2D("camera") {}
    struct Shake {
        double d, f, a;
    };
    std::vector<Shake> shakes;
    // The middle of the 384 by 640 floor.
    eng::Vec2 centre{192, 320};
    // Keeps the three numbers, drops the two flags and reports success whatever was asked.
    bool shake(double d, double f, double a, bool, bool) override {
        shakes.push_back({d, f, a});
        return true;
    }
    eng::Vec2 screenCenter() const override { return centre; }
};

struct FakePlayer : StubPlayer {
    FakePlayer() : StubPlayer() {
        // Both areas have a mask of 0: others find the player through his layers, while his own
        // areas look for nothing.
        body = world::addArea(this, "body", eng::Shape2D::circle(10), game::layer::PLAYER_BODY, 0, this);
        detectable = world::addArea(this, "detectable", eng::Shape2D::circle(8), game::layer::KILL, 0, this);
    }
    eng::Area2D* body = nullptr;
    eng::Area2D* detectable = nullptr;
    bool dashing = false;
    eng::Vec2 vel;
    // smoke and gas rise and fall with entries and exits, so they tell how many he is in now; the
    // other counters only grow.
    int hits = 0, boxes = 0, deaths = 0, smoke = 0, gas = 0, inSmokeCalls = 0;
    std::vector<eng::Vec2> hitPoints;
    game::Kill lastKill;

    // Leaves the node in the tree and counts repeated deaths, so a test can tell one kill from
    // several.
    void die(const game::Kill& k) override {
        ++deaths;
        lastKill = k;
        dead = true;
    }
    void hit(bool, bool, std::optional<eng::Vec2> p) override {
        ++hits;
        if (p) hitPoints.push_back(*p);
    }
    void destroyedBox() override { ++boxes; }
    bool is_dashing() const override { return dashing; }
    // Counted rather than flagged because clouds overlap: after two entries and one exit smoke is
    // 1 and he stays invisible.
    void inSmoke() override {
        ++smoke;
        ++inSmokeCalls;
        invisible = smoke > 0;
    }
    void outSmoke() override {
        --smoke;
        invisible = smoke > 0;
    }
    void inGas() override { ++gas; }
    // Not held at zero, so an exit without an entry shows as a negative count.
    void outGas() override { --gas; }
    eng::Vec2 velocity() const override { return vel; }
};

struct FakeMonster : StubMonster {
    explicit FakeMonster(int hp = 1) : hp_(hp) {
        hitBox = world::addArea(this, "hit", eng::Shape2D::circle(14), game::layer::MONSTER_HIT,
                                game::layer::PLAYER_BODY, this);
        active_ = true;
    }
    std::string get_class() const override { return "Monster"; }
    eng::Area2D* hitBox = nullptr;
    int strikes = 0, alerts = 0;
    std::optional<eng::Vec2> alertedAt;
    game::Kill lastKill;
    void activate() override { active_ = true; }
    void deactivate() override { active_ = false; }
    void alert() override { ++alerts; }
    // Shares its counter with alert(); alertedAt tells whether a place was given.
    void alertAt(eng::Vec2 p) override {
        ++alerts;
        alertedAt = p;
    }
    // Each call costs one hit point. With hp 2 the first strike leaves the monster alive and the
    // second kills it; strikes goes on counting after that.
    void die(const game::Kill& k) override {
        ++strikes;
        lastKill = k;
        if (--hp_ <= 0) dead_ = true;
    }

private:
    int hp_;
};

struct FakeLevel : StubLevel {
    FakeLevel() : StubLevel() {
        theme.WALL = kWall;
        theme.WALL2 = 1;
        theme.WALL3 = 11;
        theme.OUTSIDE_UP_LEFT = kCornerUL;
        theme.OUTSIDE_UP_RIGHT = 3;
        theme.OUTSIDE_DOWN_LEFT = 9;
        theme.OUTSIDE_DOWN_RIGHT = 10;
        theme.BLACK = kBlack;
        walls = make_child<eng::TileMap>("Walls", eng::Vec2{32, 32});
        walls->set_tile_set(std::make_shared<eng::TileSet>());
        walls->collision_layer = game::layer::WALLS;
        floor = make_child<eng::TileMap>("Floor", eng::Vec2{32, 32});
        floor->collision_enabled = false;
        decos = make_child<eng::Node2D>("decos");
        container = make_child<eng::Node2D>("container");
    }
    eng::TileMap* walls = nullptr;
    eng::TileMap* floor = nullptr;
    eng::Node2D* decos = nullptr;
    eng::Node2D* container = nullptr;
    int alerts = 0, ends = 0;
    std::vector<eng::Vec2> explodedAt;
    std::vector<std::optional<int>> premiumAsked;
    eng::NodeRef<eng::Node2D> held;
    std::vector<eng::NodeRef<eng::Node>> offered;

    void alert() override { ++alerts; }
    std::unique_ptr<eng::Node> getItemFromRand(std::optional<int> id) override {
        return game::makeKind(sceneOf(id.value_or(0)));
    }
    // Notes the wish before the default replaces it, so a test can tell nullopt from a plain 1. An
    // id outside the table gives null.
    std::unique_ptr<eng::Node> getPremiumItemFromRand(std::optional<int> id) override {
        premiumAsked.push_back(id);
        static const std::pair<int, const char*> kPremium[] = {
            {0, "Scenes/items/shield"},    {1, "Scenes/items/beamitem"}, {2, "Scenes/items/flameitem"},
            {3, "Scenes/items/droneitem"}, {4, "Scenes/items/gunitem"},  {98, "Scenes/items/artifactitem"}};
        int i = id.value_or(1);
        for (auto& [k, s] : kPremium)
            if (k == i) return game::makeKind(s);
        return nullptr;
    }
    static std::string sceneOf(int id);
    // As the level does: an empty slot takes it, a full one keeps it waiting.
    void pickedUpItem(eng::Node* pickup) override {
        offered.emplace_back(pickup);
        auto* pk = game::api<game::PickupApi>(pickup);
        if (!pk) return;
        // The slot is a node reference, so it also counts as empty once the held item has been
        // freed. While it is full, a newer pickup replaces the one waiting.
        if (held) {
            bufferedItem = dynamic_cast<eng::Node2D*>(pickup);
            return;
        }
        pk->pickup();
        pk->freeTouchArea();
        held = dynamic_cast<eng::Node2D*>(pickup);
    }
    void explode(eng::Vec2 at) override {
        // Noted first, so the position is on record even if the pool yields no explosion.
        explodedAt.push_back(at);
        eng::Node2D* e = game::services().createPooled(state::PoolKind::Explosion, this);
        auto* x = game::api<game::ExplosionApi>(e);
        if (!x) return;
        // The radius must be set before rescale() and the position before trigger(), so that the
        // explosion goes off at its final size and place.
        x->radius(200);
        x->rescale();
        e->set_global_position(at);
        e->set_name("explosion");
        explosions.emplace_back(e);
        x->trigger();
    }
    bool isRoundedCorner(int t) const override {
        return t == theme.OUTSIDE_UP_LEFT || t == theme.OUTSIDE_UP_RIGHT || t == theme.OUTSIDE_DOWN_LEFT ||
               t == theme.OUTSIDE_DOWN_RIGHT;
    }
    // An empty cell is negative. The wall tile is 0, so the comparison has to include zero.
    bool any_tile_at_pos(eng::Vec2 p) const override { return walls->get_cell_at_global(p) >= 0; }
    void end(double, bool) override { ++ends; }
};

inline std::string FakeLevel::sceneOf(int id) {
    static const std::pair<int, const char*> kItems[] = {
        {0, "smokebomb"}, {1, "flashbang"},    {2, "invisibility"}, {3, "pills"},      {4, "rock"},
        {5, "dagger"},    {6, "magicdagger"},  {7, "shield"},       {8, "singledagger"}, {9, "beamitem"},
        {10, "flameitem"}, {11, "droneitem"},  {12, "gunitem"},     {98, "artifactitem"}, {99, "corpse"}};
    for (auto& [k, s] : kItems)
        if (k == id) return std::string("Scenes/items/") + s;
    return {};
}

// Walls round the kCols x kRows floor.
inline void wallRoom(eng::TileMap* walls) {
    // Runs from -1 to kCols inclusive, so the top and bottom rows take in the four corners and the
    // side walls need just rows 0 to 19.
    for (int x = -1; x <= kCols; ++x) {
        walls->set_cell(x, -1, kWall, false, false, true);
        walls->set_cell(x, kRows, kWall, false, false, true);
    }
    for (int y = 0; y < kRows; ++y) {
        walls->set_cell(-1, y, kWall, true);
        walls->set_cell(kCols, y, kWall);
    }
}

// The walled room with its level, player and camera, the services
// installed for its lifetime.
struct PropsScene {
    // Members are destroyed in reverse order: the services are uninstalled first, then the fake
    // goes, then the tree. Neither `use` nor fake.tree is left pointing at something already gone,
    // so keep this order.
    eng::SceneTree tree;
    WorldServices fake;
    game::ScopedServices use{fake};
    FakeLevel* level = nullptr;
    FakePlayer* player = nullptr;
    FakeCamera* camera = nullptr;

    PropsScene() {
        // Must come before a test builds a prop by its scene name.
        world::registerPropKinds();
        fake.tree = &tree;
        level = static_cast<FakeLevel*>(tree.root()->add_child(std::make_unique<FakeLevel>()));
        fake.root = level;
        wallRoom(level->walls);
        player = static_cast<FakePlayer*>(level->add_child(std::make_unique<FakePlayer>()));
        // The lower left corner of the floor, away from the spots where tests usually place props.
        player->set_position({40, 600});
        camera = static_cast<FakeCamera*>(level->add_child(std::make_unique<FakeCamera>()));
        fake.cameraNode = camera;
        eng::PhysicsWorld::of(tree);
    }
};

}  // namespace props_test
