#pragma once
// The level generator: a level record (read through the property
// lookup) and a seed become a GeneratedLevel. Engine-free; one generation
// stream of its own, seeded here, that nothing else reseeds or shares.
//
//     gen::GenContext ctx;
//     ctx.tables = &tables;                 // state::buildTables() or the global's
//     ctx.lookup = gameState;               // mode, theme, pointer, currentRoom, randomRoomTheme
//     ctx.chapter = chapterNow;             // getChapter
//     gen::GeneratedLevel lv = gen::generate(ctx, seed);
//     gameState.currentRoom = lv.currentRoomAfter;          // what the run leaves on global
//     gameState.randomRoomTheme = lv.randomRoomThemeAfter;
//
// Every draw the run makes, those the placed objects make in their own
// start-up included (see kinds.hpp), comes from the stream in a fixed
// order, so the same context and seed give the same level, cell for cell.
#include <cstdint>
#include <optional>
#include <string>

#include "levelgen/generated_level.hpp"
#include "state/game_state.hpp"
#include "state/tables.hpp"

namespace gen {

struct GenContext {
    const state::Tables* tables = nullptr;
    // The lookup's inputs as the run finds them: currentRoom and
    // randomRoomTheme hold what the previous run left (the first lookups of a
    // run still see them).
    state::LookupContext lookup;
    std::string chapter;        // what getChapter answers now
    int slowTimeAttempts = 0;   // global count before this level
    bool sceneHardReload = false;  // the level scene's own hardReload export
};

GeneratedLevel generate(const GenContext& ctx, uint32_t seed);

// Convenience for tools and tests: arcade level of biome b, or story entry n.
GenContext arcadeContext(const state::Tables& t, int biome);
GenContext storyContext(const state::Tables& t, int entry);

// A text picture of the cells: one character per wall cell.
std::string textPicture(const GeneratedLevel& lv);
// The object list, one line per object.
std::string objectList(const GeneratedLevel& lv);

}  // namespace gen
