/*
 * Gathers the four groups' registrations behind one call, which has to come before an object is
 * made by its name.
 */
#include "world/world_kinds.hpp"

#include "world/ambience/ambience_kinds.hpp"
#include "world/props/register_props.hpp"
#include "world/traps/register_traps.hpp"
#include "world/walls/wall_kinds.hpp"

namespace world {

void registerKinds() {
    registerWallKinds();
    registerTrapKinds();
    registerPropKinds();
    registerAmbienceKinds();
}

}  // namespace world
