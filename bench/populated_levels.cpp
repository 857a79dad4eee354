// Generated arcade levels as a player meets them: every scene and kind
// registered as the game registers them, the global nodes in place, the
// level entered through the loading screen and added by it inside a step.
//
// Step/N: a level of N rooms. add_ms is the step the loading screen adds
// the level in (it builds it); first_frame_ms the frame drawn right after
// it. Then idle_ms: steps with the player standing at the gate (mean; the
// worst in idle_worst_ms); dash_ms: steps while he dashes to a new point
// every half second (right-button releases, as a mouse player dashes).
// Frames/N: the same dash chain, each step followed by a drawn frame at
// 416x825 with the CPU rasteriser and a camera that follows him; mean and
// worst frame.
// RoomMonsters/N: one walled room with N awake monsters, one step.
//
// Every figure is also given as a multiple of real time at 60 Hz (x_real).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/game_setup.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "game/player_api.hpp"
#include "level/level.hpp"
#include "menus/loading_screen.hpp"
#include "monsters/monster_scene.hpp"
#include "state/global.hpp"
#include "state/tables.hpp"
#include "support/bench_kit.hpp"
#include "support/pillar_room.hpp"

namespace fs = std::filesystem;

namespace {

constexpr double kStepMs = 1000.0 / 60.0;

using benchsupport::msSince;
using Times = benchsupport::FrameTimes;

// Times one call in milliseconds.
template <class F>
double timed(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return msSince(t0);
}

fs::path scratchDir() { return benchsupport::scratchDir("populated"); }

void registerOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    cling::register_scenes();
}

// An arcade level of about `rooms` rooms, entered as the game enters one.
struct GameLevel {
    eng::SceneTree tree;
    lvl::Level* level = nullptr;
    game::PlayerApi* player = nullptr;
    eng::Node2D* playerNode = nullptr;
    double addMs = 0;
    std::unique_ptr<eng::Renderer> renderer;
    double firstFrameMs = 0;

    // The renderer, when given, draws every frame from the loading screen's
    // first on, so the level's first frame finds it warm.
    GameLevel(int rooms, bool draw) {
        registerOnce();
        cling::add_global_nodes(tree);
        state::Global& g = state::installGlobal(tree);
        g.saveDir = scratchDir() / "user";
        for (auto& area : g.tables.areaDefaults) area.set(state::Key::rooms, state::Value(rooms));
        g.game.mode = state::Mode::Arcade;
        g.game.theme = 0;
        g.game.currentSeed = 4242;
        if (draw) renderer = eng::Renderer::create_headless(416, 825);
        tree.change_scene("loading");
        auto* screen = dynamic_cast<menus::LoadingScreen*>(tree.current_scene());
        for (int i = 0; i < 600 && screen && !screen->addedLevel; ++i) {
            addMs = timed([&] { tree.step(); });
            if (screen->addedLevel) {
                level = dynamic_cast<lvl::Level*>(screen->addedLevel.get());
                if (renderer) firstFrameMs = timed([&] { renderer->render(tree); });
            } else if (renderer) {
                renderer->render(tree);
            }
        }
        if (!level) return;
        playerNode = level->player();
        player = dynamic_cast<game::PlayerApi*>(playerNode);
    }
    bool ok() const { return level && player; }
    int nodes() const {
        int n = 0;
        std::vector<eng::Node*> todo{tree.root()};
        while (!todo.empty()) {
            eng::Node* x = todo.back();
            todo.pop_back();
            ++n;
            for (const auto& c : x->children()) todo.push_back(c.get());
        }
        return n;
    }
};

// Right-button releases at points of the view: the player dashes to them.
struct Dasher {
    eng::Rng rng{77};
    int frame = 0;
    void step() {
        if (frame++ % 30 != 0) return;
        eng::Vec2 at{40.0 + rng.randf() * 336.0, 80.0 + rng.randf() * 665.0};
        eng::Input::get().inject_mouse_button(eng::MouseButton::Right, at, true);
        eng::Input::get().inject_mouse_button(eng::MouseButton::Right, at, false);
    }
};

