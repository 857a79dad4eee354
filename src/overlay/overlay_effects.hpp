#pragma once
// The overlay's flashes, dot-wipe transitions, glitches, faces, combo pop
// and film grain. The transitions, flashes and combo pop run in real steps,
// the flickering glitch in frame time.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/math.hpp"

namespace eng {
class AnimationPlayer;
class Node;
class Node2D;
}  // namespace eng

namespace overlay {

class ScreenRect;
class DotWipe;
class GlitchLayer;
class Confetti;

class OverlayEffects {
public:
    static constexpr int STEPS_PER_SECOND = 60;
    static constexpr int DOTS_STEPS = 120;               // a transition: 2 s
    static constexpr double BUS_DB_PER_SECOND = 20.0;    // "Master" fade of the transitions
    static constexpr double MUSIC_DB_PER_SECOND = 10.0;  // the root's "music" fade
    static constexpr int COMBO_STEPS = 90;               // 1.5 s of combo pop
    static constexpr int FACE_STORM_CHANGE_STEPS = 12;   // 0.2 s
    static constexpr double COUNTDOWN_EPSILON = 1e-9;
    static constexpr uint64_t GLITCH_PERIOD_MS = 2000, GLITCH_PHASE_MS = 100;
    static constexpr double grain_bounce = 0.4;
    static constexpr double frame_switch_time = 0.08;

    // The overlay's nodes the effects play on.
    struct Parts {
        DotWipe* dots = nullptr;
        GlitchLayer* kill = nullptr;
        ScreenRect* flash = nullptr;
        Confetti* confetti = nullptr;
        eng::AnimationPlayer* flashAnim = nullptr;
    };

    // parts: the overlay whose children show the effects; root: the scene
    // root (its music and grain); hidePortrait: a covering sends the choice
    // portrait away.
    OverlayEffects(eng::Node& parts, std::function<eng::Node*()> root, std::function<void()> hidePortrait)
        : parts_(parts), root_(std::move(root)), hidePortrait_(std::move(hidePortrait)) {}
    void attach(const Parts& p) { p_ = p; }

    void showDots(bool mute);
    void hideDots();
    void showGlitch(bool flicker);
    void flash();
    void shortGreenFlash();
    void greenflash(const std::string& text, eng::Color colour);
    void redflash();
    void longflash();
    void longblackflash();
    void longgreenflash();
    void incCombo(double combo, const std::string& text);
    void randomizeFace();
    // One step of the transitions, then the glitch, faces and grain, then the combo.
    void step(double delta);
    // The restart: no combo, flash or faces left on screen.
    void reset();

    // Seconds of faces: the fade shows them still, the storm shakes and swaps them.
    void setFaceFade(double seconds) { faceFade_ = seconds; }
    void setShowFaces(double seconds) { showFaces_ = seconds; }

    bool dotsShowing() const { return dotsShowing_; }
    bool dotsHiding() const { return dotsHiding_; }
    bool muteNoise() const { return muteNoise_; }
    double dotsScreenTime() const { return dotsScreenTime_; }
    double faceFade() const { return faceFade_; }
    double showFaces() const { return showFaces_; }
    int lastFace() const { return lastFace_; }
    double hideComboIn() const { return hideComboIn_; }
    // The last flash: its message and colour, and how many were shown.
    const std::string& lastFlashText() const { return lastFlashText_; }
    eng::Color lastFlashColour() const { return lastFlashColour_; }
    int flashes() const { return flashes_; }

private:
    eng::Node2D* part2d(std::string_view path) const;
    void startMessageFlash(const std::string& text, eng::Color c);
    void playFlash(eng::Color tint, const std::string& anim);
    void setBusDb(double db);
    double busDb() const;
    void stepTransitions();
    void stepEffects(double delta);
    void stepCombo();

    eng::Node& parts_;
    std::function<eng::Node*()> root_;
    std::function<void()> hidePortrait_;
    Parts p_;

    bool muteNoise_ = true;  // the running covering fades the "Master" bus
    double dotsScreenTime_ = 0.0;
    double faceFade_ = 0.0, showFaces_ = 0.0;
    int lastFace_ = -1;
    double hideComboIn_ = -1.0;
    std::string lastFlashText_;
    eng::Color lastFlashColour_{1, 1, 1, 1};
    int flashes_ = 0;
    bool dotsShowing_ = false;
    bool dotsHiding_ = false;
    int dotsSteps_ = 0;            // steps into the running transition
    double dotsBusStart_ = 0.0;
    double dotsMusicStart_ = 0.0;
    double killShownLeft_ = 100.0;  // flicker countdown in seconds; 100 none
    int comboSteps_ = -1;
    int faceSteps_ = 0;
    double grainClock_ = 0.0;
    uint64_t lastMsec_ = 0;
    bool clockStarted_ = false;
};

}  // namespace overlay
