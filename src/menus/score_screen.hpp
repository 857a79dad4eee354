#pragma once
// The arcade score screen ("score"): every won arcade level ends here. The
// level's time, combos and final sanity become three scores, counted up one
// after the other with a beep a step; the total is shown against the high
// score and saved, and the continue button leads to the loading screen for
// the next arcade level of the same biome.
//
// Fading in (dots hiding) -> counting (time, combo, sanity) -> total shown
// ("total") -> fading out after the button -> loading screen. The button
// works from the start.
#include <cstdint>
#include <string>

#include "engine/node2d.hpp"
#include "menus/menu_overlay.hpp"

namespace eng {
class AnimationPlayer;
class CanvasLayer;
class Label;
class Timer;
}  // namespace eng
namespace state {
struct GameState;
}

namespace menus {

class MenuButton;

// The three scores of a won level.
struct LevelScores {
    int64_t time = 0;    // 300 - level time, cut to a whole number, at least 0
    int64_t combo = 0;   // the combos cut to a whole number, times 70
    int64_t sanity = 0;  // the final sanity cut to a whole number
    int64_t total() const { return time + combo + sanity; }
};
LevelScores scoresFor(double levelTime, double comboCount, double endingSanity);
// One step of a counted label toward its target: +100 while more than 100
// below, else +10 while more than 10 below, else +1.
int64_t countStep(int64_t value, int64_t target);

class ScoreScreen : public eng::Node2D, public DotsListener {
public:
    ScoreScreen();
    std::string get_class() const override { return "ScoreScreen"; }

    static constexpr double STEP_TIME = 0.1;     // s between count steps
    static constexpr double HIGHLIGHT_TIME = 0.3;
    static constexpr double BEEP_DB = -20.0;

    LevelScores targets;
    int64_t shown[3] = {0, 0, 0};  // the counted values of time, combo and sanity
    bool counting = false;
    bool totalShown = false;
    double stepTimer = 0.0;
    bool newHighScore = false;
    bool leaving = false;
    int beeps = 0;

    void _ready() override;
    void _physics_process(double delta) override;

    void dotsShown() override;
    void dotsHidden() override;
    // A cue of the animations.
    void boom();
    void onContinue();
    void highlightTimer_timeout();
    void onAnimationFinished(const std::string& anim);

    int64_t shownTotal() const { return shown[0] + shown[1] + shown[2]; }
    eng::Label* label(const std::string& name) const;
    MenuButton* continueButton() const { return continue_; }
    // The menus' own overlay, or null when the game's overlay stands in it.
    MenuOverlay* overlay() const { return overlay_; }
    eng::Node* overlayNode() const { return overlayNode_; }
    eng::AnimationPlayer* animations() const { return anim_; }
    eng::Node2D* highlight() const { return highlight_; }

private:
    void refreshLabels();

    eng::CanvasLayer* canvas_ = nullptr;
    eng::Node2D* wall_ = nullptr;
    eng::Node2D* content_ = nullptr;
    eng::Vec2 laidOutFor_;
    static constexpr double WALL_HEIGHT = 900, WALL_Y = -37;
    void layoutFor(double w, double h);
    MenuOverlay* overlay_ = nullptr;
    eng::Node* overlayNode_ = nullptr;
    MenuButton* continue_ = nullptr;
    eng::Node2D* highlight_ = nullptr;
    eng::Timer* highlightTimer_ = nullptr;
    eng::AnimationPlayer* anim_ = nullptr;
};

}  // namespace menus
