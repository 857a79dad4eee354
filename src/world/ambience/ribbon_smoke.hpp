#pragma once
// The smoke ribbon laid at its world position ("Scenes/ribbonSmoke"): its
// oldest stretch wavers least, its newest most.
#include <cmath>

#include "world/ambience/smoke_ribbon.hpp"

namespace world {

class RibbonSmoke : public SmokeRibbon {
public:
    RibbonSmoke() : SmokeRibbon("ribbonSmoke") {}
    std::string get_class() const override { return "ribbonSmoke"; }

protected:
    eng::Vec2 source() const override { return get_global_position(); }
    bool wholeBands() const override { return particleCount == std::floor(particleCount); }
};

}  // namespace world
