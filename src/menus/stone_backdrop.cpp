/*
 * Lays the blocks out once in the constructor and repaints them from that stored list on each
 * draw, so drawing uses no random numbers and the wall doesn't flicker.
 */
#include "menus/stone_backdrop.hpp"

#include "engine/rng.hpp"

namespace menus {

StoneBackdrop::StoneBackdrop(std::string name, double w, double h)
    : eng::Node2D(std::move(name)), width(w), height(h) {
    // The same wall every time: its own fixed stream, not the game's.
    eng::Rng r(0x51a7e5u);
    const double row = 46.0;
    // The extra row covers the remainder that the cast cuts off: a height of 600 gives 13 + 1 = 14
    // rows, which reach down to 644.
    int rows = int(h / row) + 1;
    for (int y = 0; y < rows; ++y) {
        // Odd rows start left of the edge, so their joints don't line up with those of the even
        // rows.
        double x = (y % 2) ? -r.randf_range(20, 60) : 0.0;
        while (x < w) {
            double bw = r.randf_range(58, 104);
            blocks_.push_back({{x + 2, y * row + 2, bw - 4, row - 4}, float(r.randf_range(0.05, 0.11))});
            x += bw;
        }
    }
}

void StoneBackdrop::draw(eng::DrawList& list) {
    list.rect({0, 0, width, height}, {0.012f, 0.014f, 0.012f, 1});
    for (const Block& b : blocks_) {
        float s = b.shade;
        list.rect(b.r, {s, s * 1.08f, s, 1});
        list.line(b.r.position, {b.r.end().x, b.r.position.y}, {s * 1.6f, s * 1.7f, s * 1.6f, 1}, 1.0);
    }
    // Darkness closes in from the top and the bottom.
    const eng::Color dark{0, 0, 0, 1}, none{0, 0, 0, 0};
    double fade = height * 0.3;
    list.colored_polygon({{0, 0}, {width, 0}, {width, fade}, {0, fade}}, {dark, dark, none, none});
    list.colored_polygon({{0, height - fade}, {width, height - fade}, {width, height}, {0, height}},
                         {none, none, dark, dark});
}

}  // namespace menus
