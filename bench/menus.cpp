// The menus' costs.
//
// StartupToMainMenu: the program's start-up in process (SDL, folders, audio
// silent, the global object) to the main menu's first frame drawn offscreen
// at 416x825 by the software renderer.
// LoadingFrames/N: the loading screen for the generated level "proc", with
// a dash history of N dashes to replay; each frame timed alone. Counters:
// load_ms (the frame of the one load step and the off-tree instancing),
// replay_max_ms (the slowest frame while the replay draws), add_ms (the
// frame that adds the level, whose start-up generates its rooms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/game_setup.hpp"
#include "engine/app.hpp"
#include "engine/files.hpp"
#include "engine/scene_tree.hpp"
#include "level/level_scene.hpp"
#include "menus/loading_screen.hpp"
#include "menus/menu_button.hpp"
#include "menus/menu_scenes.hpp"
#include "player/dash_replay.hpp"
#include "state/global.hpp"
#include "support/bench_kit.hpp"
#include "support/loading_bench.hpp"

namespace fs = std::filesystem;

namespace {

using benchsupport::msSince;

fs::path scratch() { return benchsupport::scratchDir("menus"); }

void BM_StartupToMainMenu(benchmark::State& state) {
    fs::path dir = scratch();
    eng::files::set_user_dir((dir / "user").string());
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("CLING_USER_DIR", (dir / "user").c_str(), 1);
    menus::registerMenuScenes();
    double total = 0;
    for (auto _ : state) {
        eng::AppOptions o;
        o.headless = true;
        o.frames = 1;
        o.screenshot = (dir / "unused.png").string();  // asks for real pixels
        eng::App app(o);
        app.init();
        state::Global& g = state::installGlobal(app.tree());
        g.saveDir = dir / "user";
        app.open_first_scene({"mainmenu"});
        app.frame();
        if (app.first_frame_ms() < 0) state.SkipWithError("no frame drawn");
        total += app.first_frame_ms();
        state.SetIterationTime(app.first_frame_ms() / 1000.0);
    }
    state.counters["first_frame_ms"] = total / double(state.iterations());
    fs::remove_all(dir);
}
BENCHMARK(BM_StartupToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadingFrames(benchmark::State& state) {
    fs::path dir = scratch();
    benchsupport::registerForLoading();
    const int dashes = int(state.range(0));
    double loadMs = 0, replayMax = 0, addMs = 0, addFrames = 0;
    for (auto _ : state) {
        eng::SceneTree tree;
        menus::LoadingScreen* screen = benchsupport::openArcadeLoading(tree, dir, dashes, 25);
        double frameMax = 0, thisAdd = 0, thisLoad = 0;
        int frames = 0;
        auto started = std::chrono::steady_clock::now();
        while (!screen->addedLevel && frames < 20000) {
            bool hadLevel = screen->level != nullptr;
            auto* replay = dynamic_cast<player::DashHistoryReplay*>(screen->dashHistory());
            bool replaying = replay && !replay->done();
            auto t0 = std::chrono::steady_clock::now();
            tree.step();
            double ms = msSince(t0);
            ++frames;
            if (frames == 1) thisLoad = ms;
            if (screen->addedLevel) {
                if (thisAdd == 0) thisAdd = ms;
            } else if (replaying && frames > 1) {
                frameMax = std::max(frameMax, ms);
            }
            // Tap through the replay once it has shown a few hundred frames:
            // the press and the step after it count as the adding frame.
            if (hadLevel && frames == 400 && screen->continueButton()->visible) {
                auto ta = std::chrono::steady_clock::now();
                screen->addLevel();
                tree.step();
                thisAdd = msSince(ta);
                ++frames;
            }
        }
        state.SetIterationTime(msSince(started) / 1000.0);
        loadMs += thisLoad;
        replayMax = std::max(replayMax, frameMax);
        addMs += thisAdd;
        addFrames += frames;
    }
    double n = double(state.iterations());
    state.counters["load_ms"] = loadMs / n;
    state.counters["replay_max_ms"] = replayMax;
    state.counters["add_ms"] = addMs / n;
    state.counters["frames"] = addFrames / n;
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadingFrames)->Arg(0)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
