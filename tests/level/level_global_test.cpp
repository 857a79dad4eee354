// The level with the global object beside it: the save record and pools.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "level_fixture.hpp"
#include "game/monster_api.hpp"
#include "state/global.hpp"
#include "state/pools.hpp"

namespace lvltest {
namespace {

// Adds the global object to the fixture's tree and points its saves at a directory of this
// process, so test processes running side by side do not share a record.
class WithGlobal : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        dir = std::filesystem::temp_directory_path() / ("cling_level_test_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        global = &state::installGlobal(tree);
        // Must be set before build(), because starting the level already writes the record.
        global->saveDir = dir;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A record that does not exist reads as an empty string, so a search in it finds nothing and
    // the test fails with that shown.
    std::string record() const {
        std::ifstream in(dir / "savegame.save");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::filesystem::path dir;
    state::Global* global = nullptr;
};

TEST_F(WithGlobal, LevelStartWritesTheRecordAndFirstDeathIsSaved) {
    global->game.mode = state::Mode::Story;
    build();
    EXPECT_NE(record().find("\"firstDeath\":false"), std::string::npos) << record();
    steps(2);
    level->playerCaught();
    // 60 steps are a full second, past the half second in which the death screen ignores a tap.
    steps(60);
    level->reload();
    EXPECT_NE(record().find("\"firstDeath\":true"), std::string::npos) << record();
    steps(1);
    EXPECT_EQ(tree.current_scene_name(), "comic");
}

TEST_F(WithGlobal, SoulsComeFromTheLevelsPoolAtMostTenAtATime) {
    build();
    steps(1);
    // Without a limit argument 25 asked for give 10. The next call passes a limit of 100 and ends
    // at 100 in all, not 110.
    level->addSouls(25, {100, 100});
    EXPECT_EQ(level->souls().size(), 10u);
    level->addSouls(100, {100, 100}, 100, {2, 2});
    EXPECT_EQ(level->souls().size(), 100u);
    steps(1);
    level->resetDeferred();
    for (auto& s : level->souls()) {
        if (auto* n = dynamic_cast<eng::Node2D*>(s.get())) {
            EXPECT_FALSE(n->visible);
        }
    }
}


// Stands in for a soul: like the real one, its reset turns the sigh back on.
struct SighingSoul : eng::Node2D, game::SoulApi {
    SighingSoul() : eng::Node2D("soul") {}
    void reset() override { playSound_ = true; }
    bool dead() const override { return dead_; }
    void dead(bool on) override { dead_ = on; }
    bool playSound() const override { return playSound_; }
    void playSound(bool on) override { playSound_ = on; }
    bool dead_ = false, playSound_ = false;
};

// Five souls are asked for and two may sigh. As reset() turns the sound back on, muting a soul
// before its reset would be undone and all five would count.
TEST_F(WithGlobal, OnlyTheFirstTwoSoulsOfABatchSigh) {
    state::registerPoolFactory(state::PoolKind::Soul, [] { return std::make_unique<SighingSoul>(); });
    build();
    steps(1);
    level->addSouls(5, {100, 100});
    state::registerPoolFactory(state::PoolKind::Soul, {});
    ASSERT_EQ(level->souls().size(), 5u);
    int sighing = 0;
    for (auto& s : level->souls())
        if (auto* so = dynamic_cast<game::SoulApi*>(s.get())) sighing += so->playSound();
    EXPECT_EQ(sighing, 2);
}

}  // namespace
}  // namespace lvltest
