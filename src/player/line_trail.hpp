#pragma once
// A motion trail: a line of world points that follows a node of the player
// while he walks or dashes, at most 35 points, fading once he stops.
#include <string>

#include "engine/line_node.hpp"

namespace player {

class LineTrail : public eng::Line2D {
public:
    explicit LineTrail(std::string name = "aimLine") : eng::Line2D(std::move(name)) {}
    std::string get_class() const override { return "linetrail"; }

    static constexpr int MAX_POINTS = 35;
    eng::NodeRef<eng::Node2D> targetPath;  // the node whose position it trails
    int trailLength = 0;

    void _physics_process(double delta) override;
};

}  // namespace player
