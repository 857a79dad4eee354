/*
 * Builds a fan-shaped polygon drawn with an additive light shader, and feeds that shader its reach
 * and tint. The shape is made once in the constructor; later zoom changes only alter the shader's
 * distance, not the polygon's points.
 */
#include "player/light_cone.hpp"

#include <cmath>

#include "engine/camera.hpp"
#include "engine/polygon_node.hpp"

namespace player {

LightCone::LightCone(std::string name, double radius, double half) : eng::Node2D(std::move(name)) {
    maxDistance = radius;
    halfAngle = half;
    auto* detect = make_child<eng::Node2D>("detectPlayer");
    polygon_ = detect->make_child<eng::Polygon2D>("polygon");
    polygon_->material = std::make_shared<eng::Material>();
    polygon_->material->shader = "light";
    polygon_->material->blend = eng::BlendMode::Add;
    polygon_->color = {1.0f, 0.95f, 0.8f, 0.25f};
    rebuild();
}

void LightCone::rebuild() {
    // The cone opens away from the wall: the player's local -x.
    std::vector<eng::Vec2> pts{{0.0, 0.0}};
    // Twelve slices need thirteen rim points. At a half angle of 1.1 they run from about 2.04 to
    // 4.24 rad, centred on PI.
    const int n = 12;
    for (int i = 0; i <= n; ++i) {
        double a = eng::PI - halfAngle + 2.0 * halfAngle * i / n;
        pts.push_back(eng::Vec2::from_angle(a) * maxDistance);
    }
    polygon_->polygon = std::move(pts);
    polygon_->material->set("maxDistance", maxDistance);
}

void LightCone::activate() {
    active = true;
    show();
}

void LightCone::deactivate() {
    active = false;
    hide();
}

void tintCone(eng::Polygon2D* polygon, double r, double g, double b) {
    if (!polygon) return;
    if (!polygon->material) polygon->material = std::make_shared<eng::Material>();
    polygon->material->set("rmult", r);
    polygon->material->set("gmult", g);
    polygon->material->set("bmult", b);
}

void LightCone::scaleVision(double cameraZoom) {
    // A negative value means no distance has been stored yet. Starting from the stored one keeps
    // repeated calls from compounding: 260 at zoom 2 gives the shader 130 every time.
    if (ogMaxDistance < 0.0) ogMaxDistance = maxDistance;
    maxDistance = ogMaxDistance;
    polygon_->material->set("maxDistance", cameraZoom > 0.0 ? maxDistance / cameraZoom : maxDistance);
}

}  // namespace player

namespace player {

void LightCone::scaleVision() {
    const eng::Camera2D* cam = get_tree() ? eng::Camera2D::get_current(get_tree()) : nullptr;
    // Without a tree or a current camera the cone is scaled as at zoom 1.
    scaleVision(cam ? cam->get_zoom().x : 1.0);
}

}  // namespace player
