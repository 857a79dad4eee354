#pragma once
// The road through the story: the scene that the current story entry names,
// skipping the entries whose scene is not in the game yet.
//
// A story entry may name a hand-made scene ("hub", "map", a boss arena, ...)
// that no part of the game builds yet. Opening it would leave the player on
// an empty screen, so each such entry is reported on the console and passed
// over, as if it had been played, until an entry names a scene that exists.
#include <string>

#include "state/game_state.hpp"

namespace eng {
class SceneTree;
}

namespace state {

struct Tables;

// Whether a scene of that name can be opened.
bool sceneBuilt(const std::string& name);

// The scene of the current story entry (nextLevel), after moving the story
// pointer past every entry whose scene is not built. "mainmenu" when the
// story runs out on such entries.
std::string builtStoryScene(state::GameState& gs, const state::Tables& t);

// Where the game goes when a scene change names a scene that cannot be
// opened. A missing blade-memory vision counts as seen, so its level plays
// on from its return; anything else takes the road above. Arcade runs and
// the menus go back to the main menu.
std::string leadOnFrom(const std::string& missing, state::GameState& gs, const state::Tables& t);

// The same, and opens it. False when no scene opened.
bool openStoryScene(eng::SceneTree* tree, state::GameState& gs, const state::Tables& t);

}  // namespace state
