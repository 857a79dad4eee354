#pragma once
// The player's light cone "vision" and green aim cone "aimVision": a fan of
// light in front of the player. Monsters' cones of sight are a later part of
// the game; this is the player's own, with the calls the player and the
// camera make on it and the polygon whose shader the player feeds.
#include <string>

#include "engine/node2d.hpp"

namespace eng {
class Polygon2D;
}

namespace player {

class LightCone : public eng::Node2D {
public:
    explicit LightCone(std::string name, double radius = 260.0, double halfAngle = 1.1);
    std::string get_class() const override { return "Vision"; }

    bool active = true;
    double maxDistance = 260.0;
    double ogMaxDistance = -1.0;  // the distance when first scaled
    double halfAngle = 1.1;

    void activate();
    void deactivate();
    // Scales to the current zoom of the player's camera.
    void scaleVision();
    // Back to the first scaled distance, and the shader's distance against
    // the camera's zoom.
    void scaleVision(double cameraZoom);
    eng::Polygon2D* polygon() const { return polygon_; }

private:
    void rebuild();
    eng::Polygon2D* polygon_ = nullptr;
};

// A level's or a scene's light multiplies a cone's colours by r, g and b.
void tintCone(eng::Polygon2D* polygon, double r, double g, double b);

}  // namespace player
