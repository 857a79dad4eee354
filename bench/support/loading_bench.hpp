#pragma once
// The loading screen of an arcade level, as the level and menu benchmarks
// open it: the kinds and scenes it needs, and a dash history to replay.
#include <filesystem>

#include "app/game_setup.hpp"
#include "engine/scene_tree.hpp"
#include "level/level_scene.hpp"
#include "menus/loading_screen.hpp"
#include "menus/menu_scenes.hpp"
#include "state/global.hpp"

namespace benchsupport {

inline void registerForLoading() {
    menus::registerMenuScenes();
    cling::register_kinds();
    lvl::registerLevelScenes();
}

// The loading screen for "proc" (seed 12345) opened in `tree`, its saves
// under `dir`, after a history of `dashes` dashes with a reset before every
// `resetEvery`-th (none when 0).
inline menus::LoadingScreen* openArcadeLoading(eng::SceneTree& tree, const std::filesystem::path& dir, int dashes,
                                               int resetEvery) {
    state::Global& g = state::installGlobal(tree);
    g.saveDir = dir / "user";
    g.playStandIns = false;
    g.game.mode = state::Mode::Arcade;
    g.game.currentSeed = 12345;
    for (int i = 0; i < dashes; ++i) {
        if (resetEvery > 0 && i % resetEvery == 0 && i > 0) g.game.addDashReset();
        g.game.addDashPoint({i * 37.0, (i % 7) * 90.0}, {i * 37.0 + 60, (i % 5) * 120.0});
    }
    tree.change_scene("loading");
    return dynamic_cast<menus::LoadingScreen*>(tree.current_scene());
}

}  // namespace benchsupport
