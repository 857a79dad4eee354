#pragma once
// What the level camera and the hub camera share: the zoom they rest at,
// the shake and the talk drift, the centre mode and the talk zoom's calls.
#include <string>

#include "engine/camera.hpp"
#include "game/camera_api.hpp"
#include "game/services.hpp"
#include "player/camera_shake.hpp"

namespace player {

class CameraBase : public eng::Camera2D, public game::CameraApi {
public:
    explicit CameraBase(std::string name) : eng::Camera2D(std::move(name)) {}
    std::string get_class() const override { return "Camera2D"; }

    // The zoom the camera rests at (and eases or tweens back to).
    eng::Vec2 baseZoom{1.0, 1.0};
    bool shifting = false;
    bool centerCamera = false;
    bool animating = false;
    ShakeState shakeState;
    DriftState drift;

    bool isAnimating() const override { return animating; }
    void setAnimating(bool on) override { animating = on; }
    void setTalkSmoothing(bool on, double speed) override {
        set_smoothing_enabled(on);
        set_smoothing_speed(speed);
    }
    double currentZoom() const override { return get_zoom().x; }
    void moveTo(eng::Vec2 world) override { set_global_position(world); }
    void startShifting() override { shifting = true; }
    void stopShifting() override { shifting = false; }
    double defaultZoom() const override { return baseZoom.x; }
    void setDefaultZoom(double z) override { baseZoom = {z, z}; }
    void setZoom(double z) override { set_zoom({z, z}); }
    eng::Vec2 screenCenter() const override { return get_camera_screen_center(); }
    void setCenterCamera(bool on) override { centerCamera = on; }
    void setSmoothing(bool on) override { set_smoothing_enabled(on); }
    void align() override { reset_smoothing(); }
    // The shake and the drift work on the offset, drawing from the cosmetic stream.
    void startShake(double duration, double frequency, double amplitude) {
        set_smoothing_enabled(false);
        eng::Vec2 o = get_offset();
        shakeState.start(duration, frequency, amplitude, o, game::services().rng(game::Stream::Cosmetic));
        set_offset(o);
    }
    void stepShake(double clock, double countdown, bool clamp) {
        eng::Vec2 o = get_offset();
        shakeState.step(clock, countdown, clamp, o, game::services().rng(game::Stream::Cosmetic));
        set_offset(o);
    }
    void stepDrift(unsigned long long msec, double delta, double range) {
        eng::Vec2 o = get_offset();
        drift.step(msec, delta, range, o, game::services().rng(game::Stream::Cosmetic));
        set_offset(o);
    }
    void animateTo(eng::Vec2 world) override {
        animating = true;
        set_global_position(world);
    }
};

}  // namespace player
