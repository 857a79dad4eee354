#pragma once
// What every world object reaches of its neighbours, through the services:
// the scene root (the level), the player, the camera's shake.
namespace eng {
class Node;
class Node2D;
}  // namespace eng
namespace game {
struct LevelApi;
struct PlayerApi;
}  // namespace game

namespace world {

eng::Node* levelNode();
game::LevelApi* level();
game::PlayerApi* player();
eng::Node2D* playerNode();
// A camera shake: duration s, frequency (changes a second), amplitude px.
void shake(double duration, double frequency, double amplitude, bool vibrate = true);

}  // namespace world
