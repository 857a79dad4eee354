#include "app/game_setup.hpp"

#include "app/engine_test_scene.hpp"
#include "engine/scene_tree.hpp"

namespace cling {

void register_scenes() {
    register_engine_test_scene();
    // GAME SCENES: the menus, loading, levels and story scenes register here
    // once their libraries exist ("mainmenu", "intro", "loading", "proc", "score", ...).
}

void add_global_nodes(eng::SceneTree& tree) {
    (void)tree;
    // GLOBAL NODE: the state library's global service node ("/root/global",
    // src/state/global.hpp) is added here, under tree.root(), before the
    // first scene opens; it is not written yet.
}

}  // namespace cling
