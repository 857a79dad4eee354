#pragma once
// What the level does with its camera: the level camera or the hub walker's,
// through the camera interface; a bare engine camera answers what it has.
#include "engine/math.hpp"
#include "engine/node.hpp"

namespace lvl::cam {

void shake(eng::Node* cam, double duration, double frequency, double amplitude, bool vibrate = true);
eng::Vec2 defaultZoom(eng::Node* cam);
void setDefaultZoom(eng::Node* cam, eng::Vec2 z);
eng::Vec2 zoom(eng::Node* cam);
void setZoom(eng::Node* cam, eng::Vec2 z);
void setAnimating(eng::Node* cam, bool on);
void setSmoothing(eng::Node* cam, bool on);
// Stops any shake.
void resetCamera(eng::Node* cam);
void zoomTo(eng::Node* cam, double z);
void zoomout(eng::Node* cam);
void incVertical(eng::Node* cam, double amount);
double vertical(eng::Node* cam);
void setVertical(eng::Node* cam, double v);
// Aligns the view to its target at once.
void align(eng::Node* cam);
void startIncTimer(eng::Node* cam);
bool isTweening(eng::Node* cam);
void setCenterCamera(eng::Node* cam, bool on);
void setUseCamOffset(eng::Node* cam, bool on);
eng::Vec2 screenCenter(eng::Node* cam);
// A world point on the view through the camera.
eng::Vec2 worldToScreen(eng::Node* cam, eng::Vec2 world);

}  // namespace lvl::cam
