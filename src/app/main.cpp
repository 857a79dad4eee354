// The game: parses the options, opens the window (or runs headless), puts
// the global nodes in place, reads the save record and opens the first scene.
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/game_setup.hpp"
#include "engine/app.hpp"
#include "engine/files.hpp"
#include "engine/scene_tree.hpp"
#include "state/global.hpp"
#include "state/level_choice.hpp"
#include "state/tables.hpp"

namespace {

const char* kGameUsage =
    "             [--entry N | --biome B] [--seed S] [--debug]\n"
    "  --entry N, --biome B, --seed S: open that generated level (story entry N, or an\n"
    "             arcade level of biome B) as levelgen builds it; progress is not saved\n"
    "  --debug    the game's debug keys and labels\n";

std::string usage() { return eng::app_usage() + kGameUsage; }

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    state::LevelChoice choice;
    bool debug = false;
    {
        const state::Tables tables = state::buildTables();
        if (auto err = state::takeLevelChoice(args, tables, choice, false)) {
            std::fprintf(stderr, "cling: %s\n%s", err->c_str(), usage().c_str());
            return 2;
        }
    }
    std::erase_if(args, [&](const std::string& a) { return a == "--debug" ? (debug = true) : false; });
    eng::AppOptions opts;
    std::string error;
    if (!eng::parse_app_args(args, opts, error)) {
        std::fprintf(stderr, "cling: %s\n%s", error.c_str(), usage().c_str());
        return 2;
    }
    if (opts.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (choice.any() && opts.scene.empty()) opts.scene = "proc";
    if (choice.any() && opts.scene != "proc") {
        std::fprintf(stderr, "cling: --entry and --biome open a generated level, not the scene '%s'\n%s",
                     opts.scene.c_str(), usage().c_str());
        return 2;
    }
    // Assets are looked for beside the executable first.
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) eng::files::set_executable_dir(exe.parent_path().string());

    cling::register_scenes();
    if (!opts.scene.empty() && !eng::SceneRegistry::get().has(opts.scene)) {
        std::fprintf(stderr, "cling: no scene named '%s'\n", opts.scene.c_str());
        return 2;
    }
    eng::App app(opts);
    if (!app.init()) return 1;
    cling::add_global_nodes(app.tree());
    state::Global& g = state::installGlobal(app.tree());
    // The main menu reads the record itself; a scene opened directly reads it
    // here, or its first save would write defaults over the player's progress.
    // A level picked from the shell is a test run: it never reads or touches
    // the player's record, so the same choice plays the same way every time.
    if (!choice.any() && !opts.scene.empty() && opts.scene != "mainmenu") g.load_game();
    g.game.debug = g.game.debug || debug;
    if (choice.any()) {
        g.saveDir = std::filesystem::temp_directory_path() / ("cling-choice-" + std::to_string(::getpid()));
        std::filesystem::remove_all(g.saveDir, ec);  // a folder left by a crashed run of a reused pid
        std::filesystem::create_directories(g.saveDir, ec);
        std::printf("--- CHOSEN LEVEL: progress is kept in %s until the game ends, not in the save record ---\n",
                    g.saveDir.c_str());
        if (choice.entry) {
            g.game.mode = state::Mode::Story;
            g.game.scriptPointer = *choice.entry;
            g.game.chapter.clear();
            g.game.forcedLevelSeed = int64_t(choice.seed.value_or(1));
        } else {
            g.game.mode = state::Mode::Arcade;
            g.game.theme = *choice.biome;
            g.game.currentSeed = int64_t(choice.seed.value_or(1));
        }
    }
    app.open_first_scene({"mainmenu", "enginetest"});
    int code = app.run();
    if (choice.any()) std::filesystem::remove_all(g.saveDir, ec);
    return code;
}
