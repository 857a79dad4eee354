/*
 * Decides when each attack may start, runs it over time and kills the player when one lands. The
 * step methods advance the timers and start attacks, and signals wired in connect() carry them on:
 * an animation's end goes to animationFinished(), the hammer's frames set off the shock wave, and
 * an area's entry can kill. isAttacking() is the shared gate that keeps attacks from overlapping.
 * An attack that finds it shut sets queueAttack_, which stops new strikes until a slam or an eye
 * attack starts. Almost every part is tested for null, so a scene lacking some still runs.
 */
#include "bosses/mother_attacks.hpp"

#include <cmath>

#include "bosses/boss_eye.hpp"
#include "bosses/mother.hpp"
#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/audio_player.hpp"
#include "engine/collision_shape.hpp"
#include "engine/exact_clock.hpp"
#include "game/camera_api.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/mother_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace bosses {

namespace {

// The player behind an area that may hurt him: his own, not a dash look-ahead.
game::PlayerApi* victimOf(eng::Area2D* area) {
    if (!area) return nullptr;
    eng::Node* who = game::ownerOf(area);
    if (!who || who->get_class() != "Player") return nullptr;
    // These two areas also belong to the player but only probe ahead of a dash, so touching them
    // must not kill.
    if (area->get_name() == "willHit" || area->get_name() == "willHitShort") return nullptr;
    return game::api<game::PlayerApi>(who);
}

void setShapes(eng::Area2D* a, bool on) {
    if (!a) return;
    for (int i = 0; i < a->shape_count(); ++i)
        if (eng::CollisionShape2D* s = a->shape_node(i)) s->set_disabled(!on);
}

// One enabled shape is enough to count as live; an area with no shapes never does.
bool shapesOn(const eng::Area2D* a) {
    if (!a) return false;
    for (int i = 0; i < a->shape_count(); ++i)
        if (eng::CollisionShape2D* s = a->shape_node(i); s && !s->is_disabled()) return true;
    return false;
}

void showTrail(eng::AnimatedSprite* t) {
    if (!t) return;
    t->show();
    // Rewinding first makes a trail that is called again halfway start over.
    t->set_frame(0);
    t->play();
}

// Keep this list in step with the chain in call(): a name listed here without a branch there would
// do nothing.
const std::vector<std::string> kEntryPoints = {"turnOnLeftCollision", "turnOffLeftCollision", "turnOnRightCollision",
                                               "turnOffRightCollision", "leftTrail", "rightTrail", "reset",
                                               "shockWave"};

}  // namespace

MotherAttacks::MotherAttacks(Mother& body, MotherParts parts) : mother_(body), p_(std::move(parts)) {}

void MotherAttacks::connect() {
    if (eng::AnimationPlayer* a = p_.anim) {
        // Blades are switched on by calls from within an animation, so a cut-off strike may never
        // reach its own switch-off. Clearing them at each start, change and finish keeps a blade
        // from staying deadly in the next animation. The wave's area opens here, after the reset.
        a->animation_started.connect([this](const std::string& name) {
            reset();
            if (name == "shockWave") setShockwaveArea(true);
        }, &mother_);
        a->animation_changed.connect([this](const std::string&, const std::string&) { reset(); }, &mother_);
        // The blades go off first, because animationFinished() may start the next animation
        // straight away.
        a->animation_finished.connect([this](const std::string& name) {
            reset();
            animationFinished(name);
        }, &mother_);
    }
    if (p_.hammer) {
        p_.hammer->frame_changed.connect([this] { hammerFrame(); }, &mother_);
        p_.hammer->animation_finished.connect([this] { hammerDone(); }, &mother_);
    }
    for (eng::Area2D* s : {p_.leftSlash, p_.rightSlash})
        if (s) s->area_entered.connect([this](eng::Area2D* a) { slashEntered(a); }, &mother_);
    if (p_.shockwaveArea)
        p_.shockwaveArea->area_entered.connect([this](eng::Area2D* a) { shockwaveEntered(a); }, &mother_);
    // Nothing can hurt until an animation or the slam switches it on.
    reset();
    setShockwaveArea(false);
}

const std::vector<std::string>& MotherAttacks::entryPoints() { return kEntryPoints; }

// A name without a branch is ignored silently.
void MotherAttacks::call(const std::string& name) {
    if (name == "turnOnLeftCollision") turnOnLeftCollision();
    else if (name == "turnOffLeftCollision") turnOffLeftCollision();
    else if (name == "turnOnRightCollision") turnOnRightCollision();
    else if (name == "turnOffRightCollision") turnOffRightCollision();
    else if (name == "leftTrail") leftTrail();
    else if (name == "rightTrail") rightTrail();
    else if (name == "reset") reset();
    else if (name == "shockWave") shockWave();
}

