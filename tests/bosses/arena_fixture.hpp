/*
 * Sets a boss up in two stages. SetUp() puts the level, player, camera and respawn markers in the
 * tree; the test may then change them before enter() assembles the boss and adds it to the level.
 * The stubs turn the calls they receive into counts or last values, which the tests read directly
 * or through the summing helpers. The tree owns the nodes, and the fixture keeps plain pointers to
 * them.
 */
#pragma once
// The third arena's boss over a fake level: its body built as the scene file
// builds it, with holes, a rider and a camera that record what they are told.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bosses/zivhos.hpp"
#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/sprite.hpp"
#include "game/item_api.hpp"
#include "game/kinds.hpp"
#include "game/monster_api.hpp"
#include "sight/vision.hpp"
#include "support/fake_level.hpp"
#include "support/fake_player.hpp"
#include "support/stepped_tree.hpp"
#include "support/stub_camera.hpp"
#include "support/stub_splatter.hpp"

namespace bossfix {

// Shots are only counted and nothing is spawned. gooing() answers false whatever was shot, so goo
// never appears to be in progress.
struct Hole : eng::Node2D, game::SpitHoleApi {
    explicit Hole(std::string n) : eng::Node2D(std::move(n)) {}
    int eggs = 0, goo = 0;
    eng::NodeRef<eng::Node> owner_;
    bool gooing() const override { return false; }
    eng::NodeRef<eng::Node> owner() const override { return owner_; }
    void owner(eng::NodeRef<eng::Node> o) override { owner_ = o; }
    void shootGoo() override { ++goo; }
    void shootEgg() override { ++eggs; }
};

struct Rider : eng::Node2D, game::MonsterApi, game::BleedsApi {
    Rider() : eng::Node2D("Monster") {}
    // Mutable because splatter() is const yet hands out a pointer through which the splatter can
    // be changed.
    mutable StubSplatter blood;
    game::SplatterApi* splatter() const override { return &blood; }
    int rebirths = 0, stops = 0, deactivations = 0;
    void activate() override {}
    void deactivate() override { ++deactivations; }
    void stopPatroling() override { ++stops; }
    void alert() override {}
    void die(const game::Kill&) override {}
    void rebirth() override { ++rebirths; }
    void reset() override {}
    // Holds the last animation asked for; earlier ones are overwritten.
    std::string pose;
    void playBody(const std::string& anim) override { pose = anim; }
};

struct Pickup : eng::Node2D, game::PickupApi {
    Pickup() : eng::Node2D("item") {}
    int bounces = 0;
    void pickup() override {}
    void bounce() override { ++bounces; }
};

struct Camera : eng::Node2D, StubCamera {
    Camera() : eng::Node2D("camera") {}
    // Two separate values: setZoom() leaves the default alone, and setDefaultZoom() leaves the
    // current zoom alone.
    double zoom = 1.0, defZoom = 1.0;
    int shakes = 0;
    bool animating = false;
    eng::Vec2 animTarget;
    // The comma counts the call first and then yields true, whatever the arguments were.
    bool shake(double, double, double, bool, bool) override { return ++shakes, true; }
    double currentZoom() const override { return zoom; }
    double defaultZoom() const override { return defZoom; }
    void setZoom(double z) override { zoom = z; }
    void setDefaultZoom(double z) override { defZoom = z; }
    void setAnimating(bool on) override { animating = on; }
    // Records the target without moving the camera; a second call replaces the first.
    void animateTo(eng::Vec2 at) override { animTarget = at; }
};

struct Player : FakePlayer {
    int lights = 0;
    void dropShield() override { shielded = false; }
    void arenaLight(double, double) override { ++lights; }
};

struct Level : FakeLevel {
    int defeats = 0;
    void bossDefeated() override { ++defeats; }
    // Gives back a Pickup whatever id was asked for, so a test checks the choice through
    // lastItemId. The caller owns the node, which is not in the tree yet. A call without an id
    // records -1, the same value as before the first call.
    std::unique_ptr<eng::Node> getItemFromRand(std::optional<int> id) override {
        lastItemId = id.value_or(-1);
        return std::make_unique<Pickup>();
    }
    int lastItemId = -1;
    // The call shows as this value in currentRoomMonsters rather than in a counter of its own.
    void holdArenaOpen() override { currentRoomMonsters = 99999; }
};

// Re-entry points far from wherever a test crawls, unless it moves them.
inline eng::Vec2 farPoint(int i) { return {5000.0 + 100.0 * i, -5000.0}; }

class Arena : public support::SteppedTreeTest {
protected:
    // These point at nodes the tree owns, so they must not be deleted here. The boss and the rider
    // stay null until enter() has run.
    Level* level = nullptr;
    Player* player = nullptr;
    Camera* camera = nullptr;
    bosses::Zivhos* boss = nullptr;
    Rider* rider = nullptr;
    std::vector<Hole*> holes;
    std::vector<eng::Node2D*> respawns;

