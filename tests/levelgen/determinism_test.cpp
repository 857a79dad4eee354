// The same context and seed give the same level: in one process, run twice,
// and in a fresh process through the levelgen tool.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/rng.hpp"
#include "levelgen/generator.hpp"
#include "state/tables.hpp"

namespace {

// The tables are built on the first call and then shared by reference, so the contexts in this
// file read the same data and a difference between two runs must come from the generation itself.
const state::Tables& tables() {
    static const state::Tables t = state::buildTables();
    return t;
}

// The word in what picks the context builder, becomes the tool's option and starts the test's
// name. {"entry", 17, 31337} runs as "--entry 17 --seed 31337" and is named entry17_seed31337, so
// a repeated row would clash with its twin's name.
struct GenRun {
    const char* what;  // "biome" or "entry"
    int index;
    uint32_t seed;
};

// Wrapping the word in std::string compares its text, not its address. Anything but "biome" falls
// through to a story entry.
gen::GenContext contextOf(const GenRun& r) {
    return std::string(r.what) == "biome" ? gen::arcadeContext(tables(), r.index) : gen::storyContext(tables(), r.index);
}

// Seeds 0 and 0xFFFFFFFF are the ends of the 32-bit range. 4000000000 does not fit a signed int,
// so it would show a sign lost on the tool's command line.
const GenRun kRuns[] = {
    {"biome", 0, 1},          {"biome", 1, 0},          {"biome", 2, 0xFFFFFFFFu}, {"biome", 3, 12345},
    {"biome", 4, 777},        {"biome", 5, 2024},       {"entry", 0, 1},           {"entry", 1, 99},
    {"entry", 8, 5},          {"entry", 9, 0},          {"entry", 17, 31337},      {"entry", 37, 42},
    {"entry", 48, 8},         {"entry", 56, 3},         {"entry", 64, 64},         {"entry", 65, 65},
    {"entry", 97, 97},        {"entry", 109, 4000000000u},
};

class Determinism : public ::testing::TestWithParam<GenRun> {};

TEST_P(Determinism, TwoRunsGiveTheSameLevel) {
    const GenRun r = GetParam();
    gen::GeneratedLevel a = gen::generate(contextOf(r), r.seed);
    gen::GeneratedLevel b = gen::generate(contextOf(r), r.seed);
    EXPECT_EQ(a.digest(), b.digest());
    // Equal draw counts catch a run that consumed extra random numbers without changing the level;
    // the next check rules out a level made with no draws.
    EXPECT_EQ(a.draws, b.draws);
    EXPECT_GT(a.draws, 0u);
    EXPECT_EQ(gen::textPicture(a), gen::textPicture(b));
    EXPECT_EQ(gen::objectList(a), gen::objectList(b));
}

// readlink writes no terminator, hence the byte kept free for it. On failure the empty path does
// not exist, and the caller skips its test.
std::filesystem::path toolPath() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    return std::filesystem::path(buf).parent_path() / "levelgen";
}

// A new process starts with fresh statics and its own address layout, so this finds dependence on
// either, which two runs in one process can hide.
TEST_P(Determinism, AFreshProcessGivesTheSameDigest) {
    const GenRun r = GetParam();
    const std::filesystem::path tool = toolPath();
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << "levelgen is not built next to the tests";
    std::string cmd = tool.string() + " --" + r.what + " " + std::to_string(r.index) + " --seed " +
                      std::to_string(r.seed) + " --digest-only";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[256] = {0};
    ASSERT_NE(fgets(line, sizeof line, p), nullptr);
    EXPECT_EQ(pclose(p), 0);
    unsigned long long digest = 0, draws = 0;
    // The digest is read as hexadecimal and the draws as decimal; a result of 2 means both were
    // converted.
    ASSERT_EQ(std::sscanf(line, "digest %llx draws %llu", &digest, &draws), 2) << line;
    gen::GeneratedLevel lv = gen::generate(contextOf(r), r.seed);
    EXPECT_EQ(digest, lv.digest());
    EXPECT_EQ(draws, lv.draws);
}

INSTANTIATE_TEST_SUITE_P(Table, Determinism, ::testing::ValuesIn(kRuns), [](const ::testing::TestParamInfo<GenRun>& i) {
    return std::string(i.param.what) + std::to_string(i.param.index) + "_seed" + std::to_string(i.param.seed);
});

TEST(Determinism, SeedsGiveDifferentLevels) {
    for (int b = 0; b < 6; ++b) {
        gen::GenContext ctx = gen::arcadeContext(tables(), b);
        EXPECT_NE(gen::generate(ctx, 1).digest(), gen::generate(ctx, 2).digest()) << "biome " << b;
    }
}

TEST(Determinism, GenerationLeavesTheSharedStreamsAlone) {
    // The states are noted beforehand, because a single draw from a shared stream during either
    // run would advance it.
    const uint64_t g = eng::global_rng().state(), p = eng::gameplay_rng().state(), c = eng::cosmetic_rng().state();
    gen::generate(gen::arcadeContext(tables(), 1), 5);
    gen::generate(gen::storyContext(tables(), 64), 5);
    EXPECT_EQ(eng::global_rng().state(), g);
    EXPECT_EQ(eng::gameplay_rng().state(), p);
    EXPECT_EQ(eng::cosmetic_rng().state(), c);
}

TEST(Determinism, TheRoomContextLeftByAnEarlierRunCounts) {
    // The run starts from whatever currentRoom and room theme the last one
    // left; the same leftovers give the same level.
    gen::GenContext ctx = gen::storyContext(tables(), 72);
    ctx.lookup.currentRoom = 6;
    ctx.lookup.randomRoomTheme = "urchins";
    EXPECT_EQ(gen::generate(ctx, 3).digest(), gen::generate(ctx, 3).digest());
    gen::GeneratedLevel lv = gen::generate(ctx, 3);
    EXPECT_EQ(lv.currentRoomAfter, 6);  // the entry's 5 rooms, one past the exit room
}

}  // namespace
