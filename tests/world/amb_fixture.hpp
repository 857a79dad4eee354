#pragma once
// A small room for the ambience tests: a level root with a wall map, a fake
// player that counts what is called on him, a camera that records shakes,
// and the fake service object with a clock that follows the steps.
#include <gtest/gtest.h>

#include "amb_room.hpp"

namespace ambtest {

class AmbienceTest : public ::testing::Test {
protected:
    void SetUp() override {
        world::registerAmbienceKinds();
        level = tree.root()->make_child<StubScene>();
        walls = level->make_child<eng::TileMap>("Walls", eng::Vec2{32, 32});
        walls->set_tile_set(std::make_shared<eng::TileSet>());
        player = level->make_child<FakePlayer>();
        camera = level->make_child<FakeCamera>();
        camera->make_current();
        wireScene(fake, tree, level, player, camera);
    }

    // A registered kind, added under the level.
    template <typename T>
    T* add(const std::string& kind, eng::Vec2 at = {}) {
        auto n = game::makeKind(kind);
        auto* t = dynamic_cast<T*>(n.get());
        EXPECT_NE(t, nullptr) << kind;
        if (t) t->set_position(at);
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
