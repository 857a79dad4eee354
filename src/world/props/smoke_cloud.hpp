#pragma once
// The pooled smoke cloud ("Scenes/items/smoke", kind "Smoke"): hides the
// player and the visions inside it and, on the cloud layer, blocks every
// line of sight and laser through it.
#include <cstdint>

#include "world/props/area_effect.hpp"

namespace world {

class SmokeCloud : public PooledCloud {
public:
    static constexpr double kRadius = 110.0;
    static constexpr int kLifeSteps = 24 * kStepsPerSecond;  // the "Smoke" animation
    static constexpr uint32_t kMask = 1;                     // the player's "detectable", visions' catch areas

    SmokeCloud();
    eng::Node* player() const { return player_.get(); }
    using PooledCloud::player;

    void start() override;
    void stop() override;
    void alert();

    void _ready() override;
    void draw(eng::DrawList& list) override;

private:
    void entered(eng::Area2D* a) override;
    void left(eng::Area2D* a) override;
};

}  // namespace world
