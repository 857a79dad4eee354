#include "level/level_scene.hpp"

#include <utility>

#include "engine/input.hpp"
#include "engine/scene_tree.hpp"
#include "game/kinds.hpp"
#include "level/end_gate.hpp"
#include "level/level_overlay.hpp"
#include "level/panel.hpp"
#include "level/room_door.hpp"
#include "level/save_point.hpp"
#include "level/start_gate.hpp"
#include "level/tile_maps.hpp"
#include "level/tracks.hpp"

namespace lvl {

std::unique_ptr<Level> makeLevelScene(bool procgen) {
    auto l = std::make_unique<Level>();
    l->setProcgen(procgen);
    l->add_child(tiles::makeMap("Floor", 64.0));
    l->add_child(tiles::makeMap("Death", 32.0));
    l->add_child(tiles::makeMap("Walls", 32.0));
    for (const char* n : {"decos", "container", "abovecontainer", "torchcontainer", "abovecontainer2"})
        l->make_child<eng::Node2D>(n);
    auto* fog = l->make_child<Panel>("Fog", eng::Rect2{}, eng::Color{0, 0, 0, 0});
    fog->z_index = 50;
    // The weather, the film grain and the player's drone, where they are built.
    for (const auto& [kind, name] : {std::pair{"Scenes/rain", "rain"}, std::pair{"Scenes/grain", "grain"},
                                     std::pair{"Scenes/drone", "drone"}}) {
        if (!game::hasKind(kind)) continue;
        if (auto n = game::makeKind(kind)) {
            n->set_name(name);
            l->add_child(std::move(n));
        }
    }
    // The player (with his camera) is the player's own kind; without it
    // registered the level runs with no one in it.
    if (auto p = game::makeKind("Scenes/Player")) {
        p->set_name("Player");
        l->add_child(std::move(p));
    }
    l->add_child(track::make("music", "", 1.0));
    l->add_child(track::make("audio", "", 0.0));
    l->add_child(track::make("stealth", "Assets/Sounds/chase.ogg", 0.0));
    l->add_child(track::make("saveMusic", "Assets/Sounds/savemusic.ogg", 0.0));
    l->add_child(track::make("staticNoise", "Assets/Sounds/static.ogg", -43.584));
    l->add_child(track::make("staticNoise2", "Assets/Sounds/static2.ogg", -30.0));
    // The real overlay when it is registered, else the level's stand-in.
    std::unique_ptr<eng::Node> overlay;
    if (game::hasKind("Scenes/static")) overlay = game::makeKind("Scenes/static");
    if (!overlay) overlay = std::make_unique<LevelOverlay>();
    overlay->set_name("static");
    l->add_child(std::move(overlay));
    return l;
}

void registerLevelScenes() {
    // The debug actions (read only while the debug switch is on): K dies, N skips the level.
    eng::Input& in = eng::Input::get();
    if (!in.has_action("Death")) {
        in.add_action("Death");
        in.action_add_key("Death", 'k');
    }
    if (!in.has_action("Skip")) {
        in.add_action("Skip");
        in.action_add_key("Skip", 'n');
    }
    game::registerKind("Scenes/Door", [] { return std::unique_ptr<eng::Node>(new RoomDoor()); });
    game::registerKind("Scenes/beginning", [] { return std::unique_ptr<eng::Node>(new StartGate()); });
    game::registerKind("Scenes/end", [] { return std::unique_ptr<eng::Node>(new EndGate()); });
    game::registerKind("Scenes/savePoint", [] { return std::unique_ptr<eng::Node>(new SavePoint()); });
    eng::SceneRegistry::get().add("proc", [] { return std::unique_ptr<eng::Node>(makeLevelScene(true).release()); });
}

}  // namespace lvl
