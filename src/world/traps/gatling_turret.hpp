#pragma once
// The gatling turret: a shot along its aim line every 0.15 s, with a
// bullet to see, wounding monsters through their gun-shot handling.
#include "world/traps/turret.hpp"

namespace world {

class GatlingTurret : public Turret {
public:
    GatlingTurret();
    static constexpr double kEasing = 0.2;
    static constexpr double kShotTime = 0.15;
    static constexpr double kTopTime = 0.1;  // the "active" flash of the head

    double shotCountdown = -1.0;
    bool bodyShown = true;
    bool hitRed = false;
    int shotsFired = 0;
    LoopSound* bg() const { return bg_; }

    void activate() override;
    void reset() override;
    void hideBody() override { bodyShown = false; }
    void _physics_process(double delta) override;
    void draw(eng::DrawList& dl) override;

protected:
    void fire(double delta) override;
    void idle(double delta) override;

private:
    void shoot();
    LoopSound* bg_ = nullptr;
    double topLeft_ = 0.0;
};

}  // namespace world
