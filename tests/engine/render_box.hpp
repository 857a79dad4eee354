#pragma once
// A flat rectangle in one colour and blend: the smallest thing that draws.
#include <string>

#include "engine/node2d.hpp"

class RectBox : public eng::Node2D {
public:
    RectBox(std::string n, eng::Rect2 r, eng::Color c, eng::BlendMode b = eng::BlendMode::Blend)
        : eng::Node2D(std::move(n)), rect(r), col(c), blend(b) {}
    void draw(eng::DrawList& l) override {
        l.set_blend(blend);
        l.rect(rect, col);
    }
    eng::Rect2 rect;
    eng::Color col;
    eng::BlendMode blend;
};
