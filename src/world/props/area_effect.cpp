/*
 * Wires an area's enter and exit signals to the virtual entered() and left(), and runs a pooled
 * cloud from beginLife() until its animation ends, when stop() is called.
 */
#include "world/props/area_effect.hpp"

namespace world {

AreaEffect::AreaEffect(std::string name, const eng::Shape2D& shape, uint32_t layer, uint32_t mask)
    : eng::Node2D(std::move(name)) {
    area_ = addArea(this, "area", shape, layer, mask, this);
    area_->area_entered.connect([this](eng::Area2D* a) { entered(a); }, this);
    area_->area_exited.connect([this](eng::Area2D* a) { left(a); }, this);
}

PooledCloud::PooledCloud(std::string name, const eng::Shape2D& shape, uint32_t mask, bool activeAtFirst)
    : AreaEffect(std::move(name), shape, 0, mask), active(activeAtFirst) {}

void PooledCloud::beginLife(int lifeSteps) {
    // One count for every cloud: a token is never given twice.
    static uint64_t last = 0;
    // The increment comes first, so tokens start at 1 and a token_ of 0 means no life has begun.
    token_ = ++last;
    anim_.play("Smoke", lifeSteps, kStepsPerSecond, false);
}

void PooledCloud::_physics_process(double delta) {
    if (!active) return;
    if (anim_.advance(delta) && anim_.finished) stop();
}

}  // namespace world