// ---- entry points ------------------------------------------------------------------------------------

void MotherAttacks::setBlade(eng::Area2D* slash, bool on) { setShapes(slash, on); }
void MotherAttacks::setShockwaveArea(bool on) { setShapes(p_.shockwaveArea, on); }
void MotherAttacks::turnOnLeftCollision() { setBlade(p_.leftSlash, true); }
void MotherAttacks::turnOffLeftCollision() { setBlade(p_.leftSlash, false); }
void MotherAttacks::turnOnRightCollision() { setBlade(p_.rightSlash, true); }
void MotherAttacks::turnOffRightCollision() { setBlade(p_.rightSlash, false); }

void MotherAttacks::leftTrail() {
    showTrail(p_.leftTrail);
    game::services().playSound("sword1");
}

void MotherAttacks::rightTrail() {
    game::services().playSound("sword2");
    showTrail(p_.rightTrail);
}

// Only the blades are cleared. The wave's area has its own switch, so a reset during a slam does
// not end the wave.
void MotherAttacks::reset() {
    setBlade(p_.leftSlash, false);
    setBlade(p_.rightSlash, false);
}

// Called by the hammer at its wave frame or by an animation key. The area is not opened here:
// playing "shockWave" raises animation_started, and that handler opens it. The doubled speed lasts
// until the animation finishes or goBackToIdle() restores 1.0.
void MotherAttacks::shockWave() {
    game::Services& s = game::services();
    if (game::CameraApi* c = s.camera()) c->shake(0.5, 30.0, 20.0);
    s.playSound("smash");
    if (p_.shockwave) p_.shockwave->show();
    if (p_.anim) {
        p_.anim->playback_speed = 2.0;
        p_.anim->play("shockWave");
    }
}

bool MotherAttacks::shockwaveLive() const { return shapesOn(p_.shockwaveArea); }
bool MotherAttacks::bladeLive(bool left) const { return shapesOn(left ? p_.leftSlash : p_.rightSlash); }

// ---- the slot ---------------------------------------------------------------------------------------

bool MotherAttacks::isAttacking() const {
    // Any animation but "idle" counts, which covers strikes, the vomit and the wave.
    if (p_.anim && p_.anim->is_playing() && p_.anim->current_animation() != "idle") return true;
    if (gooingFor_ > 0.0) return true;
    if (p_.hammer && p_.hammer->visible) return true;
    // The eyes are opened and closed together, so asking the first one is enough.
    if (!p_.eyes.empty() && p_.eyes.front()->opening()) return true;
    // A negative time means no eye attack is running; from 0 to 4 s she is busy, including the
    // first half second before the eyes open.
    if (timeVisionAttacking_ >= 0.0 && !eng::timePast(timeVisionAttacking_, VISION_LENGTH)) return true;
    return p_.body && !p_.body->visible;
}

void MotherAttacks::goBackToIdle() {
    if (p_.leftTrail) p_.leftTrail->hide();
    if (p_.rightTrail) p_.rightTrail->hide();
    if (p_.shockwave) p_.shockwave->hide();
    if (p_.anim) {
        p_.anim->playback_speed = 1.0;
        p_.anim->play("idle");
    }
}

// Picks what follows each finished animation. Once she is dead nothing follows, or she would go
// back to idling.
void MotherAttacks::animationFinished(const std::string& name) {
    if (mother_.dead()) return;
    if (name == "attack" || name == "attack2" || name == "fastAttack") {
        goBackToIdle();
        reset();
    } else if (name == "hit") {
        goBackToIdle();
    } else if (name == "attackIdle") {
        // The count survives the "attack2" played in between. Finishes 1 to 9 each lead to another
        // "attack2"; the tenth makes it 10, clears it and sends her to idle.
        if (++idleAttacks_ >= IDLE_CHAIN) {
            idleAttacks_ = 0;
            goBackToIdle();
        } else {
            if (p_.anim) p_.anim->play("attack2");
            if (p_.shockwave) p_.shockwave->hide();
            timeSinceLastSlash_ = 0.0;
        }
    } else if (name == "vomit") {
        // The animation is only the wind-up; goo() does the spitting while this time runs down.
        gooingFor_ = GOO_LENGTH;
    } else if (name == "shockWave") {
        if (p_.anim) p_.anim->playback_speed = 1.0;
        setShockwaveArea(false);
    }
}

// ---- the step ------------------------------------------------------------------------------------------

