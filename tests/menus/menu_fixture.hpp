#pragma once
// A headless game tree with the global object and a save folder of its own,
// the menu scenes registered, and helpers to step it and tap the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/scene_tree.hpp"
#include "menus/menu_button.hpp"
#include "menus/menu_calls.hpp"
#include "menus/menu_scenes.hpp"
#include "state/global.hpp"
#include "state/save_record.hpp"
#include "support/scratch_dir.hpp"

namespace menustest {

namespace fs = std::filesystem;

inline constexpr double kStep = 1.0 / 60.0;
inline int framesFor(double seconds) { return int(seconds / kStep + 0.5); }
// The covering and uncovering transitions: 2 s, to the step.
inline constexpr int kCoverSteps = 120;
// The "Master" bus k steps into a transition that began at `from` dB.
inline double busCovering(double from, int k) { return std::max(-100.0, from - 20.0 * k / 60.0); }
inline double busUncovering(double from, int k) { return std::min(0.0, from + 20.0 * k / 60.0); }
inline constexpr double kDbExact = 1e-9;

// The game's tree as the program builds it: the global node under the root,
// then scenes opened by name.
class GameTree {
public:
    explicit GameTree(const fs::path& saveDir) {
        tree = std::make_unique<eng::SceneTree>();
        global = &state::installGlobal(*tree);
        global->saveDir = saveDir;
        global->playStandIns = false;
    }
    ~GameTree() {
        tree.reset();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) tree->step();
    }
    // Steps until cond holds; the number of steps, or -1 after limit.
    template <typename F>
    int stepsUntil(F&& cond, int limit = 6000) {
        for (int i = 1; i <= limit; ++i) {
            tree->step();
            if (cond()) return i;
        }
        return -1;
    }
    void open(const std::string& scene) {
        ASSERT_TRUE(tree->change_scene(scene)) << scene;
    }
    template <typename T>
    T* scene() const {
        return dynamic_cast<T*>(tree->current_scene());
    }
    std::string sceneName() const { return tree->current_scene_name(); }
    void touch(eng::Vec2 at, bool pressed) {
        eng::InputEvent e;
        e.type = eng::InputEvent::Type::Touch;
        e.pressed = pressed;
        e.index = 0;
        e.position = at;
        tree->input_event(e);
    }
    void tap(eng::Vec2 at) {
        touch(at, true);
        touch(at, false);
    }
    void tap(const menus::MenuButton* b) { tap(b->viewRect().center()); }
    state::GameState& game() { return global->game; }

    std::unique_ptr<eng::SceneTree> tree;
    state::Global* global = nullptr;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = support::scratchDir("cling_menus_");
        fs::remove_all(dir);
        fs::create_directories(dir);
        menus::registerMenuScenes();
        menus::setMasterDb(0.0);
        menus::setMasterMute(false);
        eng::log_reset_once();
        game = std::make_unique<GameTree>(dir);
    }
    void TearDown() override {
        game.reset();
        menus::setMasterDb(0.0);
        menus::setMasterMute(false);
        fs::remove_all(dir);
    }

    // Writes a record as the game would, from a state of our making.
    void writeRecord(const state::GameState& g) {
        state::SaveResult r = state::saveGame(dir, g);
        ASSERT_TRUE(r.ok) << r.message;
    }
    // The record on disk, read into a fresh state.
    state::GameState readRecord() {
        state::GameState g;
        state::loadGame(dir, g);
        return g;
    }
    bool recordExists() const { return fs::exists(dir / state::kSaveFileName); }
    std::string recordText() const {
        std::ifstream in(dir / state::kSaveFileName, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // A new program run over the same save folder.
    void restart() {
        game.reset();
        menus::setMasterDb(0.0);
        menus::setMasterMute(false);
        game = std::make_unique<GameTree>(dir);
    }

    fs::path dir;
    std::unique_ptr<GameTree> game;
};

}  // namespace menustest
