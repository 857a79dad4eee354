/*
 * Turns a generated level into a running scene whose surroundings are faked. The AmbRoom
 * constructor registers the kinds, writes the tile grids, builds the placed objects under their
 * parents, adds player, camera, grain, rain and dust, and last calls wireScene, which hands root,
 * player and camera to AmbServices along with a maker for rain drops. After that a test calls
 * step(), which places the moving nodes from the step count, sets the fake clock and then steps
 * the tree. Calls the scene makes on the fakes stay behind in their counters and lists, to be read
 * after a step.
 */
#pragma once
// The ambience test doubles (a player that counts what is called on him, a
// camera that records shakes, services that record rim lights) and a room
// built from a generated level with every ambience kind it places, for the
// sweep tests, the benchmark and the screenshots. No test framework here.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../support/fake_services.hpp"
#include "../support/stub_scene.hpp"
#include "engine/area.hpp"
#include "engine/camera.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/collision_shape.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "engine/tile_set.hpp"
#include "game/camera_api.hpp"
#include "game/player_api.hpp"
#include "game/object_api.hpp"
#include "levelgen/generated_level.hpp"
#include "state/pools.hpp"
#include "world/ambience/ambience_kinds.hpp"
#include "world/ambience/grain.hpp"
#include "world/ambience/rain.hpp"
#include "world/ambience/screen_dust.hpp"
#include "support/stub_camera.hpp"
#include "support/stub_player.hpp"

namespace ambtest {

struct FakePlayer : StubPlayer {
    FakePlayer() : StubPlayer() {
        detectable = make_child<eng::Area2D>("detectable");
        detectable->add_shape(eng::Shape2D::circle(12.0), eng::Transform2D{});
        detectable->set_owner(this);
        // The area is there to be found by others and does not look for overlaps itself.
        detectable->set_monitoring(false);
    }
    eng::Area2D* detectable = nullptr;
    int gasIn = 0, gasOut = 0;
    bool walking = false;
    bool is_walking() const override { return walking; }
    Pose shownPose;
    Pose pose() const override { return shownPose; }
    void inGas() override { ++gasIn; }
    void outGas() override { ++gasOut; }
    // Pale, so that the screenshots show whether he stays readable.
    void draw(eng::DrawList& list) override {
        list.circle({0, 0}, 10, {0.85f, 0.85f, 0.8f, 1}, 16);
        list.circle({4, 0}, 3, {0.2f, 0.2f, 0.2f, 1}, 8);
    }
};

struct Shake {
    double duration, frequency, amplitude;
};

// One object is both the camera node in the tree and the camera interface the services hand out,
// so the two cannot disagree about position.
struct FakeCamera : eng::Camera2D, StubCamera {
    FakeCamera() : eng::Camera2D("camera") {}
    std::vector<Shake> shakes;
    // Nothing moves: the call is noted and reported as accepted. The two flags are dropped, so a
    // test cannot tell from the record how they were set.
    bool shake(double d, double f, double a, bool, bool) override {
        shakes.push_back({d, f, a});
        return true;
    }
    void moveTo(eng::Vec2 w) override { set_position(w); }
    eng::Vec2 screenCenter() const override { return get_camera_screen_center(); }
};

struct RimCall {
    bool on;
    eng::Node2D* root;
    double width, intensity, reach;
};

// The fake services, with the light ping and the rim-light calls recorded.
struct AmbServices : FakeServices {
    std::vector<RimCall> rims;
    bool hasLight(eng::Node* n) override {
        // A node without the LitObject interface gives null here and is passed over. The ping goes
        // out whatever lightOn says; that value decides the answer alone.
        if (auto* l = game::api<game::LitObject>(n)) l->inLight();
        return lightOn;
    }
    void setRimLight(bool on, eng::Node2D* root, eng::Node2D*, double w, double i, double r) override {
        rims.push_back({on, root, w, i, r});
    }
    // Pools of the real capacity, reused oldest first.
    std::map<state::PoolKind, state::Pool> pools;
    // Counts requests, while pooled lists distinct nodes. With a capacity of 20, 25 requests leave
    // 25 here and no more than 20 nodes there.
    std::map<state::PoolKind, int> poolCalls;
    eng::Node2D* createPooled(state::PoolKind k, eng::Node* parent) override {
        auto it = poolMakers.find(k);
        // A kind with no maker, or a missing parent, ends here with null and is not counted.
        if (it == poolMakers.end() || !parent) return nullptr;
        ++poolCalls[k];
        // Holds the iterator by reference, so it may be used during this call but must not be
        // kept.
        auto make = [&]() -> std::unique_ptr<eng::Node> { return it->second(); };
        auto* n = dynamic_cast<eng::Node2D*>(state::createPooledInstance(state::poolInfo(k).capacity, parent, pools[k], make));
        auto& seen = pooled[k];
        // A reused node comes back as the same pointer; the search keeps it from being listed
        // twice.
        if (n && std::find(seen.begin(), seen.end(), n) == seen.end()) seen.push_back(n);
        return n;
    }
};

// The scene's neighbours made known to the services, rain drops pooled, the
// level made the current scene.
inline void wireScene(AmbServices& fake, eng::SceneTree& tree, eng::Node2D* level, FakePlayer* player,
                      FakeCamera* camera) {
    eng::PhysicsWorld::of(tree);
    fake.root = level;
    fake.playerNode = player;
    fake.cameraNode = camera;
    // Without this maker createPooled returns null for rain drops.
    fake.poolMakers[state::PoolKind::RainDrop] = [] {
        auto n = game::makeKind("Scenes/raindrop");
        return std::unique_ptr<eng::Node2D>(dynamic_cast<eng::Node2D*>(n.release()));
    };
    tree.set_current_scene(level);
}

// The placed kinds the ambience builds: the generator's names for them.
inline bool isAmbienceObject(const gen::PlacedObject& o) {
    static const std::set<std::string> names{"torch", "deco", "puddle", "darkness", "grate", "tree"};
    // Either test is enough: anything in the "decos" layer counts whatever its name, and a "torch"
    // counts whatever its layer.
    return o.layer == "decos" || names.count(o.name) > 0;
}

// A generated level with its walls, floor and ambience, a player walking
// through it and the camera on him.
class AmbRoom {
public:
    AmbServices fake;
    // Members are destroyed in reverse order, so the tree and its nodes go first, then this, then
    // the services it refers to. Keep the three in this order.
    game::ScopedServices use{fake};
    eng::SceneTree tree;
    eng::Node2D* level = nullptr;
    eng::TileMap* walls = nullptr;
    eng::TileMap* floor = nullptr;
    FakePlayer* player = nullptr;
    FakeCamera* camera = nullptr;
    world::ScreenDust* dust = nullptr;
    world::Grain* grain = nullptr;
    world::Rain* rain = nullptr;
    std::map<std::string, int> built;
    // Ambience kinds the level asked for that have no registered maker, each listed once however
    // often it was placed. A test expects this to be empty.
    std::set<std::string> unbuiltAmbience;
    eng::Vec2 start;
    double clock = 0.0;
    int stepsRun = 0;

