/*
 * Lets level code drive a camera held as a plain node. Each call asks for the game's CameraApi or
 * the engine's Camera2D and forwards to it. When the node does not answer, setters do nothing and
 * getters return a neutral value.
 */
#include "level/camera_calls.hpp"

#include "engine/camera.hpp"
#include "game/camera_api.hpp"
#include "game/types.hpp"

namespace lvl::cam {

namespace {
game::CameraApi* api(eng::Node* cam) {
    // One memo serves all calls here and remembers one node, so alternating between two cameras
    // repeats the cast each time. It has no lock, so these calls belong on one thread.
    static game::ApiMemo<game::CameraApi> memo;
    return memo(cam);
}
eng::Camera2D* c2(eng::Node* cam) { return eng::as_camera2d(cam); }
}  // namespace

void shake(eng::Node* cam, double duration, double frequency, double amplitude, bool vibrate) {
    if (auto* c = api(cam)) c->shake(duration, frequency, amplitude, vibrate);
}
eng::Vec2 defaultZoom(eng::Node* cam) {
    if (auto* c = api(cam)) return {c->defaultZoom(), c->defaultZoom()};
    if (auto* c = c2(cam)) return c->get_zoom();
    return {1.0, 1.0};
}
void setDefaultZoom(eng::Node* cam, eng::Vec2 z) {
    // Only x is kept: passing (1.5, 2) hands over 1.5, and defaultZoom() builds both axes from one
    // number.
    if (auto* c = api(cam)) c->setDefaultZoom(z.x);
}
eng::Vec2 zoom(eng::Node* cam) {
    if (auto* c = c2(cam)) return c->get_zoom();
    return {1.0, 1.0};
}
void setZoom(eng::Node* cam, eng::Vec2 z) {
    if (auto* c = c2(cam)) c->set_zoom(z);
}
void setAnimating(eng::Node* cam, bool on) {
    if (auto* c = api(cam)) c->setAnimating(on);
}
void setSmoothing(eng::Node* cam, bool on) {
    if (auto* c = c2(cam)) c->set_smoothing_enabled(on);
}
void resetCamera(eng::Node* cam) {
    // Only the shake is dealt with here; zoom and vertical offset have their own setters.
    if (auto* c = api(cam)) c->stopShake();
}
void zoomTo(eng::Node* cam, double z) {
    if (auto* c = api(cam)) c->zoomTo(z);
}
void zoomout(eng::Node* cam) {
    if (auto* c = api(cam)) c->zoomout();
}
void incVertical(eng::Node* cam, double amount) {
    if (auto* c = api(cam)) c->incVertical(amount);
}
double vertical(eng::Node* cam) {
    auto* c = api(cam);
    return c ? c->getVertical() : 0.0;
}
void setVertical(eng::Node* cam, double v) {
    if (auto* c = api(cam)) c->setVertical(v);
}
void align(eng::Node* cam) {
    if (auto* c = c2(cam)) c->reset_smoothing();
}
void startIncTimer(eng::Node* cam) {
    if (auto* c = api(cam)) c->startIncTimer();
}
bool isTweening(eng::Node* cam) {
    auto* c = api(cam);
    return c && c->isTweening();
}
void setCenterCamera(eng::Node* cam, bool on) {
    if (auto* c = api(cam)) c->setCenterCamera(on);
}
void setUseCamOffset(eng::Node* cam, bool on) {
    if (auto* c = api(cam)) c->setUseCamOffset(on);
}
eng::Vec2 screenCenter(eng::Node* cam) {
    if (auto* c = c2(cam)) return c->get_camera_screen_center();
    return {};
}
eng::Vec2 worldToScreen(eng::Node* cam, eng::Vec2 world) {
    if (auto* c = c2(cam)) return c->world_to_screen(world);
    // Without a Camera2D the world point comes back unchanged, as if world and screen coordinates
    // were the same.
    return world;
}

}  // namespace lvl::cam
