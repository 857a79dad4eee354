/*
 * Fills two lookup tables with factories, so other code can create props without knowing their
 * classes. One table is keyed by pool kind and serves the node pools; the other is keyed by scene
 * name and serves creation by name. registerPropKinds() fills both, since it runs
 * registerPropPools() first, then adds the fixed scene names and finally one entry per item
 * record. Nothing is built here: a node comes into being only when a stored factory is called.
 */
#include "world/props/register_props.hpp"

#include "game/kinds.hpp"
#include "state/pools.hpp"
#include "world/props/chest.hpp"
#include "world/props/contact_burst.hpp"
#include "world/props/crate.hpp"
#include "world/props/drone.hpp"
#include "world/props/dust_cloud.hpp"
#include "world/props/explosive_barrel.hpp"
#include "world/props/flame.hpp"
#include "world/traps/small_flame.hpp"
#include "world/props/flame_burst.hpp"
#include "world/props/flash_ripple.hpp"
#include "world/props/shock_wave.hpp"
#include "world/props/gas_bubble.hpp"
#include "world/props/gas_cloud.hpp"
#include "world/props/gore_chunk.hpp"
#include "world/props/item_pickup.hpp"
#include "world/props/item_records.hpp"
#include "world/props/noise_marker.hpp"
#include "world/props/pickup_background.hpp"
#include "world/props/pooled_explosion.hpp"
#include "world/props/smoke_barrel.hpp"
#include "world/props/smoke_cloud.hpp"
#include "world/props/snail_corpse.hpp"
#include "world/props/splatter.hpp"
#include "world/props/thrown_item.hpp"

namespace world {

namespace {
// Returns a factory that builds a new T on each call and hands its ownership to the caller. The
// explicit conversion makes the lambda return the base pointer, so T must derive from eng::Node
// and have a constructor callable without arguments.
template <typename T>
game::Factory make() {
    return [] { return std::unique_ptr<eng::Node>(std::make_unique<T>()); };
}
// Same body as make(), but typed for the pool registry, which takes a state::NodeFactory.
template <typename T>
state::NodeFactory pooled() {
    return [] { return std::unique_ptr<eng::Node>(std::make_unique<T>()); };
}
}  // namespace

// Each pool kind gets one class. SmallFlame is the only class here that registerPropKinds() does
// not also register under a scene name, so it is reached through its pool kind.
void registerPropPools() {
    using K = state::PoolKind;
    state::registerPoolFactory(K::Blob, pooled<PhysicsBlob>());
    state::registerPoolFactory(K::Burst, pooled<ContactBurst>());
    state::registerPoolFactory(K::DustCloud, pooled<DustCloud>());
    state::registerPoolFactory(K::Explosion, pooled<PooledExplosion>());
    state::registerPoolFactory(K::Flame, pooled<Flame>());
    state::registerPoolFactory(K::SmallFlame, pooled<SmallFlame>());
    state::registerPoolFactory(K::Flashbang, pooled<FlashRipple>());
    state::registerPoolFactory(K::Gas, pooled<GasCloud>());
    state::registerPoolFactory(K::Smoke, pooled<SmokeCloud>());
    state::registerPoolFactory(K::Sound, pooled<NoiseMarker>());
}

void registerPropKinds() {
    registerPropPools();
    game::registerKind("Scenes/box", make<Crate>());
    game::registerKind("Scenes/barrel", make<ExplosiveBarrel>());
    game::registerKind("Scenes/smokebarrel", make<SmokeBarrel>());
    game::registerKind("Scenes/chest", make<Chest>());
    game::registerKind("Scenes/gasbubble", make<GasBubble>());
    game::registerKind("Scenes/items/throwable", make<ThrownItem>());
    game::registerKind("Scenes/items/itemBG", make<PickupBackground>());
    game::registerKind("Scenes/drone", make<Drone>());
    game::registerKind("Scenes/splatter", make<Splatter>());
    game::registerKind("Scenes/snailCorpse", make<SnailCorpse>());
    // The names are easy to mix up: "explosion" makes a FlameBurst, "newExplosion" a
    // PooledExplosion and "flameexplode" a Flame.
    game::registerKind("Scenes/explosion", make<FlameBurst>());
    // The pooled kinds are made by name too (scenes that hold one of their own).
    game::registerKind("Scenes/physicsBlob", make<PhysicsBlob>());
    game::registerKind("Scenes/contactBurst", make<ContactBurst>());
    game::registerKind("Scenes/dustCloud", make<DustCloud>());
    game::registerKind("Scenes/newExplosion", make<PooledExplosion>());
    game::registerKind("Scenes/flameexplode", make<Flame>());
    game::registerKind("Scenes/items/flashbangripple", make<FlashRipple>());
    game::registerKind("Scenes/impactwave", make<ShockWave>());
    game::registerKind("Scenes/items/gas", make<GasCloud>());
    game::registerKind("Scenes/items/smoke", make<SmokeCloud>());
    game::registerKind("Scenes/items/sound", make<NoiseMarker>());
    for (const ItemRecord& r : itemRecords()) {
        // The factory keeps this pointer and reads the record each time it runs, long after the
        // loop has ended. The records must therefore stay at the same address for as long as items
        // can be made.
        const ItemRecord* rec = &r;
        game::registerKind(r.scene, [rec] { return std::unique_ptr<eng::Node>(std::make_unique<ItemPickup>(*rec)); });
    }
}

}  // namespace world
