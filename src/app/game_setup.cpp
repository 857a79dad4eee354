#include "app/game_setup.hpp"

#include "app/engine_test_scene.hpp"
#include "engine/scene_tree.hpp"
#include "state/global.hpp"

namespace cling {

void register_scenes() {
    register_engine_test_scene();
    // GAME SCENES: the menus, loading, levels and story scenes register here
    // once their libraries exist ("mainmenu", "intro", "loading", "proc", "score", ...).
}

void add_global_nodes(eng::SceneTree& tree) {
    // "/root/global" outlives every scene, so it goes in before the first one opens.
    state::installGlobal(tree);
}

}  // namespace cling
