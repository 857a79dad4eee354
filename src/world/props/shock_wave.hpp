#pragma once
// The full-screen shock wave ("impactwave"): a ring of distortion that grows
// from a point on screen; visible from 0.075 s to 0.575 s after it starts.
#include "engine/node2d.hpp"
#include "engine/view_scaler.hpp"
#include "game/effect_api.hpp"
#include "world/props/props_common.hpp"

namespace world {

class ShockWave : public eng::Node2D, public game::ShockWaveApi {
public:
    static constexpr double kDelay = 0.15;
    static constexpr double kEnd = 1.15;
    static constexpr eng::Vec2 kScreen = eng::kBaseViewSize;

    ShockWave();

    bool active = false;
    double aliveFor = 0.0;
    eng::Vec2 center;   // screen fractions, y from the bottom
    double size = 0.0;  // the ring's radius parameter
    bool copying = false;

    void activate(eng::Node2D* source) override;
    void deactivate();

    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    double steps_ = 0.0;
};

}  // namespace world
