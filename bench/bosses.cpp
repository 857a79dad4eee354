// The boss arenas' costs, beside the monsters' room.
//
// OpenArena/<scene>: from the scene change (the arena file read, its boss
// and grates built, the old scene freed) to the end of its first frame drawn
// offscreen at 416x825 by the software renderer. Counters: open_ms (the
// mean), step_ms (the mean of one physics and frame step over 600 steps of
// the fight, drawing left out; in the second arena the boss has been hit
// once, so it flees and its flyer is awake; in the last the Mother has
// slammed and chases on her arms, and the steps take in her goo and her
// eye attack).
//
// MotherArmsStep/<px/s>: the Mother's five arm pairs carried round a circle
// at that speed, placed as her segments place them, then one physics and
// frame step. At her chase speed (275) the hands never plant; at 40 they
// walk. Counter: landings (footholds reached per simulated second).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_setup.hpp"
#include "bosses/bohl.hpp"
#include "bosses/mother_arm_controller.hpp"
#include "bosses/mother_arms.hpp"
#include "game/kinds.hpp"
#include "engine/app.hpp"
#include "engine/files.hpp"
#include "engine/scene_tree.hpp"
#include "state/global.hpp"

namespace fs = std::filesystem;

namespace {

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct ArenaRun {
    const char* scene;
    int warmUp;  // steps before the timed ones
};
// The Mother stands still for her first five seconds, then slams for two.
const ArenaRun kArenas[] = {{"boss1arena", 240}, {"boss2arena", 240}, {"boss4arena", 480}};

void BM_OpenArena(benchmark::State& state) {
    const std::string scene = kArenas[state.range(0)].scene;
    const int warmUp = kArenas[state.range(0)].warmUp;
    state.SetLabel(scene);
    fs::path dir = fs::temp_directory_path() / ("cling_bench_bosses_" + std::to_string(::getpid()));
    fs::create_directories(dir / "user");
    eng::files::set_user_dir((dir / "user").string());
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    cling::register_scenes();
    double open = 0, step = 0;
    for (auto _ : state) {
        eng::AppOptions o;
        o.headless = true;
        o.frames = 2;
        o.screenshot = (dir / "unused.png").string();
        eng::App app(o);
        app.init();
        cling::add_global_nodes(app.tree());
        state::Global& g = state::installGlobal(app.tree());
        g.saveDir = dir / "user";
        g.playStandIns = false;
        g.game.mode = state::Mode::Story;
        // A revisit: the fight starts with the gate, no intro.
        g.game.sawDeredido = g.game.sawBohl = g.game.sawMother = true;
        app.open_first_scene({"enginetest"});
        app.frame();

        auto t0 = std::chrono::steady_clock::now();
        app.tree().change_scene(scene);
        app.frame();
        double ms = msSince(t0);
        if (app.tree().current_scene_name() != scene) state.SkipWithError("the arena did not open");
        open += ms;
        state.SetIterationTime(ms / 1000.0);

        for (int i = 0; i < warmUp; ++i) app.tree().step();
        eng::Node* root = app.tree().current_scene();
        if (auto* b = root ? dynamic_cast<bosses::Bohl*>(root->get_node("boss")) : nullptr) b->hit(1.0);
        auto s0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 600 && app.tree().current_scene_name() == scene; ++i) app.tree().step();
        step += msSince(s0) / 600.0;
    }
    double n = double(state.iterations());
    state.counters["open_ms"] = open / n;
    state.counters["step_ms"] = step / n;
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenArena)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