    explicit AmbRoom(const gen::GeneratedLevel& lv) {
        // Has to come before the hasKind and makeKind calls below, which would otherwise not know
        // the ambience kinds.
        world::registerAmbienceKinds();
        level = tree.root()->make_child<StubScene>();
        floor = map("Floor", "Assets/Tiles/floor.png", 64, 18, false);
        floor->z_index = -10;
        walls = map("Walls", "Assets/Tiles/walls.png", 32, 9, true);
        writeGrid(walls, lv.walls);
        writeGrid(floor, lv.floor);
        // The layers must exist before the objects are placed, since the loop below looks them up
        // by name and falls back to the level when one is not found.
        for (const char* n : {"decos", "container", "abovecontainer", "torchcontainer", "abovecontainer2"})
            level->make_child<eng::Node2D>(n);
        // Runs parallel to lv.objects so that a parent index can be used directly. Skipped objects
        // leave a null, which keeps the later indices right.
        std::vector<eng::Node*> made(lv.objects.size(), nullptr);
        for (size_t i = 0; i < lv.objects.size(); ++i) {
            const gen::PlacedObject& o = lv.objects[i];
            if (!game::hasKind(o.kind)) {
                if (isAmbienceObject(o)) unbuiltAmbience.insert(o.kind);
                continue;
            }
            auto node = game::makeKind(o.kind);
            node->set_name(o.name);
            if (auto* n2 = dynamic_cast<eng::Node2D*>(node.get())) {
                n2->set_position(o.position);
                n2->set_rotation(o.rotation);
                n2->set_scale(o.scale);
                if (o.has_z_index) n2->z_index = o.z_index;
            }
            // Done before the node enters the tree, so that what it does on entering already sees
            // its placed values.
            if (auto* pa = dynamic_cast<game::PlacedApi*>(node.get())) pa->applyPlacement(o);
            eng::Node* parent = level;
            // A parent that was built wins over the layer. With parent 3 and made[3] set, the
            // object goes under that node; with parent -1, or a parent that was skipped or comes
            // later in the list, it goes to its layer or else the level.
            if (o.parent >= 0 && size_t(o.parent) < made.size() && made[size_t(o.parent)]) parent = made[size_t(o.parent)];
            else if (o.layer != "level" && level->get_node(o.layer)) parent = level->get_node(o.layer);
            made[i] = parent->add_child(std::move(node));
            ++built[o.kind];
        }
        player = level->make_child<FakePlayer>();
        start = lv.player_pos;
        player->set_position(start);
        player->walking = true;
        camera = level->make_child<FakeCamera>();
        camera->make_current();
        grain = add<world::Grain>("Scenes/grain", level, "grain");
        grain->applyForeground("fog", 500);
        rain = add<world::Rain>("Scenes/rain", level, "rain");
        // A negative value means no dry spell to wait for, so it becomes 0 here and the rain is
        // switched on by hand below.
        rain->setFirstDrySpell(lv.rainFirstDry >= 0 ? lv.rainFirstDry : 0);
        rain->start();
        if (lv.rainFirstDry < 0) rain->activate();  // the room rains either way: the busiest case
        // The dust hangs under a layer of its own instead of the level, and step() tells it where
        // the camera is.
        auto* overlay = level->make_child<eng::CanvasLayer>("static", 10);
        dust = add<world::ScreenDust>("Scenes/screendust", overlay, "dust");
        dust->loadBiome(lv.biome);
        // Comes last because it needs the finished player and camera. Code that runs while the
        // nodes above are being added does so before this wiring.
        wireScene(fake, tree, level, player, camera);
    }

