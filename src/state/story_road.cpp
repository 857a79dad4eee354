#include "state/story_road.hpp"

#include "engine/log.hpp"
#include "engine/scene_tree.hpp"
#include "state/property_lookup.hpp"
#include "state/story_progress.hpp"
#include "state/tables.hpp"

namespace state {

bool sceneBuilt(const std::string& name) { return !name.empty() && eng::SceneRegistry::get().has(name); }

std::string builtStoryScene(state::GameState& gs, const state::Tables& t) {
    // Bounded by the story's length: every pass either opens a scene or
    // moves the pointer on.
    const size_t limit = t.scripts.size() + 1;
    for (size_t i = 0; i < limit; ++i) {
        std::string scene = nextLevel(gs, t);
        if (sceneBuilt(scene)) return scene;
        // Loud: a story that passes over its own entries is a fault, not a road.
        eng::log_error("--- STORY ENTRY " + std::to_string(gs.scriptPointer) + " NAMES THE SCENE \"" + scene +
                       "\", NOT IN THE GAME YET: SKIPPED ---");
        if (!incScriptPointer(gs, t)) break;
    }
    eng::log_error("--- NO STORY SCENE LEFT TO OPEN: BACK TO THE MAIN MENU ---");
    return "mainmenu";
}

std::string leadOnFrom(const std::string& missing, state::GameState& gs, const state::Tables& t) {
    if (gs.mode != state::Mode::Story) return missing == "mainmenu" ? std::string() : "mainmenu";
    PropertyLookup look(t, gs);
    if (look.getText(Key::bladebackLevel).value_or("") == missing) gs.comingBackFromBladeback = true;
    std::string scene = builtStoryScene(gs, t);
    return scene == missing ? std::string() : scene;
}

bool openStoryScene(eng::SceneTree* tree, state::GameState& gs, const state::Tables& t) {
    if (!tree) return false;
    std::string scene = builtStoryScene(gs, t);
    if (tree->change_scene(scene)) return true;
    eng::log_error("--- SCENE \"" + scene + "\" COULD NOT BE OPENED ---");
    return false;
}

}  // namespace state
