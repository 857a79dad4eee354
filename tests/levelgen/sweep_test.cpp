// Every biome and every generated story entry, over many seeds: the level
// is closed and winnable and keeps its placement rules. CLING_SEEDS sets the
// number of seeds (1000 by default, 100 in sanitizer builds).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_checks.hpp"
#include "support/generated_levels.hpp"

namespace {

using support::LevelCase;
const state::Tables& tables() { return support::sweepTables(); }

class Sweep : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Sweep, EverySeedGivesAClosedWinnableLevel) {
    const LevelCase c = GetParam();
    const gen::GenContext ctx = support::contextOf(c);
    const levelcheck::Expect ex = levelcheck::expectFor(tables(), ctx);
    const int n = levelcheck::seedCount();
    int failures = 0;
    for (int s = 1; s <= n && failures < 5; ++s) {
        gen::GeneratedLevel lv = gen::generate(ctx, uint32_t(s * 2654435761u));
        std::string e = levelcheck::check(lv, ex);
        if (!e.empty()) {
            ++failures;
            ADD_FAILURE() << (c.story ? "entry " : "biome ") << c.index << " seed " << uint32_t(s * 2654435761u) << ": " << e;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Sweep, ::testing::ValuesIn(support::generatedLevelCases()), [](const ::testing::TestParamInfo<LevelCase>& i) {
    return (i.param.story ? std::string("Entry") : std::string("Biome")) + std::to_string(i.param.index);
});

}  // namespace
