#pragma once
// What main puts in place before the first scene: the scenes of the game by
// name and the global nodes under the scene root.
namespace eng {
class SceneTree;
}

namespace cling {
// Installs the game's services, then registers every scene the game opens by
// name and every node kind one subsystem makes of another's (register_kinds).
void register_scenes();
// The kinds made across subsystems by scene name: the players, the
// joystick, the dash replay.
void register_kinds();
// Adds the nodes that live beside every scene ("/root/global", ...).
void add_global_nodes(eng::SceneTree& tree);
}  // namespace cling
