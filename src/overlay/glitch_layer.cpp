/*
 * Paints translucent red, green and blue bands across the area given by size, each colour
 * displaced by its own pair of offsets, read from the material at every draw.
 */
#include "overlay/glitch_layer.hpp"

#include <memory>

namespace overlay {

GlitchLayer::GlitchLayer(std::string name) : eng::Node2D(std::move(name)) {
    material = std::make_shared<eng::Material>();
    material->shader = "glitch";
    for (const char* k : {"r_offset_x", "r_offset_y", "g_offset_x", "g_offset_y", "b_offset_x", "b_offset_y"})
        material->set(k, 0.0);
    visible = false;
}

void GlitchLayer::draw(eng::DrawList& list) {
    struct Channel {
        const char* x;
        const char* y;
        eng::Color c;
    };
    const Channel chans[3] = {{"r_offset_x", "r_offset_y", {1, 0, 0, 0.16f}},
                              {"g_offset_x", "g_offset_y", {0, 1, 0.3f, 0.12f}},
                              {"b_offset_x", "b_offset_y", {0.2f, 0.3f, 1, 0.16f}}};
    const int bands = 11;
    double h = size.y / bands;
    for (const Channel& ch : chans) {
        double ox = material->get_double(ch.x), oy = material->get_double(ch.y);
        // Every other band is painted, leaving gaps: 0, 4 and 8 shift by ox, while 2, 6 and 10
        // shift by -ox, so neighbouring stripes pull apart.
        for (int b = 0; b < bands; b += 2) {
            double shift = (b % 4 == 0) ? ox : -ox;
            list.rect({shift, b * h + oy, size.x, h * 0.6}, ch.c);
        }
    }
}

}  // namespace overlay
