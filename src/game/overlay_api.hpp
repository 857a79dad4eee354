#pragma once
// The in-level overlay: the scene root's child "static", the screen-space
// layer of every level and story scene. Flashes, remarks and transitions are
// fire-and-forget; only scene roots poll dotsShowing() / dotsHiding().
#include <memory>
#include <string>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "state/player_messages.hpp"

namespace eng {
class Node2D;
}

namespace game {

struct DialogueViewApi;
struct DustLayerApi;
enum class LevelPart;

// ---- the parts of the overlay the player drives ---------------------------------------------
// His meter, the hourglass of slow time, the eye of invisibility, the buttons
// he shows and hides and the aimer's knob.
enum class PlayerPart {
    SanityBar,
    SanityLagBar,
    SanityLabel,
    SanityFrame,
    Eye,
    EyeLabel,
    Hourglass,
    HourglassSand,
    SpectralButton,
    ItemButton,
    ThrowButton,
    Aimer,
    AimerKnob,
    CancelButton,
    HelloButton,
    PauseButton,
};

// Where a real joystick goes when it takes the drawn stand-in's place.
enum class JoystickSpot {
    // Where the stand-in stood, after the overlay's other parts.
    StandIn,
    // At the joystick's rest spot, just after the stand-in among the
    // overlay's parts, so the pause menu and the dialogue are drawn over it.
    Rest,
};

struct OverlayApi {
    virtual ~OverlayApi() = default;

    // ---- flashes, transitions, glitches, combo ---------------------------------------------------
    virtual void showDots(bool mute = true) = 0;
    virtual void hideDots() = 0;
    // The running covering and uncovering; scene roots wait on them.
    virtual bool dotsShowing() const = 0;
    virtual bool dotsHiding() const = 0;
    virtual void showGlitch(bool flicker = false) = 0;
    virtual void flash() = 0;
    virtual void shortGreenFlash() = 0;
    virtual void greenflash(const std::string& text = "CLEARED", eng::Color colour = {0.0f, 1.0f, 0.5f, 1.0f}) = 0;
    virtual void redflash() = 0;
    virtual void longflash() {}
    virtual void longblackflash() {}
    virtual void longgreenflash() {}
    virtual void incCombo(double combo, const std::string& text = "COMBO") = 0;
    virtual void randomizeFace() {}
    // The sanity meter glows once (a soul reached the player).
    virtual void glowSanity() {}

    // ---- talk controls --------------------------------------------------------------------------------
    // A character offers itself through the talk bubble; goodbye takes it back.
    virtual void hello(eng::Node* /*character*/) {}
    virtual void goodbye(eng::Node* /*character*/) {}
    virtual void setPortraitVisibility(bool /*on*/) {}
    virtual bool portraitShown() const { return false; }
    // The dialogue view that owns the talk and choice buttons; a view names
    // itself whenever it talks or sets up a choice.
    virtual void dialogueHandler(eng::Node* /*view*/) {}
    // A boss's name banner ("msg"): shown and faded in, and faded out.
    virtual void showBanner(const std::string& /*text*/) {}
    virtual void hideBanner() {}
    // The talk button, the leave button and choices 1 to 3.
    virtual void setTalkShown(bool /*on*/) {}
    virtual void setExitTalkShown(bool /*on*/) {}
    virtual void setChoiceShown(int /*slot*/, bool /*on*/) {}
    // A choice's caption and colour (slots 1 to 3).
    virtual void setChoiceText(int /*slot*/, const std::string& /*text*/) {}
    virtual void setChoiceColour(int /*slot*/, eng::Color /*colour*/) {}
    virtual void exitDialogue() = 0;
    virtual void resetJoystick() {}
    virtual void reset() = 0;

    // ---- item and action buttons ------------------------------------------------------------------
    virtual void setItemShown(bool /*on*/) {}
    virtual bool itemShown() const { return false; }
    virtual void setActionShown(bool /*on*/) {}
    virtual bool actionShown() const { return false; }

    // ---- over a screen that is no level -----------------------------------------------------------
    // The sanity meter, the hourglass, the joystick, the spectral button and the fps.
    virtual void hideMeters() {}
    virtual void hidePause() {}
    virtual void hideDust() {}
    // The sanity meter with its outline, label and hourglass.
    virtual void hideSanity() {}
    virtual void setSpectralShown(bool /*on*/) {}
    virtual void setJoystickShown(bool /*on*/) {}
    // The line under the action button.
    virtual void setActionLineShown(bool /*on*/) {}
    // The screen dust ("dust"), or null.
    virtual DustLayerApi* dustLayer() { return nullptr; }
    // The screen dust follows what the camera shows; nothing where the
    // overlay has no dust of its own.
    virtual void updateCameraPos(eng::Vec2 /*screenCentre*/) {}

    // ---- the joystick -------------------------------------------------------------------------------
    // Puts the real joystick in place of the drawn stand-in: the stand-in is
    // hidden and kept as "JoystickStandIn", the joystick becomes the part
    // Joystick. With none made only the stand-in goes. Answers the joystick
    // placed, or null (none made, or this overlay is no node).
    virtual eng::Node2D* installJoystick(std::unique_ptr<eng::Node> joystick, JoystickSpot spot);