void MotherAttacks::tail() {
    // Only a dashing player is at risk: at 74 px from the last pair's spikes he dies, at 75 px he
    // does not.
    game::Services& s = game::services();
    game::PlayerApi* p = s.player();
    game::LevelApi* level = s.level();
    game::MotherArmControllerApi* arms = level ? level->armController() : nullptr;
    game::MotherArmPairApi* tailPair = arms ? arms->pair(arms->armCount() - 1) : nullptr;
    if (!p || !tailPair || !p->is_dashing()) return;
    if (p->worldPosition().distance_to(tailPair->spikesPosition()) >= TAIL_REACH) return;
    // Neither the shield nor invisibility stops the spikes.
    p->endInvisibility();
    p->dropShield();
    p->die(game::Kill::by(&mother_).exploding());
}

void MotherAttacks::goo(double delta) {
    // The tick also grows between vomits, so the first shot leaves on the first step of a new one.
    // At 60 steps a second four steps make 0.067 s, enough for the 0.06 s gap, so she shoots about
    // 45 times in 3 s.
    gooShootTick_ += delta;
    if (gooingFor_ > 0.0) {
        if (p_.gooSound && !p_.gooSound->is_playing()) p_.gooSound->play();
        timeSinceGoo_ = 0.0;
        gooingFor_ -= delta;
        // Ending on exactly zero matters, as gooing() and isAttacking() test for more than 0.
        if (eng::timeUp(gooingFor_)) gooingFor_ = 0.0;
        if (eng::timePast(gooShootTick_, GOO_SHOT_EVERY)) {
            gooShootTick_ = 0.0;
            // A hole still busy with its last shot drops this one by itself.
            if (p_.hole) p_.hole->shootGoo();
        }
        return;
    }
    if (p_.gooSound && p_.gooSound->is_playing()) p_.gooSound->stop();
    timeSinceGoo_ += delta;
    // While she is busy the time is left standing, so the vomit starts once she is free. It is
    // held at zero during the goo, which puts the 10 s wait after the last of it.
    if (eng::timePast(timeSinceGoo_, GOO_EVERY) && !isAttacking()) {
        timeSinceGoo_ = 0.0;
        if (p_.anim) p_.anim->play("vomit");
    }
}

void MotherAttacks::visionProgress(double delta) {
    if (timeVisionAttacking_ < 0.0) return;
    // The flag lets this run once per attack, on the first step past 0.5 s.
    if (eng::timePast(timeVisionAttacking_, VISION_OPENS) && !eyesOpened_) {
        eyesOpened_ = true;
        for (BossEye* e : p_.eyes) {
            e->close();
            e->open();
        }
    }
    timeVisionAttacking_ += delta;
    if (eng::timePast(timeVisionAttacking_, VISION_LENGTH)) {
        // Back to the idle mark, so that isAttacking() lets go and later steps return at the top.
        timeVisionAttacking_ = -1.0;
        for (BossEye* e : p_.eyes) e->close();
        mother_.setChasing(true);
    }
}

void MotherAttacks::visionDue() {
    if (!eng::timePast(timeSinceVisionAttack_, VISION_EVERY)) return;
    if (isAttacking()) {
        // The timer is not cleared, so this is tried again on each call, while the flag stops
        // strikeTest() from starting another blow first.
        queueAttack_ = true;
        return;
    }
    startVision();
}

void MotherAttacks::startVision() {
    eyesOpened_ = false;
    mother_.setChasing(false);
    queueAttack_ = false;
    reset();
    timeVisionAttacking_ = 0.0;
    // Counted from the start of the attack, so its own 4 s are part of the 15 s.
    timeSinceVisionAttack_ = 0.0;
}

// The timer begins at 99, past the 25 s limit, so a slam is due from the first call. Until she is
// awake, silent and free it stays queued and holds the strikes back.
void MotherAttacks::hammerDue() {
    if (!eng::timePast(timeSinceShockwave_, SHOCKWAVE_EVERY)) return;
    if (eng::timePast(mother_.timeAlive(), Mother::WAKE_TIME) && !mother_.talking() && !isAttacking())
        startHammer();
    else
        queueAttack_ = true;
}

void MotherAttacks::startHammer() {
    timeSinceShockwave_ = 0.0;
    // The hammer sprite takes the body's place until hammerDone(); isAttacking() reads both the
    // hidden body and the visible hammer.
    if (p_.body) p_.body->hide();
    if (p_.hammer) {
        p_.hammer->show();
        p_.hammer->set_animation("default");
        p_.hammer->set_frame(0);
        p_.hammer->play("default");
    }
    queueAttack_ = false;
    mother_.setChasing(false);
}

