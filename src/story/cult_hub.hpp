#pragma once
// The cult's temple town: a market of shoppers, merchants and praying
// figures in its ordinary chapters, bare in the later ones. The player walks
// it, lies down on the mats to sleep (into a queued dream, or up again), and
// leaves through a temple gate. In "wakeup" he starts asleep while the
// cultist confesses, then gets up and executes him.
#include <string>

#include "engine/math.hpp"
#include "state/pools.hpp"
#include "story/story_scene.hpp"

namespace eng {
class AnimatedSprite;
}

namespace story {

class CultHub : public StoryScene, public state::PoolHolder {
public:
    static constexpr double LIGHT_BASE = 0.2;
    static constexpr double SHOP_SPEED = 0.7;
    // The interact button answers taps within this reach of its centre (view px).
    static constexpr double BUTTON_REACH = 48.0;
    static constexpr const char* GATE_TEXTURE = "Assets/Maps/temple_gate.png";
    // The size the fog's shader position is measured against.
    eng::Vec2 fogSize{1200, 1200};

    CultHub();
    std::string get_class() const override { return "CultHub"; }

    bool callTag(const std::string& tag) override;
    void end(double extraDelay = 0.0, bool mute = true) override;
    void exit() override;
    void doneSpeaking() override {}

    // Entry points of the scene's animations.
    void midBlack();
    void killCultist();
    // The market goes: its sounds stop, its people are freed or hidden, the
    // mats they knelt on stop blocking.
    void clearHub();

    // The interact button was pressed (a tap on it, or a test).
    void interactPressed();
    bool interactEnabled() const { return !interactDisabled_; }
    const std::string& interactionMode() const { return interactionMode_; }

    state::PoolSet& poolSet() override { return pools_; }

    void _input(const eng::InputEvent& e) override;

protected:
    void enter() override;
    void step(double delta) override;
    void stopPlayer() override;

private:
    void stageWakeUp();
    void sleeperFinished();
    void showInteract(bool on);
    void setJoystickShown(bool on);
    eng::AnimatedSprite* sleeper() const;

    std::string interactionMode_;
    bool interactDisabled_ = false;
    bool wakeUp_ = false;
    state::PoolSet pools_;
};

}  // namespace story
