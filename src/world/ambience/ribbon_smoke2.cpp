/*
 * Reverses the base's order of jitter speeds, strongest first, and draws a fractional point count,
 * so 15.3 keeps 15 points.
 */
#include "world/ambience/ribbon_smoke2.hpp"

#include "world/ambience/ambience_common.hpp"

namespace world {

RibbonSmoke2::RibbonSmoke2() : SmokeRibbon("ribbonSmoke2") {
    speed1 = 100;
    speed2 = 50;
    speed3 = 25;
    speed4 = 2;
}

void RibbonSmoke2::_ready() {
    eng::Rng& rng = amb::cosmetic();
    particleCount = rng.randf_range(COUNT_MIN, COUNT_MAX);
    speedY = rng.randf_range(RISE_MIN, RISE_MAX);
}

}  // namespace world
