#pragma once
// The glow under a lying pickup ("Scenes/items/itemBG"): its particles
// twinkle while the item lies there; "pickup" flashes a ring when taken.
#include "engine/node2d.hpp"
#include "world/props/props_common.hpp"

namespace world {

class PickupBackground : public eng::Node2D {
public:
    static constexpr int kPickupFrames = 10;
    static constexpr int kPickupFps = 20;

    PickupBackground() : eng::Node2D("itemBG") { z_index = -1; }
    bool particlesVisible = true;
    void playPickup() { anim_.play("pickup", kPickupFrames, kPickupFps, false); }
    bool playingPickup() const { return anim_.playing && anim_.is("pickup"); }

    void _physics_process(double delta) override {
        anim_.advance(delta);
        ticks_ += ticksOf(delta);
    }
    void draw(eng::DrawList& list) override;

private:
    StepAnim anim_;
    double ticks_ = 0.0;
};

}  // namespace world
