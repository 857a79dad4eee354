#pragma once
// The save record: one JSON object on one line, "savegame.save" in the
// user's data folder, with 21 keys.
//
// Saving writes a temporary file in the same folder (every write checked,
// then fsync), keeps the previous good record as "savegame.save.bak", and
// renames the temporary file over the record. Loading never throws, reads
// at most kMaxSaveBytes, falls back on the backup, and moves a damaged file
// aside ("savegame.save.damaged-N") instead of ever overwriting it.
//
// Engine-free.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "state/game_state.hpp"

namespace state {

inline constexpr const char* kSaveFileName = "savegame.save";
inline constexpr size_t kMaxSaveBytes = 1 << 20;

// The record's JSON text, one line with its line end.
std::string serializeRecord(const GameState& gs);

// Bounds the loader clamps to: the story pointer to the story, the level
// counter to the seed list.
struct RecordLimits {
    int storyLength = 112;
    int levelSeeds = 100;
};

struct ApplyReport {
    bool counted = false;               // at least one line held a record
    std::vector<std::string> problems;  // keys that were refused or clamped
    bool repaired = false;              // a value no reader takes was dropped to read the rest
};

// Applies every line of text that holds a record (an object with "level"),
// in order, with per-key type and range checks. Never throws.
ApplyReport applyRecordText(std::string_view text, GameState& gs, const RecordLimits& lim = {});

struct LoadResult {
    bool found = false;       // a record file (or its backup) existed
    bool usedBackup = false;  // the record was damaged; the backup was read
    bool damaged = false;     // neither could be read; defaults stand
    std::vector<std::filesystem::path> movedAside;
    std::vector<std::string> problems;
    std::string message;      // what happened, for the console
};

// load_game: reads the record from dir into gs and sets gs.fresh.
LoadResult loadGame(const std::filesystem::path& dir, GameState& gs, const RecordLimits& lim = {});

// The steps of a save, for tests that fail one of them.
enum class SaveStep { Open, Write, Sync, Close, Backup, Rename, SyncDir };

struct SaveFaults {
    bool failAt[7] = {false, false, false, false, false, false, false};
    void fail(SaveStep s) { failAt[int(s)] = true; }
    bool fails(SaveStep s) const { return failAt[int(s)]; }
};

// The system calls of a save, through one seam so a test can record their
// order: a save that skips a sync looks fine until the power goes.
class SaveFileOps {
public:
    virtual ~SaveFileOps() = default;
    virtual bool write(int fd, const char* data, size_t n);  // all bytes, or false
    virtual int sync(int fd);
    virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);
    virtual int syncDir(int dirFd);
};
// Installs the calls saveGame makes; nullptr goes back to the system.
void setSaveFileOps(SaveFileOps* ops);

struct SaveResult {
    bool ok = false;
    std::string message;
    explicit operator bool() const { return ok; }
};

// save: writes the record of gs into dir atomically. On failure the record
// on disk is the previous one, whole, and the message says what failed.
SaveResult saveGame(const std::filesystem::path& dir, const GameState& gs, const SaveFaults* faults = nullptr);

}  // namespace state
