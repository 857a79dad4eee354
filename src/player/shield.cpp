/*
 * Runs the shield from raising to falling: raise() lights it with no countdown, takeCatch() starts
 * the hold, and step() blinks the glow and drops the shield at its end.
 */
#include "player/shield.hpp"

#include "engine/animated_sprite.hpp"
#include "engine/exact_clock.hpp"
#include "engine/particles.hpp"
#include "game/services.hpp"
#include "player/level_camera.hpp"
#include "player/player_rig.hpp"
#include "player/sanity_meter.hpp"

namespace player {

void Shield::setGlow(bool on) {
    if (rig_.body() && rig_.body()->material) rig_.body()->material->set("enabled", on ? 1.0 : 0.0);
}

void Shield::raise() {
    shielded_ = true;
    countDown_ = 0.0;
    rig_.shieldParticle()->restart();
    game::services().playSound("shield", 5.0);
    setGlow(true);
    rig_.camera()->shake(1.0, 30, 30);
}

void Shield::drop() {
    setGlow(false);
    shielded_ = false;
    countDown_ = 0.0;
}

void Shield::takeCatch() {
    sanity_.outOfSight();
    // A further catch during the hold ends the sight again but does not lengthen the hold.
    if (shielded_ && eng::timeUp(countDown_)) {
        countDown_ = HOLD;
        game::services().playSound("wub");
    }
}

void Shield::step(double delta) {
    if (eng::timeUp(countDown_)) return;
    countDown_ -= delta;
    if (eng::timeUp(countDown_)) {
        drop();
        // Sight gained during the hold is let go too, so it does not carry on into a catch.
        sanity_.outOfSight();
        return;
    }
    // Off while the countdown lies in [0.85, 1] and in [0.35, 0.5], bounds included.
    auto within = [&](double lo, double hi) { return eng::timeReached(countDown_, lo) && eng::timeReached(hi, countDown_); };
    // At 0.9 left the glow is off, at 0.7 on, at 0.4 off and at 0.2 on.
    setGlow(!(within(0.85, 1.0) || within(0.35, 0.5)));
}

}  // namespace player
