/*
 * Ties a scene name to a factory that makes a new Bumper per call.
 */
#include "world/walls/wall_kinds.hpp"

#include "game/kinds.hpp"
#include "world/walls/bumper.hpp"

namespace world {

void registerWallKinds() {
    game::registerKind("Scenes/bouncer", [] { return std::make_unique<Bumper>(); });
}

}  // namespace world
