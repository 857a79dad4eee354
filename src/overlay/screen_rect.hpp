#pragma once
// A filled rectangle of the overlay: dimmers, flashes, the death and victory
// screens, the sanity bars. Tinted through its modulates.
#include "engine/node2d.hpp"

namespace overlay {

class ScreenRect : public eng::Node2D {
public:
    ScreenRect(std::string name, eng::Rect2 r, eng::Color c) : eng::Node2D(std::move(name)), rect(r), colour(c) {}
    std::string get_class() const override { return "ScreenRect"; }
    eng::Rect2 rect;
    eng::Color colour;
    eng::Color frame{0, 0, 0, 0};  // outline; transparent draws none
    void draw(eng::DrawList& list) override {
        list.rect(rect, colour);
        if (frame.a > 0.0f) list.rect_outline(rect, frame, 1.5);
    }
};

}  // namespace overlay
