#pragma once
// The level camera, the player's child "camera": frames the column of rooms
// the player is in and follows him up and down, zooms by tween on request,
// shakes, drifts slowly while characters talk, and tells the level's light
// where it looks. Columns are 512 px wide; a room is 384 px wide.
#include <string>

#include "engine/camera.hpp"
#include "player/camera_shake.hpp"
#include "state/interfaces.hpp"

namespace eng {
class Tween;
class Timer;
}  // namespace eng

namespace player {

class LevelCamera : public eng::Camera2D, public state::TalkCamera {
public:
    explicit LevelCamera(std::string name = "camera");
    std::string get_class() const override { return "Camera2D"; }

    static constexpr double COLUMN_WIDTH = 512.0;
    static constexpr double COLUMN_CENTRE = 192.0;
    static constexpr double CENTRE_Y = 270.0;
    static constexpr double INC_WAIT = 1.0;  // how long startIncTimer holds doors off, s

    double vertical = 0.0;
    bool centerCamera = false;
    bool useCamOffset = true;
    eng::Vec2 defaultZoom{1.0, 1.0};
    bool animating = false;
    bool smooth = true;
    bool doNotZoom = false;
    bool dontInc = false;
    bool shifting = false;
    int roomWidthInTiles = 12;
    ShakeState shakeState;
    DriftState drift;

    void zoomTo(double z, double t = 0.5) override;
    // The talk zoom of the global object.
    bool isAnimating() const override { return animating; }
    void setAnimating(bool on) override { animating = on; }
    void setTalkSmoothing(bool on, double speed) override {
        smoothing_enabled = on;
        smoothing_speed = speed;
    }
    double currentZoom() const override { return zoom.x; }
    void moveTo(eng::Vec2 world) override { set_global_position(world); }
    void zoomout(double t = 0.5);
    bool isTweening() const;
    void animateTo(eng::Vec2 pos);
    void incVertical(double v);
    void startIncTimer();
    void startShifting() { shifting = true; }
    void stopShifting() { shifting = false; }
    // False when the shake was refused.
    bool shake(double duration, double frequency, double amplitude, bool vibrate = true, bool force = false);
    void reset();
    void resetCam();

    // Where framing puts the camera this frame (the column's centre line, and
    // the player's y or the centre line of centre mode).
    eng::Vec2 framedPosition() const;

    void _ready() override;
    void _process(double delta) override;

    eng::Tween* tween() const { return tween_; }
    eng::Timer* timer() const { return timer_; }

private:
    void frame();
    bool playerAlive() const;
    eng::Tween* tween_ = nullptr;
    eng::Timer* timer_ = nullptr;
    double lastSeenZoom_ = 1.0;
    double smoothOffFor_ = 0.0;
};

}  // namespace player
