/*
 * Draws specks of noise round the centre and, with wind on, drifting wisps. The material holds the
 * settings: applyForeground writes them and draw() reads them on each call, while _process moves
 * the clock that carries the wisps.
 */
#include "world/ambience/grain.hpp"

#include <cmath>

namespace world {

namespace {
// Repeatable noise: equal arguments give the same value in 0..1. Subtracting the floor keeps it in
// that range for a negative sine too.
double hash01(int i, int salt) {
    const double v = std::sin(i * 12.9898 + salt * 78.233) * 43758.5453;
    return v - std::floor(v);
}
}  // namespace

Grain::Grain() : eng::Node2D("grain") {
    material = std::make_shared<eng::Material>();
    for (const char* k : {"randx", "randy", "xFactor", "yFactor", "timeFactor", "hasWind", "cameraZoom"})
        material->set(k, 0.0);
    material->set("windStr", 0.5);
    material->set("cameraZoom", 1.0);
    z_index = 45;
}

// Returns 1200 for wind, 500 for fog and otherwise the xP passed in. "none" only turns the wind
// off, and an unknown name changes nothing.
double Grain::applyForeground(const std::string& fg, double xP) {
    eng::Material& m = *material;
    if (fg == "wind") {
        m.set("xFactor", 5.0);
        m.set("yFactor", 0.375);
        m.set("timeFactor", 0.06);
        m.set("hasWind", 1.0);
        return 1200.0;
    }
    if (fg == "fog") {
        m.set("xFactor", 1.0);
        m.set("yFactor", 0.5);
        m.set("timeFactor", 0.03);
        m.set("hasWind", 1.0);
        return 500.0;
    }
    if (fg == "none") m.set("hasWind", 0.0);
    return xP;
}

void Grain::draw(eng::DrawList& list) {
    const eng::Material& m = *material;
    const eng::Vec2 half{std::min(SHOWN_HALF.x, size.x / 2), std::min(SHOWN_HALF.y, size.y / 2)};
    // Both are cut to thousandths for the salt: 0.25 and 0.5 give 250 * 31 + 500 = 8250.
    const double rx = m.get_double("randx"), ry = m.get_double("randy");
    // Grain: every change of randx / randy throws the specks somewhere new.
    const int salt = int(rx * 1000) * 31 + int(ry * 1000);
    for (int i = 0; i < SPECKS; ++i) {
        const eng::Vec2 p{(hash01(i, salt) * 2 - 1) * half.x, (hash01(i, salt + 7) * 2 - 1) * half.y};
        const float v = float(0.5 + 0.5 * hash01(i, salt + 3));
        list.rect({p.x, p.y, 1.5, 1.5}, {v, v, v, 0.07f});
    }
    if (m.get_double("hasWind") < 0.5) return;
    const double str = m.get_double("windStr"), t = clock_ * m.get_double("timeFactor") * 60.0;
    if (str <= 0.0) return;
    const double xf = m.get_double("xFactor"), yf = m.get_double("yFactor");
    for (int i = 0; i < WISPS; ++i) {
        // The salts are fixed here, so each wisp keeps its lane and speed from frame to frame.
        const double u = hash01(i, 11), w = hash01(i, 13);
        // fmod brings a wisp back on the left after it leaves on the right. With the wind values
        // and w = 0.4 it moves 0.06 * 60 * 5 * 20 = 360 px/s.
        const double x = std::fmod(u * 2 * half.x + t * xf * 20.0 * (0.6 + w), 2 * half.x) - half.x;
        const double y = std::fmod(w * 2 * half.y + t * yf * 20.0, 2 * half.y) - half.y;
        const float a = float(0.05 * str * 2);
        list.line({x, y}, {x + 40 + 30 * w, y + 6 * yf}, {0.8f, 0.82f, 0.85f, a}, 3.0);
    }
}

}  // namespace world
