// Files: atomic writes with every failure point, capped reads, JSON
// without exceptions, folders. Tests use a private temp folder only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "support/scratch_dir.hpp"

using namespace eng;
namespace fs = std::filesystem;

namespace {
// Checks the file layer against a fresh folder that SetUp creates and makes the user folder. Tests
// write through the engine, then read back with slurp(), a plain ifstream, so a fault in the
// engine's reader cannot hide one in its writer. Counting the folder's entries shows whether a
// temp file stayed behind. The write fault and the user folder are set through free functions and
// outlive a test, so TearDown resets both before it deletes the folder.
struct CoreFiles : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = support::scratchDir("cling_core_files_");
        // Leftovers from an aborted run would upset the entries() counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
        files::set_user_dir(dir.string());
    }
    void TearDown() override {
        files::set_write_fault({});
        files::set_user_dir({});
        fs::remove_all(dir);
    }
    std::string path(const std::string& n) const { return (dir / n).string(); }
    static std::string slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts the direct children, files and folders alike, without going into subfolders.
    size_t entries() const { return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
};
}  // namespace

TEST_F(CoreFiles, AtomicWriteReplacesWhole) {
    std::string p = path("savegame.save");
    ASSERT_TRUE(files::write_file_atomic(p, "{\"level\":1}\n"));
    ASSERT_TRUE(files::write_file_atomic(p, "{\"level\":2}\n"));
    EXPECT_EQ(slurp(p), "{\"level\":2}\n");
    EXPECT_EQ(entries(), 1u);  // no temp left behind
}

TEST_F(CoreFiles, EveryFailurePointLeavesTheOldFileAndNoTemp) {
    std::string p = path("savegame.save");
    const std::string good = "{\"level\":7}\n";
    ASSERT_TRUE(files::write_file_atomic(p, good));
    for (files::WriteStep step : {files::WriteStep::Open, files::WriteStep::Write, files::WriteStep::Flush,
                                  files::WriteStep::Sync, files::WriteStep::Rename}) {
        // The predicate is true for one step, so the other steps are not held back and a temp file
        // may already exist when the fault strikes.
        files::set_write_fault([step](files::WriteStep s) { return s == step; });
        std::string err;
        // The new text is longer than the old one, so even a partial write in place would show in
        // slurp().
        EXPECT_FALSE(files::write_file_atomic(p, "{\"level\":8, \"much\": \"longer text\"}\n", &err))
            << files::write_step_name(step);
        // rfind with position 0 is a starts-with test: the message must begin with the step's
        // name.
        EXPECT_EQ(err.rfind(files::write_step_name(step), 0), 0u) << err;
        EXPECT_EQ(slurp(p), good) << files::write_step_name(step);
        EXPECT_EQ(entries(), 1u) << files::write_step_name(step);
    }
    // Writing to the same path again shows that five failed attempts left nothing that blocks a
    // later one.
    files::set_write_fault({});
    EXPECT_TRUE(files::write_file_atomic(p, "{\"level\":9}\n"));
    EXPECT_EQ(slurp(p), "{\"level\":9}\n");
}

TEST_F(CoreFiles, WriteIntoMissingOrReadOnlyFolderFailsCleanly) {
    std::string err;
    EXPECT_FALSE(files::write_file_atomic(path("no/such/folder/x"), "x", &err));
    EXPECT_FALSE(err.empty());
    if (::geteuid() != 0) {  // root writes anywhere
        fs::create_directories(dir / "ro");
        std::ofstream(path("ro/x")) << "old";
        // Without the write bit no entry can be added or renamed in the folder, though the file's
        // own mode still allows writing. A write in place would succeed here; one through a new
        // file beside it cannot.
        fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(files::write_file_atomic(path("ro/x"), "new"));
        // TearDown needs the write bit back to delete what is inside.
        fs::permissions(dir / "ro", fs::perms::owner_all);
        EXPECT_EQ(slurp(path("ro/x")), "old");
    }
}

