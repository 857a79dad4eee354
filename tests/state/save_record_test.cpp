// The save record: round trip, damaged files, interrupted saves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "state/save_record.hpp"
#include "support/scratch_dir.hpp"

using namespace state;
namespace fs = std::filesystem;

namespace {

class SaveDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir = support::scratchDir("cling_save_");
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path file() const { return dir / kSaveFileName; }
    fs::path backup() const { return dir / "savegame.save.bak"; }
    void write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<fs::path> aside() {
        std::vector<fs::path> v;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".damaged-") != std::string::npos) v.push_back(e.path());
        return v;
    }
    fs::path dir;
};

GameState sample() {
    GameState g;
    g.currentLevel = 7;
    g.gameSeed = 3141592653;
    g.currentSeed = 42;
    g.joystickSide = "left";
    g.lastLoadedScene = "res://culthub";
    g.playerLight = false;
    g.highScore = 12345;
    g.bestRun = 9;
    g.scriptPointer = 54;
    g.firstDeath = true;
    g.firstDeathFinished = true;
    g.soundMode = false;
    g.currentPlayTime = 3723.5;
    g.seenPlayerMessages = {0, 5, 11, 11};
    g.hasSpectralSkill = true;
    g.rescuedPrisoner1 = true;
    g.rescuedPrisoner2 = true;
    g.loyalToBlade = false;
    g.cultistsSlaughtered = 3;
    g.seenAreas = {0, 2, 4};
    g.invertControls = true;
    return g;
}

void expectSameRecord(const GameState& a, const GameState& b) {
    EXPECT_EQ(a.currentLevel, b.currentLevel);
    EXPECT_EQ(a.gameSeed, b.gameSeed);
    EXPECT_EQ(a.currentSeed, b.currentSeed);
    EXPECT_EQ(a.joystickSide, b.joystickSide);
    EXPECT_EQ(a.lastLoadedScene, b.lastLoadedScene);
    EXPECT_EQ(a.playerLight, b.playerLight);
    EXPECT_EQ(a.highScore, b.highScore);
    EXPECT_EQ(a.bestRun, b.bestRun);
    EXPECT_EQ(a.scriptPointer, b.scriptPointer);
    EXPECT_EQ(a.firstDeath, b.firstDeath);
    EXPECT_EQ(a.firstDeathFinished, b.firstDeathFinished);
    EXPECT_EQ(a.soundMode, b.soundMode);
    EXPECT_DOUBLE_EQ(a.currentPlayTime, b.currentPlayTime);
    EXPECT_EQ(a.seenPlayerMessages, b.seenPlayerMessages);
    EXPECT_EQ(a.hasSpectralSkill, b.hasSpectralSkill);
    EXPECT_EQ(a.rescuedPrisoner1, b.rescuedPrisoner1);
    EXPECT_EQ(a.rescuedPrisoner2, b.rescuedPrisoner2);
    EXPECT_EQ(a.loyalToBlade, b.loyalToBlade);
    EXPECT_EQ(a.cultistsSlaughtered, b.cultistsSlaughtered);
    EXPECT_EQ(a.seenAreas, b.seenAreas);
    EXPECT_EQ(a.invertControls, b.invertControls);
}

TEST(SaveRecordFormat, OneLineWith21KeysInOrder) {
    std::string s = serializeRecord(sample());
    ASSERT_EQ(s.back(), '\n');
    EXPECT_EQ(s.find('\n'), s.size() - 1);
    auto j = nlohmann::ordered_json::parse(s);
    const char* keys[] = {"level", "gameSeed", "currentSeed", "joystickSide", "lastLoadedScene", "playerLight",
                          "highScore", "bestRun", "scriptPointer", "firstDeath", "firstDeathFinished", "soundMode",
                          "currentPlayTime", "seenPlayerMessages", "hasSpectralSkill", "rescuedPrisoner1",
                          "rescuedPrisoner2", "loyalToBlade", "cultistsSlaughtered", "seenAreas", "invertControls"};
    ASSERT_EQ(j.size(), 21u);
    int i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) EXPECT_EQ(it.key(), keys[i]);
    GameState none;
    auto n = nlohmann::json::parse(serializeRecord(none));
    EXPECT_TRUE(n["level"].is_null());
    EXPECT_TRUE(n["gameSeed"].is_null());
    EXPECT_TRUE(n["lastLoadedScene"].is_null());
}

