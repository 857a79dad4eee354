#pragma once
namespace world {
// Registers every world object by its scene name: wall fixtures, traps,
// props, effects, items and the ambience, with their pools.
void registerKinds();
}  // namespace world
