#pragma once
// The camera of the hub walker (its child "camera"): its zoom eases toward a
// default instead of tweening, it drifts while characters talk, shakes in
// step time, and can stand on its owner's "centerPos".
#include <string>

#include "player/camera_base.hpp"

namespace eng {
class Tween;
}

namespace player {

class HubCamera : public CameraBase {
public:
    explicit HubCamera(std::string name = "camera");
    // animating is written by the talk zoom, not read here.
    void zoomTo(double z, double t = 0.5) override;
    void resetPosition(double t = 0.5) override;
    bool hasResetPosition() const override { return true; }
    bool isTweening() const override { return false; }
    // A shake in step time; refused while one runs, forced or not.
    bool shake(double duration, double frequency, double amplitude, bool vibrate = true, bool force = false) override;

    void _physics_process(double delta) override;

private:
    eng::Tween* tween_ = nullptr;
};

}  // namespace player