TEST_F(SaveDir, RoundTripOfEveryKey) {
    GameState g = sample();
    ASSERT_TRUE(saveGame(dir, g));
    GameState back;
    LoadResult r = loadGame(dir, back);
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(r.usedBackup);
    EXPECT_TRUE(r.problems.empty());
    EXPECT_FALSE(back.fresh);
    expectSameRecord(back, g);
}

TEST_F(SaveDir, MissingFileIsAFreshStart) {
    GameState g;
    g.scriptPointer = 9;
    LoadResult r = loadGame(dir, g);
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(g.fresh);
    EXPECT_EQ(g.scriptPointer, 9);
}

TEST(SaveRecordRules, LoadRulesOfTheRecord) {
    GameState g;
    g.currentLevel = 4;
    g.gameSeed = 5;
    g.soundMode = false;
    g.seenAreas = {1};
    // level 0 leaves the counter; seeds absent become none; soundMode absent
    // turns sound on; seenAreas absent keeps the list.
    ApplyReport r = applyRecordText("{\"level\": 0}\n", g);
    EXPECT_TRUE(r.counted);
    EXPECT_EQ(g.currentLevel, 4);
    EXPECT_FALSE(g.gameSeed);
    EXPECT_TRUE(g.soundMode);
    EXPECT_EQ(g.seenAreas, std::vector<int>{1});
    // Whole numbers written by other writers come back as reals.
    r = applyRecordText("{\"level\": 3.0, \"scriptPointer\": 12.0, \"seenPlayerMessages\": [5.0, 2], "
                        "\"seenAreas\": [2.0], \"cultistsSlaughtered\": 3.0, \"soundMode\": false}",
                        g);
    EXPECT_TRUE(r.problems.empty());
    EXPECT_EQ(g.currentLevel, 3);
    EXPECT_EQ(g.scriptPointer, 12);
    EXPECT_EQ(g.seenPlayerMessages, (std::vector<int>{5, 2}));
    EXPECT_EQ(g.seenAreas, std::vector<int>{2});
    EXPECT_FALSE(g.soundMode);
    // Two lines: the second wins; lines without "level" are skipped.
    applyRecordText("{\"level\": 1, \"highScore\": 10}\n{\"highScore\": 99}\n\nnot json\n{\"level\": 2, "
                    "\"highScore\": 20}\n",
                    g);
    EXPECT_EQ(g.currentLevel, 2);
    EXPECT_EQ(g.highScore, 20);
}

// Damaged records: each loads to a sane state, the damaged file is kept.
struct Damaged {
    const char* what;
    std::string text;
    bool loads;          // still counts as a record (some keys refused)
    int scriptPointer;   // expected after the load
    std::optional<int> level;
};

class DamagedRecords : public SaveDir, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedRecords, LoadSaneNothingOverwritten) {
    const Damaged& d = GetParam();
    write(file(), d.text);
    GameState g;
    LoadResult r = loadGame(dir, g);
    EXPECT_EQ(g.scriptPointer, d.scriptPointer) << d.what;
    EXPECT_EQ(g.currentLevel, d.level) << d.what;
    EXPECT_GE(g.scriptPointer, 0);
    EXPECT_LT(g.scriptPointer, 112);
    if (d.loads) {
        EXPECT_FALSE(r.damaged) << d.what;
        EXPECT_EQ(read(file()), d.text);
    } else {
        EXPECT_TRUE(r.damaged) << d.what;
        EXPECT_TRUE(g.fresh);
        // Moved aside whole, and a later save leaves it alone.
        auto moved = aside();
        ASSERT_EQ(moved.size(), 1u) << d.what;
        EXPECT_EQ(read(moved[0]), d.text);
        ASSERT_TRUE(saveGame(dir, g));
        EXPECT_EQ(read(moved[0]), d.text);
        EXPECT_EQ(aside().size(), 1u);
    }
}

