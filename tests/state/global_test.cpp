// The global node on a scene tree: lookups, sounds, dash history,
// utilities. (Rim light, the talk zoom and the overlay's relays are the
// services' over it: tests/game/global_services_test.cpp.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/audio.hpp"
#include "engine/camera.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/scene_tree.hpp"
#include "state/global.hpp"
#include "support/global_fixture.hpp"

using namespace state;

namespace {

// The player and the camera as the global node finds them: by name and kind.
struct Player : eng::Node2D {
    explicit Player(std::string n = "Player") : eng::Node2D(std::move(n)) {}
};
struct Cam : eng::Camera2D {
    explicit Cam(std::string n = "camera") : eng::Camera2D(std::move(n)) {}
};

TEST_F(GlobalFixture, InstalledOnceAtRootGlobalWithTablesBuilt) {
    // The fixture has already installed a global, so a second install must hand back that node and
    // not add another.
    EXPECT_EQ(&installGlobal(tree), g);
    EXPECT_EQ(tree.root()->get_node("/root/global"), g);
    EXPECT_EQ(Global::of(g), g);
    EXPECT_TRUE(g->setup);
    EXPECT_EQ(g->tables.scripts.size(), 112u);
    g->loadSetup();  // guarded
    EXPECT_EQ(g->tables.scripts.size(), 112u);
}

// The global is looked up once and kept; the kept answer must follow a
// rename, a removal, a new global and a queued free.
TEST_F(GlobalFixture, TheKeptGlobalFollowsTheRootsChildren) {
    // Global::current() takes no tree, so the checks below mean something only while the fixture's
    // tree is the current one.
    ASSERT_EQ(eng::SceneTree::current(), &tree);
    EXPECT_EQ(Global::current(), g);
    g->set_name("retired");
    EXPECT_EQ(Global::current(), nullptr);
    g->set_name("global");
    EXPECT_EQ(Global::current(), g);

    // Holding the removed node keeps its memory in use until the test ends. The new global
    // therefore cannot land on the same address, and the EXPECT_NE below is a real comparison.
    std::unique_ptr<eng::Node> old = tree.root()->remove_child(g);
    EXPECT_EQ(Global::current(), nullptr);
    Global* fresh = &installGlobal(tree);
    EXPECT_NE(fresh, g);
    EXPECT_EQ(Global::current(), fresh);
    EXPECT_EQ(Global::of(fresh), fresh);

    // No step follows, so the node has not been freed yet. Being queued is enough for the lookup
    // to stop answering with it.
    fresh->queue_free();
    EXPECT_EQ(Global::current(), nullptr);
}

TEST_F(GlobalFixture, GetLevelTakesTheFirstRootChildNamedLevel) {
    EXPECT_EQ(g->getLevel(), nullptr);
    EXPECT_EQ(g->getPlayer(), nullptr);
    EXPECT_EQ(g->getCamera(), nullptr);
    // A root child with another name comes first, so the lookup has to go by name and not simply
    // take the first child.
    tree.root()->make_child<eng::Node>("loading");
    eng::Node* a = addLevel("level");
    addLevel("level2");
    EXPECT_EQ(g->getLevel(), a);
    a->queue_free();
    // The queued free is carried out in the step. After it a is dangling, and the lookup has to
    // move on to "level2", which shows that the name need not match exactly.
    tree.step();
    EXPECT_EQ(g->getLevel()->name(), "level2");
}

TEST_F(GlobalFixture, GetPlayerByExactNameThenLastLikeName) {
    eng::Node* level = addLevel();
    Player* p1 = level->make_child<Player>("thePlayer");
    // The later child also has "Player" in its name, yet "thePlayer" must win, so this name does
    // not count as a likeness.
    level->make_child<Player>("PlayerAudio");
    EXPECT_EQ(g->getPlayer(), p1);
    Player* exact = level->make_child<Player>("Player");
    // An answer was already given above, so the caches are dropped to make the next call search
    // again and meet the exact name.
    g->forgetCaches();
    EXPECT_EQ(g->getPlayer(), exact);
}

TEST_F(GlobalFixture, CameraIsSearchedAgainWhenNotCurrent) {
    eng::Node* level = addLevel();
    Player* p = level->make_child<Player>();
    Cam* c = p->make_child<Cam>();
    c->make_current();
    EXPECT_EQ(g->getCamera(), c);
    c->clear_current();
    EXPECT_EQ(g->getCamera(), c);  // searched again, same answer
    // No camera found any more: the one found last while it exists.
    c->set_name("gone");
    g->forgetCaches();
    // The rename makes a search fail and forgetCaches() drops what was kept, so the camera is put
    // back by hand as the one found last. That leaves the fallback as the only way to reach it.
    g->cachedCamera = eng::NodeRef<eng::Node>(c);
    EXPECT_EQ(g->getCamera(), c);
    c->queue_free();
    tree.step();
    EXPECT_EQ(g->getCamera(), nullptr);
}

TEST_F(GlobalFixture, SoundsReuseIdlePlayersAndGoreRaisesTargetGore) {
    eng::Audio::get().attach(tree);
    g->playSound("dashhit");
    g->playSound("dashhit");
    g->playSound("dashhit");
    ASSERT_EQ(g->asps.size(), 3u);
    // 600 steps are ten seconds of tree time, long enough for all three players to fall idle.
    for (int i = 0; i < 600; ++i) tree.step();  // they end
    g->playSound("gore", 20);
    EXPECT_LE(g->asps.size(), 4u);  // an idle player was reused (two when "splat" came first)
    EXPECT_DOUBLE_EQ(g->game.targetGore, 1.5);
    // The caller asked for 20 dB, but one of the players must end up at -8. The whole list is
    // searched because the sound may have gone to any reused player or to a new one.
    bool minus8 = false;
    for (auto& r : g->asps)
        if (r.get() && r.get()->get_volume_db() == -8.0) minus8 = true;
    EXPECT_TRUE(minus8);
    g->game.stopMusic = true;
    g->playSound("gore");
    // With stopMusic set, another "gore" leaves the target where it was.
    EXPECT_DOUBLE_EQ(g->game.targetGore, 1.5);
}

TEST_F(GlobalFixture, BoomKeepsTheCallersVolumeAndHalvesThePitch) {
    g->playSound("boom", -20);
    ASSERT_EQ(g->asps.size(), 1u);
    EXPECT_DOUBLE_EQ(g->asps[0].get()->get_volume_db(), -20);
    // The pitch is set and not scaled: the table in the next test asks for 1.5 and still gets 0.5,
    // where halving would give 0.75.
    EXPECT_DOUBLE_EQ(g->asps[0].get()->get_pitch_scale(), 0.5);
    g->playBoom();
    g->playBoom();
    // playBoom() works through its own child node, so two calls add nothing to the shared list.
    EXPECT_EQ(g->asps.size(), 1u);
    EXPECT_NE(g->find_child("boomPlayer", false), nullptr);
}

TEST_F(GlobalFixture, SoundNamesPickTheirFileAndSomeTheirOwnLevelAndPitch) {
    struct Case {
        const char* sound;
        const char* path;
        double db, pitch;  // asked for with -5 dB and pitch 1.5
    };
    const Case cases[] = {
        {"insane", "Assets/Sounds/static.ogg", -5, 1.5},
        {"dashhit", "Assets/Sounds/hit.wav", -5, 1.5},
        {"scream", "Assets/Sounds/demonscream.wav", -2, 1.5},
        {"victory", "Assets/Sounds/victory.wav", -2, 0.5},
        {"tick", "Assets/Sounds/tick.wav", -4, 1.5},
        {"boom", "Assets/Sounds/boom.wav", -5, 0.5},
        {"f", "Assets/Sounds/monsterscream.wav", -5, 1.5},
        {"splat", "Assets/Sounds/splat.wav", -5, 1.5},  // no alias: "<name>.wav"
    };
    for (const Case& c : cases) {
        // Emptied for each row, so the sound just asked for is the only entry and asps[0] is its
        // player. Rows that expect -5 and 1.5 pass the request through unchanged.
        g->asps.clear();
        g->playSound(c.sound, -5, 1.5);
        ASSERT_EQ(g->asps.size(), 1u) << c.sound;
        const eng::AudioPlayer* p = g->asps[0].get();
        EXPECT_EQ(p->get_stream(), c.path) << c.sound;
        EXPECT_DOUBLE_EQ(p->get_volume_db(), c.db) << c.sound;
        EXPECT_DOUBLE_EQ(p->get_pitch_scale(), c.pitch) << c.sound;
    }
}

TEST_F(GlobalFixture, MissingSoundPlaysNothingWithoutStandIns) {
    g->playStandIns = false;
    g->playSound("no-such-sound-anywhere");
    EXPECT_TRUE(g->asps.empty());
}

TEST_F(GlobalFixture, DashHistory) {
    g->addDashPoint({0, 0}, {1, 1});
    ASSERT_EQ(g->game.dashHistory.size(), 1u);
    // The first point opened one group and each reset opens another, which would make 121. The
    // history is held to 100.
    for (int i = 0; i < 120; ++i) g->addDashReset();
    EXPECT_EQ(g->game.dashHistory.size(), 100u);
    g->addDashPoint({2, 2}, {3, 3});
    // The last reset left an empty group at the back, and the new point goes into that one.
    EXPECT_EQ(g->game.dashHistory.back().size(), 1u);
    g->clearDashHistory();
    EXPECT_TRUE(g->game.dashHistory.empty());
}

TEST_F(GlobalFixture, PlayTimeCountsInStoryOnly) {
    // The mode is not Story yet, so this step must add nothing.
    tree.step();
    EXPECT_EQ(g->game.currentPlayTime, 0.0);
    g->game.mode = Mode::Story;
    for (int i = 0; i < 60; ++i) tree.step();
    // Sixty steps of 1/60 s make one second, with a small tolerance because the sum of such
    // fractions is not exact.
    EXPECT_NEAR(g->game.currentPlayTime, 1.0, 1e-9);
}

TEST_F(GlobalFixture, ReparentToTheSameParentKeepsTheOrder) {
    eng::Node* a = addLevel("a");
    eng::Node* x = a->make_child<eng::Node>("x");
    a->make_child<eng::Node>("y");
    Global::reparent(x, a);
    // Taking x out and adding it again would put it behind "y", at index 1. Staying at 0 shows
    // that the same parent leaves the order alone.
    EXPECT_EQ(x->get_index(), 0);
    eng::Node* b = addLevel("b");
    Global::reparent(x, b);
    EXPECT_EQ(x->get_parent(), b);
}

TEST(AngleToAngle, WrapsIntoHalfOpenRange) {
    EXPECT_NEAR(Global::angle_to_angle(0, 3 * eng::PI / 2), -eng::PI / 2, 1e-12);
    // The range is -pi up to but not including pi, so a half turn comes out as -pi. Likewise 3pi/2
    // becomes 3pi/2 - 2pi = -pi/2.
    EXPECT_NEAR(Global::angle_to_angle(0, eng::PI), -eng::PI, 1e-12);
    EXPECT_NEAR(Global::angle_to_angle(1, 1.5), 0.5, 1e-12);
}

TEST_F(GlobalFixture, SaveAndLoadThroughTheNode) {
    std::filesystem::remove_all(g->saveDir);
    g->game.scriptPointer = 33;
    ASSERT_TRUE(g->save());
    // Overwritten in memory, so the 33 checked below can only have come back from the record.
    g->game.scriptPointer = 0;
    g->load_game();
    EXPECT_EQ(g->game.scriptPointer, 33);
    EXPECT_FALSE(g->game.fresh);
    std::filesystem::remove_all(g->saveDir);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Environment variables set for a scope and put back after it.
class EnvScope {
public:
    void set(const char* k, const std::optional<std::string>& v) {
        const char* old = std::getenv(k);
        // The old value is copied into a string before the change, since setenv may invalidate
        // what getenv returned. The name is kept as a bare pointer and must outlive the scope, as
        // a literal does.
        saved_.push_back({k, old ? std::optional<std::string>(old) : std::nullopt});
        if (v) ::setenv(k, v->c_str(), 1);
        else ::unsetenv(k);
    }
    ~EnvScope() {
        // Undone in reverse, so a variable set twice ends with its first value: going from x to y
        // to z saves x, then y, and puts back y, then x.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) ::setenv(it->first, it->second->c_str(), 1);
            else ::unsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Matches by the start of the name, so a file with the record's name and something added counts
// too. The root must exist, or the iterator throws.
std::vector<fs::path> recordsUnder(const fs::path& root) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().filename().string().starts_with(state::kSaveFileName)) out.push_back(e.path());
    return out;
}

}  // namespace

// The record goes to the engine's data folder, or nowhere when that folder
// cannot be used: never to another folder of the player's or to the
// current one.
TEST(GlobalSaveFolder, RecordGoesToTheDataFolderOrNowhere) {
    const fs::path root = fs::path(::testing::TempDir()) / ("cling_savefolder_" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* d : {"home", "data", "cwd"}) fs::create_directories(root / d);
    // A folder cannot be made below a plain file, whatever rights the user has, so this makes the
    // first case fail reliably.
    std::ofstream(root / "file") << "x";
    const fs::path cwd = fs::current_path();
    // The current folder, HOME and the data folder all lie under root, so a record written to any
    // of them by mistake is found by the search.
    fs::current_path(root / "cwd");
    struct Case {
        const char* what;
        std::string folder;  // the engine's override; empty: CLING_USER_DIR, then SDL's
        std::optional<std::string> xdg;
        std::optional<fs::path> written;  // where the record must land; none: nowhere
    } cases[] = {
        {"a folder under a plain file", (root / "file" / "sub").string(), (root / "data").string(), std::nullopt},
        {"a usable folder", (root / "mine").string(), (root / "data").string(), root / "mine"},
        {"a relative XDG_DATA_HOME, ignored", "", "rel", root / "home" / ".local" / "share" / "cling" / "cling"},
    };
    for (const Case& c : cases) {
        EnvScope env;
        env.set("HOME", (root / "home").string());
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("CLING_USER_DIR", std::nullopt);
        std::vector<std::string> lines;
        // Messages that are logged once per run may already have been used up by an earlier case
        // or test, so they are allowed again before the sink starts to listen.
        eng::log_reset_once();
        eng::set_log_sink([&](const std::string& l) { lines.push_back(l); });
        eng::files::set_user_dir(c.folder);
        state::SaveResult r;
        {
            // The tree ends with this inner block, before the sink is removed, so what it logs
            // while closing is still collected. The result is declared outside to outlive it.
            eng::SceneTree tree;
            state::Global& g = state::installGlobal(tree);
            g.game.scriptPointer = 7;
            r = g.save();
        }
        // The sink refers to lines, which dies with this round of the loop, so it is taken off
        // first.
        eng::set_log_sink(nullptr);
        eng::files::set_user_dir({});
        const std::vector<fs::path> found = recordsUnder(root);
        if (c.written) {
            EXPECT_TRUE(r.ok) << c.what << ": " << r.message;
            ASSERT_EQ(found.size(), 1u) << c.what;
            EXPECT_EQ(found[0], *c.written / state::kSaveFileName) << c.what;
            // Removed so that the next case finds only its own record.
            fs::remove(found[0]);
        } else {
            EXPECT_FALSE(r.ok) << c.what;
            // found[0] is read only when the check fails, and then the list has at least one
            // entry.
            EXPECT_TRUE(found.empty()) << c.what << ": written to " << found[0];
            bool said = false;
            for (const auto& l : lines) said = said || l.find("progress will not be saved") != std::string::npos;
            EXPECT_TRUE(said) << c.what;
        }
    }
    // Leaves the folder before it is deleted, so later tests start from a current folder that
    // exists.
    fs::current_path(cwd);
    fs::remove_all(root);
}
