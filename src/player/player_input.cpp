// Touches and the mouse: swipes, the right-click dash, slow time and its
// re-aim, the aimer slider, freezing for cut-scenes, hit feedback and item
// aiming and throwing.
#include <cmath>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/tile_map.hpp"
#include "engine/timer.hpp"
#include "engine/view_scaler.hpp"
#include "game/boss_api.hpp"
#include "game/level_api.hpp"
#include "game/overlay_api.hpp"
#include "game/services.hpp"
#include "player/aim_ray.hpp"
#include "player/joystick.hpp"
#include "player/level_camera.hpp"
#include "sight/player_cones.hpp"
#include "player/line_harness.hpp"
#include "player/player.hpp"
#include "player/reach.hpp"

namespace player {

namespace {

// What giving input shows and hiding the interface hides, in this order.
constexpr game::PlayerPart kMeterParts[] = {game::PlayerPart::PauseButton, game::PlayerPart::SanityFrame,
                                            game::PlayerPart::SanityLagBar, game::PlayerPart::SanityBar,
                                            game::PlayerPart::SanityLabel, game::PlayerPart::Hourglass};
// Touches and the pointer buttons; the wheel is no press.
bool pointerEvent(const eng::InputEvent& e) {
    if (e.type == eng::InputEvent::Type::Touch) return true;
    if (e.type != eng::InputEvent::Type::MouseButton) return false;
    return e.button_index == int(eng::MouseButton::Left) || e.button_index == int(eng::MouseButton::Right) ||
           e.button_index == int(eng::MouseButton::Middle);
}
bool isPress(const eng::InputEvent& e) { return pointerEvent(e) && e.pressed; }
bool isRelease(const eng::InputEvent& e) { return pointerEvent(e) && !e.pressed; }
}  // namespace

// A half turn about the player mirrors the point: with him at (100, 100), a touch at (130, 100)
// becomes (70, 100). Start and current point of a swipe must both pass through here, or their
// difference would mix two frames.
eng::Vec2 Player::invertPos(eng::Vec2 p) const {
    if (!game::services().game().invertControls) return p;
    eng::Vec2 o = get_global_position();
    return o + (p - o).rotated(eng::PI);
}

// While input is frozen two things still work: a press after death, which reloads, and the aimer
// slider, here without the camera shake of normal play.
void Player::handleFrozenInput(const eng::InputEvent& event) {
    if (dead) {
        if (isPress(event)) {
            if (game::LevelApi* lv = level()) lv->reload();
        }
        return;
    }
    if (reach::aimerButtonDown(level())) stepAimerDrag(event, false);
}

// The drag is measured from the first event of the press, kept in aimDownStart until handleInput
// sees other input. Clearing initial_pos keeps the slider's release from being read as a swipe.
void Player::stepAimerDrag(const eng::InputEvent& event, bool shakeCamera) {
    initial_pos.reset();
    if (!aimDownStart) aimDownStart = event.position;
    // The knob starts each drag near the middle, at 107, and its 222.5 of travel maps to 0..1 for
    // the turret. A drag of 50 to the right gives 157, hence 161.5 / 222.5 = 0.73; one of 200 to
    // the left stops at -4.5, hence 0.
    double x = eng::clamp(107.0 + (event.position.x - aimDownStart->x), -4.5, 218.0);
    if (eng::Node2D* knob = ui(game::PlayerPart::AimerKnob)) knob->position.x = x;
    swipe_timer = 0.0;
    if (game::LevelApi* lv = level()) reach::aimTurret(lv->getAimer(), (x + 4.5) / 222.5);
    if (shakeCamera) camera_->shake(0.25, 50, 8);
}

// The order of the branches sets their priority, and most of them return. The slow time branch
// does not: the press that starts slow time goes on to become the start of a swipe, which is how
// he re-aims in flight.
void Player::handleInput(const eng::InputEvent& event) {
    game::LevelApi* lv = level();
    // A dead player's tap asks the level to end the death screen
    if (dead) {
        if (isPress(event) && lv) lv->reload();
        return;
    }
    // The aimer slider
    if (reach::aimerButtonDown(lv)) {
        stepAimerDrag(event, true);
        return;
    }
    // Slow time: a press during a flight starts it, a tap's release ends it
    if (is_dashing() && !slowTimeUp && pointerEvent(event)) {
        Joystick* j = joystick.get();
        if (isPress(event) && !timeSlowed && !(j && j->joystick_active)) {
            // Two ways to slow the game: pause only the boss, or scale time through the tree.
            // resetSpeed undoes both, so a third way would need its counterpart there.
            if (adjustPhysicsSpeed_) {
                if (lv) {
                    if (auto* boss = lv->boss()) boss->pause();
                }
            } else {
                reach::setTimeScale(this, SLOW_TIME_SCALE);
            }
            if (lv) {
                if (auto* music = lv->music()) music->set_pitch_scale(0.4);
                lv->makeMusicLoud();
            }
            slowTime = 0.0;
            timeSlowed = true;
            // Cancels a brightening left over from an earlier slow time, which would otherwise
            // work against the darkening in stepSlowTime.
            fadeOutSlowTimeBlack = 0.0;
        } else if (isRelease(event) && timeSlowed && !preDash) {
            // Reached only by a release without a recognised swipe. With preDash set, slow time is
            // left running here and the release branch further down launches the dash.
            resetSpeed();
            slowTimeUp = true;
        }
    }
    // A scene animating the player takes no input.
    if (animating_) return;
    // Any other input ends an aimed press.
    aimDownStart.reset();
    // Item aiming takes the taps
    if (lv && lv->isAimMode()) {
        processAimMovement(event);
        return;
    }
    // The right button's release dashes to the pointer
    if (event.type == eng::InputEvent::Type::MouseButton && !event.pressed &&
        event.button_index == int(eng::MouseButton::Right)) {
        bouncing = false;
        // dash() takes a world position, so the pointer's view position is converted first.
        dash(eng::view_to_world(get_tree(), event.position));
    }
    // A press starts a followed touch
    if (isPress(event)) {
        swipe_timer = 0.0;
        preDash = false;
        eng::Vec2 p = invertPos(event.position);
        initial_pos = p;
        current_pos = p;
        return;
    }
    // Its release
    if (isRelease(event) && initial_pos) {
        // The trail is hidden before the last check, since showTrail shows it again if the swipe
        // counts. That check uses the release's own start time, so a flick not yet recognised
        // while dragging gets one more chance.
        trail_->hide();
        showTrail(current_pos.value_or(*initial_pos), std::nullopt, initial_pos);
        // initial_pos is tested again because showTrail clears it when the joystick holds the
        // touch; no dash may follow then.
        if (initial_pos && swipe_timer > 0.0 && preDash) {
            bouncing = false;
            preDash = false;
            // Only the swipe's vector matters, not where it was drawn: a swipe of (40, -90)
            // anywhere on the screen dashes toward the point 40 right of him and 90 above.
            dash(get_global_position() + (current_pos.value_or(*initial_pos) - *initial_pos));
        }
        if (spriteContainer_->visible && !is_dashing() && body_->get_animation() != "spectral") {
            if (Joystick* j = joystick.get()) j->show();
            showSpectralButton(!spectral && hasSpectralSkill);
        }
        if (Joystick* j = joystick.get()) j->joystick_active = j->restoreActive;
        preDash = false;
        initial_pos.reset();
        return;
    }
    // A drag
    if (event.is_drag() && initial_pos) {
        current_pos = invertPos(event.position);
        showTrail(*current_pos, event.relative, std::nullopt);
    }
}

void Player::showTrail(eng::Vec2 current, std::optional<eng::Vec2> /*relative*/, std::optional<eng::Vec2> initial) {
    // Without a followed touch there is nothing to measure, and a timer still at zero would make
    // the speed below a division by zero.
    if (!initial_pos || swipe_timer <= 0.0) return;
    current_pos = current;
    Joystick* j = joystick.get();
    bool jsActive = j && j->joystick_active;
    double startTime = initial ? SWIPE_RELEASE_START : SWIPE_DRAG_START;
    auto recognise = [&] {
        preDash = true;
        if (j) j->hide();
        showUi(game::PlayerPart::SpectralButton, false);
        trail_->show();
    };
    // Speed is distance over the time since the press: 60 units in 0.1 s count as 600. Once
    // preDash is set the test is skipped, so he may slow down and adjust the aim without losing
    // the swipe.
    if (!jsActive && !preDash && eng::timePast(swipe_timer, startTime) && eng::withinWindow(swipe_timer, SWIPE_WINDOW) &&
        initial_pos->distance_to(*current_pos) / swipe_timer > SWIPE_SPEED) {
        recognise();
    }
    // In slow time every check re-aims at once.
    if (is_dashing() && timeSlowed) recognise();
    // The joystick owns this touch. Dropping initial_pos skips the drawing below and makes
    // handleInput ignore the coming release.
    if (jsActive) initial_pos.reset();
    if (preDash && initial_pos) {
        trail_->set_global_position(get_global_position());
        trail_->look_at(get_global_position() + (*current_pos - *initial_pos));
        trail_->rotation -= eng::PI / 2.0;
        trail_->show();
        if (j) j->hide();
        showUi(game::PlayerPart::SpectralButton, false);
    }
}

// Runs the clock of one slow time: drains the hourglass, darkens the floor and decorations at the
// start and ends the effect at its limit. The sand falls from 100 over two seconds, so 0.5 s
// leaves 75.
void Player::stepSlowTime(double real) {
    slowTime += real;
    if (eng::Node2D* h = ui(game::PlayerPart::Hourglass)) h->modulate.a = 1.0f;
    hourglassSand = 100.0 * (2.0 - slowTime) / 2.0;
    if (eng::Node2D* s = ui(game::PlayerPart::HourglassSand)) s->scale.y = std::max(0.0, hourglassSand / 100.0);
    if (eng::withinWindow(slowTime, SLOW_TIME_DARKEN)) {
        // The tint goes linearly from white to black: at 0.065 s it is 0.5. The window test around
        // it ends the darkening, and the last grey then stays until resetSpeed starts the way
        // back.
        float n = float(1.0 - slowTime / 0.13);
        eng::Color grey{n, n, n, 1.0f};
        if (eng::Node2D* f = floorMap_.get()) f->modulate = grey;
        if (game::LevelApi* lv = level()) {
            if (auto* d = lv->decos()) d->modulate = grey;
        }
    }
    if (eng::timeReached(slowTime, SLOW_TIME_MAX)) {
        slowTime = 0.0;
        resetSpeed();
        // Set after the speed is back, this bars another slow time for the flight until something
        // such as hit() clears it.
        slowTimeUp = true;
    }
}

void Player::stepSlowTimeLook(double delta) {
    // resetSpeed loads this countdown with one second. At 4 per second the floor goes from black
    // to white in 0.25 s, well inside it, and the decorations copy the floor's tint.
    if (!eng::timeUp(fadeOutSlowTimeBlack)) {
        fadeOutSlowTimeBlack -= delta;
        eng::Node2D* f = floorMap_.get();
        if (f && f->modulate.r < 1.0f) {
            float v = std::min(1.0f, f->modulate.r + float(4.0 * delta));
            f->modulate = {v, v, v, f->modulate.a};
            if (game::LevelApi* lv = level()) {
                if (auto* d = lv->decos()) d->modulate = f->modulate;
            }
        }
    }
    // During slow time stepSlowTime drives the hourglass; going on would refill the sand it is
    // draining.
    if (timeSlowed) return;
    eng::Node2D* h = ui(game::PlayerPart::Hourglass);
    eng::Node2D* sand = ui(game::PlayerPart::HourglassSand);
    eng::Color own = corrupted ? eng::Color{1.0f, 0.0f, 0.0f, 1.0f} : eng::Color{0.0f, 1.0f, 0.58f, 1.0f};
    if (is_dashing() && !slowTimeUp) {
        hourglassSand = 100.0;
        if (h) {
            h->self_modulate = own;
            h->modulate.a = std::min(1.0f, h->modulate.a + float(3.0 * delta));
        }
    } else {
        // In flight with slow time used up the glass shows empty, on the wall it shows full again.
        // It dims at 3 per second until about half, so from 1.0 that takes some 0.17 s.
        hourglassSand = is_dashing() ? 0.0 : 100.0;
        if (h) {
            h->self_modulate = own;
            if (h->modulate.a > 0.5f) h->modulate.a -= float(3.0 * delta);
        }
    }
    if (sand) {
        sand->self_modulate = {0.0f, 1.0f, 1.0f, 1.0f};
        sand->scale.y = hourglassSand / 100.0;
    }
}

void Player::resetSpeed() {
    fadeOutSlowTimeBlack = 1.0;
    game::LevelApi* lv = level();
    if (lv) {
        if (auto* music = lv->music()) {
            music->set_pitch_scale(1.0);
            lv->resetMusicVolume();
            if (auto* n2 = lv->staticNoise2()) {
                double v = n2->get_volume_db();
                // Moves the noise a fifth of the way toward -30 dB: from -10 it goes to -14. Each
                // call moves it again.
                n2->set_volume_db(v + (-30.0 - v) * 0.2);
            }
        }
    }
    // Done whichever way time was slowed, as scale 1 changes nothing when only the boss was
    // paused.
    reach::setTimeScale(this, 1.0);
    if (adjustPhysicsSpeed_ && lv) {
        if (auto* boss = lv->boss()) boss->unpause();
    }
    timeSlowed = false;
}

void Player::freezeInput(bool hide, bool affectSanity) {
    // A second freeze must not get past this: it would save the already disabled sanity drain as
    // the original, and unfreezing would then leave it off.
    if (freeze) return;
    freeze = true;
    ogSlowDrainsSanity = slowDrainSanity_;
    if (affectSanity) slowDrainSanity_ = false;
    trail_->hide();
    swipe_timer = 0.0;
    preDash = false;
    initial_pos.reset();
    if (hide) hideUI(true);
}

void Player::unfreezeInput(bool force, bool affectSanity) {
    if (neverUnfreeze_) return;
    game::LevelApi* lv = level();
    // The first forced call before the start marks the game as started. With dashBack_ it plays
    // the gate's animation and returns still frozen; a later call, let through by forceUnfreeze_,
    // does the actual release.
    if (force && freeze && !started) {
        if (dashBack_ && lv) {
            if (eng::AnimationPlayer* ap = reach::startGateAnimation(lv)) ap->play("start2");
        }
        forceUnfreeze_ = true;
        started = true;
        if (dashBack_) return;
    }
    if (!forceUnfreeze_ && lv && lv->startFrozen()) return;
    if (freeze && (forceUnfreeze_ || !reach::levelFreezes(this))) {
        if (affectSanity) slowDrainSanity_ = ogSlowDrainsSanity;
        freeze = false;
        started = true;
        resetJoystick();
        for (game::PlayerPart p : kMeterParts) showUi(p, true);
    }
}

void Player::hideUI(bool hideJoystick) {
    if (Joystick* j = joystick.get()) {
        j->enabled = false;
        // The joystick is disabled in both cases; the flag only chooses between invisible and half
        // transparent.
        j->modulate = {1.0f, 0.5f, 0.6f, hideJoystick ? 0.0f : 0.5f};
    }
    for (game::PlayerPart p : kMeterParts) showUi(p, false);
    showUi(game::PlayerPart::ItemButton, false);
    showUi(game::PlayerPart::SpectralButton, false);
    trail_->hide();
}

void Player::showHitMark() {
    // On his own spot: the level's hit-stop hides it again.
    hitPosition_.reset();
    hitFlash_->show();
}

void Player::hit(bool slow, bool allowSlowtimeAgain, std::optional<eng::Vec2> hitPos) {
    // Clears the spot of an earlier hit, so a hit without a position does not inherit it. The
    // flash is moved only when a position is given.
    hitPosition_.reset();
    if (allowSlowtimeAgain) slowTimeUp = false;
    hitFlash_->show();
    game::LevelApi* lv = level();
    if (lv) lv->slightPause(slow);
    timeSinceLastHit_ = 0.0;
    if (slow) {
        camera_->shake(0.2, 20, 20);
    } else {
        camera_->shake(0.2, 40, 30);
    }
    if (auto* o = reach::overlay(lv)) o->showGlitch();
    if (hitPos) {
        hitPosition_ = hitPos;
        hitFlash_->set_global_position(*hitPos);
    }
}

void Player::destroyedBox() {
    ++boxCombo;
    auto& g = game::services().game();
    // The line is due at the third box, and the flag in the game state keeps it from being
    // repeated.
    if (boxCombo >= 3 && !g.did5HitCombo) {
        g.did5HitCombo = true;
        if (game::LevelApi* lv = level()) reach::say(lv->getShopkeeper(), "Good. You are coming together.");
    }
}

// ---- item aiming --------------------------------------------------------------------------

void Player::enterAimMode(bool place) {
    // Item aiming swaps the normal cone for the aiming one; exitAimMode swaps back, but only if
    // his light is on and he is not spectral. placeTrap chooses the marker from which setAimPoint
    // casts.
    vision_->deactivate();
    switchOn(aimVision_);
    placeTrap = place;
    if (Joystick* j = joystick.get()) j->aimMode = true;
    showUi(game::PlayerPart::SpectralButton, false);
}

void Player::exitAimMode() {
    if (playerLightOn() && !spectral) {
        switchOn(vision_);
    } else {
        vision_->deactivate();
    }
    vision_->scaleVision();
    aimVision_->deactivate();
    if (Joystick* j = joystick.get()) {
        j->aimMode = false;
        j->show();
    }
    showSpectralButton(!spectral && hasSpectralSkill);
    aim_->hide();
    line_->hide();
}

void Player::setAimPoint() {
    eng::Vec2 start = (placeTrap ? itemDropPointer_ : bodyPointer_)->get_global_position();
    eng::Vec2 ip = itemPointer_->get_global_position();
    // Extends the line from the start marker through itemPointer_ by 20 times their gap. With the
    // rig's markers at -16 and -30 the gap is 14, so the ray ends 280 beyond itemPointer_.
    eng::Vec2 far = ip + (ip - start) * 20.0;
    line_->show();
    eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(this);
    if (!w) return;
    eng::RayHit hit = w->intersect_ray(start, far, 32u, {this}, true, false);
    if (hit && hit.is_tile) {
        eng::Vec2 m = hit.point;
        eng::Vec2 o = get_global_position();
        if (get_direction() == DIRECTION::Horizontal) {
            // Pulls the mark 20 back from the tile toward him. Standing north of a wall at y 500
            // he aims upward; a hit at y 260 puts the mark at 280. A mark over 300 away is set to
            // 300 along this axis.
            m.y += is_north_of_wall() ? 20.0 : -20.0;
            if (m.distance_to(o) > 300.0) m.y = is_north_of_wall() ? o.y - 300.0 : o.y + 300.0;
        } else {
            m.x += is_east_of_wall() ? -20.0 : 20.0;
            if (m.distance_to(o) > 300.0) m.x = is_east_of_wall() ? o.x + 300.0 : o.x - 300.0;
        }
        aim_->set_global_position(m);
        line_->setLine(to_local(start), to_local(m));
    }
    // Checks the way to the mark itself. When the first ray hits no tile the mark keeps its
    // earlier place, so this is not simply the same ray cut short.
    eng::RayHit block = w->intersect_ray(start, aim_->get_global_position(), 32u, {this}, true, false);
    if (block && block.is_tile) {
        aim_->self_modulate = {1.0f, 0.0f, 0.0f, 1.0f};
        line_->hide();
        reach::setThrowEnabled(level(), false);
    }
}

// A throw has two stages: the press stores the target and starts the animation and timer, and
// _on_timer_timeout checks the target and throws. The throwing flag blocks further presses in
// between.
void Player::processAimMovement(const eng::InputEvent& event) {
    if (!isPress(event)) return;
    game::LevelApi* lv = level();
    uint64_t now = reach::ticksMsec(this);
    // The times are unsigned, so the smaller is taken from the larger: with now 100 and last 150
    // the gap is 50 instead of a huge wrapped number.
    uint64_t since = now > lastThrewItemTimestamp ? now - lastThrewItemTimestamp : lastThrewItemTimestamp - now;
    if (since < 200 || throwing || !lv || !lv->isAimMode()) return;
    if (event.position.y >= eng::view_scaler().view_size_f().y) return;
    throwing = true;
    throwTimer_->start(THROW_DELAY);
    body_->play("throw");
    // Converted at the press, so a camera that moves during the delay does not shift the target.
    throwEventPos = eng::view_to_world(get_tree(), event.position);
}

void Player::_on_timer_timeout() {
    // Cleared before the early returns, so a cancelled or blocked throw still lets the next tap
    // in. Death and aim mode are tested again because either can change during the delay.
    throwing = false;
    throwTimer_->stop();
    game::LevelApi* lv = level();
    if (dead || !lv || !lv->isAimMode()) return;
    aim_->set_global_position(throwEventPos);
    aim_->show();
    auto blocked = [&] {
        aim_->self_modulate = {1.0f, 0.0f, 0.0f, 1.0f};
        line_->hide();
        reach::setThrowEnabled(lv, false);
    };
    if (throwEventPos.distance_to(get_global_position()) > THROW_RANGE) {
        blocked();
        return;
    }
    aim_->self_modulate = {0.0f, 1.0f, 0.0f, 1.0f};
    if (eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(this)) {
        eng::RayHit hit = w->intersect_ray(aimVision_->get_global_position(), throwEventPos, 262144u, {this}, true, false);
        if (hit && hit.is_tile) {
            blocked();
            return;
        }
    }
    // Only a real throw sets the time, so after a blocked target he can tap again without the 200
    // ms wait.
    lastThrewItemTimestamp = reach::ticksMsec(this);
    lv->throwItem();
}

}  // namespace player
