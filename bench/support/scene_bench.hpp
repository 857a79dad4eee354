#pragma once
// What the scene benchmarks share: a headless app on the game's own services
// in a user folder of its own, the scene it leaves drawn once, and the
// timing of a scene change up to the end of its first drawn frame.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/game_setup.hpp"
#include "engine/app.hpp"
#include "engine/files.hpp"
#include "engine/scene_tree.hpp"
#include "state/global.hpp"
#include "bench_kit.hpp"

namespace benchsupport {

class SceneBench {
public:
    // `tag` names the user folder, so two benchmark programs never share one.
    explicit SceneBench(const std::string& tag)
        : dir_(std::filesystem::temp_directory_path() / ("cling_bench_" + tag + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_ / "user");
        eng::files::set_user_dir((dir_ / "user").string());
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        cling::register_scenes();
    }
    ~SceneBench() { std::filesystem::remove_all(dir_); }
    SceneBench(const SceneBench&) = delete;
    SceneBench& operator=(const SceneBench&) = delete;

    // A story-mode app whose state `setup` adjusts, showing the engine's
    // test scene. Two frames: that scene, then the benchmarked one's first,
    // which the frame limit makes a drawn one (real pixels, no pacing).
    std::unique_ptr<eng::App> app(const std::function<void(state::Global&)>& setup) {
        eng::AppOptions o;
        o.headless = true;
        o.frames = 2;
        o.screenshot = (dir_ / "unused.png").string();
        auto app = std::make_unique<eng::App>(o);
        app->init();
        cling::add_global_nodes(app->tree());
        state::Global& g = state::installGlobal(app->tree());
        g.saveDir = dir_ / "user";
        g.playStandIns = false;
        g.game.mode = state::Mode::Story;
        if (setup) setup(g);
        app->open_first_scene({"enginetest"});
        app->frame();
        return app;
    }

    struct Opened {
        double build_ms = 0.0;  // the change alone, before drawing
        double open_ms = 0.0;   // to the end of the first drawn frame
        bool ok = false;        // the scene is the one asked for
    };
    static Opened open(eng::App& app, const std::string& scene) {
        Opened r;
        auto t0 = std::chrono::steady_clock::now();
        app.tree().change_scene(scene);
        r.build_ms = msSince(t0);
        app.frame();
        r.open_ms = msSince(t0);
        r.ok = app.tree().current_scene_name() == scene;
        return r;
    }

    // The mean of one physics and frame step over `n` steps, drawing left
    // out; `ran` counts the steps taken while `scene` stayed open.
    static double stepMs(eng::App& app, const std::string& scene, int n, int* ran = nullptr) {
        int i = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (; i < n && app.tree().current_scene_name() == scene; ++i) app.tree().step();
        const double ms = msSince(t0);
        if (ran) *ran = i;
        return i > 0 ? ms / i : 0.0;
    }

private:
    std::filesystem::path dir_;
};

}  // namespace benchsupport
