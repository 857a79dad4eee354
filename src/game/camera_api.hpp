#pragma once
// The level camera and the hub camera, as the talk zoom, shakes and scenes
// drive them.
#include "engine/math.hpp"

namespace game {

struct CameraApi {
    virtual ~CameraApi() = default;
    // duration s, frequency (changes a second), amplitude px; refused (false)
    // while a zoom tween or another shake runs, unless forced.
    virtual bool shake(double duration, double frequency, double amplitude, bool vibrate = true,
                       bool force = false) = 0;
    virtual void zoomTo(double zoom, double seconds = 0.5) = 0;
    virtual double currentZoom() const = 0;
    virtual double defaultZoom() const = 0;
    virtual bool isAnimating() const = 0;
    virtual void setAnimating(bool on) = 0;
    virtual void animateTo(eng::Vec2 world) = 0;
    virtual void setTalkSmoothing(bool on, double speed) = 0;
    // Moves the camera's target to a world point.
    virtual void moveTo(eng::Vec2 world) = 0;
    virtual void resetCam() {}
    virtual void startShifting() {}
    virtual void stopShifting() {}
    virtual eng::Vec2 screenCenter() const = 0;
    // Only the hub camera has one.
    virtual bool hasResetPosition() const { return false; }
    virtual void resetPosition(double /*seconds*/) {}

    // ---- what the level asks of its camera -------------------------------------------------
    virtual void setDefaultZoom(double /*zoom*/) {}
    virtual void setZoom(double /*zoom*/) {}
    // Back to the default zoom (a zoom of exactly 1 is left alone).
    virtual void zoomout() {}
    virtual bool isTweening() const { return false; }
    // Stops any shake.
    virtual void stopShake() {}
    // The column of rooms the level camera frames (0 the first).
    virtual double getVertical() const { return 0.0; }
    virtual void setVertical(double /*v*/) {}
    virtual void incVertical(double /*v*/) {}
    // Holds off door-driven column changes for a moment.
    virtual void startIncTimer() {}
    virtual void setCenterCamera(bool /*on*/) {}
    // On: zoom tweens are ignored (an arena keeps its own zoom).
    virtual void setDoNotZoom(bool /*on*/) {}
    virtual void setUseCamOffset(bool /*on*/) {}
    virtual void setSmoothing(bool /*on*/) {}
    // Aligns the view to its target at once.
    virtual void align() {}
};

}  // namespace game