    // The player paces along the room and up it; the camera, rain, grain and
    // dust follow as the level and its camera make them.
    void step() {
        ++stepsRun;
        const double t = stepsRun / 60.0;
        // Worked out from the step count, not added up, so a run repeats exactly. At step 60 t is
        // 1 and the player stands about 107.6 px right of the start and 30 px above it.
        player->set_position(start + eng::Vec2{150 * std::sin(t * 0.8), -30 * t});
        camera->set_position(player->get_position());
        rain->set_position({camera->get_position().x, player->get_position().y});
        grain->set_position(camera->get_position());
        // Read after the camera has been moved in this step, so the dust is not handed the centre
        // from before the move.
        dust->updateCameraPos(camera->get_camera_screen_center());
        clock += 1000.0 / 60.0;
        // The sum stays fractional and is rounded only here: the first steps read 17, 33 and 50
        // ms. Adding whole milliseconds instead would drift away from 60 steps a second.
        fake.msec = uint64_t(clock + 0.5);
        // Runs last, so that the nodes see this step's positions and time.
        tree.step();
    }

private:
    eng::TileMap* map(const char* name, const char* tex, double cell, int columns, bool solid) {
        auto* m = level->make_child<eng::TileMap>(name, eng::Vec2{cell, cell});
        auto ts = std::make_shared<eng::TileSet>();
        ts->texture = tex;
        ts->tile_size = {cell, cell};
        ts->columns = columns;
        // The solid flag sets the tiles and the map's collision together: walls get both, the
        // floor neither.
        ts->set_default_solid(solid);
        m->collision_enabled = solid;
        m->set_tile_set(ts);
        return m;
    }
    static void writeGrid(eng::TileMap* m, const gen::CellGrid& grid) {
        grid.for_each([m](int x, int y, const gen::Cell& c) { m->set_cell(x, y, c.id, c.flipX(), c.flipY(), c.transpose()); });
    }
    // The cast is unchecked, so the kind named must be one whose maker builds a T. The parent owns
    // the node; the pointer returned is good for as long as the node stays in the tree.
    template <typename T>
    T* add(const std::string& kind, eng::Node* parent, const std::string& name) {
        auto n = game::makeKind(kind);
        n->set_name(name);
        return static_cast<T*>(parent->add_child(std::move(n)));
    }
};

}  // namespace ambtest
