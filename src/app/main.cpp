// The game: parses the options, opens the window (or runs headless), puts
// the global nodes in place, reads the save record and opens the first scene.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/game_setup.hpp"
#include "app/story_walk.hpp"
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
    "  --debug    the game's debug keys and labels\n"
    "   or: cling --headless --walk-story [--loyal] [--screenshot FILE.png [--every K]]\n"
    "  --walk-story  a new game walked from the first story entry to the last, each ended as\n"
    "             the debug \"next\" ends it; one line per entry; the player's record is untouched\n"
    "  --loyal    the walk takes the ending of the player who stayed loyal to the blade\n";

// Takes --walk-story and --loyal out of args. An error when one is given
// twice or --loyal comes without the walk.
std::optional<std::string> takeWalk(std::vector<std::string>& args, bool& walk, bool& loyal) {
    int walks = 0, loyals = 0;
    std::erase_if(args, [&](const std::string& a) {
        if (a == "--walk-story") return ++walks, true;
        if (a == "--loyal") return ++loyals, true;
        return false;
    });
    if (walks > 1) return std::string("--walk-story is given twice");
    if (loyals > 1) return std::string("--loyal is given twice");
    walk = walks == 1;
    loyal = loyals == 1;
    if (loyal && !walk) return std::string("--loyal chooses the ending of --walk-story");
    return std::nullopt;
}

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
    bool walk = false, loyal = false;
    if (auto err = takeWalk(args, walk, loyal)) {
        std::fprintf(stderr, "cling: %s\n%s", err->c_str(), usage().c_str());
        return 2;
    }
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
    if (walk) {
        // The walk is a test run: it starts its own new game and ends by itself.
        std::string clash;
        if (!opts.headless) clash = "--walk-story runs headless only: give --headless";
        else if (choice.any()) clash = "--walk-story starts a new game: it takes no --entry, --biome or --seed";
        else if (!opts.scene.empty()) clash = "--walk-story opens its own scenes: it takes no --scene";
        else if (opts.frames >= 0) clash = "--walk-story runs to the story's end: it takes no --frames";
        if (!clash.empty()) {
            std::fprintf(stderr, "cling: %s\n%s", clash.c_str(), usage().c_str());
            return 2;
        }
        // A bound on a walk that stalls: a whole story of game time, and more.
        opts.frames = 60L * 60L * 60L * 3L;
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
    if (walk) return cling::runStoryWalk(app, g, loyal);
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
