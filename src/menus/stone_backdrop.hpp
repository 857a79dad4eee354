#pragma once
// The drawn background of the menus: a wall of rough stone blocks fading
// into the dark at top and bottom, w by h pixels from the node's origin.
#include <vector>

#include "engine/node2d.hpp"

namespace menus {

class StoneBackdrop : public eng::Node2D {
public:
    StoneBackdrop(std::string name, double w, double h);
    double width, height;
    void draw(eng::DrawList& list) override;

private:
    struct Block {
        eng::Rect2 r;
        float shade;
    };
    std::vector<Block> blocks_;
};

}  // namespace menus
