#pragma once
// The pooled contact burst ("Scenes/contactBurst"): a short star of blood
// and splinters where something broke; reset() plays it from frame 0.
#include "engine/node2d.hpp"
#include "game/effect_api.hpp"
#include "world/props/props_common.hpp"

namespace world {

class ContactBurst : public eng::Node2D, public game::ResettableEffectApi {
public:
    static constexpr int kFrames = 8;
    static constexpr int kFps = 30;

    ContactBurst() : eng::Node2D("contactBurst") { visible = false; }
    void reset() override;
    int frame() const { return anim_.frame(); }
    bool playing() const { return anim_.playing; }
    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    StepAnim anim_;
};

}  // namespace world
