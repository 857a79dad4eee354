#pragma once
// Object pools: per-kind lists of reusable effect nodes, held by the level
// (or the hub), made on demand up to a fixed capacity and then recycled
// oldest first. A recycled node keeps its state: the caller re-initialises
// what it uses. References to freed members are found when their turn comes
// and replaced by new nodes, so a pool never hands out a freed node.
//
// A later subsystem registers the factory of its kind:
//     state::registerPoolFactory(state::PoolKind::Soul, [] { return std::make_unique<Soul>(); });
// and asks through the global object: global->createSoul(parent).
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/node.hpp"

namespace state {

enum class PoolKind {
    RainDrop, TrailGlow, Blob, Burst, Soul, SanityPts, Explosion, Flame, SmallFlame,
    Flashbang, Sound, WallImpact, Smoke, DustCloud, Gas, Count
};
inline constexpr int kPoolKinds = int(PoolKind::Count);

struct PoolInfo {
    std::string_view creator;  // "createSoul"
    int capacity;
    std::string_view field;    // the level's field name ("souls")
    std::string_view scene;    // "Scenes/Soul2"
};
const PoolInfo& poolInfo(PoolKind k);
std::optional<PoolKind> poolKindByCreator(std::string_view creator);

// Newest first.
using Pool = std::deque<eng::NodeRef<eng::Node>>;
using NodeFactory = std::function<std::unique_ptr<eng::Node>()>;

// The one pooling routine, also for private pools of other node kinds.
// Answers a node whose parent is (or, inside a step, will be) par; nullptr
// only when par is null or the factory makes nothing.
eng::Node* createPooledInstance(int size, eng::Node* par, Pool& pool, const NodeFactory& make);

// The pools a level (or the hub) holds; they end with it.
struct PoolSet {
    std::array<Pool, kPoolKinds> pools;
    Pool impactPool;  // declared by the level; no creator fills it
    Pool spritePool;
    Pool& operator[](PoolKind k) { return pools[size_t(k)]; }
    const Pool& operator[](PoolKind k) const { return pools[size_t(k)]; }
    // The level's soul list.
    Pool& souls() { return (*this)[PoolKind::Soul]; }
    // The pool of that field name ("smokePool", "souls", "impactPool", ...), or null.
    Pool* byField(const std::string& field);
};

// Implemented by the level node and the hub scene root.
struct PoolHolder {
    virtual ~PoolHolder() = default;
    virtual PoolSet& poolSet() = 0;
};

// Factories by kind. Until one is registered (or after registering an empty
// one) the scene registry's scene of the kind is instanced when it exists,
// else a plain Node2D named after the scene.
void registerPoolFactory(PoolKind k, NodeFactory make);
const NodeFactory& poolFactory(PoolKind k);

}  // namespace state
