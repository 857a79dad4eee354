#pragma once
// The registry of node kinds by scene name ("Scenes/box",
// "Scenes/monsters/Spider"). Subsystems never make each other's nodes
// directly: the composition root registers every concrete kind here and
// callers make them by name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.hpp"

namespace game {

using Factory = std::function<std::unique_ptr<eng::Node>()>;

void registerKind(const std::string& kind, Factory make);
bool hasKind(const std::string& kind);
// Null (reported once per kind on the console) when the kind is not registered.
std::unique_ptr<eng::Node> makeKind(const std::string& kind);
std::vector<std::string> registeredKinds();

}  // namespace game
