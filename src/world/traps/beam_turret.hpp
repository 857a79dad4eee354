#pragma once
// The beam turret: a burning beam from its head to the nearest wall that
// kills what it sweeps over (flyers excepted) and breaks props.
#include "world/traps/turret.hpp"

namespace world {

class BeamTurret : public Turret {
public:
    BeamTurret();
    static constexpr double kEasing = 0.02;
    bool exceptionsGathered = false;

    void activate() override;
    void reset() override;
    void aim(double fraction) override;
    void draw(eng::DrawList& dl) override;

protected:
    void fire(double delta) override;

private:
    eng::NodeRef<eng::Node> lastExamined_;
};

}  // namespace world
