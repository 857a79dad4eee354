#include "app/arena_scenes.hpp"

#include <string>

#include "engine/scene_file.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "level/level_scene.hpp"

namespace cling {

namespace {

// An arena's own animations only set properties; its boss answers its own keys.
struct ArenaFile : eng::SceneFileRoot {
    bool answers_method(const std::string&) const override { return false; }
    void call_method(const std::string&) override {}
    std::vector<std::string> required_nodes() const override { return {"beginning", "boss", "container"}; }
};

// The wall frame around an arena's floor, in cells.
struct Frame {
    int left, top, right, bottom;
};

void buildWalls(lvl::Level& l, const Frame& f) {
    auto* walls = dynamic_cast<eng::TileMap*>(l.get_node("Walls"));
    if (!walls) return;
    const int wall = l.getTheme().WALL;
    for (int x = f.left; x <= f.right; ++x) {
        walls->set_cell(x, f.top, wall);
        walls->set_cell(x, f.bottom, wall);
    }
    for (int y = f.top; y <= f.bottom; ++y) {
        walls->set_cell(f.left, y, wall);
        walls->set_cell(f.right, y, wall);
    }
}

std::unique_ptr<eng::Node> arena(const std::string& file, const Frame& frame) {
    std::unique_ptr<lvl::Level> l = lvl::makeLevelScene(false);
    // A death in an arena starts the fight over whole: the boss has no reset.
    l->hardReload = true;
    ArenaFile api;
    if (!eng::load_scene_file(file, *l, api)) return nullptr;
    buildWalls(*l, frame);
    return l;
}

}  // namespace

void register_arena_scenes() {
    eng::SceneRegistry::get().add("boss2arena", [] {
        return arena("Assets/scenes/boss2arena.json", Frame{-1, -12, 12, 33});
    });
}

}  // namespace cling
