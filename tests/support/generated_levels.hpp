#pragma once
// The generated levels a sweep goes over: the six arcade biomes, then every
// story entry that is a generated level (it names an area, not a scene).
#include <vector>

#include "levelgen/generator.hpp"
#include "state/tables.hpp"

namespace support {

inline const state::Tables& sweepTables() {
    static const state::Tables t = state::buildTables();
    return t;
}

struct LevelCase {
    bool story;
    int index;  // the biome, or the story entry
};

inline std::vector<LevelCase> generatedLevelCases(const state::Tables& t = sweepTables()) {
    std::vector<LevelCase> out;
    for (int b = 0; b < 6; ++b) out.push_back({false, b});
    for (int i = 0; i < int(t.scripts.size()); ++i) {
        const state::LevelSpec& e = t.scripts[size_t(i)];
        if (!e.holds(state::Key::level) && e.holds(state::Key::area)) out.push_back({true, i});
    }
    return out;
}

inline gen::GenContext contextOf(const LevelCase& c, const state::Tables& t = sweepTables()) {
    return c.story ? gen::storyContext(t, c.index) : gen::arcadeContext(t, c.index);
}

inline std::vector<gen::GenContext> generatedLevelContexts(const state::Tables& t = sweepTables()) {
    std::vector<gen::GenContext> out;
    for (const LevelCase& c : generatedLevelCases(t)) out.push_back(contextOf(c, t));
    return out;
}

}  // namespace support
