#pragma once
// A small room for the props' and effects' tests: a level with walls round
// a 12 x 20 cell floor (pixels 0..384 x 0..640), a player, a camera and
// real pools.
#include <gtest/gtest.h>

#include "world/props/register_props.hpp"
#include "props_fakes.hpp"

namespace props_test {

struct Room : ::testing::Test, PropsScene {
    template <typename T>
    T* place(std::unique_ptr<T> n, eng::Vec2 at, eng::Node* parent = nullptr) {
        n->set_position(at);
        return static_cast<T*>((parent ? parent : level)->add_child(std::move(n)));
    }
    template <typename T>
    T* make(const std::string& scene, eng::Vec2 at) {
        std::unique_ptr<eng::Node> n = game::makeKind(scene);
        auto* t = dynamic_cast<T*>(n.get());
        EXPECT_NE(t, nullptr) << scene;
        if (!t) return nullptr;
        n.release();
        return place(std::unique_ptr<T>(t), at);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) tree.step();
    }
    // Moves a node and lets the areas see it.
    void moveTo(eng::Node2D* n, eng::Vec2 at, int settle = 1) {
        n->set_position(at);
        steps(settle);
    }
    int countSounds(const std::string& name) const {
        int c = 0;
        for (auto& s : fake.sounds) c += s == name;
        return c;
    }
};

}  // namespace props_test
