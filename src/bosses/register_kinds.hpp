#pragma once
// The bosses' kinds and the arena scenes.
#include <functional>
#include <memory>

#include "engine/node.hpp"

namespace bosses {

// Makes an empty playable level, the root an arena fills.
using LevelMaker = std::function<std::unique_ptr<eng::Node>()>;

// The kinds "Scenes/Bosses/eye", "Scenes/Bosses/deredido" and
// "Scenes/Bosses/bohl", and the scenes "boss1arena" and "boss2arena" built
// on levels of `makeLevel`. Safe to call again.
void registerKinds(const LevelMaker& makeLevel);

}  // namespace bosses