void BM_Step(benchmark::State& st) {
    eng::set_log_sink([](const std::string&) {});
    Times add, idle, dash;
    int rooms = 0, nodes = 0, dashing = 0;
    size_t walked = 0;
    for (auto _ : st) {
        GameLevel lv(int(st.range(0)), false);
        if (!lv.ok()) {
            st.SkipWithError("no level or player");
            break;
        }
        add.add(lv.addMs);
        rooms = lv.level->rooms();
        nodes = lv.nodes();
        // The opening: the fade and the start gate.
        for (int i = 0; i < 300; ++i) idle.add(timed([&] { lv.tree.step(); }));
        Dasher d;
        for (int i = 0; i < 600; ++i) {
            d.step();
            dash.add(timed([&] { lv.tree.step(); }));
            dashing += lv.player->is_dashing();
        }
        walked = lv.tree.pass_list_size();
    }
    st.counters["add_ms"] = add.worst;
    st.counters["idle_ms"] = idle.mean();
    st.counters["idle_worst_ms"] = idle.worst;
    st.counters["idle_x_real"] = kStepMs / std::max(idle.mean(), 1e-9);
    st.counters["dash_ms"] = dash.mean();
    st.counters["dash_worst_ms"] = dash.worst;
    st.counters["dash_x_real"] = kStepMs / std::max(dash.mean(), 1e-9);
    st.counters["dashing_steps"] = dashing;
    st.counters["rooms"] = rooms;
    st.counters["nodes"] = nodes;
    st.counters["walked"] = double(walked);
    eng::set_log_sink({});
}
BENCHMARK(BM_Step)->Arg(6)->Arg(21)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Frames(benchmark::State& st) {
    eng::set_log_sink([](const std::string&) {});
    Times frames, first;
    int rooms = 0;
    for (auto _ : st) {
        GameLevel lv(int(st.range(0)), true);
        if (!lv.ok()) {
            st.SkipWithError("no level or player");
            break;
        }
        rooms = lv.level->rooms();
        first.add(lv.firstFrameMs);
        for (int i = 0; i < 300; ++i) {
            lv.tree.step();
            lv.renderer->render(lv.tree);
        }
        Dasher d;
        for (int i = 0; i < 420; ++i) {
            d.step();
            lv.tree.step();
            frames.add(timed([&] { lv.renderer->render(lv.tree); }));
        }
    }
    st.counters["mean_ms"] = frames.mean();
    st.counters["worst_ms"] = frames.worst;
    st.counters["first_frame_ms"] = first.worst;
    st.counters["rooms"] = rooms;
    eng::set_log_sink({});
}
BENCHMARK(BM_Frames)->Arg(6)->Arg(21)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1);

// A room of 14 x 40 cells with a few pillars and N awake monsters spread
// over it; the player unseen, so the room keeps running.
void BM_RoomMonsters(benchmark::State& st) {
    registerOnce();
    room::Room r(14, 40);
    benchsupport::pillars(r);
    const int n = int(st.range(0));
    monsters::MonsterSettings s = *monsters::findKind("Scenes/monsters/Monster");
    for (int i = 0; i < n; ++i) {
        auto m = monsters::MonsterScene::build(s);
        m->set_position(room::Room::cell(1 + (i % 5) * 2.7, 1.5 + (i / 5) * (37.0 / ((n + 4) / 5))));
        m->set_rotation(i * 0.7);
        monsters::Monster* raw = r.add(std::move(m));
        r.level->monsters.emplace_back(raw);
        raw->activate();
    }
    r.player->set_position(room::Room::cell(7, 20));
    r.player->invisible = true;
    r.player->timeAlive_ = 10.0;
    r.steps(30);
    for (auto _ : st) r.step();
    st.SetLabel("one 60 Hz step");
}
BENCHMARK(BM_RoomMonsters)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runAndClean(argc, argv, scratchDir()); }
