#include "world/props/gas_cloud.hpp"

#include <cmath>

#include "game/player_api.hpp"
#include "game/types.hpp"

namespace world {

namespace {
uint64_t nextToken() {
    static uint64_t t = 0;
    return ++t;
}
}  // namespace

GasCloud::GasCloud() : eng::Node2D("gas") {
    area_ = addArea(this, "area", eng::Shape2D::rectangle({kHalf, kHalf}), 0, 0, this);
    area_->area_entered.connect([this](eng::Area2D* a) { entered(a); }, this);
    area_->area_exited.connect([this](eng::Area2D* a) { left(a); }, this);
    area_->set_monitoring(false);
    z_index = 12;
}

void GasCloud::start() {
    token_ = nextToken();
    anim_.play("Smoke", kLifeSteps, kStepsPerSecond, false);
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
    for (eng::Node* owner : inside_.takeAll())
        if (auto* p = game::api<game::PlayerApi>(owner)) p->outGas();
}

void GasCloud::entered(eng::Area2D* a) {
    if (!active || !a) return;
    auto* p = game::api<game::PlayerApi>(a->get_owner());
    if (p && inside_.enter(a->get_owner())) p->inGas();
}

void GasCloud::left(eng::Area2D* a) {
    if (!active || !a) return;
    auto* p = game::api<game::PlayerApi>(a->get_owner());
    if (p && inside_.leave(a->get_owner())) p->outGas();
}

// At the end of its animation it lets go of whoever is inside; a player
// who already left is not told again.
void GasCloud::_physics_process(double delta) {
    if (!active) return;
    if (anim_.advance(delta) && anim_.finished) stop();
}

void GasCloud::draw(eng::DrawList& list) {
    if (!active) return;
    double left = double(kLifeSteps - anim_.steps) / kStepsPerSecond;
    float fade = float(eng::clamp(left / 2.0, 0.0, 1.0));
    double w = 3.0 * std::sin(anim_.steps * 0.05);
    list.rect({{-kHalf, -kHalf}, {2 * kHalf, 2 * kHalf}}, {0.45f, 0.7f, 0.15f, 0.35f * fade});
    list.circle({w, -w}, kHalf * 0.7, {0.55f, 0.8f, 0.2f, 0.35f * fade});
    list.rect_outline({{-kHalf, -kHalf}, {2 * kHalf, 2 * kHalf}}, {0.7f, 0.95f, 0.3f, 0.6f * fade}, 2.0);
}

}  // namespace world
