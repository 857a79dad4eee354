#pragma once
// A node that runs one scheduled act from its own place in the physics walk,
// so a test can change the tree before or after the nodes it watches.
#include <functional>

#include "engine/node.hpp"

namespace support {

struct PhysicsAct : eng::Node {
    std::function<void()> act;
    using eng::Node::Node;
    void _physics_process(double) override {
        if (act) act();
        act = nullptr;
    }
};

}  // namespace support
