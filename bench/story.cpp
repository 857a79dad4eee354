// The story scenes' costs.
//
// OpenScene/<scene>: from the scene change (the story scene's file read and
// its nodes built, the old scene freed) to the end of its first frame drawn
// offscreen at 416x825 by the software renderer. Counters: open_ms (the
// mean), build_ms (the change alone, before drawing), step_ms (the mean of one physics and frame step over the next
// 600 steps, drawing left out).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "app/game_setup.hpp"
#include "engine/app.hpp"
#include "engine/files.hpp"
#include "engine/scene_tree.hpp"
#include "state/global.hpp"

namespace fs = std::filesystem;

namespace {

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Each scene with a chapter it stages in full.
struct Opened {
    const char* scene;
    const char* chapter;
};
const Opened kScenes[] = {{"map", "cultToRuins"}, {"comic", "cultToRuins"}, {"nightmare", "cultToRuins"},
                          {"triggerroom", "cultToRuins"}, {"hub", "cultToRuins"}, {"bedroom", "cultToRuins"},
                          {"culthub", "afterboss1"}, {"lab", "flashback5"},
                          {"subway", "subway"}, {"forest", "forest"}, {"library", "library"}, {"office", "office"}};

void BM_OpenScene(benchmark::State& state) {
    const std::string scene = kScenes[state.range(0)].scene;
    state.SetLabel(scene);
    fs::path dir = fs::temp_directory_path() / ("cling_bench_story_" + std::to_string(::getpid()));
    fs::create_directories(dir / "user");
    eng::files::set_user_dir((dir / "user").string());
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    cling::register_scenes();
    double open = 0, build = 0, step = 0;
    for (auto _ : state) {
        eng::AppOptions o;
        o.headless = true;
        // Two frames: the scene before, then the story scene's first, which the
        // frame limit makes a drawn one (real pixels, no real-time pacing).
        o.frames = 2;
        o.screenshot = (dir / "unused.png").string();
        eng::App app(o);
        app.init();
        cling::add_global_nodes(app.tree());
        state::Global& g = state::installGlobal(app.tree());
        g.saveDir = dir / "user";
        g.playStandIns = false;
        g.game.mode = state::Mode::Story;
        g.game.chapter = kScenes[state.range(0)].chapter;
        app.open_first_scene({"enginetest"});
        app.frame();  // the scene that the story scene replaces, drawn once

        auto t0 = std::chrono::steady_clock::now();
        app.tree().change_scene(scene);
        build += msSince(t0);
        app.frame();
        double ms = msSince(t0);
        if (app.tree().current_scene_name() != scene) state.SkipWithError("the scene did not open");
        open += ms;
        state.SetIterationTime(ms / 1000.0);

        auto s0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 600 && app.tree().current_scene_name() == scene; ++i) app.tree().step();
        step += msSince(s0) / 600.0;
    }
    double n = double(state.iterations());
    state.counters["open_ms"] = open / n;
    state.counters["build_ms"] = build / n;
    state.counters["step_ms"] = step / n;
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenScene)->DenseRange(0, int(std::size(kScenes)) - 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
