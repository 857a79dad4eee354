// The overlay in a tree with the real global object: the sound option
// reaches the save file on disk, remarks arrive through the global relay,
// and the leave sequence runs while the tree stays paused.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/services.hpp"
#include "overlay_fixture.hpp"
#include "state/global.hpp"
#include "state/tables.hpp"

using namespace overlaytest;
namespace fs = std::filesystem;

namespace {

// Uses the real global object in place of the service double, with the save folder pointed at a
// temporary directory so that saving can be read back from disk.
class WithGlobal : public ::testing::Test {
protected:
    void SetUp() override {
        registerOnce();
        eng::view_scaler().set_window_size(416, 825);
        eng::Audio::get().mixer().set_bus_mute(0, false);
        eng::Audio::get().mixer().set_bus_volume_db(0, 0.0);
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Removing the folder first clears what an earlier process with the same id may
        // have left.
        dir = fs::temp_directory_path() / ("cling_overlay_save_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        tree = std::make_unique<eng::SceneTree>();
        global = &state::installGlobal(*tree);
        // The folder is set before the level and the overlay exist, so nothing they save can go
        // elsewhere.
        global->saveDir = dir;
        global->playStandIns = false;
        eng::Input::get().set_tree(tree.get());
        eng::Input::get().reset_state();
        auto lv = std::make_unique<FakeLevel>();
        // The raw pointer is taken before ownership moves into the tree. It stays usable until the
        // tree is reset in TearDown.
        level = lv.get();
        lv->make_child<FakePlayer>();
        auto made = game::makeKind("Scenes/static");
        ov = dynamic_cast<overlay::Overlay*>(made.get());
        lv->add_child(std::move(made));
        tree->root()->add_child(std::move(lv));
        tree->flush();
    }
    void TearDown() override {
        // Input drops its pointer before the tree is destroyed, so it is not left holding a dead
        // tree.
        eng::Input::get().set_tree(nullptr);
        tree.reset();
        fs::remove_all(dir);
        eng::Audio::get().mixer().set_bus_mute(0, false);
    }
    // Reads the record back from disk. An absent or empty file leaves an empty string, on which
    // the parser throws, and the test fails.
    nlohmann::json record() {
        std::ifstream in(dir / state::kSaveFileName);
        std::stringstream ss;
        ss << in.rdbuf();
        return nlohmann::json::parse(ss.str());
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) tree->step();
    }

    fs::path dir;
    std::unique_ptr<eng::SceneTree> tree;
    state::Global* global = nullptr;
    FakeLevel* level = nullptr;
    overlay::Overlay* ov = nullptr;
};

TEST_F(WithGlobal, SoundOffReachesTheSaveFile) {
    ASSERT_NE(ov, nullptr);
    ASSERT_EQ(game::services().getLevel(), level);
    step();
    eng::Input::get().inject_key("Escape", true);
    ASSERT_TRUE(tree->is_paused());
    // The pause panel gets 20 steps, a third of a second, before the button's place is read for
    // the touch.
    step(20);
    auto* b = ov->button("pausePanel/soundMode");
    eng::Input::get().inject_touch(0, b->viewRect().center(), true);
    eng::Input::get().inject_touch(0, b->viewRect().center(), false);
    EXPECT_TRUE(eng::Audio::get().mixer().is_bus_mute(0));
    // No step runs between the touch and this read, so the press itself must have written the
    // file.
    EXPECT_EQ(record()["soundMode"], false);
    // No temporary file is left beside the record.
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // Just the record and its ".bak" copy may remain, so a file under another name fails with
        // that name printed.
        EXPECT_TRUE(name == state::kSaveFileName || name == std::string(state::kSaveFileName) + ".bak") << name;
    }
}

TEST_F(WithGlobal, RemarksArriveThroughTheGlobalRelay) {
    global->game.mode = state::Mode::Story;
    state::PlayerMessage m;
    m.action = "detected";
    m.messages = {"It smells me. It smells what I was."};
    global->loadSetup();
    // The table is replaced after loadSetup(), so the test's single message stands whatever the
    // setup loaded.
    global->tables.playerMessages = {m};
    step();
    game::services().emitEvent("detected");
    // No step has run since the event: the relay has to reach the overlay within the call.
    EXPECT_EQ(ov->remarks().lastVoiced(), "It smells me. It smells what I was.");
    game::services().playerSpeak("Hush.", 0.5);
    // 30 steps are half a second, the 0.5 handed over with the line.
    step(30);
    EXPECT_EQ(ov->remarks().lastVoiced(), "Hush.");
    global->game.mode = state::Mode::Arcade;
    game::services().emitEvent("detected");
    // In arcade mode the same event must not voice its message, so the earlier line is still the
    // last one.
    EXPECT_EQ(ov->remarks().lastVoiced(), "Hush.");
}

TEST_F(WithGlobal, TheCoveringRunsWhileTheTreeIsPaused) {
    step();
    ov->pausePressed();
    step(20);
    ov->showDots();  // the scene controller's leave sequence
    // 120 steps are the full two seconds of covering. The tree must still be paused afterwards, so
    // the wipe and the bus fade have to advance without the pause being lifted.
    step(120);
    EXPECT_TRUE(tree->is_paused());
    EXPECT_FALSE(ov->dotsShowing());
    EXPECT_EQ(level->shown, 1);
    EXPECT_EQ(eng::Audio::get().mixer().get_bus_volume_db(0), -40.0);
}

}  // namespace
