// Runs the save-record fuzz body over every file of the corpus.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../fuzz/save_record_body.hpp"
#include "support/corpus.hpp"

namespace fs = std::filesystem;

TEST(SaveRecordCorpus, EveryFileReadsSafely) {
    fs::path dir = fs::path(CLING_SOURCE_DIR) / "tests" / "state" / "corpus";
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    const int n = support::runCorpus(dir, fuzzing::saveRecordInput);
    EXPECT_GT(n, 0);
}
