#pragma once
// A rocket launcher a monster carries: while its monster is awake it marks
// where the player is, waits a second, and sends a rocket swooping onto the
// mark, where it explodes.
#include <optional>

#include "engine/node2d.hpp"
#include "game/trap_api.hpp"
#include "world/traps/trap_kit.hpp"

namespace world {

class RocketLauncher : public eng::Node2D, public game::RocketLauncherApi {
public:
    RocketLauncher();
    static constexpr double kFirstWait = 3.0;
    static constexpr double kNextWait = 4.0;
    static constexpr double kLaunchDelay = 1.0;
    static constexpr double kRadius = 100.0;
    static constexpr double kHitReach = 60.0;
    static constexpr int kFlightZ = 500;

    double headStart = 0.0;
    bool active = false;
    double launchCountdown = kFirstWait;
    std::optional<eng::Vec2> homeTarget;
    eng::Vec2 launchPoint;
    double homingTime = 0.0;
    bool homing = false;
    bool trail = false;
    std::optional<double> pendingLaunch;  // seconds until the scheduled launch
    int marks = 0, explosions = 0;

    void activate() override { active = true; }
    void deactivate() override;
    void reset() override;
    eng::Node2D* rocket() const { return rocket_; }
    eng::Node2D* target() const { return target_; }

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& dl) override;

private:
    void mark();
    void launch();
    void explode();
    eng::Node2D* rocket_ = nullptr;
    eng::Node2D* launchMarker_ = nullptr;
    eng::Node2D* target_ = nullptr;
    LoopSound* flight_ = nullptr;
    bool recorded_ = false;
    eng::Vec2 restPos_;
    double restRot_ = 0.0;
    int restZ_ = 0;
};

}  // namespace world
