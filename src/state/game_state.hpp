#pragma once
// The running state that outlives a scene: story progress and flags,
// options, mode, arcade records, the context of the level being generated
// and the dash history. The global node holds one GameState; pure code
// (the property lookup, the generator core, the save record) takes it, or
// its LookupContext part, by reference.
//
// Engine-free apart from engine/math.hpp.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace state {

enum class Mode { None, MainMenu, Story, Arcade };

// What the property lookup reads. The generator sets currentRoom for each
// room and randomRoomTheme for each room it draws; neither is reset after a
// run.
struct LookupContext {
    Mode mode = Mode::None;
    int theme = 0;                // biome of arcade play, 0..5
    int scriptPointer = 0;        // index of the current story entry
    int currentRoom = -1;         // room being generated; -1 before the first run
    std::string randomRoomTheme;  // theme drawn for the room being drawn, "" for none
};

struct DashRecord {
    eng::Vec2 start;
    eng::Vec2 end;
};

struct GameState : LookupContext {
    // story progress and flags
    std::string chapter;                 // chapter override, "" for none
    std::optional<int> currentLevel;     // saved as "level"
    std::optional<int64_t> gameSeed;
    // A story level chosen from the command line plays with this seed in
    // place of its place in the run's seed list.
    std::optional<int64_t> forcedLevelSeed;
    std::vector<int64_t> levelSeeds;
    bool firstDeath = false;
    bool firstDeathFinished = false;
    bool hasSpectralSkill = false;
    bool rescuedPrisoner1 = false;
    bool rescuedPrisoner2 = false;
    bool loyalToBlade = true;
    int cultistsSlaughtered = 0;
    std::vector<int> seenPlayerMessages;
    std::vector<int> seenAreas;
    double currentPlayTime = 0.0;
    std::optional<std::string> lastLoadedScene;
    bool sawDeredido = false;
    bool sawZivhos = false;
    bool sawBohl = false;
    bool sawMother = false;
    bool queueDreamSequence = false;
    bool comingFromBedroom = false;
    bool motherDoneTalking = false;
    bool caretakerDoneTalking = false;
    bool comingBackFromBladeback = false;
    std::string pointer;  // the hub's pending pointer target
    std::optional<eng::Vec2> playerPositionInTriggerRoom;
    bool usedTimeSlow = false;
    bool did5HitCombo = false;
    int slowTimeAttempts = 0;
    int arcadeLevel = 0;  // generated levels built since start-up

    // options
    bool soundMode = true;
    bool playerLight = true;
    std::string joystickSide = "right";
    bool invertControls = false;
    std::string joystickMode = "alwaysOn";
    bool debug = false;

    // arcade and score
    std::optional<int64_t> currentSeed;
    int64_t highScore = 0;
    int64_t bestRun = 0;
    int comboCount = 0;
    double endingSanity = 0.0;
    double levelTime = 0.0;

    // level context (currentRoom and randomRoomTheme are in LookupContext)
    std::vector<eng::Vec2i> wallTileBloodPositions;
    double targetGore = 0.0;
    bool stopMusic = false;
    eng::Color defaultBGColor{0, 0, 0, 1};
    double avgFPS = 60.0;
    double timeSinceRimLightUpdate = 0.0;

    // the save record: true after a load that found no file
    bool fresh = false;

    // dash history: one sequence per life
    std::vector<std::vector<DashRecord>> dashHistory;
    void addDashPoint(eng::Vec2 s, eng::Vec2 e);
    void addDashReset();
    void clearDashHistory() { dashHistory.clear(); }
};

// The signed difference to - from, wrapped into [-pi, pi).
double angle_to_angle(double from, double to);

}  // namespace state
