// The story scenes' costs.
//
// OpenScene/<scene>: from the scene change (the story scene's file read and
// its nodes built, the old scene freed) to the end of its first frame drawn
// offscreen at 416x825 by the software renderer. Counters: open_ms (the
// mean), build_ms (the change alone, before drawing), step_ms (the mean of
// one physics and frame step over the next 600 steps, or as many as run
// before the scene leads on; drawing left out).
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>

#include "support/scene_bench.hpp"

namespace {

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
    const Opened& which = kScenes[state.range(0)];
    const std::string scene = which.scene;
    state.SetLabel(scene);
    benchsupport::SceneBench bench("story");
    double open = 0, build = 0, step = 0;
    for (auto _ : state) {
        auto app = bench.app([&](state::Global& g) { g.game.chapter = which.chapter; });
        benchsupport::SceneBench::Opened o = benchsupport::SceneBench::open(*app, scene);
        if (!o.ok) state.SkipWithError("the scene did not open");
        open += o.open_ms;
        build += o.build_ms;
        state.SetIterationTime(o.open_ms / 1000.0);
        step += benchsupport::SceneBench::stepMs(*app, scene, 600);
    }
    double n = double(state.iterations());
    state.counters["open_ms"] = open / n;
    state.counters["build_ms"] = build / n;
    state.counters["step_ms"] = step / n;
}
BENCHMARK(BM_OpenScene)->DenseRange(0, int(std::size(kScenes)) - 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
