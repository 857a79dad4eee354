/*
 * Slows the world during a flight and brings it back. begin() either pauses the boss or scales the
 * tree's time, depending on adjustPhysicsSpeed(), and the ways out undo both. step() counts real
 * time while slowed and calls release() at the limit; stepLook() lightens the floor afterwards and
 * draws the hourglass whenever time is not slowed. slowed_ says which of the two owns the
 * hourglass, and spent_ bars a second use.
 */
#include "player/slow_time.hpp"

#include <algorithm>

#include "engine/audio_player.hpp"
#include "engine/exact_clock.hpp"
#include "game/boss_api.hpp"
#include "game/level_api.hpp"
#include "player/player.hpp"
#include "player/player_rig.hpp"
#include "player/reach.hpp"

namespace player {

void SlowTime::begin() {
    game::LevelApi* lv = rig_.level();
    if (player_.adjustPhysicsSpeed()) {
        if (lv) {
            if (auto* boss = lv->boss()) boss->pause();
        }
    } else {
        reach::setTimeScale(&player_, SCALE);
    }
    if (lv) {
        if (auto* music = lv->music()) music->set_pitch_scale(0.4);
        lv->makeMusicLoud();
    }
    slowTime_ = 0.0;
    slowed_ = true;
    // Stops a fade still running from an earlier use, which would lighten the floor while step()
    // darkens it.
    fadeOutBlack_ = 0.0;
}

void SlowTime::release() {
    resetSpeed();
    spent_ = true;
}

// Gives back speed only; music and floor fade are left to resetSpeed().
void SlowTime::endForFlight() {
    reach::setTimeScale(&player_, 1.0);
    game::LevelApi* lv = rig_.level();
    if (player_.adjustPhysicsSpeed() && lv) {
        if (auto* boss = lv->boss()) boss->unpause();
    }
    // Must be read before slowed_ is cleared: a flight that ends while slowed counts as spent.
    spent_ = slowed_;
    slowed_ = false;
}

void SlowTime::resetSpeed() {
    // Opens a one-second window in which stepLook() lightens the floor.
    fadeOutBlack_ = 1.0;
    game::LevelApi* lv = rig_.level();
    if (lv) {
        if (auto* music = lv->music()) {
            music->set_pitch_scale(1.0);
            lv->resetMusicVolume();
            if (auto* n2 = lv->staticNoise2()) {
                double v = n2->get_volume_db();
                // Goes a fifth of the way to -30 dB: from -10 it drops to -14.
                n2->set_volume_db(v + (-30.0 - v) * 0.2);
            }
        }
    }
    reach::setTimeScale(&player_, 1.0);
    if (player_.adjustPhysicsSpeed() && lv) {
        if (auto* boss = lv->boss()) boss->unpause();
    }
    slowed_ = false;
}

// The floor and its decorations share one grey.
void SlowTime::darkenFloor(float v) const {
    eng::Node2D* f = rig_.floorMap();
    // The floor's own opacity is kept and given to the decorations as well.
    eng::Color grey{v, v, v, f ? f->modulate.a : 1.0f};
    if (f) f->modulate = grey;
    if (game::LevelApi* lv = rig_.level()) {
        if (auto* d = lv->decos()) d->modulate = grey;
    }
}

// Needs the unscaled step, as the tree's own time may run at SCALE and would stretch the two
// seconds a hundredfold.
void SlowTime::step(double real) {
    slowTime_ += real;
    if (eng::Node2D* h = rig_.ui(game::PlayerPart::Hourglass)) h->modulate.a = 1.0f;
    sand_ = 100.0 * (2.0 - slowTime_) / 2.0;
    // The step that crosses MAX makes the sand negative, hence the floor at 0. At 0.5 s it stands
    // at 75.
    if (eng::Node2D* s = rig_.ui(game::PlayerPart::HourglassSand)) s->set_scale({s->get_scale().x, std::max(0.0, sand_ / 100.0)});
    if (eng::withinWindow(slowTime_, DARKEN)) {
        // Half grey at 0.065 s and about 0.15 at the end of the window, so the floor stays just
        // short of black.
        float n = float(1.0 - slowTime_ / 0.13);
        eng::Node2D* f = rig_.floorMap();
        if (f) f->modulate = {n, n, n, 1.0f};
        if (game::LevelApi* lv = rig_.level()) {
            if (auto* d = lv->decos()) d->modulate = {n, n, n, 1.0f};
        }
    }
    if (eng::timeReached(slowTime_, MAX)) {
        slowTime_ = 0.0;
        release();
    }
}

void SlowTime::stepLook(double delta) {
    if (!eng::timeUp(fadeOutBlack_)) {
        fadeOutBlack_ -= delta;
        eng::Node2D* f = rig_.floorMap();
        // At 4 a second even a black floor is back to full brightness in a quarter second.
        if (f && f->modulate.r < 1.0f) darkenFloor(std::min(1.0f, f->modulate.r + float(4.0 * delta)));
    }
    if (slowed_) return;
    eng::Node2D* h = rig_.ui(game::PlayerPart::Hourglass);
    eng::Node2D* sand = rig_.ui(game::PlayerPart::HourglassSand);
    eng::Color own = player_.is_corrupted() ? eng::Color{1.0f, 0.0f, 0.0f, 1.0f} : eng::Color{0.0f, 1.0f, 0.58f, 1.0f};
    bool dashing = player_.is_dashing();
    if (dashing && !spent_) {
        sand_ = 100.0;
        if (h) {
            h->self_modulate = own;
            h->modulate.a = std::min(1.0f, h->modulate.a + float(3.0 * delta));
        }
    } else {
        // Empty while a flight goes on with its slow time spent, full again once he lands.
        sand_ = dashing ? 0.0 : 100.0;
        if (h) {
            h->self_modulate = own;
            // Fades only to about half, so the hourglass stays faintly in view.
            if (h->modulate.a > 0.5f) h->modulate.a -= float(3.0 * delta);
        }
    }
    if (sand) {
        sand->self_modulate = {0.0f, 1.0f, 1.0f, 1.0f};
        sand->set_scale({sand->get_scale().x, sand_ / 100.0});
    }
}

// Clears the flags only; time scale, boss and music are not touched here.
void SlowTime::resetLife() {
    slowTime_ = 0.0;
    spent_ = false;
    slowed_ = false;
}

}  // namespace player
