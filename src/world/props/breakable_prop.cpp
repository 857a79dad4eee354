/*
 * Builds the contact area, forwards its contacts to touched(), and tints the prop by light.
 * inLight() stamps the time, litRecently() tests the age of that stamp, and lightStep() eases the
 * tint and sets the rim light from the answer.
 */
#include "world/props/breakable_prop.hpp"

#include "game/services.hpp"
#include "world/props/props_common.hpp"

namespace world {

BreakableProp::BreakableProp(std::string name) : eng::Node2D(std::move(name)) {
    area_ = addArea(this, "area", eng::Shape2D::circle(kContactRadius), kIntactLayer, kIntactMask, this);
    area_->area_entered.connect([this](eng::Area2D* a) { touched(a); }, this);
    z_index = 4;
}

void BreakableProp::inLight() { lastLightMs_ = game::services().ticksMsec(); }

bool BreakableProp::litRecently() const {
    uint64_t now = game::services().ticksMsec();
    // 0 stands for not yet lit; a mark exactly kLitMs old has already expired.
    return lastLightMs_ != 0 && now - lastLightMs_ < kLitMs;
}

void BreakableProp::lightStep(double rimIntensity, bool rimAllowed) {
    game::Services& s = game::services();
    if (!s.hasLightAt(this, *this)) return;
    bool lit = litRecently();
    double grey = 0.5;
    if (lit) {
        double m = 2.0;
        if (eng::Node2D* p = playerNode()) {
            double d = p->get_global_position().distance_to(get_global_position());
            // At 200 px m is 1.5 and grey 1.05; within 150 px m stays at 2, beyond 300 px at 1.
            m = d > 0.0 ? eng::clamp(300.0 / d, 1.0, 2.0) : 2.0;
        }
        grey = 0.7 * m;
    }
    // Each call closes a fifth of the gap: 0.5 heading for 1.4 becomes 0.68.
    auto ease = [&](float c) { return float(c + (grey - c) * 0.2); };
    modulate = {ease(modulate.r), ease(modulate.g), ease(modulate.b), 1.0f};
    if (rimAllowed) s.setRimLight(lit, this, this, 5.0, rimIntensity);
}

void BreakableProp::resetArea() {
    setAreaBits(area_, kIntactLayer, kIntactMask);
    if (area_) {
        area_->set_monitoring(true);
        area_->set_monitorable(true);
    }
}

}  // namespace world
