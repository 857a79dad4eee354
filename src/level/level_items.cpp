// The pickups the catalogue makes, and the dust a landing raises.
#include <cmath>

#include "engine/log.hpp"
#include "engine/rng.hpp"
#include "engine/sprite.hpp"
#include "game/services.hpp"
#include "game/effect_api.hpp"
#include "game/item_api.hpp"
#include "game/object_api.hpp"
#include "game/prop_api.hpp"
#include "game/trap_api.hpp"
#include "level/camera_calls.hpp"
#include "level/item_catalogue.hpp"
#include "level/level.hpp"
#include "level/level_calls.hpp"
#include "level/level_impl.hpp"

namespace lvl {

// ---- catalogue ----------------------------------------------------------------------

std::unique_ptr<eng::Node> Level::getItemFromRand(std::optional<int> id) {
    // No id is passed on as -1, and an empty scene name means no item. The caller owns the node,
    // which is not yet in the tree or in the room's item list.
    std::string scene = ItemCatalogue::itemSceneFromRand(id.value_or(-1));
    return scene.empty() ? nullptr : game::services().makeObject(scene);
}

std::unique_ptr<eng::Node> Level::getPremiumItemFromRand(std::optional<int> id) {
    std::string scene = ItemCatalogue::premiumItemSceneFromRand(id.value_or(-1));
    return scene.empty() ? nullptr : game::services().makeObject(scene);
}

// Unlike getItemFromRand(), this places the item and registers it. Null means that the id gave no
// scene or the scene didn't make a Node2D; in the second case the node is destroyed on return.
eng::Node2D* Level::genItem(int id, eng::Vec2 position) {
    std::string scene = ItemCatalogue::itemSceneFromRand(id);
    if (scene.empty()) return nullptr;
    auto node = game::services().makeObject(scene);
    // Taken before the move below, since `node` is empty afterwards; the parent then owns the item
    // and n2 only refers to it.
    auto* n2 = dynamic_cast<eng::Node2D*>(node.get());
    if (!n2) return nullptr;
    n2->set_name("item");
    n2->set_position(position);
    n2->z_index = 10;
    eng::Node* parent = layer("container");
    if (!parent) parent = this;
    parent->add_child(std::move(node));
    rooms_.items().emplace_back(n2);
    return n2;
}

void Level::makeDustCloud(eng::Vec2 position) {
    eng::Node2D* d = calls::createPooled("createDustCloud", this);
    if (!d) return;
    d->set_name("dust");
    d->set_position(position);
    // A pooled cloud may have played before, so it is reset once it has its new place.
    if (auto* r = dynamic_cast<Resettable*>(d)) r->reset();
}

}  // namespace lvl
