#pragma once
// A dead tree seen from above ("Scenes/Tree"), standing in a room's corner or
// against a wall. No behaviour.
#include "engine/node2d.hpp"

namespace world {

class Tree : public eng::Node2D {
public:
    Tree() : eng::Node2D("tree") {}
    std::string get_class() const override { return "Tree"; }
    static constexpr double REACH = 60.0;  // px of the longest branch
    void draw(eng::DrawList& list) override;
};

}  // namespace world
