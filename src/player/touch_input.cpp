/*
 * Turns touches and mouse buttons into dashes, slow time, item aiming and turret aiming. handle()
 * tries the uses in order of rank, and the first that claims an event ends it: death screen,
 * turret aimer, scene animation, item aim, then the swipe. A swipe runs from press(), which stores
 * its start, through showTrail(), which judges it and turns the trail, to release(), which dashes.
 * initialPos_ marks a followed touch and preDash_ a recognised swipe; handleFrozen() lets only the
 * first two uses through.
 */
#include "player/touch_input.hpp"

#include "engine/animated_sprite.hpp"
#include "engine/exact_clock.hpp"
#include "engine/input.hpp"
#include "engine/scene_tree.hpp"
#include "game/level_api.hpp"
#include "game/services.hpp"
#include "player/aim_ray.hpp"
#include "player/dash_controller.hpp"
#include "player/ghost_form.hpp"
#include "player/item_aim.hpp"
#include "player/joystick.hpp"
#include "player/level_camera.hpp"
#include "player/player.hpp"
#include "player/player_rig.hpp"
#include "player/reach.hpp"
#include "player/slow_time.hpp"

namespace player {

namespace {
// Touches and the pointer buttons; the wheel is no press.
bool pointerEvent(const eng::InputEvent& e) {
    if (e.type == eng::InputEvent::Type::Touch) return true;
    if (e.type != eng::InputEvent::Type::MouseButton) return false;
    // Wheel steps arrive as mouse buttons too, so the real buttons are named one by one.
    return e.button_index == int(eng::MouseButton::Left) || e.button_index == int(eng::MouseButton::Right) ||
           e.button_index == int(eng::MouseButton::Middle);
}
bool isPress(const eng::InputEvent& e) { return pointerEvent(e) && e.pressed; }
bool isRelease(const eng::InputEvent& e) { return pointerEvent(e) && !e.pressed; }
}  // namespace

eng::Vec2 TouchInput::invertPos(eng::Vec2 p) const {
    if (!game::services().game().invertControls) return p;
    eng::Vec2 o = player_.get_global_position();
    // Half a turn about the player: with him at (100, 100), a touch at (130, 90) becomes (70,
    // 110). Start and current point both pass through here, so the swipe between them is reversed.
    return o + (p - o).rotated(eng::PI);
}

void TouchInput::forget() {
    swipeTimer_ = 0.0;
    preDash_ = false;
    initialPos_.reset();
}

void TouchInput::resetLife() {
    swipeTimer_ = 10.0;
    preDash_ = false;
    initialPos_.reset();
    currentPos_.reset();
}

void TouchInput::handleFrozen(const eng::InputEvent& event) {
    if (player_.is_dead()) {
        if (isPress(event)) {
            if (game::LevelApi* lv = rig_.level()) lv->reload();
        }
        return;
    }
    if (reach::aimerButtonDown(rig_.level())) stepAimerDrag(event, false);
}

void TouchInput::stepAimerDrag(const eng::InputEvent& event, bool shakeCamera) {
    // Dropping the followed touch keeps a turret drag from ending as a dash.
    initialPos_.reset();
    if (!aimDownStart_) aimDownStart_ = event.position;
    // The knob starts from 107 at each new drag and moves with the finger, held between -4.5 and
    // 218.
    double x = eng::clamp(107.0 + (event.position.x - aimDownStart_->x), -4.5, 218.0);
    if (eng::Node2D* knob = rig_.ui(game::PlayerPart::AimerKnob)) knob->set_position({x, knob->get_position().y});
    swipeTimer_ = 0.0;
    // Maps the knob's 222.5 px of travel to 0 to 1: -4.5 gives 0, 218 gives 1, and the starting
    // 107 gives about 0.5.
    if (game::LevelApi* lv = rig_.level()) reach::aimTurret(lv->getAimer(), (x + 4.5) / 222.5);
    if (shakeCamera) rig_.camera()->shake(0.25, 50, 8);
}

void TouchInput::handle(const eng::InputEvent& event) {
    game::LevelApi* lv = rig_.level();
    // A dead player's tap asks the level to end the death screen
    if (player_.is_dead()) {
        if (isPress(event) && lv) lv->reload();
        return;
    }
    if (reach::aimerButtonDown(lv)) {
        stepAimerDrag(event, true);
        return;
    }
    // Has to run before release(), which clears preDash_: after it, the end of a re-aiming swipe
    // would look like a tap.
    startsSlowTime(event);
    // A scene animating the player takes no input.
    if (player_.isAnimated()) return;
    // Any other input ends an aimed press.
    aimDownStart_.reset();
    if (lv && lv->isAimMode()) {
        if (isPress(event)) aim_.press(event.position);
        return;
    }
    // The right button's release dashes to the pointer
    if (event.type == eng::InputEvent::Type::MouseButton && !event.pressed &&
        event.button_index == int(eng::MouseButton::Right))
        dash_.dash(eng::view_to_world(player_.get_tree(), event.position));
    if (isPress(event)) {
        press(event);
    } else if (isRelease(event) && initialPos_) {
        release();
    } else if (event.is_drag() && initialPos_) {
        currentPos_ = invertPos(event.position);
        showTrail(*currentPos_, std::nullopt);
    }
}

// A press during a flight starts slow time, a tap's release ends it.
void TouchInput::startsSlowTime(const eng::InputEvent& event) {
    if (!player_.is_dashing() || slowTime_.spent() || !pointerEvent(event)) return;
    Joystick* j = rig_.joystick();
    // With the joystick in use, a second finger's press does not slow time.
    if (isPress(event) && !slowTime_.slowed() && !(j && j->joystick_active)) {
        slowTime_.begin();
    } else if (isRelease(event) && slowTime_.slowed() && !preDash_) {
        // Only a tap ends slow time here; a recognised swipe goes on to its dash instead.
        slowTime_.release();
    }
}

// A press starts a followed touch.
void TouchInput::press(const eng::InputEvent& event) {
    swipeTimer_ = 0.0;
    preDash_ = false;
    eng::Vec2 p = invertPos(event.position);
    initialPos_ = p;
    currentPos_ = p;
}

// Its release dashes along a recognised swipe.
void TouchInput::release() {
    rig_.trail()->hide();
    // A copy, because showTrail() writes currentPos_ itself.
    eng::Vec2 at = currentPos_.value_or(*initialPos_);
    // The last chance to recognise a quick swipe. The second argument only selects the release's
    // time threshold; its value is not used.
    showTrail(at, initialPos_);
    // Asked again because showTrail() drops the start when the joystick is active. A swipe from
    // (10, 10) to (60, 10) dashes towards a point 50 to the right of the player.
    if (initialPos_ && swipeTimer_ > 0.0 && preDash_) {
        preDash_ = false;
        dash_.dash(player_.get_global_position() + (currentPos_.value_or(*initialPos_) - *initialPos_));
    }
    // The joystick and spectral button hidden by the swipe return only if he is visible, not in
    // flight and not in ghost form.
    if (rig_.spriteContainer()->visible && !player_.is_dashing() && rig_.body()->get_animation() != "spectral") {
        if (Joystick* j = rig_.joystick()) j->show();
        rig_.showSpectralButton(ghost_.offersChange());
    }
    if (Joystick* j = rig_.joystick()) j->joystick_active = j->restoreActive;
    preDash_ = false;
    initialPos_.reset();
}

void TouchInput::recognise() {
    preDash_ = true;
    if (Joystick* j = rig_.joystick()) j->hide();
    rig_.showUi(game::PlayerPart::SpectralButton, false);
    rig_.trail()->show();
}

void TouchInput::showTrail(eng::Vec2 current, std::optional<eng::Vec2> initial) {
    // A zero timer means no time has passed since the press, and the speed test below would divide
    // by it.
    if (!initialPos_ || swipeTimer_ <= 0.0) return;
    currentPos_ = current;
    Joystick* j = rig_.joystick();
    bool jsActive = j && j->joystick_active;
    double startTime = initial ? SWIPE_RELEASE_START : SWIPE_DRAG_START;
    // Judged by average speed since the press: 60 px in 0.2 s counts as 300 a second. Once
    // recognised, a swipe stays so even if the finger slows down.
    if (!jsActive && !preDash_ && eng::timePast(swipeTimer_, startTime) && eng::withinWindow(swipeTimer_, SWIPE_WINDOW) &&
        initialPos_->distance_to(*currentPos_) / swipeTimer_ > SWIPE_SPEED)
        recognise();
    // In slow time every check re-aims at once.
    if (player_.is_dashing() && slowTime_.slowed()) recognise();
    // The joystick owns this touch: without a start, neither later drags nor the release can act
    // as a swipe.
    if (jsActive) initialPos_.reset();
    if (!preDash_ || !initialPos_) return;
    eng::Vec2 here = player_.get_global_position();
    AimRay* trail = rig_.trail();
    trail->set_global_position(here);
    trail->look_at(here + (*currentPos_ - *initialPos_));
    // look_at() turns the ray's x axis to the swipe; the quarter turn back puts its y axis there
    // instead.
    trail->set_rotation(trail->get_rotation() - eng::PI / 2.0);
    trail->show();
    if (j) j->hide();
    rig_.showUi(game::PlayerPart::SpectralButton, false);
}

}  // namespace player
