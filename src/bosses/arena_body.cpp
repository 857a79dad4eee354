/*
 * Casts the current level to a 2D node, null when it isn't one.
 */
#include "bosses/arena_body.hpp"

#include "game/services.hpp"

namespace bosses {

eng::Node2D* ArenaBody::levelNode() const { return dynamic_cast<eng::Node2D*>(game::services().getLevel()); }

}  // namespace bosses
