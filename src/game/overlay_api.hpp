#pragma once
// The in-level overlay: the scene root's child "static", the screen-space
// layer of every level and story scene. Flashes, remarks and transitions are
// fire-and-forget; only scene roots poll dotsShowing / dotsHiding.
#include <string>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "state/player_messages.hpp"

namespace eng {
class Node2D;
}

namespace game {

enum class LevelPart;

struct OverlayApi {
    virtual ~OverlayApi() = default;
    bool dotsShowing = false;
    bool dotsHiding = false;
    // The dialogue view that owns the talk and choice buttons; written by a
    // view whenever it talks or sets up a choice.
    eng::NodeRef<eng::Node> dialogueHandler;
    eng::NodeRef<eng::Node> currentNPC, lastCurrentNPC;
    // Remarks stay silent while a conversation talks.
    bool preventPlayerDialogue = false;

    // ---- flashes, transitions, glitches, combo ---------------------------------------------------
    virtual void showDots(bool mute = true) = 0;
    virtual void hideDots() = 0;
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

    // ---- talk controls --------------------------------------------------------------------------------
    // A character offers itself through the talk bubble; goodbye takes it back.
    virtual void hello(eng::Node* /*character*/) {}
    virtual void goodbye(eng::Node* /*character*/) {}
    virtual void setPortraitVisibility(bool /*on*/) {}
    virtual void exitDialogue() = 0;
    virtual void resetJoystick() {}
    virtual void reset() = 0;

    // ---- remarks -----------------------------------------------------------------------------------------
    virtual void emitEvent(const std::string& event, const state::EventKey& key = {},
                           const state::EventKey& key2 = {}) = 0;
    virtual void playerSpeak(const std::string& line, double delay) = 0;

    // A named part ("deathScreen", "item/Label", "sanity"), or null.
    virtual eng::Node* part(const std::string& path) = 0;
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
    bool actionShown = false;  // wanted; written by the owner every frame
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
