#pragma once
// How the player's nodes find the level they are in and the few things of it
// they touch by name: the level through its interface, its pools, the start
// gate's animation, the overlay's throw button and aimer. Sounds, state,
// randomness and the rest go through game::services().
#include <optional>
#include <string>

#include "engine/math.hpp"
#include "engine/node2d.hpp"

namespace eng {
class AnimationPlayer;
}
namespace game {
struct LevelApi;
struct OverlayApi;
}

namespace player::reach {

// Story mode before story entry 8: no spectral skill.
bool storyBefore8();
// The current level: the nearest ancestor that answers it, else the running
// game's, else one under the tree's root.
game::LevelApi* level(const eng::Node* from);
// The level as a node (its tint, its children).
eng::Node2D* levelNode(game::LevelApi* lv);
// The level's overlay ("static"), or null.
game::OverlayApi* overlay(game::LevelApi* lv);
// The level's child "Player", or null.
eng::Node2D* playerNode(const eng::Node* from);

void emitEvent(const std::string& event, const std::optional<std::string>& key = {});
// A pooled effect ("createTrailGlow", "createSanityPts", "createWallImpact")
// under parent; null when that kind does not exist yet.
eng::Node2D* createPooled(const std::string& creator, eng::Node* parent);

// The player's own blood splatter, added to the level; null while that kind
// is not registered.
eng::Node2D* makeSplatter(game::LevelApi* level);

// The point of a bumper a dash comes back from: its face mark, else the bumper itself.
eng::Vec2 bumperFace(const eng::Node2D& bumper);

// A room door that a ghost passed through is entered by the player.
void enterDoor(eng::Node* door, eng::Node* player);

// The overlay's aimer button is held (a player-placed turret is aimed).
bool aimerButtonDown(game::LevelApi* level);
// Turns a player-placed turret: 0 full left, 1 full right.
void aimTurret(eng::Node* turret, double value);
// The start gate's animation player, or null.
eng::AnimationPlayer* startGateAnimation(game::LevelApi* level);
// The overlay's "throw" button: enabled, or disabled at half opacity.
void setThrowEnabled(game::LevelApi* level, bool on);
// A talking character says a line.
void say(eng::Node* character, const std::string& line);

// Level properties of the current story entry and room.
std::optional<int> camYOffset();
bool showComboText();
// The level holds the player still until a character of its spawn room
// gives him back his controls (false when no such character is there).
bool levelFreezes(const eng::Node* from = nullptr);

// Milliseconds since start and the real (unscaled) step of the tree.
unsigned long long ticksMsec(const eng::Node* from);
double realDelta(const eng::Node* from, double delta);
double timeScale(const eng::Node* from);
void setTimeScale(const eng::Node* from, double s);

}  // namespace player::reach
