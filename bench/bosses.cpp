// The boss arenas' costs, beside the monsters' room.
//
// OpenArena/<scene>: from the scene change (the arena file read, its boss
// and grates built, the old scene freed) to the end of its first frame drawn
// offscreen at 416x825 by the software renderer. Counters: open_ms (the
// mean), build_ms (the change alone), step_ms (the mean of one physics and
// frame step over 600 steps of the fight, drawing left out), steps (how many
// of the 600 ran before the arena closed). Every arena is a revisit, so the
// fight starts with the gate, and the player is let go as a touch would, so
// that the first boss's eyes take their turns. In the second arena the boss has been hit once,
// so it flees and its flyer is awake; in the third its rider has died once,
// so its feelers swell and its eggs hatch while the steps are timed.
#include <benchmark/benchmark.h>

#include <string>

#include "bosses/bohl.hpp"
#include "bosses/zivhos.hpp"
#include "game/player_api.hpp"
#include "game/types.hpp"
#include "support/scene_bench.hpp"

namespace {

const char* kArenas[] = {"boss1arena", "boss2arena", "boss3arena"};

// Wakes what the fight holds back until the boss is hurt.
void wakeFight(eng::Node* root) {
    eng::Node* boss = root ? root->get_node("boss") : nullptr;
    // No touch comes to let him go, and a frozen player holds the eye turns.
    if (auto* p = game::api<game::PlayerApi>(root ? root->get_node("Player") : nullptr)) {
        p->dashBack(false);
        p->unfreezeInput(true);
    }
    if (auto* b = dynamic_cast<bosses::Bohl*>(boss)) b->hit(1.0);
    if (auto* z = dynamic_cast<bosses::Zivhos*>(boss)) z->childDied(z->get_node("bodySprites/Monster"));
}

void BM_OpenArena(benchmark::State& state) {
    const std::string scene = kArenas[state.range(0)];
    state.SetLabel(scene);
    benchsupport::SceneBench bench("bosses");
    double open = 0, build = 0, step = 0, ran = 0;
    for (auto _ : state) {
        auto app = bench.app([](state::Global& g) { g.game.sawDeredido = g.game.sawBohl = g.game.sawZivhos = true; });
        benchsupport::SceneBench::Opened o = benchsupport::SceneBench::open(*app, scene);
        if (!o.ok) state.SkipWithError("the arena did not open");
        open += o.open_ms;
        build += o.build_ms;
        state.SetIterationTime(o.open_ms / 1000.0);

        for (int i = 0; i < 240; ++i) app->tree().step();
        wakeFight(app->tree().current_scene());
        int steps = 0;
        step += benchsupport::SceneBench::stepMs(*app, scene, 600, &steps);
        ran += steps;
    }
    double n = double(state.iterations());
    state.counters["open_ms"] = open / n;
    state.counters["build_ms"] = build / n;
    state.counters["step_ms"] = step / n;
    state.counters["steps"] = ran / n;
}
BENCHMARK(BM_OpenArena)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
