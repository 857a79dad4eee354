#pragma once
// The pooled dust puff ("Scenes/dustCloud"): reset() plays it once from
// its first frame, under everything.
#include "engine/node2d.hpp"
#include "game/effect_api.hpp"
#include "world/props/props_common.hpp"

namespace world {

class DustCloud : public eng::Node2D, public game::ResettableEffectApi {
public:
    static constexpr int kFrames = 12;
    static constexpr int kFps = 20;

    DustCloud() : eng::Node2D("dust") { visible = false; }
    void reset() override;
    const StepAnim& anim() const { return anim_; }
    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    StepAnim anim_;
};

}  // namespace world
