#pragma once
// What the two smoke ribbons share: a line whose points are laid at a source
// and then rise and waver in four bands of sideways jitter.
#include "engine/line_node.hpp"

namespace world {

class SmokeRibbon : public eng::Line2D {
public:
    explicit SmokeRibbon(std::string name);

    double particleCount = 0;  // N: points kept
    double speedY = 10;        // px/s of rise
    double speed1 = 2, speed2 = 5, speed3 = 10, speed4 = 20;  // jitter of the bands
    int frameCount = 0;
    int pointsAdded = 0;
    static constexpr int LAY_EVERY = 15;  // steps

    // The sideways range of point i: {low, high}.
    std::pair<double, double> band(int i) const;

    void _physics_process(double delta) override;

protected:
    // Whether this step lays a point besides every fifteenth.
    virtual bool filling() const { return false; }
    // Where a new point goes.
    virtual eng::Vec2 source() const = 0;
    // N / 4 and N / 2 cut to whole numbers (a whole N) or not.
    virtual bool wholeBands() const = 0;
};

}  // namespace world
