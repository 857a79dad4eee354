#pragma once
// A small room for the ambience tests: a level root with a wall map, a fake
// player that counts what is called on him, a camera that records shakes,
// and the fake service object with a clock that follows the steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/area.hpp"
#include "engine/camera.hpp"
#include "engine/collision_shape.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "engine/tile_set.hpp"
#include "game/camera_api.hpp"
#include "game/player_api.hpp"
#include "game/world_api.hpp"
#include "support/fake_services.hpp"
#include "world/ambience/ambience_kinds.hpp"

namespace ambtest {

struct FakePlayer : eng::Node2D, game::PlayerApi {
    FakePlayer() : eng::Node2D("Player") {
        detectable = make_child<eng::Area2D>("detectable");
        detectable->add_shape(eng::Shape2D::circle(12.0), eng::Transform2D{});
        detectable->set_owner(this);
        detectable->set_monitoring(false);
    }
    std::string get_class() const override { return "Player"; }
    eng::Area2D* detectable = nullptr;
    int gasIn = 0, gasOut = 0;
    bool walking = false;
    void die(const game::Kill&) override {}
    void drainSanity() override {}
    void hit(bool, bool, std::optional<eng::Vec2>) override {}
    void killed(eng::Node*) override {}
    void execute(eng::Node*) override {}
    bool is_dashing() const override { return false; }
    bool is_turning() const override { return false; }
    bool is_walking() const override { return walking; }
    bool is_slowTime() const override { return false; }
    bool willHitEnemy(eng::Node*) const override { return false; }
    void inSmoke() override {}
    void outSmoke() override {}
    void inGas() override { ++gasIn; }
    void outGas() override { ++gasOut; }
    void freezeInput(bool, bool) override {}
    void unfreezeInput(bool, bool) override {}
    void hideUI(bool) override {}
    void resetJoystick() override {}
    void turnOnLight() override {}
    void turnOffLight() override {}
    eng::Vec2 worldPosition() const override { return get_global_position(); }
    double worldRotation() const override { return get_global_rotation(); }
};

struct Shake {
    double duration, frequency, amplitude;
};

struct FakeCamera : eng::Camera2D, game::CameraApi {
    FakeCamera() : eng::Camera2D("camera") {}
    std::vector<Shake> shakes;
    void shake(double d, double f, double a, bool, bool) override { shakes.push_back({d, f, a}); }
    void zoomTo(double, double) override {}
    double currentZoom() const override { return 1.0; }
    double defaultZoom() const override { return 1.0; }
    bool isAnimating() const override { return false; }
    void setAnimating(bool) override {}
    void animateTo(eng::Vec2) override {}
    void setTalkSmoothing(bool, double) override {}
    void moveTo(eng::Vec2 w) override { position = w; }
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
        if (auto* l = game::api<game::LitObject>(n)) l->inLight();
        return lightOn;
    }
    void setRimLight(bool on, eng::Node2D* root, eng::Node2D*, double w, double i, double r) override {
        rims.push_back({on, root, w, i, r});
    }
};

class AmbienceTest : public ::testing::Test {
protected:
    void SetUp() override {
        world::registerAmbienceKinds();
        level = tree.root()->make_child<eng::Node2D>("level");
        walls = level->make_child<eng::TileMap>("Walls", eng::Vec2{32, 32});
        walls->set_tile_set(std::make_shared<eng::TileSet>());
        player = level->make_child<FakePlayer>();
        camera = level->make_child<FakeCamera>();
        camera->make_current();
        eng::PhysicsWorld::of(tree);
        fake.root = level;
        fake.playerNode = player;
        fake.cameraNode = camera;
        fake.poolMakers[state::PoolKind::RainDrop] = [] {
            auto n = game::makeKind("Scenes/raindrop");
            return std::unique_ptr<eng::Node2D>(dynamic_cast<eng::Node2D*>(n.release()));
        };
        tree.set_current_scene(level);
    }

    // A registered kind, added under the level.
    template <typename T>
    T* add(const std::string& kind, eng::Vec2 at = {}) {
        auto n = game::makeKind(kind);
        auto* t = dynamic_cast<T*>(n.get());
        EXPECT_NE(t, nullptr) << kind;
        if (t) t->position = at;
        level->add_child(std::move(n));
        return t;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            clock += 1000.0 / 60.0;
            fake.msec = uint64_t(clock + 0.5);
            tree.step();
        }
    }

    AmbServices fake;
    game::ScopedServices use{fake};
    eng::SceneTree tree;
    eng::Node2D* level = nullptr;
    eng::TileMap* walls = nullptr;
    FakePlayer* player = nullptr;
    FakeCamera* camera = nullptr;
    double clock = 0.0;
};

}  // namespace ambtest
