/*
 * Bursts once into debris and a pooled smoke cloud, then counts the cloud's time until it stops
 * it. The hit flag separates the whole barrel from the broken one for contacts, lighting and
 * drawing; destroy() sets it and reset() clears it.
 */
#include "world/props/smoke_barrel.hpp"

#include "game/player_api.hpp"
#include "game/services.hpp"

namespace world {

SmokeBarrel::SmokeBarrel() : BurstProp("barrel") {}

void SmokeBarrel::touched(eng::Area2D* a) {
    if (hit || !isDashContact(a, false)) return;
    if (game::PlayerApi* p = player()) p->hit();
    // The burst waits for the end of the step; hit is still false until then, so destroy() checks
    // it again.
    atEndOfStep(this, [this] { destroy(); });
}

void SmokeBarrel::destroy() {
    if (hit) return;
    hit = true;
    anim_.play("explode", 12, 15, false);
    z_index = -2;
    // Without layer and mask bits the broken barrel meets no more areas until reset() restores
    // them.
    setAreaBits(area_, 0, 0);
    smokeSteps = 0.0;
    game::services().playSound("barrelhit");
    eng::Vec2 v = playerVelocity();
    throwPieces(get_global_position(), kDebris, "Assets/Effects/blue_barrel_pieces.png", 18,
                [v](eng::Rng& r) { return followImpulse(r, v, 1e9, kDebrisBound, kDebrisSpread); });
    contactBurst(get_global_position());
    shake(0.3, 20, 20);
    eng::Node2D* c = game::services().createPooled(state::PoolKind::Smoke, this);
    // The cloud is remembered only if it started, so the step below never times one that did not.
    if (startCloud(c, "smoke", cloudToken)) cloud = c;
}

void SmokeBarrel::reset() {
    whole();
    hit = false;
    z_index = 4;
    stopCloud(cloud, cloudToken);
    resetArea();
}

void SmokeBarrel::_physics_process(double delta) {
    anim_.advance(delta);
    if (cloud) {
        smokeSteps += ticksOf(delta);
        // These 20 s end before the cloud's own life of 24 s would.
        if (past(smokeSteps, kSmokeSteps)) stopCloud(cloud, cloudToken);
    }
    lightStep(0.4, !hit);
}

void SmokeBarrel::draw(eng::DrawList& list) {
    if (hit) {
        list.polygon({{-18, -6}, {-6, -16}, {4, -4}, {-10, 8}}, {0.12f, 0.22f, 0.55f, 1.0f});
        list.polygon({{16, 4}, {6, 16}, {-2, 6}}, {0.12f, 0.22f, 0.55f, 1.0f});
        return;
    }
    list.circle({0, 0}, 20, {0.15f, 0.32f, 0.85f, 1.0f});
    list.circle({0, 0}, 14, {0.08f, 0.18f, 0.5f, 1.0f});
    // A grey puff painted on the lid.
    list.circle({-4, -2}, 5, {0.8f, 0.8f, 0.85f, 1.0f});
    list.circle({3, 1}, 4, {0.8f, 0.8f, 0.85f, 1.0f});
}

}  // namespace world
