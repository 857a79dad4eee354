#pragma once
// What the breakable props share: the contact area, the light mark and the
// tint that follows the player's light, and the dash test; the barrels and
// the bubble, also their burst.
#include <cstdint>

#include "engine/area.hpp"
#include "engine/node2d.hpp"
#include "game/object_api.hpp"
#include "world/props/props_common.hpp"

namespace world {

class BreakableProp : public eng::Node2D, public game::LitObject, public game::SeenThroughApi {
public:
    static constexpr uint32_t kIntactLayer = 34;  // bits 1 and 5
    static constexpr uint32_t kIntactMask = 5;    // bits 0 and 2
    static constexpr double kContactRadius = 26.0;
    static constexpr uint64_t kLitMs = 100;

    explicit BreakableProp(std::string name);
    void inLight() override;
    eng::Area2D* area() const { return area_; }
    std::vector<eng::Node*> sightExceptions() const override { return {area_}; }
    uint64_t lastLight() const { return lastLightMs_; }

protected:
    // The tint eases toward the light's grey; the rim light follows the mark.
    void lightStep(double rimIntensity, bool rimAllowed);
    bool litRecently() const;
    // Called for every area that touches the prop.
    virtual void touched(eng::Area2D* /*a*/) {}
    void resetArea();

    eng::Area2D* area_ = nullptr;
    uint64_t lastLightMs_ = 0;
};

// A breakable prop that bursts when hit: its one-frame "default" look until
// then, the burst's animation after.
class BurstProp : public BreakableProp {
public:
    bool hit = false;
    const StepAnim& anim() const { return anim_; }

protected:
    explicit BurstProp(std::string name) : BreakableProp(std::move(name)) { whole(); }
    void whole() { anim_.play("default", 1, 1, true); }

    StepAnim anim_;
};

}  // namespace world
