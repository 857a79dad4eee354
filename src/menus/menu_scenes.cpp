/*
 * Gives the scene registry a factory for each screen under a fixed name; a factory builds a new
 * screen on every call and hands its ownership to the caller, so no screen is shared.
 */
#include "menus/menu_scenes.hpp"

#include <memory>

#include "engine/scene_tree.hpp"
#include "menus/intro_scene.hpp"
#include "menus/loading_screen.hpp"
#include "menus/main_menu.hpp"
#include "menus/score_screen.hpp"

namespace menus {

void registerMenuScenes() {
    auto& r = eng::SceneRegistry::get();
    r.add("mainmenu", [] { return std::unique_ptr<eng::Node>(new MainMenu()); });
    r.add("intro", [] { return std::unique_ptr<eng::Node>(new IntroScene()); });
    r.add("loading", [] { return std::unique_ptr<eng::Node>(new LoadingScreen()); });
    r.add("score", [] { return std::unique_ptr<eng::Node>(new ScoreScreen()); });
}

}  // namespace menus