TEST_F(CoreFiles, CappedReads) {
    std::string p = path("t.txt");
    std::ofstream(p, std::ios::binary) << std::string(1000, 'a');
    std::string err;
    auto all = files::read_text_file(p, 1000);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 1000u);
    // The cap is inclusive: 1000 bytes pass a cap of 1000, while 999 gives a failure and not a
    // shortened text.
    EXPECT_FALSE(files::read_text_file(p, 999, &err));
    EXPECT_NE(err.find("larger"), std::string::npos);
    EXPECT_FALSE(files::read_text_file(path("absent.txt"), 1000, &err));
    EXPECT_EQ(err, "absent");
    EXPECT_FALSE(files::read_text_file(dir.string(), 1000, &err));  // a folder
    EXPECT_FALSE(files::read_text_file("", 1000));
    std::ofstream(path("empty.txt")).close();
    auto empty = files::read_text_file(path("empty.txt"));
    // An empty file is a successful read of no bytes, so the result itself must test true.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST_F(CoreFiles, JsonWithoutExceptions) {
    EXPECT_FALSE(files::parse_json("{\"level\": "));
    EXPECT_FALSE(files::parse_json(""));
    // The length is given by hand. The braces alone would parse, so it is the bytes 0xFF 0xFE, not
    // valid UTF-8, that must fail.
    EXPECT_FALSE(files::parse_json(std::string("\xff\xfe{}", 4)));
    auto ok = files::parse_json("{\"level\": 3, \"seenAreas\": [0, 2]}");
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)["level"].get<double>(), 3.0);
    // Invalid UTF-8 in a string is replaced when written, never thrown.
    nlohmann::json j = {{"name", std::string("bad\xc3", 4)}};
    // 0xC3 opens a two-byte UTF-8 sequence whose second byte is not there; nlohmann's dump throws
    // on that by default.
    std::string line = files::to_json_line(j);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_TRUE(files::parse_json(line));
}

TEST_F(CoreFiles, FoldersAndPathResolution) {
    // The folder was set without a slash and comes back with one, so names can be appended
    // directly.
    EXPECT_EQ(files::user_dir(), dir.string() + "/");
    EXPECT_EQ(files::resolve("user://savegame.save"), dir.string() + "/savegame.save");
    files::set_assets_dir((dir / "assets").string());
    EXPECT_EQ(files::resolve("Assets/text/player.txt"), (dir / "assets").string() + "/text/player.txt");
    EXPECT_EQ(files::resolve("res://Assets/a.png"), (dir / "assets").string() + "/a.png");
    EXPECT_EQ(files::resolve("/abs/x"), "/abs/x");
    // TearDown leaves the assets folder alone, so it is cleared here; later tests would otherwise
    // resolve into a deleted folder.
    files::set_assets_dir({});
    // The env override counts when no setter is in force.
    files::set_user_dir({});
    ::setenv("CLING_USER_DIR", (dir / "env").string().c_str(), 1);
    EXPECT_EQ(files::user_dir(), (dir / "env").string() + "/");
    // Nothing in the test makes this folder: the user_dir() call above did.
    EXPECT_TRUE(files::is_dir((dir / "env").string()));
    ::unsetenv("CLING_USER_DIR");
    files::set_user_dir(dir.string());
}

TEST_F(CoreFiles, UnusableUserFolderIsReportedOnceAndAnswersEmpty) {
    std::ofstream(path("file")) << "x";
    std::vector<std::string> lines;
    // An earlier test may have used up the once-only message, and then none would be counted here.
    log_reset_once();
    set_log_sink([&](const std::string& l) { lines.push_back(l); });
    files::set_user_dir(path("file") + "/sub");  // under a plain file: cannot be made
    EXPECT_EQ(files::user_dir(), "");
    EXPECT_EQ(files::user_path("savegame.save"), "");
    // A different bad path still adds no second line, so the limit is not per path.
    files::set_user_dir(path("file") + "/sub2");
    EXPECT_EQ(files::user_dir(), "");
    // The sink holds a reference to the local lines, so it must go before the test returns.
    set_log_sink({});
    EXPECT_EQ(lines.size(), 1u);
    // An empty path has to fail and not end up as a file in the working folder.
    EXPECT_FALSE(files::write_file_atomic(files::user_path("savegame.save"), "x"));
}
