/*
 * Gives typed access to the current scene's nodes and holds the one installed service object.
 * Level, player and camera go through a memo for each interface, while the overlay is looked up
 * under the root on every call. A service object has to be installed before services() is first
 * asked.
 */
#include "game/services.hpp"

#include <cstdio>
#include <cstdlib>

#include "engine/scene_tree.hpp"
#include "game/camera_api.hpp"
#include "game/level_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/scene_api.hpp"

namespace game {

LevelApi* Services::level() { return level_(getLevel()); }
PlayerApi* Services::player() { return player_(getPlayer()); }
CameraApi* Services::camera() { return camera_(getCamera()); }
OverlayApi* Services::overlay() {
    eng::Node* root = getLevel();
    return root ? api<OverlayApi>(root->get_node("static")) : nullptr;
}
bool Services::loadingScreenPresent(const eng::SceneTree& tree) {
    // The screen keeps the name of its scene, "loading".
    eng::Node* root = tree.root();
    return root && root->get_node("loading");
}

// Null both for a root that is no SceneController and for one that keeps the default container().
eng::Node2D* containerOf(eng::Node* root) {
    auto* s = api<SceneController>(root);
    return s ? s->container() : nullptr;
}
eng::TileMap* wallsOf(eng::Node* root) {
    auto* s = api<SceneController>(root);
    return s ? s->walls() : nullptr;
}
eng::Node2D* floorOf(eng::Node* root) {
    auto* s = api<SceneController>(root);
    return s ? s->floor() : nullptr;
}

namespace {
Services* installed = nullptr;
}  // namespace

Services& services() {
    // Nothing may run before the game's setup (or a test) installs its services.
    if (!installed) {
        std::fputs("game::services() asked before any services were installed\n", stderr);
        std::abort();
    }
    return *installed;
}

// Handing back the old pointer lets scopes nest: with B installed inside A, B's end restores A,
// and A's end whatever stood before.
Services* installServices(Services* s) {
    Services* old = installed;
    installed = s;
    return old;
}

}  // namespace game
