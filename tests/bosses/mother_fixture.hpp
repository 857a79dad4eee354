#pragma once
// The Mother over a small arena: her body from her own scene file, a level
// root with a centre marker, an arm controller whose pairs record where
// their segments put them, a player whose areas can touch her, and the fake
// service object with a clock that follows the steps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bosses/boss_eye.hpp"
#include "bosses/mother.hpp"
#include "bosses/mother_segment.hpp"
#include "dialogue_view/dialogue_view.hpp"
#include "engine/sprite.hpp"
#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/scene_file.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "engine/tile_set.hpp"
#include "game/kinds.hpp"
#include "game/monster_api.hpp"
#include "game/mother_api.hpp"
#include "game/trap_api.hpp"
#include "sight/vision.hpp"
#include "support/fake_player.hpp"
#include "support/stepped_tree.hpp"
#include "support/stub_camera.hpp"
#include "support/stub_level.hpp"

namespace mothertest {

struct Hole : eng::Node2D, game::SpitHoleApi {
    Hole() : eng::Node2D("hole") {}
    int shots = 0, pauses = 0, unpauses = 0;
    std::vector<double> shotTimes;  // the Mother's timeAlive at each shot
    eng::NodeRef<eng::Node> owner_;
    bool gooing() const override { return false; }
    eng::NodeRef<eng::Node> owner() const override { return owner_; }
    void owner(eng::NodeRef<eng::Node> o) override { owner_ = o; }
    void shootGoo() override { ++shots; }
    void pause() override { ++pauses; }
    void unpause() override { ++unpauses; }
};

struct ArmPair : eng::Node2D, game::MotherArmPairApi {
    ArmPair() : eng::Node2D("arms") {
        area = make_child<eng::Area2D>("hitArea");
        spikes = make_child<eng::Node2D>("spikes");
    }
    eng::Area2D* area = nullptr;
    eng::Node2D* spikes = nullptr;
    bool tail = false;
    // Counts every placement, so a test can tell a pair that was never placed from one put at the
    // origin.
    int placed = 0;
    eng::Node* hitArea() const override { return area; }
    void setTailShape(bool on) override { tail = on; }
    eng::Vec2 spikesPosition() const override { return spikes->get_global_position(); }
    void placeAt(eng::Vec2 world, double rot) override {
        ++placed;
        set_global_position(world);
        // The position is given in world space, while the rotation is relative to the controller
        // that the pair hangs from.
        set_rotation(rot);
    }
};

struct ArmController : eng::Node2D, game::MotherArmControllerApi {
    ArmController() : eng::Node2D("armController") {}
    std::vector<ArmPair*> pairs;
    bool shown = true;
    // The controller node owns each pair as a child; pairs holds plain pointers in the order of
    // adding, which is also the index order.
    void addArm() override { pairs.push_back(make_child<ArmPair>()); }
    int armCount() const override { return int(pairs.size()); }
    game::MotherArmPairApi* pair(int i) const override {
        // Both ends are checked before the cast: with five pairs, 4 gives the last, while 5 and -1
        // give null. Without the lower check, -1 would turn into a huge index.
        return i >= 0 && i < int(pairs.size()) ? pairs[size_t(i)] : nullptr;
    }
    void setShown(bool on) override { shown = on; }
};

struct Laser : eng::Node2D, game::TrapApi {
    Laser() : eng::Node2D("laser") {}
    // Nodes passed to addException, in call order and with repeats kept; the laser itself never
    // becomes active.
    std::vector<eng::Node*> spared;
    void activate() override {}
    void unactivate() override {}
    void reset() override {}
    bool active() const override { return false; }
    void addException(eng::Node* n) override { spared.push_back(n); }
};

// These overrides only count, so a test can check that a call came exactly once.
struct Level : StubLevel {
    using StubLevel::StubLevel;
    int bossDefeats = 0, arenaHeld = 0, releases = 0;
    void bossDefeated() override { ++bossDefeats; }
    void holdArenaOpen() override { ++arenaHeld; }
    void releaseStart() override { ++releases; }
};

struct Camera : eng::Node2D, StubCamera {
    Camera() : eng::Node2D("camera") {}
    double zoom = 1.0, defZoom = 1.0;
    bool centred = false, noZoom = false;
    int shakes = 0;
    // The comma counts the call first and then returns true, whatever the arguments are.
    bool shake(double, double, double, bool, bool) override { return ++shakes, true; }
    // Zoom changes take effect at once, and the default zoom is kept apart, so setting one leaves
    // the other alone.
    void setZoom(double z) override { zoom = z; }
    void setDefaultZoom(double z) override { defZoom = z; }
    double currentZoom() const override { return zoom; }
    double defaultZoom() const override { return defZoom; }
    void setCenterCamera(bool on) override { centred = on; }
    void setDoNotZoom(bool on) override { noZoom = on; }
};

struct Player : FakePlayer {
    Player() {
        body = make_child<eng::Area2D>("detectable");
        look = make_child<eng::Area2D>("willHit");
    }
    eng::Area2D* body = nullptr;
    eng::Area2D* look = nullptr;
    void dropShield() override { shielded = false; }
};

class MotherTest : public support::SteppedTreeTest {
protected:
    static constexpr double DT = 1.0 / 60.0;

