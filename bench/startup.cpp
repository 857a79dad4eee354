// Time from start to the first drawn frame.
//
// InProcess: App construction, SDL, folders, audio (silent), input, the
// first scene and one step drawn offscreen at 416x825 by the software
// renderer. Process/0: the whole program, `cling --headless --frames 1
// --screenshot`, from spawn to exit (includes writing the PNG).
// Process/1: `cling --window --frames 1` from spawn to exit: window, first
// frame presented, teardown (run it with DISPLAY set, e.g. under Xvfb).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app.hpp"
#include "engine/files.hpp"
#include "engine/label.hpp"
#include "engine/sprite.hpp"
#include "engine/tile_map.hpp"
#include "engine/tile_set.hpp"

namespace fs = std::filesystem;

namespace {

// What a first screen holds: a wall map, a few sprites and a label.
void register_bench_scene() {
    eng::SceneRegistry::get().add("bench_startup", [] {
        auto root = std::make_unique<eng::Node2D>("bench_startup");
        auto set = std::make_shared<eng::TileSet>();
        set->texture = "Assets/Tiles/walls_bench.png";
        auto* walls = root->make_child<eng::TileMap>("Walls");
        walls->set_tile_set(set);
        for (int x = 0; x < 13; ++x)
            for (int y = 0; y < 25; ++y)
                if (x == 0 || y == 0 || x == 12 || y == 24) walls->set_cell(x, y, 1);
        for (int i = 0; i < 20; ++i) {
            auto* s = root->make_child<eng::Sprite>("s" + std::to_string(i), "Assets/Characters/monster_bench.png");
            s->set_position({60.0 + 15 * i, 300.0 + 10 * i});
        }
        auto* label = root->make_child<eng::Label>("label");
        label->set_position({40, 40});
        label->set_text("LOADING");
        return root;
    });
}

fs::path scratch() {
    fs::path p = fs::temp_directory_path() / ("cling_bench_startup_" + std::to_string(::getpid()));
    fs::create_directories(p / "user");
    return p;
}

void BM_StartupToFirstFrame_InProcess(benchmark::State& state) {
    fs::path dir = scratch();
    eng::files::set_user_dir((dir / "user").string());
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    register_bench_scene();
    double total_ms = 0;
    for (auto _ : state) {
        eng::AppOptions o;
        o.headless = true;
        o.frames = 1;
        o.scene = "bench_startup";
        o.screenshot = (dir / "unused.png").string();  // asks for real pixels
        eng::App app(o);
        app.init();
        app.open_first_scene({});
        app.frame();
        if (app.first_frame_ms() < 0) state.SkipWithError("no frame drawn");
        total_ms += app.first_frame_ms();
        state.SetIterationTime(app.first_frame_ms() / 1000.0);
    }
    state.counters["first_frame_ms"] = total_ms / double(state.iterations());
    fs::remove_all(dir);
}
BENCHMARK(BM_StartupToFirstFrame_InProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Arg 0: headless; arg 1: a real window (needs DISPLAY, else skipped).
void BM_StartupProcess(benchmark::State& state) {
    const bool window = state.range(0) == 1;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec).parent_path() / "cling";
    if (!fs::exists(exe)) {
        state.SkipWithError("cling is not built beside the benchmark");
        return;
    }
    const char* display = std::getenv("DISPLAY");
    if (window && (!display || !*display)) {
        state.SkipWithError("no DISPLAY for the window run");
        return;
    }
    fs::path dir = scratch();
    std::string shot = (dir / "shot.png").string();
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            setenv("CLING_USER_DIR", (dir / "user").c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
            if (window)
                execl(exe.c_str(), exe.c_str(), "--window", "--frames", "1", "--scene", "enginetest", (char*)nullptr);
            else
                execl(exe.c_str(), exe.c_str(), "--headless", "--frames", "1", "--scene", "enginetest",
                      "--screenshot", shot.c_str(), (char*)nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("cling failed");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StartupProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
