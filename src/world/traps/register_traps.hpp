#pragma once
// Registers every trap kind under the scene name the generator and the
// hand-made scenes use. The composition root calls it once at start-up.
namespace world {
void registerTrapKinds();
}
