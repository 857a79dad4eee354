#pragma once
// The end gate, the level's "end": closed in the wall of the exit room until
// the level opens it; entering it open ends the level, touching it closed
// shows the locked-door sign.
#include <string>

#include "engine/node2d.hpp"
#include "game/level_api.hpp"

namespace eng {
class Area2D;
class Timer;
}  // namespace eng

namespace lvl {

class EndGate : public eng::Node2D, public game::EndGateApi {
public:
    EndGate();
    std::string get_class() const override { return "EndGate"; }

    static constexpr double OPEN_DELAY = 1.0;
    static constexpr double CAM_OFFSET_EVERY = 2.6;

    bool isOpen() const override { return isOpen_; }
    bool ending = false;
    bool playMusic = true;

    void reset() override;
    void setWallTexture(const std::string& tex) override;
    void open(bool pm = true);
    void openImmediately() override;
    // The trigger area: the player's areas, his body, anything leaving.
    void onPlayerAreaEntered(eng::Node* player);
    void onBodyEntered(eng::Node* player);
    void onAreaExited();
    bool triggerOn() const { return triggerOn_; }

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    void openNow();
    void showLocked(bool on);
    double delay_ = -1.0;      // time left of the pending opening, -1 when none
    double camOffset_ = -1.0;  // time to the next camera signal, -1 before the first opening
    bool triggerOn_ = true;
    eng::Node2D* glow_ = nullptr;
    eng::Area2D* trigger_ = nullptr;
    bool isOpen_ = false;
};

}  // namespace lvl
