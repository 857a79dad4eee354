#pragma once
// A soft green spark that lights on an outline's marker while it is drawn.
#include "engine/node2d.hpp"

namespace outline {

class OutlineGlow : public eng::Node2D {
public:
    explicit OutlineGlow(std::string name) : eng::Node2D(std::move(name)) { visible = false; }
    std::string get_class() const override { return "OutlineGlow"; }
    double radius = 5.0;
    void draw(eng::DrawList& list) override {
        list.circle({}, radius * 1.8, {0.0f, 1.0f, 0.5f, 0.18f}, 12);
        list.circle({}, radius, {0.4f, 1.0f, 0.7f, 0.7f}, 12);
    }
};

}  // namespace outline
