#pragma once
// The world's darkness: every node of the world layer is multiplied by this
// colour (fog, a level's ambient), and lights add into it. With several, the
// first visible one in tree order counts; none = no darkness pass.
#include "engine/node2d.hpp"

namespace eng {

class CanvasModulate : public Node2D {
public:
    explicit CanvasModulate(std::string name = "CanvasModulate", Color c = {1, 1, 1, 1})
        : Node2D(std::move(name)), color(c) {}
    std::string get_class() const override { return "CanvasModulate"; }

    Color color;
};

}  // namespace eng
