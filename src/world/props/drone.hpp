#pragma once
// The player's drone (the level's child "drone", "Scenes/drone"): for 20 s
// it follows the player's drone marker, sweeps its laser, shoots the live
// enemies in it and turns toward those its feelers touch; then it blows up
// harmlessly.
#include "engine/node2d.hpp"
#include "engine/physics_world.hpp"
#include "game/prop_api.hpp"
#include "world/props/props_common.hpp"

namespace world {

class Drone : public eng::Node2D, public game::DroneApi {
public:
    static constexpr int kLifeSteps = 20 * kStepsPerSecond;
    static constexpr double kLaserReach = 700.0;
    static constexpr double kFeelerReach = 400.0;
    static constexpr double kFeelerAngle = 0.45;  // rad off the laser
    static constexpr double kRotorSpeed = -30.0;
    static constexpr double kFollow = 0.6;
    static constexpr double kTurnEase = 0.8;
    static constexpr double kShift = 1.0;          // s of a feeler turn
    static constexpr double kShiftTurn = 1.0;      // rad/s
    static constexpr int kShootSteps = stepsOf(0.25);  // the "shoot" recoil
    static constexpr int kBlastFrames = 10;
    static constexpr int kBlastFps = 20;
    static constexpr int kBodyGoneFrame = 7;
    static constexpr uint32_t kRayMask = 32 | 2;  // walls and props, monster hit areas

    Drone();

    bool active = false;
    double lifetime = 0.0;  // steps
    double runningTime = 0.0;
    double shiftLeft = 0.0, shiftRight = 0.0;
    double rotorAngle = 0.0;
    double bodyRotation = 0.0;  // the swing of the body, rays and laser line
    double laserLength = 0.0;
    bool bodyVisible = true;
    bool blastVisible = false;
    int shotsFired = 0;

    void activate() override;
    void unactivate() override;
    void explode();
    bool shooting() const { return shootSteps_ > kTickSlack; }

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    eng::RayHit cast(double angle, double reach) const;
    bool liveEnemy(const eng::RayHit& h, eng::Node** owner = nullptr) const;
    void setLaser(const eng::RayHit& h);
    double shootSteps_ = 0.0;
    StepAnim blast_;
};

}  // namespace world
