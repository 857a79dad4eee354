#pragma once
// What the menus' screens do beyond game::services(): reading and writing
// the save record with what it says on the console, rebuilding the story
// script, the "Master" bus and the view's size.
namespace eng {
class Node;
}

namespace menus {

// The save record. Without a global object nothing is read or written (a
// console line says so) and the record counts as missing.
void loadGame(const eng::Node* n);
bool saveGame(const eng::Node* n);
// Builds the story script and the player messages again.
void loadScript(const eng::Node* n);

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
