// Drawn frames of a generated level, headless at 416x825 with the CPU
// rasteriser. Every frame is timed alone; the counters mean_ms and worst_ms
// are over all frames of all iterations, so a slow frame never hides in a
// mean.
//
// CameraMoving/N: a level of about N rooms; the player and the camera run a
// scripted chain of dashes from wall to wall across the level (a pause on
// the wall between dashes), the level's own step runs before each frame (it
// moves the wall and floor maps' materials with the camera; the bench
// gives both maps a material when the scene has none), and only the drawing
// is timed.
// FirstFrame/N: the first frame drawn of a freshly built level, by a new
// renderer (nothing cached yet).
// LoadingScreenFrames: the loading screen for "proc" from its first frame to
// a few frames after the level is added; every drawn frame timed alone
// (step_worst_ms: the slowest step, which adds the level and builds it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

#include "app/game_setup.hpp"
#include "engine/camera.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "level/level.hpp"
#include "level/level_scene.hpp"
#include "menus/loading_screen.hpp"
#include "menus/menu_button.hpp"
#include "menus/menu_scenes.hpp"
#include "state/global.hpp"
#include "state/property_lookup.hpp"
#include "state/story_progress.hpp"
#include "state/tables.hpp"
#include "support/bench_kit.hpp"
#include "support/loading_bench.hpp"

namespace fs = std::filesystem;

namespace {

using benchsupport::FrameTimes;
using benchsupport::msSince;

fs::path scratchDir() { return benchsupport::scratchDir("frames"); }

// An arcade level of `rooms` rooms with a fixed seed.
struct BuiltLevel {
    eng::SceneTree tree;
    lvl::Level* level = nullptr;

