#pragma once
// A camera for tests: every operation of game::CameraApi answers neutrally
// (shakes accepted, zoom 1). Not a node, so a fake can sit on a plain node
// or on a real Camera2D; it derives from both and overrides what it records.
#include "engine/math.hpp"
#include "game/camera_api.hpp"

struct StubCamera : game::CameraApi {
    bool shake(double, double, double, bool, bool) override { return true; }
    void zoomTo(double, double) override {}
    double currentZoom() const override { return 1.0; }
    double defaultZoom() const override { return 1.0; }
    bool isAnimating() const override { return false; }
    void setAnimating(bool) override {}
    void animateTo(eng::Vec2) override {}
    void setTalkSmoothing(bool, double) override {}
    void moveTo(eng::Vec2) override {}
    eng::Vec2 screenCenter() const override { return {}; }
};
