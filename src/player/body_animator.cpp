/*
 * Drives the look of the player's body through the sprites and materials of the rig.
 * stepAnimations() picks the body animation from the player's state and decides whether the
 * separate head sprite shows, while stepHead() turns that head. squirt() records where a kill's
 * squirts belong, and stepSquirts() holds them there. dimForCombo() lowers the glow and sets the
 * flag that lets stepKillGlow() bring it back. The step methods depend on being called regularly,
 * as they hold the timers and fades.
 */
#include "player/body_animator.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animated_sprite.hpp"
#include "engine/audio_player.hpp"
#include "engine/exact_clock.hpp"
#include "engine/particles.hpp"
#include "engine/rng.hpp"
#include "engine/sprite.hpp"
#include "game/level_api.hpp"
#include "game/services.hpp"
#include "player/ghost_form.hpp"
#include "player/player.hpp"
#include "player/player_rig.hpp"

namespace player {

void BodyAnimator::stepAnimations(double delta) {
    eng::AnimatedSprite* body = rig_.body();
    rig_.walkEffect()->set_emitting(false);
    rig_.shadow()->hide();
    game::LevelApi* lv = rig_.level();
    auto* noise = lv ? lv->staticNoise() : nullptr;
    const std::string& anim = body->get_animation();
    if (player_.is_walking()) {
        rig_.shadow()->show();
        rig_.walkEffect()->set_emitting(true);
        if (anim != "walk") body->play("walk");
        if (!rig_.audio()->is_playing() && !ghost_.spectral()) rig_.audio()->play();
        // Walking raises the noise by 10 dB per second to about -35, and standing lowers it to
        // about -50, so a full swing takes 1.5 seconds.
        if (noise && noise->get_volume_db() < -35.0) noise->set_volume_db(noise->get_volume_db() + 10.0 * delta);
    } else if (!player_.is_dead() && !player_.is_dashing() && anim != "throw" && anim != "execute" && anim != "spectral") {
        rig_.shadow()->show();
        eng::Node2D* aimer = rig_.ui(game::PlayerPart::Aimer);
        if (aimer && aimer->visible) {
            if (anim != "aim" && anim != "aimIdle") body->play("aim");
        } else {
            // The arm is drawn when a tile lies under its position; otherwise the armless idle is
            // used.
            const char* idle = rig_.tileAt(PlayerRig::at(rig_.arm())) ? "default" : "idleNoArm";
            if (anim != idle) body->play(idle);
        }
        rig_.audio()->stop();
        if (noise && noise->get_volume_db() > -50.0) noise->set_volume_db(noise->get_volume_db() - 10.0 * delta);
    }
    if (body->get_animation() == "throw" && body->get_frame() >= 7) body->play("default");
    // Read again, because the branches above may have started another animation. The head sprite
    // shows with these three animations and is hidden for the others.
    const std::string& now = body->get_animation();
    rig_.head()->visible = body->is_visible_in_tree() && (now == "default" || now == "idleNoArm" || now == "walk");
}

// While a turret is aimed his head follows the aimer's knob.
void BodyAnimator::aimHeadAtAimer(double delta) {
    double x = 107.0;
    if (eng::Node2D* btn = rig_.ui(game::PlayerPart::AimerKnob)) x = btn->get_position().x;
    // Maps the knob's x linearly to an angle: -4.5 gives -100 degrees, and 218 gives 2 radians
    // more, about 15 degrees.
    double goal = ((x + 4.5) / 222.5) * 2.0 - eng::PI / 1.8;
    // Closes a share of the gap per step, 1/30 at 60 steps per second. The cap at 1 keeps a long
    // frame from overshooting.
    rig_.head()->set_rotation(eng::lerp(rig_.head()->get_rotation(), goal, std::min(1.0, 2.0 * delta)));
}

void BodyAnimator::stepHead(double delta) {
    game::LevelApi* lv = rig_.level();
    eng::Node2D* aimer = lv ? lv->getAimer() : nullptr;
    if (aimer && aimer->is_visible_in_tree()) {
        aimHeadAtAimer(delta);
        // The glance timers stand still while the aimer is in view.
        return;
    }
    headRotCooldown_ -= delta;
    if (eng::timeUp(headRotCooldown_)) {
        headRotCooldown_ = HEAD_GLANCE_EVERY;
        headRotTime_ = HEAD_GLANCE_TIME;
        headRot_ = -eng::PI / 2.0 * game::services().rng(game::Stream::Cosmetic).randf();
        // The start angle is kept because the turn below runs at a fixed rate, three times the
        // difference per second, rather than easing from the current angle.
        headRotStart_ = rig_.head()->get_rotation();
    }
    if (!eng::timeUp(headRotTime_)) {
        headRotTime_ -= delta;
        rig_.head()->set_rotation(rig_.head()->get_rotation() + (headRot_ - headRotStart_) * 3.0 * delta);
    }
}

void BodyAnimator::squirt() {
    eng::AnimatedSprite* s1 = rig_.squirt1();
    eng::AnimatedSprite* s2 = rig_.squirt2();
    squirtRotation_ = player_.get_rotation();
    s1->set_position({44.0 * s1->get_scale().x, -40.0 * s1->get_scale().y});
    s2->set_position({44.0 * s1->get_scale().x, 40.0 * s1->get_scale().y});
    // The global positions are read after the local ones are set, so they hold the spot beside the
    // body at the moment of the kill.
    squirtPosition_ = s1->get_global_position();
    squirtPosition2_ = s2->get_global_position();
    eng::Rng& r = game::services().rng(game::Stream::Cosmetic);
    int a = int(r.randi_below(4));
    // Draws again until the second variant differs from the first, so the two sides never match.
    int b = a;
    while (b == a) b = int(r.randi_below(4));
    s1->show();
    s2->show();
    s1->play("squirt" + std::to_string(a));
    s2->play("squirt" + std::to_string(b));
    s1->set_frame(1);
    s2->set_frame(1);
}

// The squirts stay where the kill was while he turns on.
void BodyAnimator::stepSquirts() {
    eng::AnimatedSprite* s1 = rig_.squirt1();
    eng::AnimatedSprite* s2 = rig_.squirt2();
    // The first squirt decides for both: when it stops, the pair is hidden.
    if (!s1->is_playing()) {
        s1->hide();
        s2->hide();
        return;
    }
    s1->set_global_position(squirtPosition_);
    s2->set_global_position(squirtPosition2_);
    // Takes off the turn made since the kill: after he turns by 0.5, the local rotation is 0.5
    // less, so the squirt keeps its direction.
    double r = -eng::PI / 2.0 - (player_.get_rotation() - squirtRotation_);
    s1->set_rotation(r);
    s2->set_rotation(r);
}

void BodyAnimator::pulse() {
    rig_.pulse()->play("pulse");
    rig_.pulse()->set_frame(0);
}

// Body and head are written together, since later steps read the value back from the body alone.
void BodyAnimator::setIntensity(double in) {
    rig_.body()->material->set("intensity", in);
    rig_.head()->material->set("intensity", in);
}

void BodyAnimator::dimForCombo(int combo) {
    checkIntensity_ = true;
    // Starts from the current glow, so kills add up: 1.0 with a combo of 2 gives 0.6, and a combo
    // of 4 stops at the floor of 0.4.
    setIntensity(eng::clamp(rig_.body()->material->get_double("intensity", 1.0) - 0.2 * combo, 0.4, 1.0));
}

void BodyAnimator::freshBlood() {
    rig_.body()->material->set("blood", game::services().rng(game::Stream::Cosmetic).randf());
    setIntensity(1.0);
}

void BodyAnimator::stepKillGlow(double delta) {
    if (!checkIntensity_) return;
    double in = rig_.body()->material->get_double("intensity", 1.0);
    if (in < 0.95) {
        // Regains a tenth of the missing glow per second, so it slows near 1 and would not arrive.
        // From 0.6 it takes about 21 seconds to reach 0.95, where the other branch sets it to 1.
        setIntensity(eng::clamp(in + (1.0 - in) / 100.0 * 10.0 * delta, 0.4, 1.0));
    } else {
        checkIntensity_ = false;
        freshBlood();
    }
}

void BodyAnimator::resetLife() {
    headRotCooldown_ = HEAD_GLANCE_EVERY;
    headRotStart_ = headRot_ = headRotTime_ = 0.0;
}

}  // namespace player