    explicit BuiltLevel(int rooms) {
        cling::register_kinds();
        cling::register_kinds();
    lvl::registerLevelScenes();
        state::Global& g = state::installGlobal(tree);
        g.saveDir = scratchDir() / "user";
        g.playStandIns = false;
        for (auto& area : g.tables.areaDefaults) area.set(state::Key::rooms, state::Value(rooms));
        g.game.mode = state::Mode::Arcade;
        g.game.currentSeed = 4242;
        auto l = lvl::makeLevelScene(true);
        l->setLevelHadLoader(false);
        level = l.get();
        tree.root()->add_child(std::move(l));
        tree.set_current_scene(level);
        // The wall and floor maps carry the materials the level's step moves
        // with the camera every frame.
        for (eng::Node2D* m : {static_cast<eng::Node2D*>(level->walls()), level->floor()})
            if (m && !m->material) m->material = std::make_shared<eng::Material>();
        tree.step();
    }
    eng::TileMap* walls() const { return dynamic_cast<eng::TileMap*>(level->walls()); }
};

// Open cells next to walls: where a dash starts and ends.
std::vector<eng::Vec2> wallSpots(const eng::TileMap& walls) {
    std::vector<eng::Vec2> out;
    eng::Rect2i r = walls.get_used_rect();
    for (int y = r.position.y + 1; y < r.position.y + r.size.y - 1; y += 3)
        for (int x = r.position.x + 1; x < r.position.x + r.size.x - 1; x += 3) {
            if (walls.get_cell(x, y) >= 0) continue;
            bool nextToWall = walls.get_cell(x - 1, y) >= 0 || walls.get_cell(x + 1, y) >= 0 ||
                              walls.get_cell(x, y - 1) >= 0 || walls.get_cell(x, y + 1) >= 0;
            if (nextToWall) out.push_back(walls.map_to_global({x, y}) + walls.cell_size() * 0.5);
        }
    return out;
}

void BM_LevelFrame_CameraMoving(benchmark::State& st) {
    eng::set_log_sink([](const std::string&) {});
    BuiltLevel lv(int(st.range(0)));
    eng::TileMap* walls = lv.walls();
    auto* cam = eng::Camera2D::get_current(&lv.tree);
    eng::Node2D* body = lv.level->player();
    if (!walls || !cam || !body) {
        st.SkipWithError("level without walls, camera or player");
        return;
    }
    std::vector<eng::Vec2> spots = wallSpots(*walls);
    if (spots.size() < 2) {
        st.SkipWithError("no wall spots");
        return;
    }
    // The camera sits on the player (no smoothing: the level's step is run
    // here without the camera's own).
    cam->set_smoothing_enabled(false);
    auto r = eng::Renderer::create_headless(416, 825);
    // The level's first frame (its own benchmark below) is not timed here.
    body->set_global_position(spots[0]);
    cam->set_global_position(spots[0]);
    lv.level->_physics_process(1.0 / 60.0);
    r->render(lv.tree);
    const double dt = 1.0 / 60.0, dashSpeed = 2400.0;
    int maxBuilds = 0, maxKept = 0;
    const int pauseFrames = 12, framesPerRun = 420;
    FrameTimes ft;
    for (auto _ : st) {
        eng::Rng rng(77);
        eng::Vec2 at = spots[0], to = at;
        int pause = 0;
        for (int f = 0; f < framesPerRun; ++f) {
            if (pause > 0) {
                --pause;
            } else if ((to - at).length() < 1.0) {
                // On the wall: the next dash goes to a far spot.
                to = spots[size_t(rng.randi_below(uint32_t(spots.size())))];
                pause = pauseFrames;
            } else {
                eng::Vec2 d = to - at;
                double step = std::min(d.length(), dashSpeed * dt);
                at = at + d.normalized() * step;
            }
            body->set_global_position(at);
            cam->set_global_position(at);
            lv.level->_physics_process(dt);
            auto t0 = std::chrono::steady_clock::now();
            r->render(lv.tree);
            ft.add(msSince(t0));
            maxBuilds = std::max(maxBuilds, r->stats().chunk_builds);
            maxKept = std::max(maxKept, r->stats().chunks_kept);
        }
    }
    ft.report(st);
    st.counters["max_chunk_builds"] = maxBuilds;
    st.counters["max_chunks_kept"] = maxKept;
    st.counters["rooms"] = double(lv.level->rooms());
    st.counters["wall_cells"] = double(walls->used_cell_count());
    eng::set_log_sink({});
}
BENCHMARK(BM_LevelFrame_CameraMoving)->Arg(6)->Arg(21)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LevelFirstFrame(benchmark::State& st) {
    eng::set_log_sink([](const std::string&) {});
    FrameTimes ft;
    int rooms = 0;
    for (auto _ : st) {
        st.PauseTiming();
        auto lv = std::make_unique<BuiltLevel>(int(st.range(0)));
        rooms = lv->level->rooms();
        auto r = eng::Renderer::create_headless(416, 825);
        st.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        r->render(lv->tree);
        ft.add(msSince(t0));
        st.PauseTiming();
        lv.reset();
        st.ResumeTiming();
    }
    ft.report(st);
    st.counters["rooms"] = double(rooms);
    eng::set_log_sink({});
}
BENCHMARK(BM_LevelFirstFrame)->Arg(6)->Arg(21)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_LoadingScreenFrames(benchmark::State& st) {
    eng::set_log_sink([](const std::string&) {});
    fs::path dir = scratchDir();
    benchsupport::registerForLoading();
    FrameTimes ft;
    double stepWorst = 0, addFrame = 0;
    for (auto _ : st) {
        eng::SceneTree tree;
        menus::LoadingScreen* screen = benchsupport::openArcadeLoading(tree, dir, 40, 0);
        auto r = eng::Renderer::create_headless(416, 825);
        int frames = 0, after = 0;
        while (after < 30 && frames < 5000) {
            auto t0 = std::chrono::steady_clock::now();
            tree.step();
            stepWorst = std::max(stepWorst, msSince(t0));
            // Tap through the replay once it has run a while.
            if (frames == 180 && screen->continueButton()->visible) screen->addLevel();
            bool added = bool(screen->addedLevel);
            t0 = std::chrono::steady_clock::now();
            r->render(tree);
            double ms = msSince(t0);
            ft.add(ms);
            if (added && after == 0) addFrame = std::max(addFrame, ms);
            if (added) ++after;
            ++frames;
        }
    }
    ft.report(st);
    st.counters["step_worst_ms"] = stepWorst;
    st.counters["level_frame_ms"] = addFrame;
    eng::set_log_sink({});
}
BENCHMARK(BM_LoadingScreenFrames)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return benchsupport::runAndClean(argc, argv, scratchDir()); }
