#pragma once
// Where the player's nodes meet the rest of the game: the global object
// (running state, sounds, events, pools, level properties) and the level.
// Every call the player, its camera and its trails make to a neighbour goes
// through here, so each neighbour is reached in one place.
#include <optional>
#include <string>

#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "state/game_state.hpp"

namespace lvl {
class Level;
}
namespace eng {
class AnimationPlayer;
class Rng;
class SceneTree;
}  // namespace eng

namespace player::links {

// The running state of the global object (a process-wide one when no global
// node exists, as in unit tests).
state::GameState& game();
bool storyBefore8();  // story mode before story entry 8: no spectral skill
// The current level: the global object's, else the nearest Level ancestor.
lvl::Level* level(const eng::Node* from);
// The level's child by path, or null.
eng::Node* levelChild(const eng::Node* from, const std::string& path);

void playSound(const std::string& name, double db = 1.0, double pitch = 1.0);
void playBoom();
void emitEvent(const std::string& event, const std::optional<std::string>& key = {});
// A pooled effect ("createTrailGlow", "createSanityPts", "createWallImpact")
// under parent; null when that kind does not exist yet.
eng::Node2D* createPooled(const std::string& creator, eng::Node* parent);

// A room door that a ghost passed through is entered by the player.
void enterDoor(eng::Node* door, eng::Node* player);

// The player's own blood splatter, added to the level; null when that kind
// of effect does not exist yet.
eng::Node2D* createSplatter(eng::Node* level);

// The overlay's aimer button is held (a player-placed turret is aimed).
bool aimerButtonDown(lvl::Level* level);
// Turns a player-placed turret: 0 full left, 1 full right.
void aimTurret(eng::Node* turret, double value);
// The start gate's animation player, or null.
eng::AnimationPlayer* startGateAnimation(lvl::Level* level);
// The overlay's "throw" button: enabled, or disabled at half opacity.
void setThrowEnabled(lvl::Level* level, bool on);
// A talking character says a line.
void say(eng::Node* character, const std::string& line);

// Level properties of the current story entry and room.
std::optional<int> camYOffset();
bool showComboText();
// The level holds the player still until a character of its spawn room
// gives him back his controls (false when no such character is there).
bool levelFreezes(const eng::Node* from = nullptr);

// Cosmetic randomness (shakes, glances, popups): never the generation stream.
eng::Rng& cosmetic();
eng::Rng& gameplay();

// Milliseconds since start and the real (unscaled) step of the tree.
unsigned long long ticksMsec(const eng::Node* from);
double realDelta(const eng::Node* from, double delta);
double timeScale(const eng::Node* from);
void setTimeScale(const eng::Node* from, double s);

}  // namespace player::links
