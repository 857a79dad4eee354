// The ambience of a generated level: the busiest of the first seeds of every
// biome (most torches, decorations, puddles, corner darknesses, grates and
// trees), raining, with grain and screen dust, the player pacing through it
// and the camera on him.
//
// Frame: one physics step and one software-drawn frame at 416x825.
// Step: the step alone (how much faster than real time the ambience runs).
#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/world/amb_room.hpp"
#include "engine/renderer.hpp"
#include "levelgen/generator.hpp"
#include "state/tables.hpp"

namespace {

gen::GeneratedLevel busiest() {
    static const state::Tables t = state::buildTables();
    gen::GeneratedLevel best;
    size_t most = 0;
    for (int b = 0; b < 6; ++b)
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            gen::GeneratedLevel lv = gen::generate(gen::arcadeContext(t, b), seed);
            size_t n = 0;
            for (const gen::PlacedObject& o : lv.objects) n += ambtest::isAmbienceObject(o) ? 1 : 0;
            if (n > most) {
                most = n;
                best = std::move(lv);
            }
        }
    return best;
}

const gen::GeneratedLevel& level() {
    static const gen::GeneratedLevel lv = busiest();
    return lv;
}

void BM_AmbienceFrame(benchmark::State& state) {
    ambtest::AmbRoom room(level());
    auto renderer = eng::Renderer::create_headless(416, 825);
    for (int i = 0; i < 120; ++i) room.step();
    renderer->render(room.tree);  // the tile maps' chunks are drawn once
    for (auto _ : state) {
        room.step();
        renderer->render(room.tree);
    }
    state.counters["items"] = double(renderer->stats().items);
    state.counters["objects"] = double(room.level->get_child_count());
}
BENCHMARK(BM_AmbienceFrame)->Unit(benchmark::kMillisecond);

void BM_AmbienceStep(benchmark::State& state) {
    ambtest::AmbRoom room(level());
    for (int i = 0; i < 120; ++i) room.step();
    for (auto _ : state) room.step();
    state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AmbienceStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
