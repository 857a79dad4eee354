#pragma once
// Where the screens of the menus meet the rest of the game: the global
// object (running state, story progress, the save record, sounds) and the
// story road. Every call the screens make to a neighbour goes through here.
#include <string>

#include "state/game_state.hpp"

namespace eng {
class Node;
class SceneTree;
}  // namespace eng
namespace state {
class Global;
struct Tables;
}  // namespace state

namespace menus {

// The global object of n's tree (or of the running tree); null without one.
state::Global* global(const eng::Node* n);
// The running state: the global object's, else a process-wide one.
state::GameState& game(const eng::Node* n);
const state::Tables& tables(const eng::Node* n);

// The save record. Without a global object nothing is read or written (a
// console line says so) and the record counts as missing.
void loadGame(const eng::Node* n);
bool saveGame(const eng::Node* n);
// Builds the story script and the player messages again.
void loadScript(const eng::Node* n);

void playSound(const eng::Node* n, const std::string& name, double db = 1.0, double pitch = 1.0);
void playBoom(const eng::Node* n);
void clearDashHistory(const eng::Node* n);

// The "Master" bus.
double masterDb();
void setMasterDb(double db);
// Moves the bus volume by delta dB, held within -100 to 0 dB.
void stepMasterDb(double delta);
void setMasterMute(bool mute);
bool masterMuted();

// The view's visible size in view pixels.
double viewWidth();
double viewHeight();

}  // namespace menus
