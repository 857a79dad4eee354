#pragma once
// The level's sound tracks ("music", "audio", "stealth", ...): audio players
// reached by name, left alone when a node is not one.
#include <memory>
#include <string>

#include "engine/node.hpp"

namespace lvl::track {

std::unique_ptr<eng::Node> make(const std::string& name, const std::string& stream, double db = 0.0);
bool isPlaying(eng::Node* track);
void play(eng::Node* track, double from = 0.0);
void stop(eng::Node* track);
double volumeDb(eng::Node* track);
void setVolumeDb(eng::Node* track, double db);
void setStream(eng::Node* track, const std::string& stream);

}  // namespace lvl::track
