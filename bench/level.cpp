// The level's own physics step on a generated level of average size with 40
// monsters registered (the player, monsters and effects not stepped).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game_setup.hpp"
#include "engine/log.hpp"
#include "engine/scene_tree.hpp"
#include "game/monster_api.hpp"
#include "game/services.hpp"
#include "level/level.hpp"
#include "level/level_scene.hpp"
#include "state/property_lookup.hpp"
#include "state/story_progress.hpp"
#include "state/tables.hpp"

namespace {

// Times a level's physics method, called directly so that no other node of the tree moves inside
// the timed loop. The level is a generated story entry picked by averageEntry, with forty stub
// monsters placed both in its container and in its registry. The stubs only hold flags, so they
// add the level's cost of handling monsters and no behaviour of their own.
struct BenchMonster : eng::Node2D, game::MonsterApi {
    BenchMonster() : eng::Node2D("monster") {}
    std::string get_class() const override { return "Monster"; }
    bool active_ = false;  // the bench wakes half of them
    bool alerted_ = false;
    bool dead_ = false;
    bool active() const override { return active_; }
    bool alerted() const override { return alerted_; }
    bool dead() const override { return dead_; }
    // A dead monster can't be woken: after die(), this leaves active_ false until reset() clears
    // dead_.
    void activate() override { active_ = !dead(); }
    void deactivate() override { active_ = false; }
    void alert() override { alerted_ = true; }
    void die(const game::Kill&) override { dead_ = true; }
    void reset() override { dead_ = alerted_ = active_ = false; }
};

// A story entry of average size: the generated entry whose room count is
// nearest the mean of all generated entries.
int averageEntry() {
    const state::Tables t = state::buildTables();
    state::GameState gs;
    gs.mode = state::Mode::Story;
    std::vector<std::pair<int, int>> gen;
    double sum = 0;
    // Each index is tried as the story position; its script index is stored beside the room count,
    // because skipped entries make positions in gen differ from it.
    for (int i = 0; i < int(t.scripts.size()); ++i) {
        gs.scriptPointer = i;
        if (state::nextLevel(gs, t) != "loading") continue;
        // An entry without a room count enters as 0 and lowers the mean.
        int r = state::PropertyLookup(t, gs).getRoomsForLevel().value_or(0);
        gen.emplace_back(i, r);
        sum += r;
    }
    if (gen.empty()) return 0;
    double mean = sum / double(gen.size());
    // Room counts 4, 5 and 9 have mean 6, so 5 wins. The strict comparison keeps the earlier entry
    // on a tie.
    auto best = gen.front();
    for (auto& e : gen)
        if (std::abs(e.second - mean) < std::abs(best.second - mean)) best = e;
    return best.first;
}

void BM_LevelStep(benchmark::State& st) {
    eng::set_log_sink([](const std::string&) {});
    cling::register_kinds();
    lvl::registerLevelScenes();
    eng::SceneTree tree;
    auto& g = game::services().game();
    // This is a reference to the shared game state, so the reset drops whatever was there before
    // and the level sees only these values.
    g = state::GameState{};
    g.mode = state::Mode::Story;
    g.scriptPointer = averageEntry();
    g.gameSeed = 4242;
    auto l = lvl::makeLevelScene(true);
    l->setLevelHadLoader(false);
    // Taken before the move, after which the tree owns the level.
    lvl::Level* level = l.get();
    tree.root()->add_child(std::move(l));
    tree.set_current_scene(level);
    for (int i = 0; i < 40; ++i) {
        auto m = std::make_unique<BenchMonster>();
        m->set_position({double(i * 20), 100.0});
        m->active_ = i % 2 == 0;
        BenchMonster* raw = m.get();
        level->get_node("container")->add_child(std::move(m));
        // The container owns the monster; the registry gets its entry from the raw pointer.
        level->registry().monsters().emplace_back(raw);
    }
    // Whole-tree steps, left untimed, so work done on entering the tree stays out of the result.
    for (int i = 0; i < 5; ++i) tree.step();
    const double dt = 1.0 / 60.0;
    for (auto _ : st) {
        level->_physics_process(dt);
        benchmark::ClobberMemory();
    }
    st.counters["rooms"] = double(level->rooms());
    st.counters["doors"] = double(level->registry().doors().size());
    eng::set_log_sink({});
}
BENCHMARK(BM_LevelStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
