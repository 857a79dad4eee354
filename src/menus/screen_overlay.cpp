/*
 * Lets a screen work with either of two overlays: the game's own, when its kind is registered, or
 * the smaller MenuOverlay. makeScreenOverlay picks one, and the other functions take it as a plain
 * node and find out by cast which it is, trying the game's interface first. A screen therefore
 * holds one node pointer and never needs to know the choice.
 */
#include "menus/screen_overlay.hpp"

#include "engine/node2d.hpp"
#include "game/kinds.hpp"
#include "game/overlay_api.hpp"
#include "menus/menu_overlay.hpp"

namespace menus {

namespace {

constexpr const char* kOverlayKind = "Scenes/static";

game::OverlayApi* gameOverlay(const eng::Node* n) {
    // The cast drops const so that screenCovering can share this lookup. A null node gives null
    // here and in the MenuOverlay casts, so the functions that take an overlay then do nothing.
    return dynamic_cast<game::OverlayApi*>(const_cast<eng::Node*>(n));
}

}  // namespace

std::unique_ptr<eng::Node> makeScreenOverlay() {
    std::unique_ptr<eng::Node> o;
    if (game::hasKind(kOverlayKind)) o = game::makeKind(kOverlayKind);
    // Also covers a registered kind whose maker returned nothing, so the result is never null.
    if (!o) o = std::make_unique<MenuOverlay>();
    o->set_name("static");
    return o;
}

eng::Node* addTransitionOverlay(eng::Node* screen) {
    eng::Node* o = screen->add_child(makeScreenOverlay());
    hideScreenMeters(o);
    hideScreenPause(o);
    if (auto* g = gameOverlay(o)) {
        // The level's drifting screen dust would hang over a screen with no camera.
        g->hideDust();
    } else if (auto* m = dynamic_cast<MenuOverlay*>(o)) {
        m->setPartVisible("dust", false);
    }
    return o;
}

void hideScreenPause(eng::Node* overlay) {
    if (auto* g = gameOverlay(overlay))
        g->hidePause();
    else if (auto* m = dynamic_cast<MenuOverlay*>(overlay))
        m->setPartVisible("pause", false);
}

void coverScreen(eng::Node* overlay, bool mute) {
    if (auto* o = gameOverlay(overlay))
        o->showDots(mute);
    else if (auto* m = dynamic_cast<MenuOverlay*>(overlay))
        m->showDots(mute);
}

void uncoverScreen(eng::Node* overlay) {
    if (auto* o = gameOverlay(overlay))
        o->hideDots();
    else if (auto* m = dynamic_cast<MenuOverlay*>(overlay))
        m->hideDots();
}

bool screenCovering(const eng::Node* overlay) {
    // Only the closing fade counts; during the opening one this is false.
    if (auto* o = gameOverlay(overlay)) return o->dotsShowing();
    if (auto* m = dynamic_cast<const MenuOverlay*>(overlay)) return m->dotsShowing;
    return false;
}

void hideScreenMeters(eng::Node* overlay) {
    if (auto* o = gameOverlay(overlay)) {
        o->hideMeters();
    } else if (auto* m = dynamic_cast<MenuOverlay*>(overlay)) {
        for (const char* p : kScoreHiddenParts) m->setPartVisible(p, false);
    }
}

}  // namespace menus
