#pragma once
// The level camera, the player's child "camera": frames the column of rooms
// the player is in and follows him up and down, zooms by tween on request,
// shakes, drifts slowly while characters talk, and tells the level's light
// where it looks. Columns are 512 px wide; a room is 384 px wide.
#include <string>

#include "player/camera_base.hpp"

namespace eng {
class Tween;
class Timer;
}  // namespace eng

namespace player {

class LevelCamera : public CameraBase {
public:
    explicit LevelCamera(std::string name = "camera");

    static constexpr double COLUMN_WIDTH = 512.0;
    static constexpr double COLUMN_CENTRE = 192.0;
    static constexpr double CENTRE_Y = 270.0;
    static constexpr double INC_WAIT = 1.0;  // how long startIncTimer holds doors off, s
    static constexpr double SNAP_WHILE_SMOOTHING_OFF = 1.0;  // s the view snaps for once smoothing goes off
    // How far in from the view's side the player is kept, px: as far as the
    // side walls of a room stand in at the base view and zoom 1, so framing
    // a room is left as it is.
    static constexpr double EDGE_MARGIN = 16.0;

    double vertical = 0.0;
    bool useCamOffset = true;
    bool smooth = true;
    bool doNotZoom = false;
    void setDoNotZoom(bool on) override { doNotZoom = on; }
    bool dontInc = false;
    int roomWidthInTiles = 12;

    void zoomTo(double z, double t = 0.5) override;
    void zoomout(double t);
    void zoomout() override { zoomout(0.5); }
    bool isTweening() const override;
    void animateTo(eng::Vec2 pos) override;
    void incVertical(double v) override;
    void startIncTimer() override;
    // False when the shake was refused.
    bool shake(double duration, double frequency, double amplitude, bool vibrate = true, bool force = false) override;
    void reset();
    void stopShake() override { reset(); }
    void resetCam() override;
    double getVertical() const override { return vertical; }
    void setVertical(double v) override { vertical = v; }
    void setUseCamOffset(bool on) override { useCamOffset = on; }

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