const std::string kGood = serializeRecord(sample());

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedRecords,
    ::testing::Values(
        Damaged{"empty", "", false, 0, std::nullopt},
        Damaged{"truncated", kGood.substr(0, kGood.size() / 2), false, 0, std::nullopt},
        Damaged{"not JSON", "\x01\x02garbage{{{", false, 0, std::nullopt},
        Damaged{"a list, not an object", "[1,2,3]\n", false, 0, std::nullopt},
        Damaged{"no level key", "{\"scriptPointer\": 4}\n", false, 0, std::nullopt},
        Damaged{"huge", std::string(kMaxSaveBytes + 10, ' ') + kGood, false, 0, std::nullopt},
        Damaged{"wrong types", "{\"level\": \"7\", \"scriptPointer\": \"x\", \"soundMode\": 1, \"seenAreas\": 3}",
                true, 0, std::nullopt},
        Damaged{"negative pointer", "{\"level\": 2, \"scriptPointer\": -5}", true, 0, 2},
        Damaged{"pointer too large", "{\"level\": 2, \"scriptPointer\": 1e12}", true, 111, 2},
        Damaged{"level too large", "{\"level\": 400, \"scriptPointer\": 3}", true, 3, 99},
        Damaged{"level negative", "{\"level\": -4, \"scriptPointer\": 3}", true, 3, 0},
        Damaged{"bad list elements", "{\"level\": 1, \"seenPlayerMessages\": [1, \"2\", 2.5, -1, null, 3]}", true,
                0, 1}));

// A value the reader cannot take at all costs that key, not the record: the
// rest is read and the bytes as they were are copied aside.
TEST_F(SaveDir, AnUnreadableValueTakesItsDefaultAndKeepsTheRest) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"scene name not UTF-8", "{\"level\": 4, \"scriptPointer\": 9, \"lastLoadedScene\": \"ha\xff\xfell\", "
                                 "\"currentPlayTime\": 12.5}\n"},
        {"play time past any double", "{\"level\": 4, \"scriptPointer\": 9, \"lastLoadedScene\": null, "
                                      "\"currentPlayTime\": 1e400}\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        write(file(), c.text);
        GameState g;
        LoadResult r = loadGame(dir, g);
        EXPECT_FALSE(r.damaged) << c.what;
        EXPECT_FALSE(g.fresh) << c.what;
        EXPECT_EQ(g.currentLevel, 4) << c.what;
        EXPECT_EQ(g.scriptPointer, 9) << c.what;
        EXPECT_FALSE(g.lastLoadedScene.has_value()) << c.what;
        EXPECT_FALSE(r.problems.empty()) << c.what;
        auto kept = aside();
        ASSERT_EQ(kept.size(), 1u) << c.what;
        EXPECT_EQ(read(kept[0]), c.text) << c.what;
        EXPECT_EQ(read(file()), c.text) << c.what;
    }
}

TEST(SaveRecordRules, WrongTypesKeepTheirValuesAndAreReported) {
    GameState g;
    g.joystickSide = "left";
    ApplyReport r = applyRecordText(
        "{\"level\": 1, \"joystickSide\": \"up\", \"playerLight\": \"yes\", \"highScore\": [1], \"gameSeed\": "
        "\"x\", \"seenPlayerMessages\": [1, \"2\", 2.5, 3], \"seenAreas\": [0, 9, 5]}",
        g);
    EXPECT_TRUE(r.counted);
    EXPECT_EQ(g.joystickSide, "left");
    EXPECT_TRUE(g.playerLight);
    EXPECT_EQ(g.highScore, 0);
    EXPECT_FALSE(g.gameSeed);
    EXPECT_EQ(g.seenPlayerMessages, (std::vector<int>{1, 3}));
    EXPECT_EQ(g.seenAreas, (std::vector<int>{0, 5}));
    EXPECT_GE(r.problems.size(), 6u);
}

