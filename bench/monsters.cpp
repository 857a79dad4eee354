// Monsters and cones of sight: a room of 20 awake monsters with two cones
// each stepping at 60 Hz, one cone rebuild of 40 rays, and the player's
// light with its corner search.
#include <benchmark/benchmark.h>

#include "monsters/monster_scene.hpp"
#include "monsters/register_kinds.hpp"
#include "sight/vision.hpp"
#include "support/pillar_room.hpp"

namespace {

using benchsupport::pillars;

void BM_RoomOf20MonstersStep(benchmark::State& state) {
    room::Room r(14, 40);
    pillars(r);
    monsters::registerKinds();
    monsters::MonsterSettings s = *monsters::findKind("Scenes/monsters/Monster");
    s.visions = 2;
    for (int i = 0; i < 20; ++i) {
        auto m = monsters::MonsterScene::build(s);
        m->set_position(room::Room::cell(1 + (i % 5) * 2.7, 2 + (i / 5) * 9.0));
        m->set_rotation(i * 0.7);
        monsters::Monster* raw = r.add(std::move(m));
        r.level->monsters.emplace_back(raw);
        raw->activate();
    }
    r.player->set_position(room::Room::cell(7, 20));
    r.player->invisible = true;  // seen by none, so the room keeps running
    r.player->timeAlive_ = 10.0;
    r.steps(30);
    for (auto _ : state) r.step();
    state.SetLabel("one 60 Hz step");
}
BENCHMARK(BM_RoomOf20MonstersStep)->Unit(benchmark::kMicrosecond);

void BM_ConeRebuild40Rays(benchmark::State& state) {
    room::Room r(14, 40);
    pillars(r);
    sight::VisionShape shape;
    shape.rays = 40;
    shape.halfAngle = 0.6;
    shape.rootLength = 300.0;
    auto* v = r.level->container->make_child<sight::Vision>("vision", shape);
    v->set_position(room::Room::cell(7, 4));
    v->toggle = 0;
    r.player->set_position(room::Room::cell(7, 8));
    r.step();
    v->activate();
    r.step();
    eng::PhysicsWorld& world = eng::PhysicsWorld::of(r.tree);
    for (auto _ : state) {
        // A frame's first query reads the world again; outside a step do it by hand.
        state.PauseTiming();
        world.sync();
        state.ResumeTiming();
        v->forceUpdate();
    }
}
BENCHMARK(BM_ConeRebuild40Rays)->Unit(benchmark::kMicrosecond);

void BM_LightWithCornerSearch(benchmark::State& state) {
    room::Room r(14, 40);
    pillars(r);
    sight::VisionShape shape;
    shape.rays = 40;
    shape.rootLength = 300.0;
    auto* v = r.player->make_child<sight::Vision>("vision", shape);
    v->useAltStrat = true;
    v->progAngle = true;
    v->roundOffEdges = true;
    v->visionLimited = false;
    v->enemy = false;
    v->collides = false;
    v->toggle = 0;
    r.player->set_position(room::Room::cell(7, 6));
    r.step();
    v->activate();
    r.step();
    for (auto _ : state) v->forceUpdate();
}
BENCHMARK(BM_LightWithCornerSearch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
