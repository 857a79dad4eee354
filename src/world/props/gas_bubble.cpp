/*
 * Swells after a hit and then releases a pooled gas cloud. destroy() starts "pop", and the physics
 * step calls release() once the animation reaches the gas frame, 0.6 s in at normal speed.
 * activate() undoes all of this and is also what reset() runs.
 */
#include "world/props/gas_bubble.hpp"

#include "game/player_api.hpp"
#include "game/services.hpp"

namespace world {

GasBubble::GasBubble() : BurstProp("gas") {}

void GasBubble::touched(eng::Area2D* a) {
    if (hit || !isDashContact(a, true)) return;
    destroy();
    if (game::PlayerApi* p = player()) p->hit();
}

void GasBubble::destroy() {
    if (hit) return;
    hit = true;
    anim_.play("pop", kPopFrames, kPopFps, false);
    game::services().playSound("squishBubble");
}

void GasBubble::release() {
    popped = true;
    eng::Node2D* c = game::services().createPooled(state::PoolKind::Gas, this);
    // gas and gasToken belong together: activate() passes both to stopCloud() to end this cloud.
    if (startCloud(c, "gas", gasToken)) gas = c;
    game::services().playSound("pop");
    // The torn skin must not react to contacts, so its area goes off until the bubble is made
    // whole.
    if (area_) area_->set_monitoring(false);
    setAreaBits(area_, 0, 0);
    shake(0.3, 20, 20);
}

void GasBubble::activate() {
    active_ = true;
    hit = false;
    popped = false;
    resetArea();
    visible = true;
    whole();
    stopCloud(gas, gasToken);
}

void GasBubble::_physics_process(double delta) {
    anim_.advance(delta);
    if (anim_.is("pop") && !popped && anim_.frame() >= kGasFrame) release();
    lightStep(0.6, true);
}

void GasBubble::draw(eng::DrawList& list) {
    eng::Color skin{0.45f, 0.75f, 0.2f, 0.85f};
    if (!hit) {
        list.circle({0, 0}, 24, skin);
        list.circle({-8, -8}, 6, {0.85f, 1.0f, 0.7f, 0.8f});  // the wet shine
        return;
    }
    if (!popped) {
        // Frame 11 gives 1.33, a radius of about 32.
        double swell = 1.0 + 0.03 * anim_.frame();
        list.circle({0, 0}, 24 * swell, skin);
        return;
    }
    // Torn skin left on the floor.
    list.polygon({{-20, -4}, {-8, -14}, {-2, -2}, {-14, 8}}, {0.3f, 0.5f, 0.12f, 0.9f});
    list.polygon({{18, 6}, {8, 16}, {4, 2}}, {0.3f, 0.5f, 0.12f, 0.9f});
}

}  // namespace world
