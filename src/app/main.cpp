// The game: parses the options, opens the window (or runs headless), puts
// the global nodes in place and opens the first scene.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_setup.hpp"
#include "engine/app.hpp"
#include "engine/files.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    eng::AppOptions opts;
    std::string error;
    if (!eng::parse_app_args(args, opts, error)) {
        std::fprintf(stderr, "cling: %s\n%s", error.c_str(), eng::app_usage().c_str());
        return 2;
    }
    if (opts.help) {
        std::fputs(eng::app_usage().c_str(), stdout);
        return 0;
    }
    // Assets are looked for beside the executable first.
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) eng::files::set_executable_dir(exe.parent_path().string());

    cling::register_scenes();
    eng::App app(opts);
    if (!app.init()) return 1;
    cling::add_global_nodes(app.tree());
    app.open_first_scene({"mainmenu", "enginetest"});
    return app.run();
}
