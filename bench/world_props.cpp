// The rooms' props and effects under load: a chain of ten barrels blowing
// one another up while 250 gore chunks fly, and 300 small flames burning.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "../tests/world/props_fakes.hpp"
#include "world/props/explosive_barrel.hpp"
#include "world/props/flame.hpp"
#include "world/props/register_props.hpp"
#include "world/traps/small_flame.hpp"

using namespace props_test;

namespace {

// Times whole tree steps under two loads, exploding barrels with flying gore and a grid of looping
// flames. Both build on this scene, which parks the player far from the action, and both renew
// their load inside the loop, because explosions and flame animations run out while the measuring
// goes on.
struct Scene : PropsScene {
    Scene() { player->set_position({-500, -500}); }  // out of the blasts
};

void BM_BarrelChainWithGore(benchmark::State& state) {
    Scene s;
    std::vector<world::ExplosiveBarrel*> barrels;
    // A zigzag up the room, each barrel within the next one's blast.
    for (int i = 0; i < 10; ++i) {
        auto b = std::make_unique<world::ExplosiveBarrel>();
        // Barrel 0 stands at (260, 600), barrel 1 at (120, 540) and barrel 9 at (120, 60).
        // Neighbours are about 152 apart, so changing either spacing can break the chain.
        b->set_position({i % 2 ? 120.0 : 260.0, 600.0 - i * 60.0});
        barrels.push_back(static_cast<world::ExplosiveBarrel*>(s.level->add_child(std::move(b))));
    }
    s.tree.step();
    int step = 0;
    double worst = 0.0, total = 0.0;
    int64_t timed = 0;
    for (auto _ : state) {
        // True at steps 0 and 900 of the 1800, so the chain is set off twice. All barrels are
        // reset before the first is destroyed, so each chain starts with the full row.
        if (step % 900 == 0) {
            for (auto* b : barrels) b->reset();
            barrels[0]->destroy();
        }
        // Keep the whole gore pool in flight.
        if (step % 30 == 0)
            world::throwPieces({192, 320}, 250, "Assets/Effects/gibs/gutsheet.png", 17, [](eng::Rng& r) {
                double x = r.randf_range(-600, 600);
                double y = r.randf_range(-600, 600);
                return eng::Vec2{x, y};
            });
        // The clock starts after the resets and throws, so worst_step_ms and mean_step_ms cover
        // the tree step alone, while the benchmark's own time includes that setup.
        auto t0 = std::chrono::steady_clock::now();
        s.tree.step();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, ms);
        total += ms;
        ++timed;
        ++step;
    }
    state.counters["worst_step_ms"] = worst;
    state.counters["mean_step_ms"] = timed ? total / double(timed) : 0.0;
    // A total for the whole run, not per chain.
    state.counters["explosions"] = double(s.level->explodedAt.size());
}
// The fixed count holds two full 900-step rounds; another count could cut a chain short.
BENCHMARK(BM_BarrelChainWithGore)->Iterations(1800)->Unit(benchmark::kMillisecond);

void BM_SmallFlames(benchmark::State& state) {
    Scene s;
    std::vector<eng::NodeRef<world::SmallFlame>> flames;
    for (int i = 0; i < 300; ++i) {
        eng::Node2D* n = s.fake.createPooled(state::PoolKind::SmallFlame, s.level);
        auto* f = dynamic_cast<world::SmallFlame*>(n);
        // Twelve columns by 25 rows: flame 299 is in column 11, row 24, at (368, 592).
        f->set_position({double(i % 12) * 32 + 16, double(i / 12) * 24 + 16});
        f->playFromStart();
        flames.emplace_back(f);
    }
    for (auto _ : state) {
        // A flame at its last frame is restarted before the step to keep the load steady; a
        // reference that yields null is skipped and not replaced.
        for (auto& r : flames)
            if (world::SmallFlame* f = r.get(); f && f->frame() >= world::SmallFlame::kLastFrame) f->playFromStart();
        s.tree.step();
    }
}
BENCHMARK(BM_SmallFlames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
