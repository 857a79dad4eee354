// Every biome and every generated story entry, over many seeds: the level
// is closed and winnable and keeps its placement rules. CLING_SEEDS sets the
// number of seeds (1000 by default, 100 in sanitizer builds).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_checks.hpp"

namespace {

const state::Tables& tables() {
    static const state::Tables t = state::buildTables();
    return t;
}

struct Case {
    bool story;
    int index;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    for (int b = 0; b < 6; ++b) out.push_back({false, b});
    const state::Tables& t = tables();
    for (int i = 0; i < int(t.scripts.size()); ++i) {
        const state::LevelSpec& e = t.scripts[size_t(i)];
        if (!e.holds(state::Key::level) && e.holds(state::Key::area)) out.push_back({true, i});
    }
    return out;
}

class Sweep : public ::testing::TestWithParam<Case> {};

TEST_P(Sweep, EverySeedGivesAClosedWinnableLevel) {
    const Case c = GetParam();
    const gen::GenContext ctx = c.story ? gen::storyContext(tables(), c.index) : gen::arcadeContext(tables(), c.index);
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

INSTANTIATE_TEST_SUITE_P(Levels, Sweep, ::testing::ValuesIn(cases()), [](const ::testing::TestParamInfo<Case>& i) {
    return (i.param.story ? std::string("Entry") : std::string("Biome")) + std::to_string(i.param.index);
});

}  // namespace
