#pragma once
// The pooled gas cloud ("Scenes/items/gas", kind "Smoke"): the player
// inside loses sanity forty times as fast. It keeps who is inside, so that
// whatever ends it (its animation, a stop by its holder, a restart) lets
// each of them go.
#include <cstdint>

#include "world/props/area_effect.hpp"

namespace world {

class GasCloud : public PooledCloud {
public:
    static constexpr double kHalf = 90.0;
    static constexpr int kLifeSteps = 12 * kStepsPerSecond;  // the "Smoke" animation
    static constexpr uint32_t kMask = 3;

    GasCloud();

    void start() override;
    void stop() override;

    void draw(eng::DrawList& list) override;

private:
    void entered(eng::Area2D* a) override;
    void left(eng::Area2D* a) override;
};

}  // namespace world
