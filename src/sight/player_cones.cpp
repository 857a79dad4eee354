#include "sight/player_cones.hpp"

namespace sight {

namespace {

// A cone for the player: it sees for him and never catches him.
std::unique_ptr<Vision> playerCone(const char* name, VisionShape shape, double reach) {
    auto v = std::make_unique<Vision>(name, shape);
    v->enemy = false;
    v->collides = false;
    v->visionLimited = false;
    v->maxDistance = reach;
    v->set_rotation(eng::PI / 2.0);  // +y of the cone onto his -x
    return v;
}

}  // namespace

std::unique_ptr<Vision> makePlayerLight(double reach) {
    VisionShape shape;
    shape.rays = 40;
    shape.rootLength = reach;
    shape.rayMask = 32;
    shape.raysHitAreas = true;  // lit decorations answer through their areas
    shape.fill = {1.0f, 0.95f, 0.8f, 0.25f};
    shape.edge = {0.0f, 0.0f, 0.0f, 0.0f};
    shape.shader = "light";
    shape.blend = eng::BlendMode::Add;
    auto v = playerCone("vision", shape, reach);
    v->useAltStrat = true;
    v->progAngle = true;
    v->progMaxAngle = 63.0;
    v->roundOffEdges = true;
    v->selfCenterLight = true;
    v->autoActivate = true;
    return v;
}

std::unique_ptr<Vision> makeAimCone(double reach) {
    VisionShape shape;
    shape.rays = 15;
    shape.halfAngle = 0.12;
    shape.rootLength = reach;
    shape.fill = {0.3f, 1.0f, 0.4f, 0.28f};
    shape.edge = {0.3f, 1.0f, 0.4f, 0.8f};
    return playerCone("aimVision", shape, reach);
}

}  // namespace sight
