/*
 * Runs boss tests on a fixed step of a sixtieth of a second. SetUp() builds the level, and
 * addBoss() must follow before a helper that reads the boss, which is null until then. steps()
 * moves the service clock and then the tree, and stepsUntil() builds on it to tell on which step
 * something happened. The stubs count the calls that reach them.
 */
#pragma once
// A small arena for the bosses' tests: a level root that records the boss's
// calls, a fake player, a camera that records its zoom and pans, and the fake
// service object with a clock that follows the steps. Tentacles are stub
// monsters registered under the boss's tentacle kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bosses/boss_eye.hpp"
#include "bosses/deredido.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "engine/tile_set.hpp"
#include "game/kinds.hpp"
#include "sight/vision.hpp"
#include "support/fake_player.hpp"
#include "support/fake_services.hpp"
#include "support/stub_camera.hpp"
#include "support/stub_level.hpp"
#include "support/stub_monster.hpp"
#include "support/stub_splatter.hpp"

namespace bosstest {

struct ArenaLevel : StubLevel {
    using StubLevel::StubLevel;
    int bossDefeats = 0, victories = 0, roomHeld = 0;
    void bossDefeated() override { ++bossDefeats; }
    void victory() override { ++victories; }
    void bossHoldsRoom() override { ++roomHeld; }
};

struct RecordingCamera : eng::Node2D, StubCamera {
    RecordingCamera() : eng::Node2D("camera") {}
    double zoom = 1.0;
    std::vector<eng::Vec2> pans;
    void setZoom(double z) override { zoom = z; }
    double currentZoom() const override { return zoom; }
    // Collects each target in order and leaves the camera where it is, so both the number of pans
    // and their path can be checked.
    void moveTo(eng::Vec2 p) override { pans.push_back(p); }
};

// A tentacle: a monster that counts its rebirths and has a hit area.
struct Tentacle : StubMonster, game::BleedsApi {
    Tentacle() : StubMonster("tentacle") { area_ = make_child<eng::Area2D>("area"); area_->set_collision_layer(2); area_->set_collision_mask(4); }
    int rebirths = 0, deaths = 0;
    mutable StubSplatter blood;
    game::SplatterApi* splatter() const override { return &blood; }
    void rebirth() override { ++rebirths; dead_ = false; }
    // Counts each call, even on a tentacle already dead; only rebirth() clears the flag.
    void die(const game::Kill&) override { ++deaths; dead_ = true; }
    const eng::Node* hitArea() const override { return area_; }
    // Off clears the layer and the mask, so the area is neither found nor finds others. On
    // restores the constructor's values, and tests read the layer as 2 or 0.
    void hitAreaOn(bool on) override {
        area_->set_collision_layer(on ? 2 : 0);
        area_->set_collision_mask(on ? 4 : 0);
    }
    eng::Area2D* area_ = nullptr;
};

class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before addBoss(), so that the boss's tentacles are made as this type;
        // killTentacles() casts to it unchecked.
        game::registerKind(bosses::Deredido::kTentacleKind, [] { return std::unique_ptr<eng::Node>(new Tentacle()); });
        level = tree.root()->make_child<ArenaLevel>("level");
        walls = level->make_child<eng::TileMap>("Walls", eng::Vec2{32, 32});
        walls->set_tile_set(std::make_shared<eng::TileSet>());
        player = level->make_child<FakePlayer>();
        player->set_name("Player");
        camera = level->make_child<RecordingCamera>();
        fake.root = level;
        fake.playerNode = player;
        fake.cameraNode = camera;
    }

    // The boss of the first arena; `revisit` skips the intro.
    bosses::Deredido* addBoss(bool revisit = true) {
        // Written before the boss is made, so the choice between intro and fight is settled by the
        // time it enters the level.
        fake.game().sawDeredido = revisit;
        auto b = std::make_unique<bosses::Deredido>();
        boss = b.get();
        level->add_child(std::move(b));
        return boss;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            clock += 1000.0 / 60.0;
            // Only the copy is rounded, while clock keeps its fraction: the steps read 17, 33, 50
            // ms. Adding a rounded 17 each time would make 60 steps last 1020 ms instead of 1000.
            fake.msec = uint64_t(clock + 0.5);
            tree.step();
        }
    }
    template <typename F>
    int stepsUntil(F&& cond, int limit = 3000) {
        // The condition is tested after each step, never before the first, so the result is at
        // least 1 even if it already held. Running out of steps gives -1, which a check for more
        // than 0 catches.
        for (int i = 1; i <= limit; ++i) {
            steps(1);
            if (cond()) return i;
        }
        return -1;
    }

    void killTentacles() {
        for (eng::Node2D* t : boss->tentacles()) {
            // The stub's die() tells nobody, so the death is reported to the boss by hand on the
            // next line.
            static_cast<Tentacle*>(t)->die({});
            boss->childDied(t);
        }
    }

    int openEyes() const {
        int n = 0;
        // Counts eyes that are opening or open with their cone; one shown by openNoVision() is
        // visible but not counted.
        for (auto* e : boss->eyes()) n += e->opening() ? 1 : 0;
        return n;
    }

    // The order of these three matters: members are destroyed in reverse, so the tree and its
    // nodes go first, while the services they may still call are in place.
    FakeServices fake;
    game::ScopedServices use{fake};
    eng::SceneTree tree;
    ArenaLevel* level = nullptr;
    eng::TileMap* walls = nullptr;
    FakePlayer* player = nullptr;
    RecordingCamera* camera = nullptr;
    bosses::Deredido* boss = nullptr;
    double clock = 0.0;
};

}  // namespace bosstest
