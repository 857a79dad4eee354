/*
 * Builds the overlay's whole tree in the constructor, then shows, hides and fades those parts by
 * name. Calls such as greenflash(), showDots() and showGlitch() only set a countdown and a
 * starting look; _physics_process() does the fading and the clearing up. Flash, glitch and dots
 * have separate countdowns and can overlap. The parent is expected to be the Level, which is asked
 * for its music and camera; under another parent those effects are skipped.
 */
#include "level/level_overlay.hpp"

#include <algorithm>

#include "engine/exact_clock.hpp"
#include "engine/label.hpp"
#include "engine/scene_tree.hpp"
#include "engine/view_scaler.hpp"
#include "game/services.hpp"
#include "level/camera_calls.hpp"
#include "level/level.hpp"
#include "level/level_calls.hpp"
#include "level/panel.hpp"
#include "level/tracks.hpp"

namespace lvl {

namespace {
constexpr double kW = eng::kBaseViewSize.x, kH = eng::kBaseViewSize.y;

eng::Label* label(eng::Node* parent, const std::string& name, const std::string& text, eng::Vec2 at) {
    auto* l = parent->make_child<eng::Label>(name);
    l->set_text(text);
    l->set_position(at);
    return l;
}
Panel* panel(eng::Node* parent, const std::string& name, eng::Rect2 r, eng::Color c, bool visible) {
    auto* p = parent->make_child<Panel>(name, r, c);
    p->visible = visible;
    return p;
}
Level* owningLevel(const eng::Node* n) { return dynamic_cast<Level*>(n->get_parent()); }
}  // namespace

// The node names are a contract: show(), shown(), reset() and levelPart() find parts by them, so a
// renamed part silently stops responding. Process mode keeps the fades running while the tree is
// paused.
LevelOverlay::LevelOverlay() : eng::CanvasLayer("static", 10) {
    set_pause_mode(eng::PauseMode::Process);
    auto* death = panel(this, "deathScreen", {0, 0, kW, kH}, {0.4f, 0, 0, 0.45f}, false);
    label(death, "vozozid", "YOU DIED", {140, 360})->visible = false;
    label(death, "zavazad", "TAP TO TRY AGAIN", {110, 420})->visible = false;
    auto* vic = panel(this, "victoryScreen", {0, 0, kW, kH}, {0, 0, 0, 1}, false);
    vic->modulate.a = 0;
    label(vic, "conquered", "CONQUERED", {130, 380})->visible = false;
    flash_ = panel(this, "flash", {0, 0, kW, kH}, {1, 1, 1, 1}, false);
    flashText_ = label(this, "flashText", "", {150, 380});
    flashText_->visible = false;
    dots_ = panel(this, "dots", {0, 0, kW, kH}, {0, 0, 0, 1}, false);
    panel(this, "kill", {0, 0, kW, kH}, {1, 0, 0, 0.2f}, false);
    label(this, "doorlocked", "LOCKED", {170, 600})->visible = false;
    auto* ab = panel(this, "actionButton", {150, 690, 116, 40}, {0.1f, 0.1f, 0.1f, 0.8f}, false);
    label(ab, "label", "OPEN", {170, 700});
    auto* item = panel(this, "item", {20, 690, 80, 40}, {0.1f, 0.1f, 0.1f, 0.8f}, false);
    label(item, "Label", "", {26, 700});
    label(item, "count", "", {86, 694})->visible = false;
    auto* th = panel(this, "throw", {300, 690, 96, 40}, {0.1f, 0.1f, 0.1f, 0.8f}, false);
    label(th, "label", "THROW", {310, 700});
    panel(this, "cancel", {300, 740, 96, 30}, {0.3f, 0.1f, 0.1f, 0.8f}, false);
    auto* aimer = panel(this, "aimer", {50, 640, 316, 24}, {0.2f, 0.2f, 0.2f, 0.8f}, false);
    panel(aimer, "aimerBtn", {157, 636, 32, 32}, {0.8f, 0.8f, 0.8f, 1}, true);
    // Empty, transparent placeholders. Without them show() would have nothing to switch and
    // shown() would always answer false, for instance for "portrait" or "choice1".
    for (const char* n : {"hello", "talk", "exitTalk", "msg", "portrait", "choice1", "choice2", "fps", "spectralBtn"})
        panel(this, n, {0, 0, 0, 0}, {0, 0, 0, 0}, false);
    panel(this, "pause", {376, 10, 30, 30}, {0.2f, 0.2f, 0.2f, 0.8f}, true);
    label(panel(this, "pausePanel", {0, 0, 0, 0}, {0, 0, 0, 0}, false), "debug", "", {10, 500});
    panel(this, "sanityOuter", {10, 10, 24, 76}, {0.2f, 0.2f, 0.2f, 1}, true);
    panel(this, "sanityRed", {12, 12, 20, 72}, {0.8f, 0.1f, 0.1f, 1}, true);
    panel(this, "sanity", {12, 12, 20, 72}, {0.1f, 0.9f, 0.4f, 1}, true);
    label(this, "sanityLabel", "100", {40, 40});
    panel(this, "hourglass", {40, 10, 16, 24}, {0.8f, 0.7f, 0.3f, 1}, true);
    panel(this, "Joystick", {300, 638, 100, 100}, {1, 1, 1, 0.15f}, true);
}

// A new flash replaces a running one and starts the full time again. The panel's own alpha is
// fixed at 0.6 whatever the caller passes, while lastFlashColour keeps the colour as given.
void LevelOverlay::startFlash(const std::string& text, eng::Color c) {
    lastFlashText = text;
    lastFlashColour = c;
    flashes += 1;
    flash_->colour = eng::Color{c.r, c.g, c.b, 0.6f};
    flash_->visible = true;
    flashLeft_ = FLASH_TIME;
    flashText_->set_text(text);
    flashText_->visible = !text.empty();
}

void LevelOverlay::greenflash(const std::string& text, eng::Color colour) {
    startFlash(text, colour);
    game::services().playSound("boom");
    game::services().playSound("totem");
    if (Level* l = owningLevel(this)) l->resetMusic();
    // The text doubles as a signal: only the default "CLEARED" can send the event, so a flash with
    // other text or none stays silent.
    if (text == "CLEARED" && game::services().propBool(state::Key::showClearedRoomText).value_or(false)) calls::emitEvent("cleared");
}

void LevelOverlay::redflash() {
    startFlash("CORRUPTED", {1, 0, 0, 1});
    game::services().playSound("boom");
}

void LevelOverlay::shortGreenFlash() {
    startFlash("", {0, 1, 0.5f, 1});
    if (Level* l = owningLevel(this)) cam::shake(l->camera(), 0.35, 5, 5, false);
}

void LevelOverlay::flash() { startFlash("", {1, 1, 1, 1}); }

// Closing and opening exclude each other and share dotsLeft_, so a call in mid-fade drops the
// other direction and starts from its own end, here fully clear.
void LevelOverlay::showDots(bool mute) {
    muteDots = mute;
    dotsShowing_ = true;
    dotsHiding_ = false;
    dotsLeft_ = DOTS_TIME;
    dots_->visible = true;
    dots_->modulate.a = 0;
}

void LevelOverlay::hideDots() {
    dotsHiding_ = true;
    dotsShowing_ = false;
    dotsLeft_ = DOTS_TIME;
    dots_->visible = true;
    dots_->modulate.a = 1;
    // The music drops to -20 dB at once and gets its volume back when the opening fade ends in
    // _physics_process().
    if (Level* l = owningLevel(this))
        if (eng::Node* m = l->get_node("music")) track::setVolumeDb(m, -20);
}

void LevelOverlay::showGlitch(bool flicker) {
    if (auto* k = get_node_as<eng::Node2D>("kill")) k->visible = true;
    // Zero means no countdown: without flicker the "kill" panel stays on until something else
    // hides it. With flicker it goes after 0.15 seconds.
    glitchLeft_ = flicker ? 0.15 : 0.0;
}

void LevelOverlay::exitDialogue() {}

void LevelOverlay::incCombo(double, const std::string&) {}

// Stops a flash but leaves a running dots fade and the glitch panel as they are.
void LevelOverlay::reset() {
    for (const char* n : {"aimer", "actionButton", "hello", "talk", "portrait"})
        if (auto* x = get_node_as<eng::Node2D>(n)) x->visible = false;
    flash_->visible = false;
    flashText_->visible = false;
    flashLeft_ = 0;
}

void LevelOverlay::_physics_process(double delta) {
    // Unscaled time, so slowed game time doesn't stretch the fades; outside a tree the plain delta
    // has to do.
    double real = get_tree() ? get_tree()->unscaled_delta() : delta;
    if (!eng::timeUp(flashLeft_)) {
        flashLeft_ -= real;
        // With 0.3 of the 0.6 seconds left this gives 0.5. The last step can go below zero, hence
        // the max.
        flash_->modulate.a = float(std::max(0.0, flashLeft_ / FLASH_TIME));
        if (eng::timeUp(flashLeft_)) {
            flashLeft_ = 0.0;
            flash_->visible = false;
            flashText_->visible = false;
        }
    }
    if (!eng::timeUp(glitchLeft_)) {
        glitchLeft_ -= real;
        if (eng::timeUp(glitchLeft_))
            if (auto* k = get_node_as<eng::Node2D>("kill")) k->visible = false;
    }
    if (dotsShowing_ || dotsHiding_) {
        dotsLeft_ -= real;
        // With 0.5 of the 2 seconds left t is 0.75, so closing dots stand at alpha 0.75 and
        // opening ones at 0.25.
        double t = std::clamp(1.0 - dotsLeft_ / DOTS_TIME, 0.0, 1.0);
        dots_->modulate.a = float(dotsShowing_ ? t : 1.0 - t);
        if (eng::timeUp(dotsLeft_)) {
            // Only an opening fade hides the panel. After a closing one it stays up, fully black,
            // until hideDots() is called. The flags are cleared last because this test still needs
            // them.
            if (dotsHiding_) {
                dots_->visible = false;
                if (Level* l = owningLevel(this)) l->resetMusicVolume();
            }
            dotsShowing_ = dotsHiding_ = false;
        }
    }
}

void LevelOverlay::show(const std::string& name, bool on) {
    if (auto* n = get_node_as<eng::Node2D>(name)) n->visible = on;
}

// A part that doesn't exist counts as not shown, just as show() ignores it.
bool LevelOverlay::shown(const std::string& name) const {
    auto* n = get_node_as<eng::Node2D>(name);
    return n && n->visible;
}

// reset() doesn't bring these back; they stay hidden until shown one by one.
void LevelOverlay::hideMeters() {
    for (const char* n : {"hourglass", "sanity", "sanityLabel", "sanityRed", "Joystick", "spectralBtn", "sanityOuter", "fps"})
        show(n, false);
}

}  // namespace lvl
