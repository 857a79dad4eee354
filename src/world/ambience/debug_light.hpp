#pragma once
// A debug marker ("Scenes/light"): a red disc of 100 px.
#include "engine/node2d.hpp"

namespace world {

class DebugLight : public eng::Node2D {
public:
    DebugLight() : eng::Node2D("light") {}
    std::string get_class() const override { return "light"; }
    static constexpr double RADIUS = 100.0;
    void draw(eng::DrawList& list) override { list.circle({0, 0}, RADIUS, {1, 0, 0, 1}, 32); }
};

}  // namespace world