    void SetUp() override {
        // Kinds are registered before enter() loads the scene, since nodes that the scene names by
        // kind are made through them.
        game::registerKind("Scenes/Bosses/eye", [] { return std::unique_ptr<eng::Node>(new bosses::BossEye()); });
        game::registerKind("Scenes/slugHole", [] { return std::unique_ptr<eng::Node>(new Hole()); });
        game::registerKind("Scenes/Bosses/motherSegment",
                           [] { return std::unique_ptr<eng::Node>(new bosses::MotherSegment()); });
        // An unregistered name yields null here and never reaches makeKind.
        eng::set_scene_kind_maker([](const std::string& k) { return game::hasKind(k) ? game::makeKind(k) : nullptr; });
        level = tree.root()->make_child<Level>("level");
        auto* walls = level->make_child<eng::TileMap>("Walls", eng::Vec2{32, 32});
        walls->set_tile_set(std::make_shared<eng::TileSet>());
        level->make_child<eng::Node2D>("center")->set_position({192, 272});
        arms = level->make_child<ArmController>();
        player = level->make_child<Player>();
        player->set_position({185, 900});
        camera = level->make_child<Camera>();
        // Set before the boss enters, so the level, player and camera can already be found during
        // her start-up.
        fake.root = level;
        fake.playerNode = player;
        fake.cameraNode = camera;
        fake.state.sawMother = true;  // most tests meet her again
    }
    // The maker is shared by the whole process, so it is cleared to keep later tests from loading
    // scenes through this one.
    void TearDown() override { eng::set_scene_kind_maker(nullptr); }

    // Her body from the game's own file, placed as the arena places her.
    bosses::Mother* enter(bool inGame = false) {
        auto b = std::make_unique<bosses::Mother>();
        // EXPECT is used because ASSERT returns void and cannot appear in a function that returns
        // a value; a failed load is recorded and the test runs on.
        EXPECT_TRUE(b->fill("Assets/scenes/mother.json"));
        b->INGAME = inGame;
        b->set_position({192, 160});
        // A negative quarter turn points her own +x axis along the level's -y. The player starts
        // at y 900, 740 px away on the +y side.
        b->set_rotation(-M_PI / 2.0);
        // The tree takes ownership here; boss is only a borrowed pointer, valid while she stays in
        // the level.
        boss = static_cast<bosses::Mother*>(level->add_child(std::move(b)));
        return boss;
    }

    const bosses::MotherParts& parts() const { return boss->attacks()->parts(); }
    Hole* hole() const { return dynamic_cast<Hole*>(parts().hole); }
    bool slamming() const { return parts().hammer->visible; }
    std::string playing() const { return parts().anim->current_animation(); }
    eng::Area2D* bodyArea() const { return boss->get_node_as<eng::Area2D>("Head/body/hitArea"); }
    double wounds(int seg) const {
        // The -1.0 fallback sets a missing value apart from zero wounds. The index is unchecked,
        // so seg must lie between 0 and the segment count less one.
        return boss->segments()[size_t(seg)]->sprite()->material->get_double("numberOfWounds", -1.0);
    }
    // Keeps the player far off, so that no strike starts while a test waits.
    void playerAway() { player->set_position({5000, 5000}); }
    // Steps through the first slam: she chases from its end.
    void pastFirstSlam() {
        playerAway();
        // The slam has to be seen before the wait for the chase, so that the chase found is the
        // one after it. Each wait allows 6000 steps, or 100 seconds at 1/60 s a step. A failed
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_GT(stepsUntil([&] { return slamming(); }, 6000), 0);
        ASSERT_GT(stepsUntil([&] { return boss->chasing(); }, 6000), 0);
    }

    Level* level = nullptr;
    ArmController* arms = nullptr;
    Player* player = nullptr;
    Camera* camera = nullptr;
    bosses::Mother* boss = nullptr;
};

}  // namespace mothertest
