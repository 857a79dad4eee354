#pragma once
// Registers every prop, pickup and effect of the rooms under the scene
// names the generator and the level make them by, and the factories of the
// pools they come from. The composition root calls it once at start-up.
namespace world {

void registerPropKinds();
void registerPropPools();

}  // namespace world
