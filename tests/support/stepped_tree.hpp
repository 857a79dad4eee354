#pragma once
// A test's tree and fake services, the clock moving 16 ms a step.
#include <gtest/gtest.h>

#include "engine/scene_tree.hpp"
#include "fake_services.hpp"

namespace support {

class SteppedTreeTest : public ::testing::Test {
protected:
    FakeServices fake;
    game::ScopedServices use{fake};
    eng::SceneTree tree;

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            fake.msec += 16;
            tree.step();
        }
    }
    // Steps until cond() holds or `limit` steps pass; answers the steps taken, or -1.
    template <typename F>
    int stepsUntil(F&& cond, int limit = 3000) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (cond()) return i;
        }
        return -1;
    }
};

}  // namespace support
