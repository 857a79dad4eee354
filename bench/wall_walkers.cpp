// Wall walkers and critters: a room with 12 spiders pacing its walls on
// their legs and 30 critters scurrying, one full 60 Hz step.
#include <benchmark/benchmark.h>

#include "../tests/support/room_fixture.hpp"
#include "monsters/monster_scene.hpp"
#include "monsters/register_kinds.hpp"

namespace {

void BM_TwelveSpidersThirtyCrittersStep(benchmark::State& state) {
    room::Room r(14, 40);
    monsters::registerKinds();
    const monsters::MonsterSettings& spider = *monsters::findKind("Scenes/monsters/Spider");
    for (int i = 0; i < 12; ++i) {
        auto m = monsters::MonsterScene::build(spider);
        m->set_position(room::Room::cell(i % 2 ? 12.0 : 1.0, 2 + i * 3.0));
        m->wallWalker().randomRot(i % 2 ? 0.0 : eng::PI);  // toward the near side wall
        monsters::Monster* raw = r.add(std::move(m));
        r.level->monsters.emplace_back(raw);
        raw->activate();
    }
    for (int i = 0; i < 30; ++i) {
        const char* kind = i % 3 ? "Scenes/monsters/cockroach" : "Scenes/monsters/rat";
        auto m = monsters::MonsterScene::build(*monsters::findKind(kind));
        m->set_position(room::Room::cell(2 + (i % 10), 4 + (i / 10) * 12.0));
        m->set_rotation(i * 1.3);
        r.add(std::move(m))->activate();
    }
    r.player->set_position(room::Room::cell(7, 20));
    r.player->invisible = true;  // seen by none, so the room keeps running
    r.player->timeAlive_ = 10.0;
    r.steps(60);
    int onWall = 0;
    for (auto& n : r.level->monsters)
        if (auto* m = dynamic_cast<monsters::Monster*>(n.get()); m && m->wallWalker().foundWall()) ++onWall;
    for (auto _ : state) r.step();
    state.counters["spidersOnWalls"] = onWall;
    state.SetLabel("one 60 Hz step");
}
BENCHMARK(BM_TwelveSpidersThirtyCrittersStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
