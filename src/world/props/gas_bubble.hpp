#pragma once
// The gas bubble ("Scenes/gasbubble"): a room trap, not a "Box". A dash or a
// blast pops it into a gas cloud; activating or resetting it (the door
// opens, a restart, a save point) makes it whole and stops its cloud.
#include <cstdint>

#include "world/props/breakable_prop.hpp"
#include "game/prop_api.hpp"
#include "game/trap_api.hpp"

namespace world {

class GasBubble : public BurstProp, public game::TrapApi, public game::DestroyableApi {
public:
    static constexpr int kPopFrames = 16;
    static constexpr int kPopFps = 20;
    static constexpr int kGasFrame = 12;

    GasBubble();
    bool active() const override { return active_; }

    bool popped = false;
    eng::NodeRef<eng::Node2D> gas;
    uint64_t gasToken = 0;

    void destroy() override;
    void activate() override;
    void unactivate() override {}
    void reset() override { activate(); }

    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

protected:
    void touched(eng::Area2D* a) override;

private:
    void release();
    bool active_ = false;
};

}  // namespace world
