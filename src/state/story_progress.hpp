#pragma once
// Story progress: the story pointer, the chapter override, the scene of the
// current entry and the level seeds of a story run.
//
// Engine-free apart from engine/rng.hpp (the seeds come from the game's
// generation stream).
#include <cstdint>
#include <string>

#include "engine/rng.hpp"
#include "state/game_state.hpp"
#include "state/property_lookup.hpp"
#include "state/tables.hpp"

namespace state {

inline constexpr int kLevelSeedCount = 100;

// Moves the story on by one entry and clears the chapter override. The
// pointer never passes the last entry: false (and a console line) when it
// was already there.
bool incScriptPointer(GameState& gs, const Tables& t);
// Sets the override to c when the current entry has no chapter of its own.
void setChapterIfEmpty(GameState& gs, const Tables& t, const std::string& c);
// The chapter that counts now: the override, else the entry's.
std::string getChapter(const GameState& gs, const Tables& t);
// The scene that opens the current entry ("loading" for a generated level).
std::string nextLevel(const GameState& gs, const Tables& t);

// Makes sure the game seed exists (drawn after seeding rng from clockSeed)
// and derives the 100 level seeds from it into gs.levelSeeds.
void genLevels(GameState& gs, eng::Rng& rng, uint64_t clockSeed);
// The seed of the generated level about to be built, as the generation run
// chooses it: arcade keeps currentSeed (or draws and stores a new one);
// story uses levelSeeds[currentLevel]. rng is then seeded with it.
int64_t seedLevel(GameState& gs, eng::Rng& rng, uint64_t clockSeed);

// What a new game resets (the main menu's "new game").
void resetStoryForNewGame(GameState& gs);

}  // namespace state
