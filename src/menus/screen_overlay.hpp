#pragma once
// The overlay "static" of a screen that is not a level: the game's own
// overlay ("Scenes/static") when it is registered, the menus' small
// MenuOverlay otherwise. Screens cover and uncover through these calls,
// whichever of the two they hold.
#include <memory>
#include <string>

#include "engine/node.hpp"

namespace menus {

class MenuOverlay;

std::unique_ptr<eng::Node> makeScreenOverlay();
// Adds an overlay to a screen that only passes through the transitions (no
// meter, joystick, pause button or screen dust there) and answers it.
eng::Node* addTransitionOverlay(eng::Node* screen);
// The covering transition (2 s to the dots screen; with mute the "Master"
// bus falls); the owner's dotsShown at its end.
void coverScreen(eng::Node* overlay, bool mute = true);
// The uncovering transition; the owner's dotsHidden at its end.
void uncoverScreen(eng::Node* overlay);
bool screenCovering(const eng::Node* overlay);
// Hides the sanity meter, the hourglass, the joystick, the spectral button and the fps.
void hideScreenMeters(eng::Node* overlay);
// A screen that is no level has no pause menu to open.
void hideScreenPause(eng::Node* overlay);

}  // namespace menus
