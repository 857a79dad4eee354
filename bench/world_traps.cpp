// A trap room at full tilt: 300 urchin spikes on the walls, 4 gatling
// turrets sweeping and firing, a crusher working, a few monsters and the
// player walking. One full tree step (physics, area reports, frame).
#include <benchmark/benchmark.h>

#include "../tests/world/trap_room.hpp"
#include "world/traps/gatling_turret.hpp"
#include "world/traps/rock_crusher.hpp"
#include "world/traps/wall_spikes.hpp"

namespace {

void BM_TrapRoomStep(benchmark::State& state) {
    traptest::TrapRoom room;
    const int rows = 160;
    room.setUp(rows);
    for (int i = 0; i < 300; ++i) {
        const bool left = i % 2 == 0;
        auto* s = room.add<world::WallSpikes>({left ? 0.0 : 384.0, 16.0 + 34.0 * (i / 2)});
        s->set_rotation(left ? 0.0 : eng::PI);
    }
    for (int i = 0; i < 4; ++i) {
        auto* t = room.add<world::GatlingTurret>({192.0, 600.0 + 1000.0 * i});
        t->activate();
    }
    auto* c = room.add<world::RockCrusher>({192.0, 2600.0});
    c->setGap(334);
    c->activate();
    std::vector<traptest::FakeMonster*> monsters;
    for (int i = 0; i < 12; ++i) monsters.push_back(room.monster({60.0 + 24.0 * i, 300.0 + 380.0 * i}));
    room.player->set_position({192, 1500});
    room.step(5);
    int frame = 0;
    for (auto _ : state) {
        // Keep the monsters and the player moving so the overlaps change.
        ++frame;
        for (size_t i = 0; i < monsters.size(); ++i) {
            monsters[i]->dead_ = false;
            monsters[i]->set_position({60.0 + std::fmod(frame * 2.0 + 24.0 * double(i), 260.0), monsters[i]->get_position().y});
        }
        room.player->dead = false;
        room.player->set_position({room.player->get_position().x, 1500.0 + std::fmod(frame * 3.0, 2000.0)});
        room.step();
    }
    room.tearDown();
}
BENCHMARK(BM_TrapRoomStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
