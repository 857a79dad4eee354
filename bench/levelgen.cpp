// Generation time: a level of every biome and of every generated story
// entry, and growth with the number of rooms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "levelgen/generator.hpp"
#include "state/tables.hpp"

namespace {

// Times level generation for each biome, for three room counts and for every generated story
// entry, all through the one loop in runLevel. The first two sets are registered by macros, but
// the story set depends on the tables, so main registers it at run time, before the benchmarks are
// run.
const state::Tables& tables() {
    static const state::Tables t = state::buildTables();
    return t;
}

bool generatedEntry(const state::Tables& t, int i) {
    const state::LevelSpec& e = t.scripts[size_t(i)];
    return !e.holds(state::Key::level) && e.holds(state::Key::area);
}

void runLevel(benchmark::State& st, const gen::GenContext& ctx) {
    // Every run starts again at seed 1 and takes the next seed each iteration, so the time
    // averages over varied but repeatable levels.
    uint32_t seed = 1;
    size_t objects = 0;
    for (auto _ : st) {
        gen::GeneratedLevel lv = gen::generate(ctx, seed++);
        objects += lv.objects.size();
        benchmark::DoNotOptimize(lv);
    }
    // The total is divided by the iterations: 100, 110 and 120 objects report 110.
    st.counters["objects"] = benchmark::Counter(double(objects), benchmark::Counter::kAvgIterations);
}

void BM_Biome(benchmark::State& st) { runLevel(st, gen::arcadeContext(tables(), int(st.range(0)))); }
BENCHMARK(BM_Biome)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// Rooms 5 (the default), 20 and 50 in biome 0.
void BM_Rooms(benchmark::State& st) {
    // A copy, so the changed room count doesn't reach benchmarks that read the shared tables.
    state::Tables t = tables();
    t.areaDefaults[0].set(state::Key::rooms, state::Value(int(st.range(0))));
    gen::GenContext ctx = gen::arcadeContext(t, 0);
    runLevel(st, ctx);
    st.counters["rooms"] = double(st.range(0));
}
BENCHMARK(BM_Rooms)->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The lambda below captures i by value because it runs after this loop has ended.
    for (int i = 0; i < int(tables().scripts.size()); ++i)
        if (generatedEntry(tables(), i))
            benchmark::RegisterBenchmark(("BM_StoryEntry/" + std::to_string(i)).c_str(),
                                         [i](benchmark::State& st) { runLevel(st, gen::storyContext(tables(), i)); })
                ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
