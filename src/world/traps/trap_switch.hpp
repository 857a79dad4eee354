#pragma once
// A lever the player works with the action button: the level drives the
// switch's own traps, or the level's traps of its id.
#include "engine/area.hpp"
#include "engine/node2d.hpp"
#include "game/object_api.hpp"
#include "game/trap_api.hpp"

namespace world {

class TrapSwitch : public eng::Node2D, public game::SwitchApi, public game::PlacedApi {
public:
    TrapSwitch();
    bool active() const override { return active_; }
    int trapID() const override { return trapID_; }
    static constexpr double kShakeTime = 0.15, kShakeFreq = 20.0, kShakeAmp = 5.0;
    bool ogActive = false;
    std::string animation = "default";

    void activate() override;
    void unactivate() override;
    void reset() override;
    void applyPlacement(const gen::PlacedObject& o) override;
    void draw(eng::DrawList& dl) override;

private:
    void touched(eng::Area2D* a, bool entered);
    eng::Area2D* area_ = nullptr;
    bool active_ = false;
    int trapID_ = game::TrapApi::kNoTrapId;
};

}  // namespace world