void MotherAttacks::hammerFrame() {
    if (!p_.hammer || !p_.hammer->visible) return;
    const int f = p_.hammer->get_frame();
    if (f == HAMMER_SOUND_FRAME && p_.hammerSound) p_.hammerSound->play();
    if (f == HAMMER_WAVE_FRAME) shockWave();
}

// Ends the slam and shuts the wave's area even if the wave animation is still playing. When she is
// dead the body must not come back, so nothing is undone.
void MotherAttacks::hammerDone() {
    if (mother_.dead()) return;
    mother_.setChasing(true);
    if (p_.body) p_.body->show();
    if (p_.hammer) p_.hammer->hide();
    setShockwaveArea(false);
}

// These run on during attacks too; each is set to 0 when its own attack starts.
void MotherAttacks::grow(double delta) {
    timeSinceLastSlash_ += delta;
    timeSinceVisionAttack_ += delta;
    timeSinceShockwave_ += delta;
}

// Takes the distance from her to the target and lays it off from the player, opposite to his
// rotation. With him at (100, 0), rotation 0 and a distance of 300, the point is (-200, 0).
eng::Vec2 MotherAttacks::farHitPoint(eng::Vec2 target) const {
    game::PlayerApi* p = game::services().player();
    if (!p) return target;
    const double d = target.distance_to(mother_.get_global_position());
    const double r = p->worldRotation();
    return p->worldPosition() + eng::Vec2{-std::cos(r), -std::sin(r)} * d;
}

void MotherAttacks::strikeTest(eng::Vec2 target) {
    game::PlayerApi* p = game::services().player();
    const bool dashing = p && p->is_dashing();
    // This reach is tested only during a dash; for a player who is not dashing no distance is
    // checked here.
    if (dashing && p_.front && farHitPoint(target).distance_to(p_.front->get_global_position()) > STRIKE_REACH)
        return;
    // A strike sets the time to 0, so another is refused until grow() has run again.
    if (!(timeSinceLastSlash_ > 0.0) || queueAttack_ || isAttacking() || !p_.anim) return;
    if (p_.shockwave) p_.shockwave->hide();
    if (dashing) {
        // A dash target 400 px away gets the speed 2.0, one at 500 px gets 1.5.
        const bool close = target.distance_to(mother_.get_global_position()) < FAST_STRIKE_REACH;
        p_.anim->play("attack2", close ? 2.0 : 1.5);
    } else {
        p_.anim->play("attack");
    }
    timeSinceLastSlash_ = 0.0;
}

// ---- kills --------------------------------------------------------------------------------------

void MotherAttacks::slashEntered(eng::Area2D* area) {
    if (mother_.dead()) return;
    if (game::PlayerApi* p = victimOf(area)) p->die(game::Kill::by(&mother_).exploding());
}

void MotherAttacks::shockwaveEntered(eng::Area2D* area) {
    // An entry that arrives after the area was shut must not kill, so its state is checked again.
    if (mother_.dead() || !shockwaveLive()) return;
    game::PlayerApi* p = victimOf(area);
    // A dash rides over the wave.
    if (p && !p->is_dashing()) p->die(game::Kill::by(&mother_).exploding());
}

// ---- death and pause ---------------------------------------------------------------------------------

void MotherAttacks::stopAll() {
    if (p_.shockwave) p_.shockwave->hide();
    if (p_.hammer) {
        // Hidden before the rewind, so hammerFrame() ignores the frame change.
        p_.hammer->hide();
        p_.hammer->set_frame(0);
        p_.hammer->stop();
    }
    if (p_.hammerSound) p_.hammerSound->stop();
    if (p_.gooSound) p_.gooSound->stop();
    for (BossEye* e : p_.eyes) {
        e->close();
        e->hide();
    }
    reset();
    setShockwaveArea(false);
}

// Freezes what moves, not the timers: those advance only through goo(), visionProgress() and
// grow(), so the caller must hold these back as well.
void MotherAttacks::pause() {
    if (p_.hole) p_.hole->pause();
    if (p_.hammer) p_.hammer->stop();
    for (BossEye* e : p_.eyes) e->pause();
    if (p_.anim) p_.anim->playback_speed = 0.0;
}

void MotherAttacks::unpause() {
    if (p_.hole) p_.hole->unpause();
    // Speed 0 has wiped the old value, so it is worked out again from the animation's name.
    if (p_.anim) p_.anim->playback_speed = p_.anim->current_animation() == "shockWave" ? 2.0 : 1.0;
    // A hidden hammer stays stopped; playing it would end in hammerDone() without a slam.
    if (p_.hammer && p_.hammer->visible) p_.hammer->play();
    for (BossEye* e : p_.eyes) {
        e->unpause();
        e->animationPlayer()->playback_speed = EYE_SPEED;
    }
}

}  // namespace bosses
