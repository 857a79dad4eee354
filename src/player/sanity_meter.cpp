/*
 * Keeps one number, sanity_, that events push and two timed passes work on. Sight, gas, slow drain
 * and spending calls mostly just set flags or the multiplier; drain() turns these into loss,
 * spoken warnings and the level's tint, and draw() turns the result into bars, label and ticking,
 * and reports the player caught at zero. catchNow() is the shortcut that empties the meter in one
 * go. catchUp_ links the two passes: events set it, and drawBars() clears it once the red bar has
 * met the green one. resetTo() must give a maximum before resetLife() can fill the meter.
 */
#include "player/sanity_meter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio_player.hpp"
#include "engine/exact_clock.hpp"
#include "engine/label.hpp"
#include "engine/log.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "player/ghost_form.hpp"
#include "player/player.hpp"
#include "player/player_rig.hpp"
#include "player/reach.hpp"
#include "player/sanity_pts.hpp"

namespace player {

namespace {
// The gain of the n-th kill of one dash from the second on: 3 x floor(n^2 / 2).
int comboGain(int n) { return 3 * ((n * n) / 2); }
const eng::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

SanityMeter::SanityMeter(Player& player, PlayerRig& rig, GhostForm& ghost, std::function<bool()> shieldTakes)
    : player_(player), rig_(rig), ghost_(ghost), shieldTakes_(std::move(shieldTakes)) {}

// Being seen does not count here: it works through catches, not through a steady loss. A
// multiplier of 1.0 means no gas.
bool SanityMeter::draining() const { return ghost_.spectral() || slowDrain_ || drainMultiplier_ > 1.0; }

// ---- being seen ------------------------------------------------------------------

void SanityMeter::seenBy(eng::Node* monster) {
    // No catch happens yet. drain() has to gather more than SIGHT_CATCH_EVERY of unbroken sight
    // first, whereas caughtBy() catches at once.
    inSightMonster_ = monster;
    inSight_ = true;
    catchUp_ = true;
}

void SanityMeter::caughtBy(eng::Node* monster) {
    inSightMonster_ = monster;
    catchNow();
    catchUp_ = true;
}

// Speeds up the red bar without setting inSight_, so being targeted alone never leads drain() to a
// catch.
void SanityMeter::targetedBy(eng::Node* monster) {
    inSightMonster_ = monster;
    catchUp_ = true;
}

// Keeps whichever monster was remembered last, as the caller names none.
void SanityMeter::heldInSight() {
    inSight_ = true;
    catchUp_ = true;
}

void SanityMeter::change(double delta, game::SanityCause cause) {
    sanity_ += delta;
    // Only spending makes the red bar hurry; a loss of another cause lets it trail slowly.
    if (cause == game::SanityCause::Spent) catchUp_ = true;
}

void SanityMeter::catchNow() {
    eng::log_line("DRAIN SANITY " + std::to_string(player_.aliveFor()));
    game::LevelApi* lv = rig_.level();
    if ((lv && lv->bossDying()) || eng::withinWindow(player_.aliveFor(), LIFE_GRACE) || player_.is_corrupted()) return;
    // Asked last because the answer may use up the shield: a catch already void through a dying
    // boss, a young life or corruption must not cost it.
    if (shieldTakes_ && shieldTakes_()) return;
    sanity_ = 0.0;
    if (lv) lv->playerCaught();
}

// ---- kills ------------------------------------------------------------------------

int SanityMeter::gainFor(const game::MonsterApi* monster, int combo) {
    // The boost serves one kill and is cleared even when the combo's gain replaces it. A combo of
    // 2 gives 3 x 2 = 6, and one of 3 gives 3 x 4 = 12, since 9 / 2 is cut to 4.
    int gain = (boost_ || (monster && monster->sanityBoost())) ? 10 : 1;
    boost_ = false;
    return combo > 1 ? comboGain(combo) : gain;
}

// May lift sanity above the maximum; it stays there until clampToMax() is called.
void SanityMeter::gain(int amount) { sanity_ += amount; }

void SanityMeter::clampToMax() { sanity_ = std::min(sanity_, maxSanity_); }

void SanityMeter::showPts(double pts, bool inc) {
    game::LevelApi* lv = rig_.level();
    if (!lv) return;
    if (auto* p = dynamic_cast<SanityPts*>(reach::createPooled("createSanityPts", reach::levelNode(lv)))) {
        // The popup is pooled and may still carry its last use. reset() clears both its queue and
        // its followed node, so it has to come before stuckTo and queue() are set.
        p->reset();
        p->set_name("sanity");
        p->show();
        p->set_global_position(player_.get_global_position());
        p->stuckTo = &player_;
        p->queue(std::ceil(pts), inc);
    }
}

// ---- gas --------------------------------------------------------------------------

// Gas is counted like smoke: two clouds, or a cloud over corner darkness,
// drain until the last of them lets him go.
void SanityMeter::inGas() {
    ++inGasCount_;
    // 40 points a second, so a meter of 100 lasts 2.5 seconds. The count is kept for a corrupted
    // player too, but his multiplier is not touched.
    if (!player_.is_corrupted()) drainMultiplier_ = 40.0;
}

void SanityMeter::outGas() {
    inGasCount_ = std::max(0, inGasCount_ - 1);
    if (inGasCount_ == 0 && !player_.is_corrupted()) drainMultiplier_ = 1.0;
}

// ---- freezing -----------------------------------------------------------------------

void SanityMeter::holdDrain(bool affect) {
    // Copied even when affect is false. A second hold before the release would copy the already
    // cleared flag, and the drain would not come back.
    heldSlowDrain_ = slowDrain_;
    if (affect) slowDrain_ = false;
}

void SanityMeter::releaseDrain(bool affect) {
    if (affect) slowDrain_ = heldSlowDrain_;
}

// ---- the drain and the meter -------------------------------------------------------

void SanityMeter::drain(double delta) {
    // Sight comes before every steady drain: while he is seen with sanity left, neither ghost
    // form, slow drain nor gas takes points.
    if (inSight_ && sanity_ > 0.0) {
        if (eng::timePast(inSightFrames_, SIGHT_CATCH_EVERY)) {
            inSightFrames_ = 0.0;
            eng::log_line("DS4");
            catchNow();
        }
        inSightFrames_ += delta;
    } else {
        // A break in sight starts the count anew, so short glimpses do not add up to a catch.
        inSightFrames_ = 0.0;
        if (ghost_.spectral()) {
            sanity_ -= 5.0 * delta;
        } else if (slowDrain_ || drainMultiplier_ > 1.0) {
            // Slow drain alone takes 1 point a second, or 5 when corrupted. Ghost form, tested
            // first, takes 5 even inside gas.
            sanity_ -= (player_.is_corrupted() ? 5.0 * drainMultiplier_ : drainMultiplier_) * delta;
        }
    }
    sayWarnings();
    tintLevel();
    // A spend through change() or a long step can overshoot zero; the floor keeps the bars and the
    // label from going negative.
    sanity_ = std::max(0.0, sanity_);
}

void SanityMeter::sayWarnings() {
    if (player_.is_corrupted() || drainMultiplier_ > 1.0) return;
    // Each band is two points wide so that a steady drain lands in it. A jump from 35 to 25 skips
    // the band and says nothing. The flags allow one warning per life.
    if (sanity_ > 28.0 && sanity_ <= 30.0 && !said30_) {
        said30_ = true;
        reach::emitEvent("sanity", std::string("below30"));
    } else if (sanity_ > 18.0 && sanity_ <= 20.0 && !said20_) {
        said20_ = true;
        reach::emitEvent("sanity", std::string("below20"));
    } else if (sanity_ > 8.0 && sanity_ <= 10.0 && !said10_) {
        said10_ = true;
        reach::emitEvent("sanity", std::string("below10"));
    }
}

// Gas reddens the whole level as it drains; elsewhere the level keeps its colour.
void SanityMeter::tintLevel() {
    game::LevelApi* lv = rig_.level();
    if (drainMultiplier_ > 1.0) {
        // Green and blue fall with sanity: at 40 the level is drawn with 0.4 of each. The scale is
        // a fixed 100, not maxSanity_.
        float m = float(sanity_ / 100.0);
        if (lv) reach::levelNode(lv)->modulate = {1.0f, m, m, 1.0f};
        if (reach::ticksMsec(&player_) % 20 == 0) {
            if (auto* o = reach::overlay(lv)) o->showGlitch(true);
        }
    } else if (!player_.is_dead() && lv) {
        reach::levelNode(lv)->modulate = {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

void SanityMeter::draw(double delta) {
    drawBars(delta);
    tickWhenLow();
    if (sanity_ <= 0.0) {
        if (game::LevelApi* lv = rig_.level()) {
            // Ghost form ends before the level hears of the catch.
            ghost_.exit(false);
            lv->playerCaught();
        }
    }
}

void SanityMeter::drawBars(double delta) {
    // Without a maximum there is nothing to divide by, so the bar and label keep their last
    // values.
    if (maxSanity_ > 0.0) {
        greenBarHeight_ = sanity_ / maxSanity_ * BAR_HEIGHT;
        // Rounded up, so 0.3 still reads 1 and 0 appears only when the meter is empty.
        labelText_ = std::to_string(static_cast<long long>(std::ceil(sanity_)));
        if (auto* l = dynamic_cast<eng::Label*>(rig_.ui(game::PlayerPart::SanityLabel))) l->set_text(labelText_);
    }
    bool corrupted = player_.is_corrupted();
    bool seenRed = inSight_ && !corrupted;
    if (greenBarHeight_ < redBarHeight_) {
        if (!catchUp_) {
            setTint(seenRed ? kRed : kWhite);
            // With a maximum of 100 the red bar falls 5 px a second here, against 70 px a second
            // when catching up, which clears the full 72 px in about a second.
            redBarHeight_ -= eng::safe_div(500.0, maxSanity_) * delta;
        } else {
            if (!corrupted) setTint(kRed);
            redBarHeight_ -= eng::safe_div(7000.0, maxSanity_) * delta;
        }
        redBarHeight_ = std::max(redBarHeight_, greenBarHeight_);
    } else {
        setTint(seenRed ? kRed : kWhite);
        // When sanity rises, the red bar jumps up with the green one; it lags only on the way
        // down.
        redBarHeight_ = greenBarHeight_;
        catchUp_ = false;
    }
    if (eng::Node2D* g = rig_.ui(game::PlayerPart::SanityBar)) g->set_scale({g->get_scale().x, greenBarHeight_ / BAR_HEIGHT});
    if (eng::Node2D* r = rig_.ui(game::PlayerPart::SanityLagBar)) r->set_scale({r->get_scale().x, redBarHeight_ / BAR_HEIGHT});
}

void SanityMeter::tickWhenLow() {
    if (sanity_ < 8.0 && !player_.is_dead() && !inSight_ && drainMultiplier_ == 1.0) {
        double m = player_.is_corrupted() ? 5.0 : 1.0;
        // The colour flips every half point: 6.0 gives 12, even and white; 5.6 gives 11, odd and
        // red. Dividing by 5 when corrupted keeps the same rhythm at his fivefold slow drain.
        long long k = std::llround(sanity_ * 2.0 / m);
        if (eng::Node2D* g = rig_.ui(game::PlayerPart::SanityBar)) g->self_modulate = (k % 2 == 0) ? kWhite : kRed;
        if (!tickPlaying_ && sanity_ > 0.0) {
            tickPlaying_ = true;
            rig_.tick()->play();
        }
    } else if (sanity_ >= 8.0) {
        stopTick();
    }
}

void SanityMeter::stopTick() {
    rig_.tick()->stop();
    tickPlaying_ = false;
}

void SanityMeter::calmWhenIdle() {
    if (draining()) return;
    unMakeRed(1.0);
    stopTick();
}

void SanityMeter::setTint(eng::Color c) {
    tint_ = c;
    player_.modulate = c;
}

void SanityMeter::makeRed(double a) {
    // The green bar is hidden even when he is dead; only the tint is then left alone. unMakeRed()
    // brings the bar back.
    if (eng::Node2D* g = rig_.ui(game::PlayerPart::SanityBar)) g->self_modulate.a = 0.0f;
    if (!player_.is_dead()) setTint({1.0f, 0.0f, 0.0f, float(a)});
}

void SanityMeter::unMakeRed(double a) {
    // A lasting invisibility overrides the asked opacity, so clearing the red does not make him
    // solid again.
    if (ghost_.invisibleForAWhile()) a = 0.5;
    if (eng::Node2D* g = rig_.ui(game::PlayerPart::SanityBar)) g->self_modulate.a = 1.0f;
    setTint({1.0f, 1.0f, 1.0f, float(a)});
}

void SanityMeter::resetLife() {
    said30_ = said20_ = said10_ = false;
    inGasCount_ = 0;
    drainMultiplier_ = 1.0;
    boost_ = false;
    stopTick();
    slowDrain_ = false;
    heldSlowDrain_ = false;
    // Uses the maximum already set, so a new one must go in through resetTo() first.
    sanity_ = maxSanity_;
    inSight_ = false;
    inSightFrames_ = 0.0;
    catchUp_ = false;
}

}  // namespace player
