/*
 * Turns the story pointer into the name of a registered scene and opens it. openStoryScene asks
 * builtStoryScene for the name, and that search moves the pointer in the game state past entries
 * without a registered scene. The pointer stays moved even when the scene change then fails.
 */
#include "menus/story_road.hpp"

#include "engine/log.hpp"
#include "engine/scene_tree.hpp"
#include "menus/menu_links.hpp"
#include "state/story_progress.hpp"
#include "state/tables.hpp"

namespace menus {

bool sceneBuilt(const std::string& name) { return !name.empty() && eng::SceneRegistry::get().has(name); }

std::string builtStoryScene(state::GameState& gs, const state::Tables& t) {
    // Bounded by the story's length: every pass either opens a scene or
    // moves the pointer on.
    const size_t limit = t.scripts.size() + 1;
    for (size_t i = 0; i < limit; ++i) {
        std::string scene = state::nextLevel(gs, t);
        if (sceneBuilt(scene)) return scene;
        eng::log_line("--- STORY ENTRY " + std::to_string(gs.scriptPointer) + " NAMES THE SCENE \"" + scene +
                      "\", NOT IN THE GAME YET: SKIPPED ---");
        // A false answer ends the search early; the main menu is then the result, just as when the
        // passes run out.
        if (!state::incScriptPointer(gs, t)) break;
    }
    eng::log_line("--- NO STORY SCENE LEFT TO OPEN: BACK TO THE MAIN MENU ---");
    return "mainmenu";
}

bool openStoryScene(eng::SceneTree* tree, const eng::Node* from) {
    if (!tree) return false;
    std::string scene = builtStoryScene(game(from), tables(from));
    if (tree->change_scene(scene)) return true;
    eng::log_error("--- SCENE \"" + scene + "\" COULD NOT BE OPENED ---");
    return false;
}

}  // namespace menus
