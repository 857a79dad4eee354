#pragma once
namespace world {
// Registers the wall fixtures (the bumper) by their scene names.
void registerWallKinds();
}  // namespace world
