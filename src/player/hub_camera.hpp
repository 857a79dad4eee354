#pragma once
// The camera of the hub walker (its child "camera"): its zoom eases toward a
// default instead of tweening, it drifts while characters talk, shakes in
// step time, and can stand on its owner's "centerPos".
#include <string>

#include "engine/camera.hpp"
#include "player/camera_shake.hpp"
#include "state/interfaces.hpp"

namespace eng {
class Tween;
}

namespace player {

class HubCamera : public eng::Camera2D, public state::TalkCamera {
public:
    explicit HubCamera(std::string name = "camera");
    std::string get_class() const override { return "Camera2D"; }

    eng::Vec2 defaultZoom{1.0, 1.0};
    bool shifting = false;
    bool centerCamera = false;
    bool animating = false;  // written by the talk zoom, not read here
    ShakeState shakeState;
    DriftState drift;

    void zoomTo(double z, double t = 0.5) override;
    void resetPosition(double t = 0.5) override;
    bool hasResetPosition() const override { return true; }
    bool isTweening() const { return false; }
    void startShifting() { shifting = true; }
    void stopShifting() { shifting = false; }
    bool shake(double duration, double frequency, double amplitude, bool x = true);

    bool isAnimating() const override { return animating; }
    void setAnimating(bool on) override { animating = on; }
    void setTalkSmoothing(bool on, double speed) override {
        smoothing_enabled = on;
        smoothing_speed = speed;
    }
    double currentZoom() const override { return zoom.x; }
    void moveTo(eng::Vec2 world) override { set_global_position(world); }

    void _physics_process(double delta) override;

private:
    eng::Tween* tween_ = nullptr;
};

}  // namespace player
