#pragma once
// Registers the ambience node kinds under the scene names the generator and
// the scenes use, the rain drops' pool factory and the rim-light shader.
namespace world {

void registerAmbienceKinds();

}  // namespace world
