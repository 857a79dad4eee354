/*
 * Finds whom a touched node belongs to; a null node comes back as null.
 */
#include "game/types.hpp"

#include "engine/collision_object.hpp"

namespace game {

eng::Node* ownerOf(eng::Node* n) {
    auto* co = dynamic_cast<eng::CollisionObject2D*>(n);
    if (!co) return n;
    if (eng::Node* o = co->get_owner()) return o;
    return co->get_parent();
}

}  // namespace game
