#include "player/level_camera.hpp"

#include "engine/exact_clock.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "engine/timer.hpp"
#include "engine/tween.hpp"
#include "engine/view_scaler.hpp"
#include "game/level_api.hpp"
#include "game/overlay_api.hpp"
#include "game/services.hpp"
#include "sight/vision.hpp"
#include "player/player.hpp"
#include "player/reach.hpp"

namespace player {

LevelCamera::LevelCamera(std::string name) : CameraBase(std::move(name)) {
    tween_ = make_child<eng::Tween>("tween");
    timer_ = make_child<eng::Timer>("timer");
    timer_->one_shot = true;
    timer_->wait_time = INC_WAIT;
    set_smoothing_enabled(true);
    // The view looks through the player's camera, as a level scene's would.
    set_current(true);
}

void LevelCamera::_ready() {
    timer_->timeout.connect([this] { dontInc = false; }, this);
    lastSeenZoom_ = get_zoom().x;
}

bool LevelCamera::playerAlive() const {
    auto* p = dynamic_cast<Player*>(get_parent());
    return !p || !p->is_dead();
}

void LevelCamera::zoomTo(double z, double t) {
    if (dontInc || doNotZoom) return;
    if (get_zoom().x == z || !playerAlive()) return;
    tween_->interpolate_vec2([this](eng::Vec2 v) { set_zoom(v); }, get_zoom(), {z, z}, t, eng::Trans::Linear,
                             eng::Ease::InOut, 0.0, this, "zoom");
    tween_->start();
}

void LevelCamera::zoomout(double t) {
    if (dontInc || doNotZoom) return;
    // A zoom of exactly 1 is left alone even when the default differs.
    if (get_zoom().x == 1.0 || !playerAlive()) return;
    tween_->interpolate_vec2([this](eng::Vec2 v) { set_zoom(v); }, get_zoom(), baseZoom, t, eng::Trans::Linear,
                             eng::Ease::InOut, 0.0, this, "zoom");
    tween_->start();
}

bool LevelCamera::isTweening() const { return tween_->is_active(); }

void LevelCamera::animateTo(eng::Vec2 pos) {
    if (auto* p = dynamic_cast<Player*>(get_parent())) p->animating(true);
    animating = true;
    set_global_position(pos);
}

void LevelCamera::incVertical(double v) {
    if (dontInc) return;
    vertical += v;
}

void LevelCamera::startIncTimer() {
    dontInc = true;
    timer_->start();
}

bool LevelCamera::shake(double duration, double frequency, double amplitude, bool /*vibrate*/, bool force) {
    if (!force && (isTweening() || shakeState.running())) return false;
    startShake(duration, frequency, amplitude);
    return true;
}

void LevelCamera::reset() {
    // The offset is left where it is: the caller starts the next shake from it.
    shakeState.clear();
}

void LevelCamera::resetCam() {
    useCamOffset = true;
    shifting = false;
    shakeState.clear();
    centerCamera = false;
    vertical = 0.0;
    baseZoom = {1.0, 1.0};
    animating = false;
    smooth = true;
}

eng::Vec2 LevelCamera::framedPosition() const {
    double x = COLUMN_WIDTH * vertical + COLUMN_CENTRE;
    if (centerCamera) return {x, CENTRE_Y};
    auto* p = dynamic_cast<eng::Node2D*>(get_parent());
    double y = p ? p->get_global_position().y : 0.0;
    if (useCamOffset) y += reach::camYOffset().value_or(0);
    // The column stays put while he walks its room. It gives way only where
    // it would leave him out of view: a side door moves it towards the next
    // room before the wider zoom has come, while he still stands at the
    // door's frame.
    if (p) {
        const double reach = eng::view_scaler().view_size_f().x * 0.5 * get_zoom().x - EDGE_MARGIN;
        const double px = p->get_global_position().x;
        if (reach > 0.0) x = eng::clamp(x, px - reach, px + reach);
    }
    return {x, y};
}

void LevelCamera::frame() {
    if (get_camera_position().distance_to(get_smoothed_position()) < 5.0) set_smoothing_speed(5.0);
    set_global_position(framedPosition());
    // Rotation of the player must not turn the view.
    set_global_rotation(0.0);
    if (auto* lv = reach::level(this)) {
        if (game::OverlayApi* o = lv->overlay()) o->updateCameraPos(get_smoothed_position());
        if (get_zoom() != baseZoom) lv->updateLightSize(eng::safe_div(get_zoom().x, baseZoom.x, 1.0));
    }
}

void LevelCamera::_process(double delta) {
    if (isTweening() && get_zoom().x != lastSeenZoom_) {
        lastSeenZoom_ = get_zoom().x;
        if (auto* cone = dynamic_cast<sight::Vision*>(get_parent() ? get_parent()->get_node("vision") : nullptr))
            cone->scaleVision();
    }
    if (!animating) frame();

    if (is_smoothing_enabled()) {
        smoothOffFor_ = 0.0;
    } else {
        smoothOffFor_ += delta;
    }
    eng::Camera2D::_process(delta);
    if (!is_smoothing_enabled() && eng::withinWindow(smoothOffFor_, SNAP_WHILE_SMOOTHING_OFF)) reset_smoothing();

    // Shakes and drift keep their pace in slow time.
    double real = reach::realDelta(this, delta);
    if (!shakeState.running()) {
        if (shifting) {
            stepDrift(reach::ticksMsec(this), real, 45.0);
        } else {
            set_offset({});
            auto* p = dynamic_cast<Player*>(get_parent());
            if ((!p || !p->is_dashing()) && smooth) set_smoothing_enabled(true);
        }
        return;
    }
    // The countdown counts frames: a shake lasts the same number of frames
    // whatever the time scale.
    stepShake(real, 0.01666, true);
}

}  // namespace player
