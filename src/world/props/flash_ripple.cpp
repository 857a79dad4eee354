/*
 * Holds monsters in a flash for as long as they stand in the ripple. entered() and left() keep the
 * set of monsters inside and pass the change on through inFlash(), while each active step calls
 * activate() on the child shock wave. stop() releases whoever is still inside. Contacts and
 * drawing are ignored while the ripple is inactive.
 */
#include "world/props/flash_ripple.hpp"

#include <cmath>

#include "game/monster_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "world/props/props_common.hpp"
#include "world/props/shock_wave.hpp"

namespace world {

FlashRipple::FlashRipple() : AreaEffect("ripple", eng::Shape2D::circle(kRadius), 0, kMask) {
    active_ = true;
    add_child(std::make_unique<ShockWave>());
    // The sparkle the level switches off after 10 s.
    effect_ = make_child<eng::Particles2D>("effect");
    effect_->amount = 24;
}

// A ripple from the pool sparkles again when it is switched on.
void FlashRipple::active(bool v) {
    active_ = v;
    if (v) effect_->start();
}

void FlashRipple::stopEffect() { effect_->stop(); }

ShockWave* FlashRipple::wave() const { return get_node_as<ShockWave>("wave"); }

void FlashRipple::stop() {
    soundPlaying = false;
    // left() ignores exits once active_ is false, so the monsters still inside must be released
    // here or they would stay in the flash.
    for (eng::Node* n : inside_.takeAll())
        if (auto* m = game::api<game::MonsterApi>(n)) m->inFlash(false);
    visible = false;
    active_ = false;
}

void FlashRipple::entered(eng::Area2D* a) {
    if (!active_ || !a) return;
    eng::Node* owner = a->get_owner();
    if (!owner || owner->get_class() != game::kind::Monster) return;
    auto* m = game::api<game::MonsterApi>(owner);
    if (!m) return;
    // Monsters that are only alerted are recorded too, so they also get inFlash(false) on leaving.
    inside_.enter(owner);
    if (m->shockable()) {
        m->inFlash(true);
    } else if (m->alertable()) {
        m->alert();
        game::services().playSound("alert");
    }
}

void FlashRipple::left(eng::Area2D* a) {
    if (!active_ || !a) return;
    eng::Node* owner = a->get_owner();
    if (!owner || owner->get_class() != game::kind::Monster) return;
    if (!inside_.leave(owner)) return;
    if (auto* m = game::api<game::MonsterApi>(owner)) m->inFlash(false);
}

void FlashRipple::_physics_process(double delta) {
    if (!active_) return;
    ticks_ += ticksOf(delta);
    if (ShockWave* w = wave()) w->activate(this);
}

void FlashRipple::draw(eng::DrawList& list) {
    if (!active_) return;
    // Two rings half a cycle apart grow over 40 ticks. At tick 10 their radii are 37.5 and 112.5,
    // with alpha 0.6 and 0.2.
    double t = std::fmod(ticks_, 40.0) / 40.0;
    for (int k = 0; k < 2; ++k) {
        double r = kRadius * std::fmod(t + 0.5 * k, 1.0);
        std::vector<eng::Vec2> ring;
        for (int i = 0; i < 32; ++i) ring.push_back(eng::Vec2::from_angle(i * eng::TAU / 32) * r);
        list.polyline(ring, {1.0f, 1.0f, 0.9f, float(0.8 * (1.0 - r / kRadius))}, 3.0, true);
    }
    list.circle({0, 0}, kRadius, {1.0f, 1.0f, 0.85f, 0.08f});
}

}  // namespace world
