#pragma once
// The flashbang's ripple ("Scenes/items/flashbangripple"): monsters caught
// in it freeze when they can be shocked and are alerted otherwise; while
// active it keeps sending shock waves. A monster stays frozen while any of
// its areas is still inside.
#include "engine/particles.hpp"
#include "game/effect_api.hpp"
#include "world/props/area_effect.hpp"

namespace world {

class ShockWave;

class FlashRipple : public AreaEffect, public game::FlashRippleApi {
public:
    static constexpr double kRadius = 150.0;
    static constexpr uint32_t kMask = 2;  // monsters' hit areas

    FlashRipple();
    bool active() const override { return active_; }
    void active(bool v) override;
    void stopEffect() override;
    eng::Particles2D* effect() const { return effect_; }

    bool soundPlaying = false;

    void stop() override;
    ShockWave* wave() const;
    const AreaOccupants& touched() const { return inside_; }

    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    void entered(eng::Area2D* a) override;
    void left(eng::Area2D* a) override;
    eng::Particles2D* effect_ = nullptr;
    double ticks_ = 0.0;
    bool active_ = false;
};

}  // namespace world
