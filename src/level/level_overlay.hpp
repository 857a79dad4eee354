#pragma once
// The level's own overlay, "static": the death and victory screens, the
// flashes, the closing and opening dots, the item slot, the action button,
// the locked sign and the sanity display, drawn as plain panels and labels.
// The in-level interface proper (pause menu, dialogue, remarks) lives with
// the dialogue and overlay code; this one carries what the level needs.
#include <string>

#include "engine/canvas_layer.hpp"
#include "game/overlay_api.hpp"

namespace eng {
class Label;
}

namespace lvl {

class Panel;

class LevelOverlay : public eng::CanvasLayer, public game::OverlayApi {
public:
    LevelOverlay();
    static constexpr double DOTS_TIME = 2.0;
    static constexpr double FLASH_TIME = 0.6;

    void greenflash(const std::string& text = "CLEARED", eng::Color colour = {0.0f, 1.0f, 0.5f, 1.0f}) override;
    void redflash() override;
    void shortGreenFlash() override;
    void flash() override;
    void showDots(bool mute = true) override;
    void hideDots() override;
    void showGlitch(bool flicker = false) override;
    void exitDialogue() override;
    void incCombo(double c, const std::string& text = "COMBO") override;
    void reset() override;
    // The stand-in has no remarks to match.
    void emitEvent(const std::string&, const state::EventKey&, const state::EventKey&) override {}
    void playerSpeak(const std::string&, double) override {}
    bool dotsShowing() const override { return dotsShowing_; }
    bool dotsHiding() const override { return dotsHiding_; }
    // The controls the dialogue view and the screens show, hide and ask about.
    bool portraitShown() const override { return shown("portrait"); }
    void setTalkShown(bool on) override { show("talk", on); }
    void setExitTalkShown(bool on) override { show("exitTalk", on); }
    void setChoiceShown(int slot, bool on) override { show("choice" + std::to_string(slot), on); }
    void setItemShown(bool on) override { show("item", on); }
    bool itemShown() const override { return shown("item"); }
    void setActionShown(bool on) override { show("actionButton", on); }
    bool actionShown() const override { return shown("actionButton"); }
    void hideMeters() override;
    void hidePause() override { show("pause", false); }
    eng::Node2D* levelPart(game::LevelPart p) override { return get_node_as<eng::Node2D>(game::levelPartPath(p)); }

    // The last flash: its text and colour, and how many were shown.
    std::string lastFlashText;
    eng::Color lastFlashColour;
    int flashes = 0;
    bool muteDots = true;

    void _physics_process(double delta) override;

private:
    void startFlash(const std::string& text, eng::Color c);
    void show(const std::string& name, bool on);
    bool shown(const std::string& name) const;
    bool dotsShowing_ = false;
    bool dotsHiding_ = false;
    Panel* flash_ = nullptr;
    Panel* dots_ = nullptr;
    eng::Label* flashText_ = nullptr;
    double flashLeft_ = 0.0;
    double dotsLeft_ = 0.0;
    double glitchLeft_ = 0.0;
};

}  // namespace lvl
