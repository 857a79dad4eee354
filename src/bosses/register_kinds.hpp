#pragma once
// The bosses' kinds, as the arenas' scene files name them.
namespace bosses {

// "Scenes/bosses/zivhos" (filled from Assets/scenes/zivhos.json) and its
// feelers' cones "Scenes/bosses/feelerVision".
void registerKinds();

}  // namespace bosses