TEST_F(SaveDir, DamagedRecordFallsBackOnItsBackup) {
    GameState first = sample();
    ASSERT_TRUE(saveGame(dir, first));
    GameState second = sample();
    second.scriptPointer = 60;
    ASSERT_TRUE(saveGame(dir, second));  // the first is now the backup
    write(file(), "{\"level\": 7, \"scriptPo");  // torn
    GameState g;
    LoadResult r = loadGame(dir, g);
    EXPECT_TRUE(r.usedBackup);
    EXPECT_FALSE(r.damaged);
    EXPECT_EQ(g.scriptPointer, 54);
    ASSERT_EQ(aside().size(), 1u);
    EXPECT_EQ(read(aside()[0]), "{\"level\": 7, \"scriptPo");
}

TEST_F(SaveDir, ARecordThatIsNoRegularFileIsDamagedNotWaitedOn) {
    // A FIFO would block an ordinary open until a writer came: it is moved
    // aside like any damaged record, and a good backup is read instead.
    GameState first = sample();
    ASSERT_TRUE(saveGame(dir, first));
    ASSERT_TRUE(saveGame(dir, first));  // the backup holds the same record
    fs::remove(file());
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    GameState g;
    LoadResult r = loadGame(dir, g);
    EXPECT_TRUE(r.usedBackup);
    EXPECT_EQ(g.scriptPointer, first.scriptPointer);
    ASSERT_EQ(aside().size(), 1u);
    EXPECT_TRUE(fs::is_fifo(aside()[0]));
    EXPECT_NE(r.message.find("moved aside"), std::string::npos);
}

TEST_F(SaveDir, MissingRecordWithABackupReadsTheBackup) {
    ASSERT_TRUE(saveGame(dir, sample()));
    ASSERT_TRUE(saveGame(dir, sample()));
    fs::remove(file());
    GameState g;
    LoadResult r = loadGame(dir, g);
    EXPECT_TRUE(r.usedBackup);
    EXPECT_FALSE(g.fresh);
    EXPECT_EQ(g.scriptPointer, 54);
}

TEST_F(SaveDir, SavingOverADamagedRecordMovesItAside) {
    write(file(), "garbage");
    ASSERT_TRUE(saveGame(dir, sample()));
    ASSERT_EQ(aside().size(), 1u);
    EXPECT_EQ(read(aside()[0]), "garbage");
    EXPECT_FALSE(fs::exists(backup()));  // a damaged file never becomes the backup
}

// A save that fails at any step leaves the previous record whole and says so.
class InterruptedSave : public SaveDir, public ::testing::WithParamInterface<SaveStep> {};

TEST_P(InterruptedSave, PreviousRecordStaysLoadable) {
    GameState old = sample();
    ASSERT_TRUE(saveGame(dir, old));
    const std::string before = read(file());
    GameState next = sample();
    next.scriptPointer = 99;
    SaveFaults f;
    f.fail(GetParam());
    SaveResult r = saveGame(dir, next, &f);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.empty());
    GameState g;
    LoadResult l = loadGame(dir, g);
    EXPECT_FALSE(l.damaged);
    if (GetParam() == SaveStep::SyncDir) {
        EXPECT_EQ(g.scriptPointer, 99);  // renamed in place; only durability is unsure
    } else {
        EXPECT_EQ(read(file()), before);
        EXPECT_EQ(g.scriptPointer, 54);
        EXPECT_FALSE(fs::exists(dir / "savegame.save.tmp"));
    }
    EXPECT_TRUE(aside().empty());
}

