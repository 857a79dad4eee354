/*
 * Each call asks the services afresh and nothing is cached here, so a changed level or player
 * shows up on the next call. A shake without a camera does nothing.
 */
#include "world/world_links.hpp"

#include "engine/node2d.hpp"
#include "game/camera_api.hpp"
#include "game/services.hpp"

namespace world {

eng::Node* levelNode() { return game::services().getLevel(); }
game::LevelApi* level() { return game::services().level(); }
game::PlayerApi* player() { return game::services().player(); }
eng::Node2D* playerNode() { return eng::as_node2d(game::services().getPlayer()); }

void shake(double duration, double frequency, double amplitude, bool vibrate) {
    if (auto* c = game::services().camera()) c->shake(duration, frequency, amplitude, vibrate);
}

}  // namespace world
