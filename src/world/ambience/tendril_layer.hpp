#pragma once
// One writhing layer of the corner darkness: a fan of tapering tendrils from
// the corner into the room, waving at speed_scale. Drawn white-ish so that the
// darkness's tint decides its colour (black far away, red near).
#include "engine/node2d.hpp"

namespace world {

class TendrilLayer : public eng::Node2D {
public:
    TendrilLayer(std::string name, double baseSpeed, double baseScale, int seed);
    std::string get_class() const override { return "TendrilLayer"; }

    static constexpr double LENGTH = 260.0;  // local px; the layer's scale sizes it
    static constexpr double ROOT_WIDTH = 70.0;
    static constexpr int TENDRILS = 3;
    static constexpr int SEGMENTS = 8;

    const double baseSpeed;
    const double baseScale;
    double speed_scale = 1.0;  // animation speed
    double phase = 0.0;

    void _process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    int seed_;
};

}  // namespace world
