// The boss arenas' costs, beside the monsters' room.
//
// OpenArena/<scene>: from the scene change (the arena file read, its boss
// and grates built, the old scene freed) to the end of its first frame drawn
// offscreen at 416x825 by the software renderer. Counters: open_ms (the
// mean), build_ms (the change alone), step_ms (the mean of one physics and
// frame step over 600 steps of the fight, drawing left out), steps (how many
// of the 600 ran before the arena closed). Every arena is a revisit, so the
// fight starts with the gate, and the player is let go as a touch would, so
// that the first boss's eyes take their turns. In the second arena the boss
// has been hit once, so it flees and its flyer is awake; in the third its
// rider has died once, so its feelers swell and its eggs hatch while the
// steps are timed; in the last the Mother has slammed and chases on her
// arms, and the steps take in her goo and her eye attack.
//
// MotherArmsStep/<px/s>: the Mother's five arm pairs carried round a circle
// at that speed, placed as her segments place them, then one physics and
// frame step. At her chase speed (275) the hands never plant; at 40 they
// walk. Counter: landings (footholds reached per simulated second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <iterator>
#include <string>

#include "bosses/bohl.hpp"
#include "bosses/mother_arm_controller.hpp"
#include "bosses/mother_arms.hpp"
#include "bosses/zivhos.hpp"
#include "engine/scene_tree.hpp"
#include "game/kinds.hpp"
#include "game/player_api.hpp"
#include "game/types.hpp"
#include "support/scene_bench.hpp"

namespace {

struct ArenaRun {
    const char* scene;
    int warmUp;  // steps before the timed ones
};
// The Mother stands still for her first five seconds, then slams for two.
const ArenaRun kArenas[] = {{"boss1arena", 240}, {"boss2arena", 240}, {"boss3arena", 240}, {"boss4arena", 480}};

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
    const ArenaRun& run = kArenas[state.range(0)];
    const std::string scene = run.scene;
    state.SetLabel(scene);
    benchsupport::SceneBench bench("bosses");
    double open = 0, build = 0, step = 0, ran = 0;
    for (auto _ : state) {
        auto app = bench.app([](state::Global& g) {
            g.game.sawDeredido = g.game.sawBohl = g.game.sawZivhos = g.game.sawMother = true;
        });
        benchsupport::SceneBench::Opened o = benchsupport::SceneBench::open(*app, scene);
        if (!o.ok) state.SkipWithError("the arena did not open");
        open += o.open_ms;
        build += o.build_ms;
        state.SetIterationTime(o.open_ms / 1000.0);

        for (int i = 0; i < run.warmUp; ++i) app->tree().step();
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
BENCHMARK(BM_OpenArena)->DenseRange(0, int(std::size(kArenas)) - 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MotherArmsStep(benchmark::State& state) {
    using bosses::ArmSide;
    game::registerKind(bosses::MotherBossArms::kKind,
                       [] { return std::unique_ptr<eng::Node>(bosses::MotherBossArms::make()); });
    eng::SceneTree tree;
    auto* level = tree.root()->make_child<eng::Node2D>("level");
    auto* arms = level->make_child<bosses::MotherBossArmController>();
    for (int i = 0; i < 5; ++i) arms->addArm();
    const double radius = 300.0, speed = double(state.range(0));
    const double turn = speed / radius / 60.0;  // radians a step
    double angle = 0.0;
    // Each pair trails the one before by a segment's length; -x is forward.
    auto place = [&] {
        for (int i = 0; i < 5; ++i) {
            const double a = angle - i * 40.0 / radius;
            const eng::Vec2 at{400.0 + radius * std::cos(a), 400.0 + radius * std::sin(a)};
            arms->pair(i)->placeAt(at, a - eng::PI / 2);
        }
    };
    for (int i = 0; i < 120; ++i, angle += turn) {
        place();
        tree.step();
    }
    int64_t landings = 0, steps = 0;
    bool wasStepping[5][2] = {};
    for (auto _ : state) {
        angle += turn;
        place();
        tree.step();
        ++steps;
        for (int i = 0; i < 5; ++i)
            for (ArmSide side : {ArmSide::Left, ArmSide::Right}) {
                const bool now = arms->arms(i)->stepping(side);
                bool& was = wasStepping[i][side == ArmSide::Left ? 0 : 1];
                landings += was && !now;
                was = now;
            }
    }
    state.counters["landings"] = steps ? double(landings) * 60.0 / double(steps) : 0.0;
    state.SetLabel("five pairs, one 60 Hz step");
}
BENCHMARK(BM_MotherArmsStep)->Arg(40)->Arg(275)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
