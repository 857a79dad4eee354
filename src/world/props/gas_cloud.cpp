/*
 * Tells players when they enter and leave the gas. start() switches the area on for one life, and
 * stop() switches it off and sends outGas() to those still inside.
 */
#include "world/props/gas_cloud.hpp"

#include <cmath>

#include "game/player_api.hpp"
#include "game/types.hpp"

namespace world {

GasCloud::GasCloud() : PooledCloud("gas", eng::Shape2D::rectangle({kHalf, kHalf}), 0, true) {
    area_->set_monitoring(false);
    z_index = 12;
}

void GasCloud::start() {
    beginLife(kLifeSteps);
    setAreaBits(area_, game::layer::CLOUDS, kMask);
    area_->set_monitoring(true);
    area_->set_monitorable(true);
    visible = true;
    active = true;
}

void GasCloud::stop() {
    setAreaBits(area_, 0, 0);
    area_->set_monitoring(false);
    visible = false;
    active = false;
    // After active is cleared left() does nothing, so this loop is what frees the players still
    // inside.
    for (eng::Node* owner : inside_.takeAll())
        if (auto* p = game::api<game::PlayerApi>(owner)) p->outGas();
}

void GasCloud::entered(eng::Area2D* a) {
    if (!active || !a) return;
    auto* p = game::api<game::PlayerApi>(a->get_owner());
    // inGas() is sent only when enter() accepts the owner, which keeps it paired with outGas().
    if (p && inside_.enter(a->get_owner())) p->inGas();
}

void GasCloud::left(eng::Area2D* a) {
    if (!active || !a) return;
    auto* p = game::api<game::PlayerApi>(a->get_owner());
    if (p && inside_.leave(a->get_owner())) p->outGas();
}

void GasCloud::draw(eng::DrawList& list) {
    if (!active) return;
    // Full strength until the last two seconds; with 1 s left fade is 0.5.
    float fade = float(eng::clamp(secondsLeft() / 2.0, 0.0, 1.0));
    double w = 3.0 * std::sin(anim_.steps * 0.05);
    list.rect({{-kHalf, -kHalf}, {2 * kHalf, 2 * kHalf}}, {0.45f, 0.7f, 0.15f, 0.35f * fade});
    list.circle({w, -w}, kHalf * 0.7, {0.55f, 0.8f, 0.2f, 0.35f * fade});
    list.rect_outline({{-kHalf, -kHalf}, {2 * kHalf, 2 * kHalf}}, {0.7f, 0.95f, 0.3f, 0.6f * fade}, 2.0);
}

}  // namespace world
