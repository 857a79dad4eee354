#pragma once
// The bosses' kinds and the arena scenes.
#include <functional>
#include <memory>

#include "engine/node.hpp"

namespace bosses {

// Makes an empty playable level, the root an arena fills.
using LevelMaker = std::function<std::unique_ptr<eng::Node>()>;

// The kinds "Scenes/Bosses/eye", "Scenes/Bosses/deredido", "Scenes/Bosses/bohl",
// "Scenes/Bosses/zivhos" (its body from Assets/scenes/zivhos.json) and its
// feelers' cones "Scenes/Bosses/feelerVision", the Mother "Scenes/MotherBoss"
// (her body from Assets/scenes/mother.json) and her segments
// "Scenes/Bosses/motherSegment", and the scenes "boss1arena" to "boss4arena"
// built on levels of `makeLevel`. Safe to call again.
void registerKinds(const LevelMaker& makeLevel);

}  // namespace bosses
