#pragma once
// The level-record tables: the default script, the six biome
// defaults, the room themes, the room structures, the story script and the
// player messages. Built once by loadSetup; loadScript rebuilds the story
// script and the player messages (the main menu calls it each time it opens).
//
// Engine-free.
#include <map>
#include <string>
#include <vector>

#include "state/level_record.hpp"
#include "state/player_messages.hpp"

namespace state {

inline constexpr int kBiomeCount = 6;
inline constexpr int kStoryLength = 112;

struct Tables {
    LevelSpec defaultScript;
    std::vector<LevelSpec> areaDefaults;                  // indexed by biome
    std::map<std::string, LevelSpec, std::less<>> roomThemes;
    std::map<std::string, RoomStructure, std::less<>> roomStructures;
    std::vector<LevelSpec> scripts;                       // the story, by index
    std::vector<PlayerMessage> playerMessages;            // saved indexes point here

    // The theme or structure of that name, nullptr when there is none.
    const LevelSpec* roomTheme(std::string_view name) const;
    const RoomStructure* roomStructure(std::string_view name) const;
};

// The records one by one (fresh copies on every call).
LevelSpec buildDefaultScript();
std::vector<LevelSpec> buildAreaDefaults();
std::map<std::string, LevelSpec, std::less<>> buildRoomThemes();
std::map<std::string, RoomStructure, std::less<>> buildRoomStructures();
// The 112 story entries in order; each entry's own player messages are kept
// in storyMessages[entry index].
std::vector<LevelSpec> buildStoryScript(std::vector<std::vector<PlayerMessage>>* storyMessages = nullptr);

// Structures, themes, default script, biome defaults, then loadScript.
void loadSetup(Tables& t);
// Story script, then player messages (entries' records with `level` set to
// their entry's index, then the general records). Safe to call again.
void loadScript(Tables& t);

// The whole set, built at once.
Tables buildTables();

}  // namespace state
