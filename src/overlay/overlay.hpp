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
// counts whole 60 Hz steps. The controls' layout and the effects are
// classes of their own; the overlay builds their nodes and forwards.
#include <optional>
#include <string>

#include "engine/canvas_layer.hpp"
#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "overlay/controls_layout.hpp"
#include "overlay/overlay_effects.hpp"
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
                public game::AimerOverlayApi {
public:
    Overlay();
    std::string get_class() const override { return "Overlay"; }

    // ---- tunables ----------------------------------------------------------------------------------
    static constexpr int STEPS_PER_SECOND = 60;
    static constexpr int BUTTON_FEEDBACK_STEPS = 15;     // 0.25 s of press tint
    static constexpr double AIM_KNOB_REST_X = 107.0;

    // ---- fields others read or write -------------------------------------------------------
    bool done = false;  // the overlay's own voice box finished a remark
    bool choosing = false;
    bool joystickVisible = false, spectralVisible = false, aimerVisible = false;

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
    void showDots(bool mute = true) override { effects_.showDots(mute); }
    void hideDots() override { effects_.hideDots(); }
    void showGlitch(bool flicker = false) override { effects_.showGlitch(flicker); }
    void flash() override { effects_.flash(); }
    void shortGreenFlash() override { effects_.shortGreenFlash(); }
    void greenflash(const std::string& text = "CLEARED", eng::Color colour = {0.0f, 1.0f, 0.5f, 1.0f}) override {
        effects_.greenflash(text, colour);
    }
    void redflash() override { effects_.redflash(); }
    void longflash() override { effects_.longflash(); }
    void longblackflash() override { effects_.longblackflash(); }
    void longgreenflash() override { effects_.longgreenflash(); }
    void incCombo(double combo, const std::string& text = "COMBO") override { effects_.incCombo(combo, text); }
    void randomizeFace() override { effects_.randomizeFace(); }
    OverlayEffects& effects() { return effects_; }
    const OverlayEffects& effects() const { return effects_; }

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
    bool dotsShowing() const override { return effects_.dotsShowing(); }
    bool dotsHiding() const override { return effects_.dotsHiding(); }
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
    void stepPanelButtons();
    void stepFps();
    eng::Node* root() const;
    game::DialogueViewApi* dialogueView() const;
    // Shows or hides a part when it is there (the player swaps in its own joystick).
    void setShown(const std::string& path, bool on);

    eng::NodeRef<eng::Node> dialogueHandler_;
    eng::NodeRef<eng::Node> currentNPC_, lastCurrentNPC_;

    eng::AnimationPlayer* anim_ = nullptr;
    eng::AnimationPlayer* pauseAnim_ = nullptr;
    eng::AnimationPlayer* portraitAnim_ = nullptr;
    eng::AnimationPlayer* flashAnim_ = nullptr;
    eng::AnimationPlayer* choiceAnim_ = nullptr;
    eng::Node2D* panel_ = nullptr;

    int buttonChangeSteps_ = -1;   // press feedback clock; -1 idle
    uint64_t fpsSampleMsec_ = 0;
    int fpsSampleSteps_ = 0;
    bool pendingRestart_ = false;
    ControlsLayout controls_{*this, [this] { return currentNPC_.get(); },
                             [this] { return dialogueView(); }};
    OverlayEffects effects_{*this, [this] { return root(); }, [this] { setPortraitVisibility(false); }};
    Remarks remarks_{[this] { return part2d("portrait")->visible; }, [this] { return remarksView(); }};
};

// Registers the overlay under the kind "Scenes/static".
void registerKinds();

}  // namespace overlay
