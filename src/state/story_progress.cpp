/*
 * Walks the story pointer along the script table, reads the current entry's chapter and scene
 * through PropertyLookup, and turns one game seed into the list of level seeds. All progress lives
 * in gs, so order matters: a pointer move drops the chapter override, and seedLevel runs genLevels
 * itself before it indexes the list in a story run. genLevels reseeds the shared rng, so whatever
 * position the stream had is lost.
 */
#include "state/story_progress.hpp"

#include <algorithm>
#include <cstdio>

namespace state {

bool incScriptPointer(GameState& gs, const Tables& t) {
    gs.chapter.clear();
    const int last = int(t.scripts.size()) - 1;
    // With 112 entries last is 111: 110 moves on, 111 stays. An empty table gives last = -1, so
    // pointer 0 lands here too and is held at 0.
    if (gs.scriptPointer >= last) {
        std::printf("--- STORY POINTER AT THE LAST ENTRY (%d), NOT ADVANCED ---\n", gs.scriptPointer);
        gs.scriptPointer = std::max(0, last);
        return false;
    }
    gs.scriptPointer = std::max(0, gs.scriptPointer + 1);
    return true;
}

static std::string entryChapter(const GameState& gs, const Tables& t) {
    PropertyLookup look(t, gs);
    return look.getText(Key::chapter).value_or("");
}

void setChapterIfEmpty(GameState& gs, const Tables& t, const std::string& c) {
    if (entryChapter(gs, t).empty()) gs.chapter = c;
}

std::string getChapter(const GameState& gs, const Tables& t) {
    if (!gs.chapter.empty()) return gs.chapter;
    return entryChapter(gs, t);
}

std::string nextLevel(const GameState& gs, const Tables& t) {
    PropertyLookup look(t, gs);
    // Every record the lookup can end on holds "loading"; a missing answer
    // still opens the loader rather than nothing.
    return look.getText(Key::level).value_or("loading");
}

void genLevels(GameState& gs, eng::Rng& rng, uint64_t clockSeed) {
    rng.seed(clockSeed);
    if (!gs.gameSeed) {
        gs.gameSeed = int64_t(rng.randi());
        gs.levelSeeds.clear();
    }
    // The clock only feeds the first draw; this second seeding makes the list depend on gameSeed
    // alone.
    rng.seed(uint64_t(*gs.gameSeed));
    // The same game seed always derives the same list, so it is rebuilt
    // rather than appended to.
    gs.levelSeeds.clear();
    gs.levelSeeds.reserve(kLevelSeedCount);
    for (int i = 0; i < kLevelSeedCount; ++i) gs.levelSeeds.push_back(int64_t(rng.randi()));
}

int64_t seedLevel(GameState& gs, eng::Rng& rng, uint64_t clockSeed) {
    int64_t seed = 0;
    if (gs.mode == Mode::Arcade) {
        if (gs.currentSeed) {  // 0 is a seed like any other; only "none" is unset
            seed = *gs.currentSeed;
        } else {
            rng.seed(clockSeed);
            seed = int64_t(rng.randi());
            gs.currentSeed = seed;
        }
    } else if (gs.forcedLevelSeed) {
        seed = *gs.forcedLevelSeed;
    } else {
        genLevels(gs, rng, clockSeed);
        if (!gs.currentLevel || *gs.currentLevel == 0) gs.currentLevel = 0;
        // Counter 130 reads index 99 and -2 reads index 0; currentLevel itself keeps its value.
        int n = std::clamp(*gs.currentLevel, 0, int(gs.levelSeeds.size()) - 1);
        if (n != *gs.currentLevel)
            std::printf("--- LEVEL COUNTER %d OUTSIDE THE SEED LIST, USING %d ---\n", *gs.currentLevel, n);
        seed = gs.levelSeeds[size_t(n)];
    }
    rng.seed(uint64_t(seed));
    return seed;
}

void resetStoryForNewGame(GameState& gs) {
    gs.scriptPointer = 0;
    gs.chapter.clear();
    gs.currentLevel = 0;
    gs.gameSeed.reset();
}

}  // namespace state
