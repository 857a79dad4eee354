#pragma once
// The overlay "static" of the screens that are not levels (the menu, the
// intro, the loading and score screens) when the game's own is not there:
// the closing and opening fades to and from the dots screen, and the named
// parts a screen may hide. It is the small part of the in-level overlay
// these screens use, nothing more: no pause menu, no sanity meter, no
// remarks. Its parts other than "dots" are empty placeholders so that a
// screen can hide them by name whatever overlay it holds.
#include <string>

#include "engine/canvas_layer.hpp"
#include "game/scene_api.hpp"

namespace menus {

// What the overlay calls on its owner (the scene root) at the end of a fade,
// when the owner has it.
using DotsListener = game::TransitionListener;

class MenuOverlay : public eng::CanvasLayer {
public:
    MenuOverlay();
    std::string get_class() const override { return "MenuOverlay"; }

    static constexpr double DOTS_TIME = 2.0;
    static constexpr double BUS_FADE_DB = 20.0;  // dB a second

    bool dotsShowing = false;
    bool dotsHiding = false;

    // The 2 s closing fade to the dots; with mute the "Master" bus falls
    // 20 dB a second (held within -100 to 0 dB). The owner's dotsShown at its end.
    void showDots(bool mute = true);
    // The 2 s opening fade from the dots; the bus rises 20 dB a second,
    // held at 0 dB. The owner's dotsHidden at its end.
    void hideDots();
    // Shows or hides a named part ("fps", "sanity", ...); false when absent.
    bool setPartVisible(const std::string& part, bool on);
    bool partVisible(const std::string& part) const;
    // The dots screen's opacity now (0 clear, 1 black).
    double dotsAlpha() const;
    // Whether the dots screen draws its three embers (only while covering).
    bool embersShown() const;

    void _physics_process(double delta) override;

private:
    double elapsed_ = 0.0;  // s into the running fade
    double busStart_ = 0.0;  // the bus when the fade began
    bool mute_ = true;
};

// The overlay parts that the score screen hides.
extern const char* const kScoreHiddenParts[8];

}  // namespace menus
