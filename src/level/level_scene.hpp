#pragma once
// The level scenes: the generated level "proc" and the hand-made ones, built
// with every node a level scene holds.
#include <memory>

#include "level/level.hpp"

namespace lvl {

// A level node with its required children: "Player" (with its "camera"),
// "static", "music", "audio", "Fog", "Walls", "Floor", "Death", the layers
// "container", "abovecontainer", "abovecontainer2", "torchcontainer",
// "decos", and the optional tracks "stealth", "saveMusic", "staticNoise",
// "staticNoise2".
std::unique_ptr<Level> makeLevelScene(bool procgen);

// Registers the scene "proc" and the kinds the level itself builds (room
// doors, the start and end gates, save points). Safe to call again.
void registerLevelScenes();

}  // namespace lvl
