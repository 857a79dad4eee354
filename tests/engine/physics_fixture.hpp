#pragma once
// A small real room for the collision tests: a tree with a wall map of
// 32 px cells, walls in columns -1 and 12 and rows -1 and kRows, floor
// between (interior cells 0..11 x 0..kRows-1, pixels 0..384 x 0..kRows*32).
#include <gtest/gtest.h>

#include <memory>

#include "engine/area.hpp"
#include "engine/collision_shape.hpp"
#include "engine/kinematic_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "engine/static_body.hpp"
#include "engine/tile_map.hpp"

namespace physics_test {

constexpr int kCols = 12;
constexpr int kRows = 38;
constexpr int kWall = 7;  // tile id of the walls

struct Room : ::testing::Test {
    eng::SceneTree tree;
    eng::TileMap* walls = nullptr;
    eng::PhysicsWorld* world = nullptr;

    void SetUp() override {
        walls = tree.root()->make_child<eng::TileMap>("Walls", eng::Vec2{32, 32});
        walls->set_tile_set(std::make_shared<eng::TileSet>());
        for (int x = -1; x <= kCols; ++x) {
            walls->set_cell(x, -1, kWall, false, true, true);
            walls->set_cell(x, kRows, kWall, false, false, true);
        }
        for (int y = 0; y < kRows; ++y) {
            walls->set_cell(-1, y, kWall, true);
            walls->set_cell(kCols, y, kWall);
        }
        world = &eng::PhysicsWorld::of(tree);
    }

    // An object with one shape child, placed at `pos`, under the root.
    template <typename T>
    T* make(const std::string& name, eng::Vec2 pos, eng::Shape2D shape, uint32_t layer = 1, uint32_t mask = 1) {
        auto o = std::make_unique<T>(name);
        o->set_position(pos);
        o->set_collision_layer(layer);
        o->set_collision_mask(mask);
        o->template make_child<eng::CollisionShape2D>("shape", std::move(shape));
        return static_cast<T*>(tree.root()->add_child(std::move(o)));
    }
};

}  // namespace physics_test
