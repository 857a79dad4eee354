// Runs the dialogue fuzz body over every file of its corpus.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../fuzz/dialogue_parser_body.hpp"
#include "support/corpus.hpp"

namespace fs = std::filesystem;

TEST(DialogueCorpus, EveryFileReadsAndPlaysSafely) {
    fs::path dir = fs::path(CLING_SOURCE_DIR) / "tests" / "dialogue" / "corpus";
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    const int n = support::runCorpus(dir, fuzzing::dialogueInput);
    EXPECT_GT(n, 0);
}
