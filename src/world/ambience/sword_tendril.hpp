#pragma once
// The sword's tendril ("Scenes/swordtendril"): a line of 100 points that grows
// toward the point the user clicks, its body following the tip's trail of
// breadcrumbs and wavering sideways.
#include <deque>
#include <optional>

#include "engine/line_node.hpp"

namespace world {

class SwordTendril : public eng::Line2D {
public:
    SwordTendril();
    std::string get_class() const override { return "swordtendril"; }

    // ---- settings ----
    double xTime = 1200.0, yTime = 1500.0;
    double xDist = 30.0, yDist = 50.0;
    double maxLength = 3.0;
    double lengthMult = 75.0;
    double maxSinMult = 10.0;
    double sinXMult = 50.0;
    double sinXDiv = 150.0;
    double seekerDiv = 20.0;  // kept for the scenes that set it; it steers nothing
    static constexpr int POINTS = 100;
    static constexpr int MAX_CRUMBS = 110;
    static constexpr double SNAP = 60.0;       // px: the aim snaps onto the click
    static constexpr double TIP_REACHED = 20;  // px: the tip has arrived

    double length = 0.0;
    eng::Vec2 target{0, 300};
    std::optional<eng::Vec2> manualTarget;  // world point
    double distanceTraveled = 0.0;
    std::deque<eng::Vec2> pointsHit;

    void _ready() override;
    void _input(const eng::InputEvent& e) override;
    void _physics_process(double delta) override;
};

}  // namespace world