INSTANTIATE_TEST_SUITE_P(EachStep, InterruptedSave,
                         ::testing::Values(SaveStep::Open, SaveStep::Write, SaveStep::Sync, SaveStep::Close,
                                           SaveStep::Backup, SaveStep::Rename, SaveStep::SyncDir));

TEST_F(SaveDir, FirstSaveFailingLeavesNoRecord) {
    SaveFaults f;
    f.fail(SaveStep::Write);
    EXPECT_FALSE(saveGame(dir, sample(), &f));
    EXPECT_FALSE(fs::exists(file()));
    GameState g;
    EXPECT_FALSE(loadGame(dir, g).found);
}

TEST_F(SaveDir, UnwritableFolderFails) {
    fs::path blocked = dir / "file-not-folder";
    write(blocked, "x");
    SaveResult r = saveGame(blocked / "sub", sample());
    EXPECT_FALSE(r.ok);
}

}  // namespace

namespace {
// Passes every call to the system and notes which file it touched.
struct RecordingOps : SaveFileOps {
    std::vector<std::string> calls;
    std::map<int, std::string> names;  // fd -> file name, read from /proc
    std::string nameOf(int fd) {
        std::error_code ec;
        auto p = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
        return ec ? "?" : p.filename().string();
    }
    bool write(int fd, const char* d, size_t n) override {
        calls.push_back("write " + nameOf(fd));
        return SaveFileOps::write(fd, d, n);
    }
    int sync(int fd) override {
        calls.push_back("sync " + nameOf(fd));
        return SaveFileOps::sync(fd);
    }
    void rename(const fs::path& a, const fs::path& b, std::error_code& ec) override {
        calls.push_back("rename " + a.filename().string() + " " + b.filename().string());
        SaveFileOps::rename(a, b, ec);
    }
    int syncDir(int fd) override {
        calls.push_back("syncdir");
        return SaveFileOps::syncDir(fd);
    }
};
struct InstalledOps {
    RecordingOps ops;
    InstalledOps() { setSaveFileOps(&ops); }
    ~InstalledOps() { setSaveFileOps(nullptr); }
};
}  // namespace

// Each file is synced before it is renamed into place, and the folder after,
// so a power cut leaves the old record or the new one, never an empty file.
TEST_F(SaveDir, EachFileIsSyncedBeforeItsRenameAndTheFolderLast) {
    GameState gs;
    {
        InstalledOps first;
        ASSERT_TRUE(saveGame(dir, gs));
        EXPECT_EQ(first.ops.calls, (std::vector<std::string>{"write savegame.save.tmp", "sync savegame.save.tmp",
                                                             "rename savegame.save.tmp savegame.save", "syncdir"}));
    }
    gs.currentLevel = 3;
    InstalledOps second;  // a good record on disk becomes the backup
    ASSERT_TRUE(saveGame(dir, gs));
    EXPECT_EQ(second.ops.calls,
              (std::vector<std::string>{"write savegame.save.tmp", "sync savegame.save.tmp", "write savegame.save.bak.tmp",
                                        "sync savegame.save.bak.tmp", "rename savegame.save.bak.tmp savegame.save.bak",
                                        "rename savegame.save.tmp savegame.save", "syncdir"}));
}

// With no folder of the player's, nothing is written anywhere: not into the
// folder the game was started from.
TEST_F(SaveDir, NoDataFolderWritesNothing) {
    const char* keep[] = {"CLING_USER_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> was;
    for (const char* k : keep) {
        const char* v = std::getenv(k);
        was.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        unsetenv(k);
    }
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    SaveResult s = saveGame({}, sample());
    GameState g;
    LoadResult l = loadGame({}, g);
    fs::current_path(cwd);
    for (size_t i = 0; i < was.size(); ++i)
        if (was[i]) setenv(keep[i], was[i]->c_str(), 1);
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.message.find("no data folder"), std::string::npos) << s.message;
    EXPECT_TRUE(g.fresh);
    EXPECT_FALSE(l.found);
    EXPECT_TRUE(fs::is_empty(dir));
}
