#include "level/level_scene.hpp"

#include "engine/input.hpp"
#include "engine/scene_tree.hpp"
#include "level/end_gate.hpp"
#include "level/level_overlay.hpp"
#include "level/neighbours.hpp"
#include "level/panel.hpp"
#include "level/room_door.hpp"
#include "level/save_point.hpp"
#include "level/start_gate.hpp"
#include "player/level_camera.hpp"
#include "player/player.hpp"

namespace lvl {

std::unique_ptr<Level> makeLevelScene(bool procgen) {
    auto l = std::make_unique<Level>();
    l->procgen = procgen;
    l->add_child(nb::makeTileMap("Floor", 64.0));
    l->add_child(nb::makeTileMap("Death", 32.0));
    l->add_child(nb::makeTileMap("Walls", 32.0));
    for (const char* n : {"decos", "container", "abovecontainer", "torchcontainer", "abovecontainer2"})
        l->make_child<eng::Node2D>(n);
    auto* fog = l->make_child<Panel>("Fog", eng::Rect2{}, eng::Color{0, 0, 0, 0});
    fog->z_index = 50;
    auto* p = l->make_child<player::Player>();
    p->set_name("Player");
    if (!p->get_node("camera")) p->make_child<player::LevelCamera>("camera");
    l->add_child(nb::makeTrack("music", "", 1.0));
    l->add_child(nb::makeTrack("audio", "", 0.0));
    l->add_child(nb::makeTrack("stealth", "Assets/Sounds/chase.ogg", 0.0));
    l->add_child(nb::makeTrack("saveMusic", "Assets/Sounds/savemusic.ogg", 0.0));
    l->add_child(nb::makeTrack("staticNoise", "Assets/Sounds/static.ogg", -43.584));
    l->add_child(nb::makeTrack("staticNoise2", "Assets/Sounds/static2.ogg", -30.0));
    l->add_child(std::make_unique<LevelOverlay>());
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
    nb::registerKind("Scenes/Door", [] { return std::unique_ptr<eng::Node>(new RoomDoor()); });
    nb::registerKind("Scenes/beginning", [] { return std::unique_ptr<eng::Node>(new StartGate()); });
    nb::registerKind("Scenes/end", [] { return std::unique_ptr<eng::Node>(new EndGate()); });
    nb::registerKind("Scenes/savePoint", [] { return std::unique_ptr<eng::Node>(new SavePoint()); });
    eng::SceneRegistry::get().add("proc", [] { return std::unique_ptr<eng::Node>(makeLevelScene(true).release()); });
}

}  // namespace lvl
