#pragma once
// A wall nozzle that throws a burst of flame every 3 s once its room is open.
#include <vector>

#include "engine/node2d.hpp"
#include "game/trap_api.hpp"
#include "world/traps/trap_kit.hpp"

namespace world {

class FlameThrower : public eng::Node2D, public game::TrapApi {
public:
    FlameThrower();
    bool active() const override { return active_; }
    double cycleTimeMax = 3.0;
    double flameTime = 1.5;   // the "flame" animation
    double smokeWait = 1.0;   // the smoke timer
    static constexpr uint32_t kArmedLayer = 1;
    static constexpr uint32_t kArmedMask = 2;

    bool cycle = false;
    double cycleClock = 0.0;
    double flameLeft = 0.0;   // of a running "flame"
    double smokeLeft = 0.0;   // of a running smoke timer
    bool smokeOn = false;
    bool glowVisible = false;
    bool effectOn = false;
    std::string animation = "default";
    Flicker glow;
    int bursts = 0;

    void activate() override;
    void unactivate() override {}
    void reset() override;
    const std::vector<eng::NodeRef<eng::Node>>& watchList() const { return watch_.list(); }

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& dl) override;

private:
    void contact(eng::Node* area);
    KillArea* kill_ = nullptr;
    LoopSound* audio_ = nullptr;
    WaitingVictims watch_;
    bool active_ = false;
};

}  // namespace world
