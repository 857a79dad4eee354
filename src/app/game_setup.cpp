#include "app/game_setup.hpp"

#include "app/engine_test_scene.hpp"
#include "app/global_services.hpp"
#include "bosses/register_kinds.hpp"
#include "characters/register_kinds.hpp"
#include "engine/scene_file.hpp"
#include "engine/scene_tree.hpp"
#include "game/kinds.hpp"
#include "level/level_scene.hpp"
#include "menus/menu_scenes.hpp"
#include "monsters/register_kinds.hpp"
#include "overlay/overlay.hpp"
#include "player/dash_replay.hpp"
#include "player/hub_player.hpp"
#include "player/joystick.hpp"
#include "player/player.hpp"
#include "state/global.hpp"
#include "state/story_road.hpp"
#include "story/story_scenes.hpp"
#include "world/world_kinds.hpp"

namespace cling {

void register_kinds() {
    // The action player brings his own camera.
    game::registerKind("Scenes/Player", [] { return std::make_unique<player::Player>(); });
    game::registerKind("Scenes/HubPlayer", [] { return std::make_unique<player::HubPlayer>("Player"); });
    game::registerKind("Scenes/Joystick", [] { return std::make_unique<player::Joystick>("Joystick"); });
    game::registerKind("Scenes/dashHistory", [] { return std::make_unique<player::DashHistoryReplay>("dashHistory"); });
}

void register_scenes() {
    install_services();
    register_kinds();
    register_engine_test_scene();
    lvl::registerLevelScenes();   // "proc" and the kinds the level makes itself
    menus::registerMenuScenes();  // "mainmenu", "intro", "loading", "score"
    overlay::registerKinds();     // "Scenes/static", the in-level overlay
    world::registerKinds();       // traps, props, items, effects and ambience
    monsters::registerKinds();    // "Scenes/monsters/...", "Scenes/Soul2"
    characters::registerKinds();  // the talking kinds: "Scenes/shopkeeper", "Scenes/prisoner", ...
    story::registerStoryScenes(); // "map", "comic", "nightmare", "triggerroom", from Assets/scenes
    // The arenas are levels filled from their scene files.
    bosses::registerKinds([] { return std::unique_ptr<eng::Node>(lvl::makeLevelScene(false).release()); });
    // Scene files name the game's kinds as the rest of the game does.
    eng::set_scene_kind_maker([](const std::string& kind) {
        return game::hasKind(kind) ? game::makeKind(kind) : nullptr;
    });
}

void add_global_nodes(eng::SceneTree& tree) {
    // "/root/global" outlives every scene, so it goes in before the first one opens.
    state::Global& g = state::installGlobal(tree);
    // A change to a scene that cannot open leads on along the story road
    // instead of leaving the screen black.
    eng::NodeRef<state::Global> ref(&g);
    tree.set_scene_fallback([ref](const std::string& missing) -> std::string {
        state::Global* global = ref.get();
        return global ? state::leadOnFrom(missing, global->game, global->tables) : std::string();
    });
}

}  // namespace cling