    // ---- remarks -----------------------------------------------------------------------------------------
    virtual void emitEvent(const std::string& event, const state::EventKey& key = {},
                           const state::EventKey& key2 = {}) = 0;
    virtual void playerSpeak(const std::string& line, double delay) = 0;
    // Remarks stay silent while a conversation talks.
    virtual void preventPlayerDialogue(bool /*on*/) {}
    // The overlay's own remarks view ("dialogue"), or null.
    virtual DialogueViewApi* remarksView() { return nullptr; }

    // One of the player's parts, or null where this overlay has none.
    virtual eng::Node2D* playerPart(PlayerPart /*which*/) const { return nullptr; }
    // One of the parts the level drives, or null.
    virtual eng::Node2D* levelPart(LevelPart /*p*/) { return nullptr; }
};

// The screen dust's tunable settings (colours 0 to 255).
struct DustSettings {
    double oddsMult = 6.0;
    double ParticleMult = 0.0;
    double redBase = 0, greenBase = 255, blueBase = 148;
    double redAdd = 0, greenAdd = -27, blueAdd = 107;
    std::string texture = "Assets/Effects/bokehsheet2.png";
};

// The screen dust that follows the camera (the overlay's child "dust").
struct DustLayerApi {
    virtual ~DustLayerApi() = default;
    virtual void updateCameraPos(eng::Vec2 screenCentre) = 0;
    // Retuning (the level's theme, the travel map); recalc() applies it.
    virtual void setDustSettings(const DustSettings& /*s*/) {}
    virtual void recalc() {}
    // The level's theme: biomes 1 to 3 retune and recalc, the others keep the dust.
    virtual void loadBiome(int /*biome*/) {}
    // Bosses' intros: motes stand still and none is born.
    virtual void setPaused(bool /*on*/) {}
};

}  // namespace game

namespace game {

// The glitchy outline that frames a button (the overlay's and the dialogue
// view's own talk button); found on the button's children.
struct ButtonOutlineApi {
    virtual ~ButtonOutlineApi() = default;
    // Wanted; written by the owner every frame.
    virtual bool actionShown() const = 0;
    virtual void setActionShown(bool on) = 0;
    virtual void resetActionButton() {}
    virtual void press() {}
};

}  // namespace game

namespace game {

// ---- the overlay's parts the level shows, hides and writes on --------------------------------
enum class LevelPart {
    ActionButton,
    ActionLabel,
    Aimer,
    Cancel,
    Choice1,
    Choice2,
    Conquered,
    DeathScreen,
    DeathLine,
    DeathTitle,
    DoorLocked,
    Dots,
    ExitTalk,
    Fps,
    Hello,
    Hourglass,
    Item,
    ItemCount,
    ItemLabel,
    Joystick,
    Kill,
    Msg,
    Pause,
    PauseDebug,
    Portrait,
    Sanity,
    SanityLabel,
    SanityOuter,
    SanityRed,
    SpectralButton,
    Talk,
    Throw,
    ThrowLabel,
    VictoryScreen,
};

// Where each part stands in an overlay's tree.
constexpr const char* levelPartPath(LevelPart p) {
    switch (p) {
        case LevelPart::ActionButton: return "actionButton";
        case LevelPart::ActionLabel: return "actionButton/label";
        case LevelPart::Aimer: return "aimer";
        case LevelPart::Cancel: return "cancel";
        case LevelPart::Choice1: return "choice1";
        case LevelPart::Choice2: return "choice2";
        case LevelPart::Conquered: return "victoryScreen/conquered";
        case LevelPart::DeathScreen: return "deathScreen";
        case LevelPart::DeathLine: return "deathScreen/zavazad";
        case LevelPart::DeathTitle: return "deathScreen/vozozid";
        case LevelPart::DoorLocked: return "doorlocked";
        case LevelPart::Dots: return "dots";
        case LevelPart::ExitTalk: return "exitTalk";
        case LevelPart::Fps: return "fps";
        case LevelPart::Hello: return "hello";
        case LevelPart::Hourglass: return "hourglass";
        case LevelPart::Item: return "item";
        case LevelPart::ItemCount: return "item/count";
        case LevelPart::ItemLabel: return "item/Label";
        case LevelPart::Joystick: return "Joystick";
        case LevelPart::Kill: return "kill";
        case LevelPart::Msg: return "msg";
        case LevelPart::Pause: return "pause";
        case LevelPart::PauseDebug: return "pausePanel/debug";
        case LevelPart::Portrait: return "portrait";
        case LevelPart::Sanity: return "sanity";
        case LevelPart::SanityLabel: return "sanityLabel";
        case LevelPart::SanityOuter: return "sanityOuter";
        case LevelPart::SanityRed: return "sanityRed";
        case LevelPart::SpectralButton: return "spectralBtn";
        case LevelPart::Talk: return "talk";
        case LevelPart::Throw: return "throw";
        case LevelPart::ThrowLabel: return "throw/label";
        case LevelPart::VictoryScreen: return "victoryScreen";
    }
    return "";
}

}  // namespace game
