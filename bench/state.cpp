// Start-up cost of the game state: building every level table, and reading
// every property of every story entry through the lookup, directly and
// room by room.
#include <benchmark/benchmark.h>

#include "state/monster_catalogue.hpp"
#include "state/property_lookup.hpp"
#include "state/save_record.hpp"
#include "state/tables.hpp"

namespace {

// Times building the tables, reading every key of every script entry, gathering each entry's
// monsters, and parsing a save record. The lookup benchmarks share one helper, which picks the
// entry by writing the caller's ctx.scriptPointer, restarts at 0 on each call and leaves it at the
// last entry. Its hit count goes to DoNotOptimize, so the lookups can't be dropped as unused work.
size_t lookupAll(const state::Tables& t, state::LookupContext& ctx) {
    state::PropertyLookup look(t, ctx);
    size_t hits = 0;
    for (int p = 0; p < int(t.scripts.size()); ++p) {
        ctx.scriptPointer = p;
        for (int k = 0; k < state::kKeyCount; ++k)
            if (look.getScriptProperty(state::Key(k))) ++hits;
    }
    return hits;
}

void BM_BuildTables(benchmark::State& st) {
    for (auto _ : st) {
        // The tables die at the end of each pass, so the time covers freeing them as well as
        // building them.
        state::Tables t = state::buildTables();
        benchmark::DoNotOptimize(t.scripts.data());
    }
}
BENCHMARK(BM_BuildTables)->Unit(benchmark::kMicrosecond);

void BM_LookupEveryPropertyDirect(benchmark::State& st) {
    const state::Tables t = state::buildTables();
    state::LookupContext ctx;
    ctx.mode = state::Mode::Story;
    for (auto _ : st) benchmark::DoNotOptimize(lookupAll(t, ctx));
    // Counts lookups tried, not hits: 10 iterations over 50 entries give 500 * kKeyCount items.
    // The casts come first so that the product is formed in 64 bits.
    st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(t.scripts.size()) * state::kKeyCount);
}
BENCHMARK(BM_LookupEveryPropertyDirect)->Unit(benchmark::kMicrosecond);

void BM_LookupEveryPropertyRoomAware(benchmark::State& st) {
    const state::Tables t = state::buildTables();
    state::LookupContext ctx;
    ctx.mode = state::Mode::Story;
    // Set once before timing; lookupAll itself assigns only scriptPointer, so the room and theme
    // needn't be set again per pass.
    ctx.currentRoom = 0;
    ctx.randomRoomTheme = "urchins";
    for (auto _ : st) benchmark::DoNotOptimize(lookupAll(t, ctx));
    st.SetItemsProcessed(int64_t(st.iterations()) * int64_t(t.scripts.size()) * state::kKeyCount);
}
BENCHMARK(BM_LookupEveryPropertyRoomAware)->Unit(benchmark::kMicrosecond);

// What start-up pays in all: the tables, then every property of every entry.
void BM_StartupTotal(benchmark::State& st) {
    for (auto _ : st) {
        state::Tables t = state::buildTables();
        state::LookupContext ctx;
        ctx.mode = state::Mode::Story;
        benchmark::DoNotOptimize(lookupAll(t, ctx));
        // The second pass reuses the tables and context, now with a room set, and walks all
        // entries again.
        ctx.currentRoom = 1;
        benchmark::DoNotOptimize(lookupAll(t, ctx));
    }
}
BENCHMARK(BM_StartupTotal)->Unit(benchmark::kMicrosecond);

void BM_MonstersForEveryEntry(benchmark::State& st) {
    const state::Tables t = state::buildTables();
    state::LookupContext ctx;
    ctx.mode = state::Mode::Story;
    state::PropertyLookup look(t, ctx);
    for (auto _ : st) {
        // The sum spans all entries, so one iteration's time is for the whole walk, not for one
        // entry.
        size_t n = 0;
        for (int p = 0; p < int(t.scripts.size()); ++p) {
            ctx.scriptPointer = p;
            n += state::getMonstersForLevel(look).size();
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_MonstersForEveryEntry)->Unit(benchmark::kMicrosecond);

void BM_SaveRecordParse(benchmark::State& st) {
    state::GameState g;
    // 200 copies of the value 11, which makes the record's message list long.
    g.seenPlayerMessages.assign(200, 11);
    // Serialized once, outside the loop, so writing the record isn't timed.
    const std::string line = state::serializeRecord(g);
    for (auto _ : st) {
        state::GameState r;
        benchmark::DoNotOptimize(state::applyRecordText(line, r).counted);
    }
}
BENCHMARK(BM_SaveRecordParse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
