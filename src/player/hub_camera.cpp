/*
 * Works out the hub camera's place, zoom and offset once per physics step. zoomTo only stores a
 * target in `baseZoom`, which the step then approaches. The offset has one source at a time: a
 * running shake comes first, then the drift while `shifting`, and otherwise it is zero.
 */
#include "player/hub_camera.hpp"

#include "engine/scene_tree.hpp"
#include "engine/tween.hpp"
#include "game/overlay_api.hpp"
#include "game/scene_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "player/reach.hpp"

namespace player {

HubCamera::HubCamera(std::string name) : CameraBase(std::move(name)) {
    tween_ = make_child<eng::Tween>("tween");
    tween_->process_callback = eng::ProcessCallback::Physics;
    set_current(true);
}

void HubCamera::zoomTo(double z, double /*t*/) {
    // The zoom eases toward its default every step (see below).
    if (get_zoom().x != z) baseZoom = {z, z};
}

void HubCamera::resetPosition(double t) {
    // The position is relative to the parent, so zero brings the camera back onto its owner.
    tween_->interpolate_vec2([this](eng::Vec2 p) { set_position(p); }, get_position(), {0.0, 0.0}, t, eng::Trans::Linear,
                             eng::Ease::InOut, 0.0, this, "position");
    tween_->start();
}

bool HubCamera::shake(double duration, double frequency, double amplitude, bool /*vibrate*/, bool /*force*/) {
    // The caller learns from false that the running shake goes on unchanged.
    if (shakeState.running()) return false;
    startShake(duration, frequency, amplitude);
    return true;
}

void HubCamera::_physics_process(double delta) {
    if (centerCamera && get_parent()) {
        if (auto* c = dynamic_cast<eng::Node2D*>(get_parent()->get_node("centerPos"))) set_global_position(c->get_global_position());
    }
    if (get_zoom() != baseZoom) {
        // Each step covers `delta` of the remaining gap: at 1/60 s a gap of 0.6 shrinks by 0.01.
        // The cap keeps a step longer than a second from overshooting.
        double k = std::min(1.0, 1.0 * delta);
        set_zoom(get_zoom() + (baseZoom - get_zoom()) * k);
    }
    // The scene's overlay dust layer follows what the camera shows.
    eng::Node* walker = get_parent();
    eng::Node* scene = walker ? walker->get_parent() : nullptr;
    auto* sc = game::api<game::SceneController>(scene);
    if (game::OverlayApi* o = sc ? sc->overlay() : nullptr) o->updateCameraPos(get_camera_screen_center());
    if (!shakeState.running()) {
        if (shifting) {
            stepDrift(reach::ticksMsec(this), delta, 35.0);
        } else {
            // Clears whatever offset the last shake or drift left behind.
            set_offset({});
        }
        return;
    }
    stepShake(delta, delta, false);
}

}  // namespace player
