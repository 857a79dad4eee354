#pragma once
// A plain filled rectangle: the door covers, the overlay's screens and
// flashes until they have art of their own.
#include "engine/node2d.hpp"

namespace lvl {

class Panel : public eng::Node2D {
public:
    explicit Panel(std::string name = "Panel", eng::Rect2 r = {}, eng::Color c = {0, 0, 0, 1})
        : eng::Node2D(std::move(name)), rect(r), colour(c) {}
    eng::Rect2 rect;
    eng::Color colour;
    void draw(eng::DrawList& list) override { list.rect(rect, colour); }
    bool draw_extent(eng::Rect2& r, bool& /*global*/) const override {
        r = rect;
        return true;
    }
};

}  // namespace lvl
