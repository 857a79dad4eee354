// Runs the dialogue fuzz body over every file of its corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../fuzz/dialogue_parser_body.hpp"

namespace fs = std::filesystem;

TEST(DialogueCorpus, EveryFileReadsAndPlaysSafely) {
    fs::path dir = fs::path(CLING_SOURCE_DIR) / "tests" / "dialogue" / "corpus";
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(e.path().filename().string());
        fuzzing::dialogueInput(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        ++n;
    }
    EXPECT_GT(n, 0);
}
