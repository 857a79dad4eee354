// Kills and combos, the execution blow, sanity drain and meter, the shield,
// ghost form, gas and smoke, blood squirts, the soul pulse and death.
#include <cmath>

#include "engine/animated_sprite.hpp"
#include "engine/audio_player.hpp"
#include "engine/collision_shape.hpp"
#include "engine/label.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/overlay_api.hpp"
#include "game/services.hpp"
#include "player/aim_ray.hpp"
#include "player/dup_trail.hpp"
#include "player/joystick.hpp"
#include "player/level_camera.hpp"
#include "sight/vision.hpp"
#include "player/line_harness.hpp"
#include "player/line_trail.hpp"
#include "player/player.hpp"
#include "player/reach.hpp"
#include "player/sanity_pts.hpp"
#include "player/trail_glow.hpp"

namespace player {

namespace {

// The gain of the n-th kill of one dash from the second on: 3 x floor(n^2 / 2).
int comboGain(int n) { return 3 * ((n * n) / 2); }
}  // namespace

// ---- kills --------------------------------------------------------------------

void Player::killed(eng::Node* monster) {
    // A null monster, or one that is not a MonsterApi, still counts as a kill with the gain of 1
    // or 10; only the steps that need its position, souls or flags are skipped.
    auto* mh = dynamic_cast<game::MonsterApi*>(monster);
    if (doNothingOnKill_ || (mh && mh->doNothingOnKill())) return;
    int gain = (sanityBoost_ || (mh && mh->sanityBoost())) ? 10 : 1;
    // The player's own boost is spent by this kill even when the combo gain below replaces the 10:
    // a boosted second kill of a dash gives 6.
    sanityBoost_ = false;
    bool dashing = is_dashing();
    if (dashing) {
        ++combo;
        if (combo > 1) {
            if (!warp_->is_playing()) warp_->play();
            // Replaces the base gain instead of adding to it. The halving is integer division: the
            // second kill gives 3 x 2 = 6, the third 3 x 4 = 12, the fourth 3 x 8 = 24.
            gain = comboGain(combo);
        }
    }
    sanity_ += gain;

    game::LevelApi* lv = level();
    if (auto* m2 = dynamic_cast<eng::Node2D*>(monster)) {
        if (mh) mh->spawnSouls(gain);
        if (lv) {
            if (auto* pts = dynamic_cast<SanityPts*>(reach::createPooled("createSanityPts", reach::levelNode(lv)))) {
                pts->reset();
                pts->show();
                pts->set_name("sanity");
                pts->set_global_position(m2->get_global_position());
                pts->queue(gain, true);
            }
        }
        // Each dash kill darkens the sprites further, since the new value starts from the current
        // one: the first takes 1.0 to 0.8, the second takes 0.8 down by 0.4 to the floor of 0.4.
        // checkIntensity lets stepKillGlow bring it back.
        if (dashing) {
            checkIntensity = true;
            double in = eng::clamp(body_->material->get_double("intensity", 1.0) - 0.2 * combo, 0.4, 1.0);
            body_->material->set("intensity", in);
            head_->material->set("intensity", in);
        }
    }
    if (combo > 1 && reach::showComboText()) {
        if (auto* o = reach::overlay(lv)) o->incCombo(combo);
    }
    reach::emitEvent("combo", std::to_string(dashing ? combo : 0));
    // The cap comes after the souls and the floating points were given the full gain, so at a
    // nearly full meter the player sees more points than he receives.
    sanity_ = std::min(sanity_, maxSanity_);

    if (lv) {
        // The music goes back only when no active, living monster is still alerted; one is enough
        // to keep it.
        bool anyAlert = false;
        for (auto& ref : lv->getMonsters()) {
            auto* m = dynamic_cast<game::MonsterApi*>(ref.get());
            if (m && m->active() && m->alerted() && !m->dead()) {
                anyAlert = true;
                break;
            }
        }
        if (!anyAlert) lv->resetMusic();
    }
}

// Eases the intensity lowered by killed() back to 1, closing a tenth of the remaining gap per unit
// of delta: from 0.4 a delta of 1 gives 0.46. Such steps shrink as they near 1, so from 0.95 on
// the value is set to 1, the blood value is drawn anew and the stepping ends.
void Player::stepKillGlow(double delta) {
    if (!checkIntensity) return;
    double in = body_->material->get_double("intensity", 1.0);
    if (in < 0.95) {
        in = eng::clamp(in + (1.0 - in) / 100.0 * 10.0 * delta, 0.4, 1.0);
        body_->material->set("intensity", in);
        head_->material->set("intensity", in);
    } else {
        checkIntensity = false;
        body_->material->set("blood", game::services().rng(game::Stream::Cosmetic).randf());
        body_->material->set("intensity", 1.0);
        head_->material->set("intensity", 1.0);
    }
}

// Only queues the victim and starts the swing; the killing is done in _on_body_frame_changed when
// the animation reaches frame 5.
void Player::execute(eng::Node* monster) {
    auto* mh = dynamic_cast<game::MonsterApi*>(monster);
    if (dead || stuckTo_ || futureStuckTo || spectral) return;
    // A monster whose ogHP is above 1 cannot be executed. One without a MonsterApi passes here but
    // is dropped when the blow lands.
    if (mh && mh->ogHP() > 1) return;
    tbdExecuted.push_back(monster);
    const std::string& a = body_->get_animation();
    // A swing still in frames 0 to 5 is left running, so several monsters can share one blow. Past
    // frame 5 it is started over, so that the striking frame comes round again for the new victim.
    if ((a != "walk" && a != "execute") || (a == "execute" && body_->get_frame() > 5)) {
        audio_->stop();
        body_->play("execute");
        body_->set_frame(0);
    }
}

void Player::_on_body_frame_changed() {
    // Frame 5 is the moment of the blow. The state is tested again on the next line because he may
    // have died, been stuck or turned ghost since execute() queued the victims.
    if (body_->get_animation() != "execute" || body_->get_frame() != 5) return;
    if (dead || stuckTo_ || futureStuckTo || spectral) return;
    game::services().playSound("sword1");
    hit();
    eng::Vec2 here = get_global_position();
    // The list is copied and emptied before anyone dies, so a monster queued during these deaths
    // waits for the next swing and cannot upset the loop.
    auto victims = tbdExecuted;
    tbdExecuted.clear();
    for (auto& ref : victims) {
        auto* n = dynamic_cast<eng::Node2D*>(ref.get());
        auto* m = dynamic_cast<game::MonsterApi*>(ref.get());
        // The reach of 90 is measured now, not when the monster was queued. One that has moved
        // farther away survives and is forgotten, as the queue is already empty.
        if (n && m && n->get_global_position().distance_to(here) <= 90.0) m->die(game::Kill::by(this));
    }
}

void Player::_on_body_animation_finished() {
    // Chains the animations that lead somewhere: the aiming pose settles into its idle, predie
    // from die() runs on into the death itself, and the end of the transformation begun in
    // enterSpectralMode is what makes him a ghost.
    const std::string& a = body_->get_animation();
    if (a == "aim") {
        body_->play("aimIdle");
    } else if (a == "predie") {
        body_->play("die");
    } else if (a == "spectral") {
        finishSpectralMode();
    }
}

void Player::showSanityPts(double pts, bool inc) {
    game::LevelApi* lv = level();
    if (!lv) return;
    if (auto* p = dynamic_cast<SanityPts*>(reach::createPooled("createSanityPts", reach::levelNode(lv)))) {
        p->reset();
        p->set_name("sanity");
        p->show();
        p->set_global_position(get_global_position());
        // These points follow the player, unlike those of killed(), which stay where the monster
        // fell. The amount is rounded up, so a gain of 0.2 shows as 1.
        p->stuckTo = this;
        p->queue(std::ceil(pts), inc);
    }
}

// ---- being seen ------------------------------------------------------------------

void Player::seenBy(eng::Node* monster) {
    // Being seen does not cost sanity at once: inSight_ starts the count in sanityDrain, which
    // calls drainSanity after SIGHT_CATCH_EVERY. caughtBy drains immediately, and targetedBy
    // touches neither. All of them set sanityCatchUp, which makes the lagging red bar fall fast.
    inSightMonster_ = monster;
    inSight_ = true;
    sanityCatchUp = true;
}

void Player::caughtBy(eng::Node* monster) {
    inSightMonster_ = monster;
    drainSanity();
    sanityCatchUp = true;
}

void Player::targetedBy(eng::Node* monster) {
    inSightMonster_ = monster;
    sanityCatchUp = true;
}

void Player::heldInSight() {
    inSight_ = true;
    sanityCatchUp = true;
}

void Player::changeSanity(double delta, game::SanityCause cause) {
    // No bounds are applied here. A total below 0 is lifted to 0 at the end of sanityDrain, and
    // the cap at maxSanity_ is applied in killed().
    sanity_ += delta;
    if (cause == game::SanityCause::Spent) sanityCatchUp = true;
}

void Player::becomeInvisible(double seconds) {
    invisible = true;
    invisibilityCounter = seconds;
}

void Player::endInvisibility() {
    // The ghost stays invisible for as long as the form lasts; becomeSomething clears the flag
    // when it ends.
    if (!spectral) invisible = false;
}

// Takes all sanity in one go and reports the catch, unless the boss is dying, his life has only
// just begun or he is corrupted. A shield takes the blow instead.
void Player::drainSanity() {
    eng::log_line("DRAIN SANITY " + std::to_string(aliveFor));
    game::LevelApi* lv = level();
    if ((lv && lv->bossDying()) || eng::withinWindow(aliveFor, LIFE_GRACE) || corrupted) return;
    // The shield stays up through its countdown, so further catches in that time are absorbed too.
    if (shielded) {
        shieldDown();
        return;
    }
    sanity_ = 0.0;
    if (lv) lv->playerCaught();
}

void Player::shieldUp() {
    shielded = true;
    // A countdown of 0 on a raised shield means that it has not been hit; it then holds without a
    // time limit, as stepShield does nothing.
    shieldCountDown = 0.0;
    shieldParticle_->restart();
    game::services().playSound("shield", 5.0);
    body_->material->set("enabled", 1.0);
    camera_->shake(1.0, 30, 30);
}

void Player::dropShield() {
    if (body_ && body_->material) body_->material->set("enabled", 0.0);
    shielded = false;
    shieldCountDown = 0.0;
}

void Player::shieldDown() {
    inSight_ = false;
    // Only the first hit starts the countdown. Later ones neither lengthen it nor repeat the
    // sound, but they still clear inSight_ above.
    if (shielded && eng::timeUp(shieldCountDown)) {
        shieldCountDown = SHIELD_HOLD;
        game::services().playSound("wub");
    }
}

void Player::stepShield(double delta) {
    if (eng::timeUp(shieldCountDown)) return;
    shieldCountDown -= delta;
    if (eng::timeUp(shieldCountDown)) {
        body_->material->set("enabled", 0.0);
        shielded = false;
        shieldCountDown = 0.0;
        inSight_ = false;
        return;
    }
    // Off while the countdown lies in [0.85, 1] and in [0.35, 0.5], bounds included.
    auto within = [&](double lo, double hi) {
        return eng::timeReached(shieldCountDown, lo) && eng::timeReached(hi, shieldCountDown);
    };
    // The glow goes out twice as a warning while the shield still protects: at 0.9 left it is off,
    // at 0.7 on, at 0.4 off, at 0.2 on, and at 0 it is gone for good.
    bool off = within(0.85, 1.0) || within(0.35, 0.5);
    body_->material->set("enabled", off ? 0.0 : 1.0);
}

// ---- the drain and the meter -------------------------------------------------------

void Player::sanityDrain(double delta) {
    // While he is in sight the slow drains below do not run; time is counted instead, and each
    // full interval brings one catch. Leaving sight resets the count, so the next sighting begins
    // with a whole interval.
    if (inSight_ && sanity_ > 0.0) {
        if (eng::timePast(inSightFrames, SIGHT_CATCH_EVERY)) {
            inSightFrames = 0.0;
            eng::log_line("DS4");
            drainSanity();
        }
        inSightFrames += delta;
    } else {
        inSightFrames = 0.0;
        // Ghost form costs 5 per unit of delta whatever the multiplier is. Otherwise gas costs its
        // 40, and a corrupted player under the slow drain with a multiplier of 1 loses 5.
        if (spectral) {
            sanity_ -= 5.0 * delta;
        } else if (slowDrainSanity_ || sanityDrainMultiplier > 1.0) {
            sanity_ -= (corrupted ? 5.0 * sanityDrainMultiplier : sanityDrainMultiplier) * delta;
        }
    }

    if (!corrupted && sanityDrainMultiplier <= 1.0) {
        // Each warning needs sanity inside a band two points wide and is given once. A sudden drop
        // from 35 to 25 jumps over the first band and so announces nothing.
        if (sanity_ > 28.0 && sanity_ <= 30.0 && !said30sanity) {
            said30sanity = true;
            reach::emitEvent("sanity", std::string("below30"));
        } else if (sanity_ > 18.0 && sanity_ <= 20.0 && !said20sanity) {
            said20sanity = true;
            reach::emitEvent("sanity", std::string("below20"));
        } else if (sanity_ > 8.0 && sanity_ <= 10.0 && !said10sanity) {
            said10sanity = true;
            reach::emitEvent("sanity", std::string("below10"));
        }
    }

    game::LevelApi* lv = level();
    if (sanityDrainMultiplier > 1.0) {
        // The level turns redder as sanity falls: at 40 green and blue are at 0.4. The divisor is
        // a fixed 100, not maxSanity_.
        float m = float(sanity_ / 100.0);
        if (lv) reach::levelNode(lv)->modulate = {1.0f, m, m, 1.0f};
        if (reach::ticksMsec(this) % 20 == 0) {
            if (auto* o = reach::overlay(lv)) o->showGlitch(true);
        }
    } else if (!dead && lv) {
        // Put back on every step outside gas while he lives; after death the last tint stays.
        reach::levelNode(lv)->modulate = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    sanity_ = std::max(0.0, sanity_);
}

void Player::updateMeter(double delta) {
    eng::Color red{1.0f, 0.0f, 0.0f, 1.0f}, white{1.0f, 1.0f, 1.0f, 1.0f};
    if (maxSanity_ > 0.0) {
        greenBarHeight = sanity_ / maxSanity_ * BAR_HEIGHT;
        // Rounded up, so that 0.3 still reads 1 and the label shows 0 only when nothing is left.
        sanityLabelText = std::to_string(static_cast<long long>(std::ceil(sanity_)));
        if (auto* l = dynamic_cast<eng::Label*>(ui(game::PlayerPart::SanityLabel))) l->set_text(sanityLabelText);
    }
    bool seenRed = inSight_ && !corrupted;
    if (greenBarHeight < redBarHeight) {
        if (!sanityCatchUp) {
            setPlayerTint(seenRed ? red : white);
            // The red bar trails the green one to show what was just lost. With a maximum of 100
            // it falls by 5 per unit of delta, or by 70 when sanityCatchUp is set.
            redBarHeight -= eng::safe_div(500.0, maxSanity_) * delta;
        } else {
            if (!corrupted) setPlayerTint(red);
            redBarHeight -= eng::safe_div(7000.0, maxSanity_) * delta;
        }
        // Stops the red bar at the green one. The next step then finds them level, takes the other
        // branch and clears sanityCatchUp. A rising green bar pulls the red one up at once.
        redBarHeight = std::max(redBarHeight, greenBarHeight);
    } else {
        setPlayerTint(seenRed ? red : white);
        redBarHeight = greenBarHeight;
        sanityCatchUp = false;
    }
    if (eng::Node2D* g = ui(game::PlayerPart::SanityBar)) g->scale.y = greenBarHeight / BAR_HEIGHT;
    if (eng::Node2D* r = ui(game::PlayerPart::SanityLagBar)) r->scale.y = redBarHeight / BAR_HEIGHT;

    if (sanity_ < 8.0 && !dead && !inSight_ && sanityDrainMultiplier == 1.0) {
        double m = corrupted ? 5.0 : 1.0;
        // The bar changes colour with every half point: 7.0 gives 14 and white, 7.5 gives 15 and
        // red. Corrupted, it changes every 2.5 points, which keeps the same rhythm under the
        // fivefold drain.
        long long k = std::llround(sanity_ * 2.0 / m);
        if (eng::Node2D* g = ui(game::PlayerPart::SanityBar)) g->self_modulate = (k % 2 == 0) ? white : red;
        if (!tickPlaying_ && sanity_ > 0.0) {
            tickPlaying_ = true;
            tick_->play();
        }
    } else if (sanity_ >= 8.0) {
        // Below 8 but in sight or in gas neither branch runs, so a tick already playing goes on.
        tick_->stop();
        tickPlaying_ = false;
    }

    if (sanity_ <= 0.0) {
        if (game::LevelApi* lv = level()) {
            // Ghost form has to end first, because die() refuses a player who is still spectral.
            exitSpectralMode(false);
            lv->playerCaught();
        }
    }
}

void Player::makeRed(double a) {
    // Hides the bar through its alpha until unMakeRed restores it.
    if (eng::Node2D* g = ui(game::PlayerPart::SanityBar)) g->self_modulate.a = 0.0f;
    if (!dead) setPlayerTint({1.0f, 0.0f, 0.0f, float(a)});
}

void Player::unMakeRed(double a) {
    // During timed invisibility he returns half transparent, whatever alpha was asked for.
    if (!eng::timeUp(invisibilityCounter) && invisible) a = 0.5;
    if (eng::Node2D* g = ui(game::PlayerPart::SanityBar)) g->self_modulate.a = 1.0f;
    setPlayerTint({1.0f, 1.0f, 1.0f, float(a)});
}

// ---- ghost form -----------------------------------------------------------------------

void Player::enterSpectralMode() {
    // Starts the transformation only. The spectral flag stays false until the animation ends and
    // finishSpectralMode runs, so the animation name is tested as well to keep a second call from
    // starting it over.
    if (spectral || body_->get_animation() == "spectral") return;
    body_->set_frame(0);
    head_->hide();
    body_->play("spectral");
    game::services().playSound("transform");
    if (Joystick* j = joystick.get()) j->hide();
    showUi(game::PlayerPart::SpectralButton, false);
}

void Player::finishSpectralMode() {
    if (dead) return;
    audio_->stop();
    if (auto* o = reach::overlay(level())) o->shortGreenFlash();
    becomeNothing();
    if (Joystick* j = joystick.get()) j->show();
    // The body shape is on only in ghost form; exitSpectralMode turns it off again.
    bodyShape_->set_disabled(false);
    spectral = true;
    set_global_position(scentPointer_->get_global_position());
    ghostSprite_->scale.y = 1.0;
    ghostSprite_->offset.y = 0.0;
    spriteContainer_->hide();
    spectralContainer_->show();
}

void Player::exitSpectralMode(bool resetAnim, bool force) {
    if (resetAnim) body_->play("default");
    if (spectral) game::services().playSound("ghostsigh");
    // With force the undoing runs even when he is not a ghost. die() relies on this, since it has
    // already returned if he is.
    if (spectral || force) {
        becomeSomething();
        spectral = false;
        // The shape goes off at the end of the step, not under a contact report.
        eng::NodeRef<eng::CollisionShape2D> shape(bodyShape_);
        if (eng::SceneTree* t = get_tree()) {
            t->call_deferred([shape] {
                if (auto* s = shape.get()) s->set_disabled(true);
            });
        } else {
            bodyShape_->set_disabled(true);
        }
    }
}

void Player::becomeNothing() {
    showUi(game::PlayerPart::SpectralButton, false);
    showUi(game::PlayerPart::ItemButton, false);
    spriteContainer_->hide();
    game::LevelApi* lv = level();
    if (lv) {
        // As a ghost he sees floor and decorations in the level's light colour, or in white if it
        // has none, because his own cone goes dark below.
        eng::Color c = lv->getLightColor().value_or(eng::Color{1.0f, 1.0f, 1.0f, 1.0f});
        if (eng::Node2D* f = floorMap_.get()) f->modulate = c;
        if (auto* d = lv->decos()) d->modulate = c;
    }
    vision_->deactivate();
    invisible = true;
    aimLine_->hide();
    aimLineBeyond_->hide();
}

void Player::becomeSomething() {
    if (playerLightOn()) switchOn(vision_);
    game::LevelApi* lv = level();
    if (lv) {
        if (eng::Node2D* f = floorMap_.get()) f->modulate = {1.0f, 1.0f, 1.0f, 1.0f};
        if (auto* d = lv->decos()) d->modulate = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    invisible = false;
    spriteContainer_->show();
    spectralContainer_->hide();
    aimLine_->show();
    aimLineBeyond_->show();
}

// ---- gas and smoke ------------------------------------------------------------------------

// Gas is counted like smoke: two clouds, or a cloud over corner darkness,
// drain until the last of them lets him go.
void Player::inGas() {
    ++inGasCount;
    // Any multiplier above 1 makes sanityDrain take sanity, tint the level and hold back the
    // threshold warnings. A corrupted player is still counted but keeps his own rate.
    if (!corrupted) sanityDrainMultiplier = 40.0;
}

void Player::outGas() {
    inGasCount = std::max(0, inGasCount - 1);
    if (inGasCount == 0 && !corrupted) sanityDrainMultiplier = 1.0;
}

void Player::inSmoke() {
    ++inSmokeCount;
    invisible = true;
}

void Player::outSmoke() {
    --inSmokeCount;
    // The last cloud to let him go does not reveal him while ghost form or timed invisibility
    // still hides him.
    if (inSmokeCount <= 0 && !spectral && eng::timeUp(invisibilityCounter)) invisible = false;
}

// ---- blood and souls ----------------------------------------------------------------------

void Player::squirt() {
    // The place and the turn of the wound are recorded here so that stepSquirts can hold the blood
    // still in the world while he moves on.
    squirtRotation = rotation;
    squirt1_->position = {44.0 * squirt1_->scale.x, -40.0 * squirt1_->scale.y};
    squirt2_->position = {44.0 * squirt1_->scale.x, 40.0 * squirt1_->scale.y};
    squirtPosition = squirt1_->get_global_position();
    squirtPosition2 = squirt2_->get_global_position();
    eng::Rng& r = game::services().rng(game::Stream::Cosmetic);
    // Two different animations out of squirt0 to squirt3; the second is drawn again until it
    // differs from the first.
    int a = int(r.randi_below(4));
    int b = a;
    while (b == a) b = int(r.randi_below(4));
    squirt1_->show();
    squirt2_->show();
    squirt1_->play("squirt" + std::to_string(a));
    squirt2_->play("squirt" + std::to_string(b));
    squirt1_->set_frame(1);
    squirt2_->set_frame(1);
}

void Player::stepSquirts() {
    // The first squirt decides for both: when it stops, the second is hidden too.
    if (!squirt1_->is_playing()) {
        squirt1_->hide();
        squirt2_->hide();
        return;
    }
    squirt1_->set_global_position(squirtPosition);
    squirt2_->set_global_position(squirtPosition2);
    // Cancels the turn he has made since. After a turn of 30 degrees the local angle is -120, and
    // added to his rotation it gives the same direction as before.
    double r = -eng::PI / 2.0 - (rotation - squirtRotation);
    squirt1_->rotation = r;
    squirt2_->rotation = r;
}

void Player::pulse() {
    pulse_->play("pulse");
    // Going back to frame 0 restarts a pulse that is still running.
    pulse_->set_frame(0);
}

// ---- death ----------------------------------------------------------------------------------

void Player::die(bool /*force*/, bool fall, eng::Node* /*trap*/, bool burn, bool saw, bool explode,
                 game::Kill::Cause cause) {
    game::LevelApi* lv = level();
    if (lv && lv->bossDying()) return;
    if (eng::withinWindow(aliveFor, LIFE_GRACE)) return;
    // With sanity left, a corrupted player dies only by saw, fire or explosion; a fall or a plain
    // catch does nothing.
    if (corrupted && sanity_ > 0.0 && !saw && !burn && !explode) return;
    if (spectral) return;
    // Comes after the test above, so this flag cannot turn a refused death into an allowed one.
    // Burning keeps its own ending.
    if (!dead && explodeOnSanityDeath && !burn) explode = true;

    // Has to come before the cone is put out below, since becomeSomething may light it again and
    // shows the sprites.
    exitSpectralMode(false, true);
    spriteTrail_->turnOff();
    showUi(game::PlayerPart::Aimer, false);
    hitFlash_->hide();
    walkEffect_->set_emitting(false);
    tick_->stop();
    tickPlaying_ = false;
    vision_->deactivate();
    resetSpeed();
    dead = true;
    flying_ = false;
    setStrikeLayers(false);
    if (Joystick* j = joystick.get()) j->hide();
    showUi(game::PlayerPart::SpectralButton, false);
    aim_->hide();
    line_->hide();

    emitHeldGlow();
    trailGlow.reset();

    showUi(game::PlayerPart::CancelButton, false);
    showUi(game::PlayerPart::HelloButton, false);

    // Only these deaths are reported from here. When sanity runs out, drainSanity and updateMeter
    // call playerCaught themselves.
    if (burn || fall || saw || explode) {
        if (lv) lv->playerCaught(game::Kill{false, fall, nullptr, burn, saw, explode, cause});
    }

    move_and_slide({0.0, 0.0}, {}, 1, 0.0);
    if (auto* m = inSightMonster_.get()) {
        auto* mh = dynamic_cast<game::MonsterApi*>(m);
        if (mh && m->get_class() == "Monster" && mh->turnsOnDeath()) mh->facePlayer();
    }

    dash_time = 0.0;
    effect_->hide();
    body_->material->set("enabled", 0.0);
    shielded = false;
    shieldCountDown = 0.0;
    body_->show();
    dashSprite_->hide();
    lines_->hide();
    trail_->hide();
    head_->hide();

    // If several causes are set, fire wins over explosion and explosion over the saw. A fall has
    // no animation of its own and takes predie like a plain death.
    if (burn) {
        body_->play("burn");
        game::services().playSound("thud");
        game::services().playSound("yell_01");
    } else if (explode) {
        body_->play("explode");
        game::services().playSound("splatgore");
    } else if (saw) {
        body_->play("saw");
        game::services().playSound("splatgore");
        game::services().playSound("yell_01");
    } else {
        body_->play("predie");
    }

    if ((saw || explode) && lv) {
        // The player's own splatter, made once and reused.
        eng::Node2D* s = splatter_.get();
        if (!s) {
            if ((s = reach::makeSplatter(lv))) splatter_ = s;
        }
        if (s) {
            // Drawn beneath whatever lies at the default depth.
            s->z_index = -1;
            s->set_global_position(get_global_position());
            s->show();
        }
    }
}

}  // namespace player
