/*
 * Recycles scene nodes through capped lists, so that a full pool hands back its oldest node
 * instead of building another. Parents own the nodes and a pool holds only references, newest at
 * the front, which is why createPooledInstance checks that a node still lives before reusing it.
 * Each kind's table row supplies a default factory, which registerPoolFactory can replace.
 */
#include "state/pools.hpp"

#include "engine/node2d.hpp"
#include "engine/scene_tree.hpp"

namespace state {

namespace {

// Rows are read by position as PoolKind values, so their order must follow that enum.
constexpr std::array<PoolInfo, kPoolKinds> kInfo{{
    {"createRainDrop", 20, "raindropPool", "Scenes/raindrop"},
    {"createTrailGlow", 15, "trailGlowPool", "Scenes/trailGlow"},
    {"createBlob", 250, "blobPool", "Scenes/physicsBlob"},
    {"createBurst", 10, "burstPool", "Scenes/contactBurst"},
    {"createSoul", 100, "souls", "Scenes/Soul2"},
    {"createSanityPts", 10, "sanityPtsPool", "Scenes/sanityPts"},
    {"createExplosion", 10, "explosionPool", "Scenes/newExplosion"},
    {"createFlame", 300, "flamePool", "Scenes/flameexplode"},
    {"createSmallFlame", 200, "smallFlamePool", "Scenes/flame"},
    {"createFlashbang", 5, "flashbangPool", "Scenes/items/flashbangripple"},
    {"createSound", 5, "soundPool", "Scenes/items/sound"},
    {"createWallImpact", 5, "wallImpactPool", "Scenes/wallImpact"},
    {"createSmoke", 10, "smokePool", "Scenes/items/smoke"},
    {"createDustCloud", 10, "dustCloudPool", "Scenes/dustCloud"},
    {"createGas", 10, "gasPool", "Scenes/items/gas"},
}};

NodeFactory defaultFactory(PoolKind k) {
    std::string scene(kInfo[size_t(k)].scene);
    return [scene]() -> std::unique_ptr<eng::Node> {
        // Looked up at each call, so a scene registered after the factory was made is still found.
        // Otherwise a bare Node2D takes its place, named after the last path part:
        // "Scenes/items/gas" gives "gas".
        if (eng::SceneRegistry::get().has(scene)) return eng::SceneRegistry::get().instance(scene);
        return std::make_unique<eng::Node2D>(scene.substr(scene.rfind('/') + 1));
    };
}

std::array<NodeFactory, kPoolKinds>& factories() {
    static std::array<NodeFactory, kPoolKinds> f = [] {
        std::array<NodeFactory, kPoolKinds> a;
        for (int i = 0; i < kPoolKinds; ++i) a[size_t(i)] = defaultFactory(PoolKind(i));
        return a;
    }();
    return f;
}

}  // namespace

const PoolInfo& poolInfo(PoolKind k) { return kInfo[size_t(k)]; }

std::optional<PoolKind> poolKindByCreator(std::string_view creator) {
    for (int i = 0; i < kPoolKinds; ++i)
        if (kInfo[size_t(i)].creator == creator) return PoolKind(i);
    return std::nullopt;
}

void registerPoolFactory(PoolKind k, NodeFactory make) {
    if (k == PoolKind::Count) return;
    // An empty function restores the default factory.
    factories()[size_t(k)] = make ? std::move(make) : defaultFactory(k);
}

const NodeFactory& poolFactory(PoolKind k) {
    // Static because a reference is returned; being empty, it makes createPooledInstance return
    // nullptr.
    static const NodeFactory none;
    if (k == PoolKind::Count) return none;
    return factories()[size_t(k)];
}

eng::Node* createPooledInstance(int size, eng::Node* par, Pool& pool, const NodeFactory& make) {
    if (!par || !make || size <= 0) return nullptr;
    auto makeNew = [&]() -> eng::Node* {
        std::unique_ptr<eng::Node> n = make();
        if (!n) return nullptr;
        return par->add_child(std::move(n));
    };
    eng::Node* node = nullptr;
    if (int(pool.size()) < size) {
        node = makeNew();
    } else {
        // With size 3 and five entries, the pop leaves four, the trim below leaves two and
        // push_front makes three. Trimmed nodes leave the list but are not freed here.
        eng::NodeRef<eng::Node> oldest = pool.back();
        pool.pop_back();
        node = oldest.get();
        if (!node || node->is_queued_for_deletion()) {
            node = makeNew();
        } else if (node->get_parent() != par) {
            if (node->is_inside_tree()) {
                node->reparent(par);
            } else if (eng::Node* old = node->get_parent()) {
                // remove_child passes back ownership, which add_child needs to take the node; if
                // it yields nothing, a new node is made.
                std::unique_ptr<eng::Node> self = old->remove_child(node);
                node = self ? par->add_child(std::move(self)) : makeNew();
            } else {
                // Outside any tree and without a parent: nothing owns it to move.
                node = makeNew();
            }
        }
        // Trim the list if it was over capacity (a smaller size asked later).
        while (int(pool.size()) >= size) pool.pop_back();
    }
    // A factory that returns null adds nothing, so a full pool ends one entry short of size.
    if (!node) return nullptr;
    pool.push_front(eng::NodeRef<eng::Node>(node));
    return node;
}

Pool* PoolSet::byField(const std::string& f) {
    // These two lists have no row in the table, so the search below would not find them.
    if (f == "impactPool") return &impactPool;
    if (f == "spritePool") return &spritePool;
    for (int k = 0; k < kPoolKinds; ++k)
        if (poolInfo(PoolKind(k)).field == f) return &(*this)[PoolKind(k)];
    return nullptr;
}

}  // namespace state
