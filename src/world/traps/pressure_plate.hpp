#pragma once
// A plate on a side wall joined to a laser across the room: the player
// standing on it, not dashing, for 0.5 s fires the laser until he steps off.
#include "engine/node2d.hpp"
#include "game/object_api.hpp"
#include "game/trap_api.hpp"
#include "world/traps/laser.hpp"

namespace world {

class PressurePlate : public eng::Node2D, public game::TrapApi, public game::GapApi, public game::PlacedApi {
public:
    PressurePlate();
    std::string get_class() const override { return game::kind::Trap; }
    bool active() const override { return active_; }
    static constexpr double kIdle = 100.0;
    static constexpr double kDelay = 0.5;
    static constexpr double kReach = 10.0;
    static constexpr double kLaserInset = 16.0;

    double defaultGap = 64.0;
    bool activateOnReady = false;
    double countdown = kIdle;
    bool lasersActive = false;
    bool exceptionsGathered = false;
    bool throbbing = false;
    double plateX = 0.0;
    std::string pressAnimation;

    void setGap(double gap, std::optional<int> type = std::nullopt) override;
    void activate() override;
    void unactivate() override {}
    void reset() override;
    void stop();
    void addException(eng::Node* n) { laser_->addException(n); }
    void applyPlacement(const gen::PlacedObject& o) override;
    Laser* laser() const { return laser_; }

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& dl) override;

private:
    Laser* laser_ = nullptr;
    bool active_ = false;
};

}  // namespace world