    static void SetUpTestSuite() {
        // Runs once before the suite's first test. The lambdas wrap their result as a pointer to
        // the base node, so both factories return the same type.
        game::registerKind("Scenes/slime", [] { return std::unique_ptr<eng::Node>(std::make_unique<eng::Sprite>()); });
        game::registerKind("Scenes/items/singledagger",
                           [] { return std::unique_ptr<eng::Node>(std::make_unique<Pickup>()); });
    }

    // The level and its parts; the boss is added by enter().
    void SetUp() override {
        // The level moves into the tree, and the pointer add_child() returns is cast back to its
        // real type.
        level = static_cast<Level*>(tree.root()->add_child(std::make_unique<Level>()));
        fake.root = level;
        player = static_cast<Player*>(level->add_child(std::make_unique<Player>()));
        camera = static_cast<Camera*>(level->add_child(std::make_unique<Camera>()));
        fake.cameraNode = camera;
        level->make_child<eng::Node2D>("container");
        for (int i = 0; i < bosses::Zivhos::kRespawnPoints; ++i) {
            auto* p = level->make_child<eng::Node2D>("respawn" + std::to_string(i));
            p->set_position(farPoint(i));
            // Kept in index order, so respawns[2] is the node named "respawn2" and a test can move
            // it.
            respawns.push_back(p);
        }
        // This is set before the test body runs, so a test of the first meeting can clear it ahead
        // of enter().
        fake.state.sawZivhos = true;  // most tests meet it a second time
    }

    // Builds the boss at `at`, crawling along `heading` (its "fwd" marker ahead).
    void enter(eng::Vec2 at = {0.0, 1500.0}, double rotation = 0.0) {
        // The whole body is put together while the boss is still outside the tree, so its children
        // all exist when it enters the level at the end. The child names and their nesting must
        // match the paths used to look them up, such as "bodySprites/tail" in wounds().
        auto b = std::make_unique<bosses::Zivhos>();
        b->set_position(at);
        b->set_rotation(rotation);
        auto* body = b->make_child<eng::Node2D>("bodySprites");
        auto* tail = body->make_child<eng::Node2D>("tail");
        // The holes are appended, so a second enter() in one test would leave the first boss's
        // holes in the list and in the sums of eggs() and goo().
        for (int i = 0; i < 4; ++i) holes.push_back(tail->make_child<Hole>("hole" + std::to_string(i)));
        tail->make_child<eng::Node2D>("wave");
        body->make_child<eng::Node2D>("head");
        body->make_child<eng::Node2D>("shell");
        for (int i = 0; i < 4; ++i) {
            auto* f = body->make_child<eng::Node2D>("feeler" + std::to_string(i));
            f->make_child<sight::Vision>("vision");
        }
        rider = body->make_child<Rider>();
        // The marker lies on the boss's own +y axis, so turning the boss turns its heading. With
        // the default arguments it stands at (0, 1600), 100 px past the boss.
        b->make_child<eng::Node2D>("fwd")->set_position({0.0, 100.0});
        b->make_child<eng::Node2D>("slime")->set_position({0.0, -40.0});
        b->make_child<eng::Node2D>("puke")->set_position({0.0, 60.0});
        b->make_child<eng::Node2D>("pukedItem0")->set_position({-30.0, 90.0});
        b->make_child<eng::Node2D>("pukedItem1")->set_position({30.0, 90.0});
        b->make_child<eng::Area2D>("spikes");
        b->make_child<eng::Area2D>("eat");
        auto* anim = b->make_child<eng::AnimationPlayer>("AnimationPlayer");
        // These have a length but no tracks: playing one takes its time without moving a part of
        // the body.
        for (const char* n : {"walk", "eat", "visionReady", "roar"}) anim->add_animation(n, 1.0);
        b->make_child<eng::AnimationPlayer>("AnimationPlayer2")->add_animation("intro", 4.0);
        // The pointer comes from add_child(), because b is empty once it has been moved from.
        boss = static_cast<bosses::Zivhos*>(level->add_child(std::move(b)));
    }

    eng::Vec2 bossAt() const { return boss->get_global_position(); }
    double wounds(const std::string& part) const {
        auto* n = boss->get_node_as<eng::Node2D>("bodySprites/" + part);
        // The answer is -1 when the part is missing, has no material or has no such value set,
        // which keeps those cases apart from a real count of 0.
        return n && n->material ? n->material->get_double("numberOfWounds", -1.0) : -1.0;
    }
    int eggs() const {
        int n = 0;
        for (auto* h : holes) n += h->eggs;
        return n;
    }
    int goo() const {
        int n = 0;
        for (auto* h : holes) n += h->goo;
        return n;
    }
    // A snail hatched from one of its eggs dies.
    void snailDies() {
        // The node lives on the stack for this one call and never joins the tree. Its name is all
        // that marks it as a snail, since it is a plain Node2D.
        eng::Node2D snail("snail3");
        boss->childDied(&snail);
    }
};

}  // namespace bossfix
