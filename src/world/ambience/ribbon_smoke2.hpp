#pragma once
// The smoke ribbon laid at its own origin ("Scenes/ribbonSmoke2"), with a
// length and rise drawn on entering: it fills up one point a step, and its
// oldest stretch wavers most.
#include "world/ambience/smoke_ribbon.hpp"

namespace world {

class RibbonSmoke2 : public SmokeRibbon {
public:
    RibbonSmoke2();
    std::string get_class() const override { return "ribbonSmoke2"; }
    static constexpr double COUNT_MIN = 15, COUNT_MAX = 25;
    static constexpr double RISE_MIN = 4, RISE_MAX = 20;
    void _ready() override;

protected:
    bool filling() const override { return pointsAdded < particleCount; }
    eng::Vec2 source() const override { return {0, 0}; }
    bool wholeBands() const override { return false; }
};

}  // namespace world
