#pragma once
// The in-level overlay, the scene root's child "static": the screen-space
// layer above every level and story scene. It holds the pause button and
// panel with the options, the talk bubble and the talk and choice buttons,
// the item, action, throw, cancel, drop, spectral and aim controls, the
// sanity meter, the flashes, the dot-wipe transitions, the glitches, faces
// and combo text, and the voice of the player's remarks.
//
// It keeps running while the tree is paused. Its parts are child nodes by
// fixed names ("pausePanel/soundMode", "item/Label", "deathScreen"), kept
// inside: the others reach them through named operations. Timed work
// counts whole 60 Hz steps; the transitions, flashes and combo pop run in
// real steps, the flickering glitch in frame time.
#include <optional>
#include <string>

#include "engine/canvas_layer.hpp"
#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "overlay/controls_layout.hpp"
#include "overlay/remarks.hpp"
#include "state/player_messages.hpp"

namespace eng {
class AnimationPlayer;
class Label;
class Sprite;
}  // namespace eng

namespace outline {
class ButtonOutline;
}

namespace overlay {

class OverlayButton;
class ScreenRect;
class DotWipe;
class GlitchLayer;
class Confetti;


class Overlay : public eng::CanvasLayer,
                public game::OverlayApi,
                public game::AimerOverlayApi,
                public game::DustLayerApi {
public:
    Overlay();
    std::string get_class() const override { return "Overlay"; }

    // ---- tunables ----------------------------------------------------------------------------------
    static constexpr int STEPS_PER_SECOND = 60;
    static constexpr int DOTS_STEPS = 120;               // a transition: 2 s
    static constexpr double BUS_DB_PER_SECOND = 20.0;    // "Master" fade of the transitions
    static constexpr double MUSIC_DB_PER_SECOND = 10.0;  // the root's "music" fade
    static constexpr int BUTTON_FEEDBACK_STEPS = 15;     // 0.25 s of press tint
    static constexpr int GLITCH_FLICKER_STEPS = 9;       // 0.15 s
    static constexpr int COMBO_STEPS = 90;               // 1.5 s of combo pop
    static constexpr int FACE_STORM_CHANGE_STEPS = 12;   // 0.2 s
    static constexpr double AIM_KNOB_REST_X = 107.0;
    static constexpr double COUNTDOWN_EPSILON = 1e-9;
    static constexpr uint64_t GLITCH_PERIOD_MS = 2000, GLITCH_PHASE_MS = 100;
    double grain_bounce = 0.4;
    double frame_switch_time = 0.08;

    // ---- fields others read or write -------------------------------------------------------
    bool done = false;  // the overlay's own voice box finished a remark
    bool muteNoise = true;  // the running covering fades the "Master" bus
    double dotsScreenTime = 0.0;
    double faceFade = 0.0, showFaces = 0.0;
    int lastFace = -1;
    double hideComboIn = -1.0;
    bool choosing = false;
    bool joystickVisible = false, spectralVisible = false, aimerVisible = false;
    // The last flash: its message and colour, and how many were shown.
    std::string lastFlashText;
    eng::Color lastFlashColour{1, 1, 1, 1};
    int flashes = 0;

    // ---- shell and pause menu ---------------------------------------------------------------
    void pausePressed();
    void pauseFinished();
    void modButton(eng::Node2D* button);
    void soundModePressed();
    void lightModePressed();
    void invertModePressed();
    void joystickModePressed();
    void restartPressed();
    void exitPressed();
    void resumePressed();
    void nextPressed();
    static std::string playTimeText(double seconds);
    eng::Vec2 viewSize() const;

    // ---- flashes, transitions, glitches, combo ----------------------------------------------
    void showDots(bool mute = true) override;
    void hideDots() override;
    void showGlitch(bool flicker = false) override;
    void flash() override;
    void shortGreenFlash() override;
    void greenflash(const std::string& text = "CLEARED", eng::Color colour = {0.0f, 1.0f, 0.5f, 1.0f}) override;
    void redflash() override;
    void longflash() override;
    void longblackflash() override;
    void longgreenflash() override;
    void incCombo(double combo, const std::string& text = "COMBO") override;
    void randomizeFace() override;

    // ---- talk, item and aim controls ---------------------------------------------------------
    void hello(eng::Node* npc) override;
    void goodbye(eng::Node* npc) override;
    void helloPressed();
    void talkPressed();
    void exitTalkPressed();
    void choicePressed(int n);
    void setPortraitVisibility(bool on) override;
    void showBanner(const std::string& text) override;
    void hideBanner() override;
    void talkIn() { controls_.talkIn(); }
    void talkOut() { controls_.talkOut(); }
    void exitDialogue() override;
    void resetJoystick() override { controls_.resetJoystick(); }
    void enterAimerMode();
    void exitAimerModer();
    void aimerDown();
    void aimerUp();
    void itemPressed();
    void actionPressed();
    void throwPressed();
    void cancelPressed();
    void dropPressed();
    void spectralPressed();
    void reset() override;

    // ---- remarks ----------------------------------------------------------------------------------
    void emitEvent(const std::string& event, const state::EventKey& key = {},
                   const state::EventKey& key2 = {}) override {
        remarks_.emitEvent(event, key, key2);
    }
    void playerSpeak(const std::string& line, double delay) override { remarks_.playerSpeak(line, delay); }
    const Remarks& remarks() const { return remarks_; }
    const ControlsLayout& controls() const { return controls_; }

    // ---- what others show, hide and ask -------------------------------------------------------
    bool dotsShowing() const override { return dotsShowing_; }
    bool dotsHiding() const override { return dotsHiding_; }
    void glowSanity() override;
    bool portraitShown() const override;
    void dialogueHandler(eng::Node* view) override { dialogueHandler_ = eng::NodeRef<eng::Node>(view); }
    void setTalkShown(bool on) override { setShown("talk", on); }
    void setExitTalkShown(bool on) override { setShown("exitTalk", on); }
    void setChoiceShown(int slot, bool on) override;
    void setChoiceText(int slot, const std::string& text) override;
    void setChoiceColour(int slot, eng::Color colour) override;
    void setItemShown(bool on) override { setShown("item", on); }
    bool itemShown() const override;
    void setActionShown(bool on) override { setShown("actionButton", on); }
    bool actionShown() const override;
    void hideMeters() override;
    void hidePause() override { setShown("pause", false); }
    void hideDust() override { setShown("dust", false); }
    void hideSanity() override;
    void setSpectralShown(bool on) override { setShown("spectralBtn", on); }
    void setJoystickShown(bool on) override { setShown("Joystick", on); }
    void setActionLineShown(bool on) override { setShown("actionButtonLine", on); }
    game::DustLayerApi* dustLayer() override;
    void preventPlayerDialogue(bool on) override { remarks_.preventPlayerDialogue(on); }
    game::DialogueViewApi* remarksView() override;
    // The character the talk bubble offers, and the one it offered before.
    eng::Node* currentNPC() const { return currentNPC_.get(); }
    eng::Node* lastCurrentNPC() const { return lastCurrentNPC_.get(); }

    eng::Node2D* levelPart(game::LevelPart p) override { return part2d(game::levelPartPath(p)); }

    // ---- parts (the overlay's own tree, for its code and tests) --------------------------------
    eng::Node* part(const std::string& path);
    eng::Node2D* part2d(const std::string& path) const;
    OverlayButton* button(const std::string& path) const;
    void updateCameraPos(eng::Vec2 pos) override;
    bool aimBtnDown() const override { return aimBtnDown_; }
    eng::Node2D* playerPart(game::PlayerPart which) const override;

    void _ready() override;
    void _input(const eng::InputEvent& e) override;
    void _physics_process(double delta) override;

private:
    bool aimBtnDown_ = false;
    void build();
    // build()'s steps, in their order.
    void buildDust();
    void buildPlayerControls();
    void buildTalkControls();
    void buildVoice();
    void buildSanityMeter();
    void buildTexts();
    void buildScreens();
    void buildEffects();
    void buildPause();
    void makeAnimationPlayers();
    void animatePause();
    void animateFlashesAndChoices();
    void animateTexts();
    void animatePortrait();
    void setCaption(const std::string& path, const std::string& text);
    void save();
    void voice(const std::string& line);
    void startMessageFlash(const std::string& text, eng::Color c);
    void playFlash(eng::Color tint, const std::string& anim);
    void setBusDb(double db);
    double busDb() const;
    void stepPanelButtons();
    void stepTransitions();
    void stepEffects(double delta);
    void stepCombo();
    void stepFps();
    eng::Node* root() const;
    game::DialogueViewApi* dialogueView() const;
    // Shows or hides a part when it is there (the player swaps in its own joystick).
    void setShown(const std::string& path, bool on);

    bool dotsShowing_ = false;
    bool dotsHiding_ = false;
    eng::NodeRef<eng::Node> dialogueHandler_;
    eng::NodeRef<eng::Node> currentNPC_, lastCurrentNPC_;

    eng::AnimationPlayer* anim_ = nullptr;
    eng::AnimationPlayer* pauseAnim_ = nullptr;
    eng::AnimationPlayer* portraitAnim_ = nullptr;
    eng::AnimationPlayer* flashAnim_ = nullptr;
    eng::AnimationPlayer* choiceAnim_ = nullptr;
    DotWipe* dots_ = nullptr;
    GlitchLayer* kill_ = nullptr;
    ScreenRect* flash_ = nullptr;
    Confetti* confetti_ = nullptr;
    eng::Node2D* panel_ = nullptr;

    int buttonChangeSteps_ = -1;   // press feedback clock; -1 idle
    int dotsSteps_ = 0;            // steps into the running transition
    double dotsBusStart_ = 0.0;
    double dotsMusicStart_ = 0.0;
    int killShownSteps_ = -1;      // flicker countdown; -1 none
    double killShownLeft_ = 100.0;
    int comboSteps_ = -1;
    int faceSteps_ = 0;
    double grainClock_ = 0.0;
    uint64_t lastMsec_ = 0;
    bool clockStarted_ = false;
    uint64_t fpsSampleMsec_ = 0;
    int fpsSampleSteps_ = 0;
    bool pendingRestart_ = false;
    ControlsLayout controls_{*this, [this] { return currentNPC_.get(); },
                             [this] { return dialogueView(); }};
    Remarks remarks_{[this] { return part2d("portrait")->visible; }, [this] { return remarksView(); }};
};

// Registers the overlay under the kind "Scenes/static".
void registerKinds();

}  // namespace overlay
