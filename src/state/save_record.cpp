/*
 * Converts a GameState to one line of JSON and back, and keeps that line on disk beside a backup.
 * Loading reads the main file into a copy of the state, turns to the backup if that fails, and
 * replaces the caller's state only after a good read. Saving writes and syncs a temporary file,
 * refreshes the backup from the record on disk, renames the temporary file into place and then
 * syncs the folder. That order matters: until the last rename, the new text exists only under the
 * temporary name. Test hooks (SaveFaults and SaveFileOps) can make single steps fail.
 */
#include "state/save_record.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

namespace state {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// --- writing ---

std::string serializeRecord(const GameState& gs) {
    // The ordered type writes keys in the order they are assigned. The output must stay on one
    // line, since applyRecordText parses line by line. The fresh flag is not written; loadGame
    // sets it.
    ordered_json j;
    // An empty optional is written as null. Both arms are wrapped in json because the conditional
    // operator needs one common type.
    j["level"] = gs.currentLevel ? json(*gs.currentLevel) : json(nullptr);
    j["gameSeed"] = gs.gameSeed ? json(*gs.gameSeed) : json(nullptr);
    j["currentSeed"] = gs.currentSeed ? json(*gs.currentSeed) : json(nullptr);
    j["joystickSide"] = gs.joystickSide;
    j["lastLoadedScene"] = gs.lastLoadedScene ? json(*gs.lastLoadedScene) : json(nullptr);
    j["playerLight"] = gs.playerLight;
    j["highScore"] = gs.highScore;
    j["bestRun"] = gs.bestRun;
    j["scriptPointer"] = gs.scriptPointer;
    j["firstDeath"] = gs.firstDeath;
    j["firstDeathFinished"] = gs.firstDeathFinished;
    j["soundMode"] = gs.soundMode;
    j["currentPlayTime"] = gs.currentPlayTime;
    j["seenPlayerMessages"] = gs.seenPlayerMessages;
    j["hasSpectralSkill"] = gs.hasSpectralSkill;
    j["rescuedPrisoner1"] = gs.rescuedPrisoner1;
    j["rescuedPrisoner2"] = gs.rescuedPrisoner2;
    j["loyalToBlade"] = gs.loyalToBlade;
    j["cultistsSlaughtered"] = gs.cultistsSlaughtered;
    j["seenAreas"] = gs.seenAreas;
    j["invertControls"] = gs.invertControls;
    // Replace rather than throw on text that is not UTF-8.
    return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// --- reading ---

namespace {

// A JSON number as a whole number: reals are cut toward zero; false for
// anything else or a value outside int64.
bool wholeOf(const json& v, int64_t& out) {
    if (v.is_number_integer()) {
        out = v.get<int64_t>();
        return true;
    }
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        out = u > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(u);
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return false;
        out = int64_t(std::trunc(d));
        return true;
    }
    return false;
}

// True when v is a number with no fraction (3 and 3.0 both are).
bool exactWholeOf(const json& v, int64_t& out) {
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Runs before wholeOf, which would cut 2.5 to 2 and accept it.
        if (!std::isfinite(d) || std::trunc(d) != d) return false;
    }
    return wholeOf(v, out);
}

// Copies single keys of one record into fields. A bad value never stops the load: it adds a line
// to the report and the next key is read. Both references must outlive the object.
struct Applier {
    const json& rec;
    ApplyReport& rep;

    void problem(const char* key, const char* what) { rep.problems.push_back(std::string(key) + ": " + what); }

    // A missing key leaves the field silently; 0 or "true" in place of a boolean leaves it too,
    // but is reported.
    void boolean(const char* key, bool& field) {
        auto it = rec.find(key);
        if (it == rec.end()) return;
        if (it->is_boolean())
            field = it->get<bool>();
        else
            problem(key, "not a boolean, kept");
    }

    // Out-of-range numbers are pulled to the nearest bound and reported: with bounds 0 and 9, 14
    // becomes 9. A fraction is cut without a report, so 12.7 becomes 12. The caller must pass lo
    // <= hi, as std::clamp requires, and bounds that fit T, or the final cast would change the
    // value.
    template <typename T>
    void whole(const char* key, T& field, int64_t lo, int64_t hi) {
        auto it = rec.find(key);
        if (it == rec.end()) return;
        int64_t v = 0;
        if (!wholeOf(*it, v)) {
            problem(key, "not a number, kept");
            return;
        }
        int64_t c = std::clamp(v, lo, hi);
        if (c != v) problem(key, "out of range, clamped");
        field = T(c);
    }

    // Unlike the other helpers this clears the field first, so a missing, null or unreadable seed
    // ends as none rather than keeping the earlier one.
    void seed(const char* key, std::optional<int64_t>& field) {
        auto it = rec.find(key);
        field.reset();
        if (it == rec.end() || it->is_null()) return;
        int64_t v = 0;
        if (wholeOf(*it, v))
            field = v;
        else
            problem(key, "not a number, none");
    }

    // Elements are dropped rather than clamped, as a clamped one would name a different item: with
    // bounds 0 to 5, [1, 2.5, 7, 3.0] becomes [1, 3]. The result replaces the old list, so an
    // empty array empties it.
    void wholeList(const char* key, std::vector<int>& field, int lo, int hi) {
        auto it = rec.find(key);
        if (it == rec.end()) return;
        if (!it->is_array()) {
            problem(key, "not a list, kept");
            return;
        }
        std::vector<int> out;
        out.reserve(it->size());
        bool dropped = false;
        for (const json& e : *it) {
            int64_t v = 0;
            if (exactWholeOf(e, v) && v >= lo && v <= hi)
                out.push_back(int(v));
            else
                dropped = true;
        }
        if (dropped) problem(key, "elements that are not valid whole numbers dropped");
        field = std::move(out);
    }
};

void applyRecord(const json& rec, GameState& gs, const RecordLimits& lim, ApplyReport& rep) {
    Applier a{rec, rep};

    // "level": a number other than 0 sets the counter; 0 or null leave it.
    if (auto lv = rec.find("level"); lv != rec.end() && !lv->is_null()) {
        // The test for 0 comes after the cut, so 0.5 also leaves the counter alone. With 5 level
        // seeds, 9 becomes 4 and -2 becomes 0.
        int64_t v = 0;
        if (!wholeOf(*lv, v)) {
            a.problem("level", "not a number, kept");
        } else if (v != 0) {
            int64_t c = std::clamp<int64_t>(v, 0, std::max(0, lim.levelSeeds - 1));
            if (c != v) a.problem("level", "outside the seed list, clamped");
            gs.currentLevel = int(c);
        }
    }
    a.seed("gameSeed", gs.gameSeed);
    a.seed("currentSeed", gs.currentSeed);

    if (auto it = rec.find("joystickSide"); it != rec.end()) {
        if (it->is_string() && (*it == "right" || *it == "left"))
            gs.joystickSide = it->get<std::string>();
        else
            a.problem("joystickSide", "not \"right\" or \"left\", kept");
    }
    // Null and absent differ here: null clears the scene, a missing key keeps it.
    if (auto it = rec.find("lastLoadedScene"); it != rec.end()) {
        if (it->is_null())
            gs.lastLoadedScene.reset();
        else if (it->is_string())
            gs.lastLoadedScene = it->get<std::string>();
        else
            a.problem("lastLoadedScene", "not a text, kept");
    }
    a.boolean("playerLight", gs.playerLight);
    a.whole("highScore", gs.highScore, 0, INT64_MAX);
    a.whole("bestRun", gs.bestRun, 0, INT64_MAX);
    // The max keeps the upper bound at 0 for an empty story, so the clamp range stays valid.
    a.whole("scriptPointer", gs.scriptPointer, 0, std::max(0, lim.storyLength - 1));
    a.boolean("firstDeath", gs.firstDeath);
    a.boolean("firstDeathFinished", gs.firstDeathFinished);
    // A record without this key turns sound on, whatever the state held before.
    if (rec.contains("soundMode"))
        a.boolean("soundMode", gs.soundMode);
    else
        gs.soundMode = true;
    if (auto it = rec.find("currentPlayTime"); it != rec.end()) {
        // Negative times become 0 without a report.
        if (it->is_number() && std::isfinite(it->get<double>()))
            gs.currentPlayTime = std::max(0.0, it->get<double>());
        else
            a.problem("currentPlayTime", "not a number, kept");
    }
    a.wholeList("seenPlayerMessages", gs.seenPlayerMessages, 0, INT_MAX);
    a.boolean("hasSpectralSkill", gs.hasSpectralSkill);
    a.boolean("rescuedPrisoner1", gs.rescuedPrisoner1);
    a.boolean("rescuedPrisoner2", gs.rescuedPrisoner2);
    a.boolean("loyalToBlade", gs.loyalToBlade);
    a.whole("cultistsSlaughtered", gs.cultistsSlaughtered, 0, INT_MAX);
    a.wholeList("seenAreas", gs.seenAreas, 0, 5);
    a.boolean("invertControls", gs.invertControls);
}

}  // namespace

// One bad value must not cost the whole record: texts that are not UTF-8 and
// numbers no double holds become null, so each such key takes its default.
std::string nullUnreadableValues(std::string_view line) {
    // Parses one token by itself; passing false for exceptions makes a failure come back as a
    // discarded value.
    auto readable = [](std::string_view tok) { return !json::parse(tok.begin(), tok.end(), nullptr, false).is_discarded(); };
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size();) {
        char c = line[i];
        if (c == '"') {
            // A backslash skips two characters, so the escaped quote in "a\"b" does not end the
            // token. That step can carry j past the end of an unterminated string, hence the min.
            size_t j = i + 1;
            while (j < line.size() && line[j] != '"') j += line[j] == '\\' ? 2 : 1;
            size_t end = std::min(j + 1, line.size());
            std::string_view tok = line.substr(i, end - i);
            out += readable(tok) ? std::string(tok) : std::string("null");
            i = end;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t j = i;
            while (j < line.size() && std::strchr("+-.eE0123456789", line[j])) ++j;
            std::string_view tok = line.substr(i, j - i);
            out += readable(tok) ? std::string(tok) : std::string("null");
            i = j;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

// Applies each usable line in order to the same state, so a later record overrides the keys it
// shares with an earlier one. Lines that are blank, broken or not records are skipped; the caller
// must check counted to learn whether one was applied.
ApplyReport applyRecordText(std::string_view text, GameState& gs, const RecordLimits& lim) {
    ApplyReport rep;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // On the last line end equals the text size, so pos passes it and the loop stops.
        pos = end + 1;
        // Accepts files with CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        json rec = json::parse(line.begin(), line.end(), nullptr, false);
        if (rec.is_discarded()) {
            // The mending runs only after a plain parse fails, so sound lines are taken exactly as
            // written.
            std::string mended = nullUnreadableValues(line);
            rec = json::parse(mended, nullptr, false);
            if (!rec.is_discarded()) {
                rep.repaired = true;
                rep.problems.push_back("unreadable values (not UTF-8, or too large a number) taken as defaults");
            }
        }
        // The presence of "level" marks an object as a save record; its value may be null, as
        // serializeRecord writes it for an unset level.
        if (rec.is_discarded() || !rec.is_object() || !rec.contains("level")) continue;
        rep.counted = true;
        applyRecord(rec, gs, lim, rep);
    }
    return rep;
}

namespace {

// Missing is kept apart because there is then nothing to move aside; TooBig and Error are both
// handled as a damaged record.
enum class ReadStatus { Ok, Missing, TooBig, Error };

ReadStatus readCapped(const fs::path& p, std::string& out) {
    std::error_code ec;
    if (!fs::exists(p, ec)) return ec ? ReadStatus::Error : ReadStatus::Missing;
    // Only a regular file is a record: a FIFO or a device would block the
    // open (or the read) for good. Opened without blocking and checked again
    // on the descriptor, so a swap between the test and the open cannot hang.
    if (!fs::is_regular_file(p, ec)) return ReadStatus::Error;
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ReadStatus::Error;
    struct stat st {};
    // Every return after the open must close fd.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadStatus::Error;
    }
    // One byte more than the limit is enough to tell an oversized file from one that fits exactly,
    // without reading the rest.
    out.assign(kMaxSaveBytes + 1, '\0');
    size_t got = 0;
    bool bad = false;
    while (got < out.size()) {
        ssize_t r = ::read(fd, out.data() + got, out.size() - got);
        // A read interrupted by a signal is repeated; 0 means end of file and leaves the loop with
        // what was read.
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) bad = true;
        if (r <= 0) break;
        got += size_t(r);
    }
    ::close(fd);
    out.resize(got);
    if (out.size() > kMaxSaveBytes) return ReadStatus::TooBig;
    if (bad) return ReadStatus::Error;
    return ReadStatus::Ok;
}

// The first free "<name>.damaged-N" beside p.
fs::path asideName(const fs::path& p) {
    std::error_code ec;
    for (int n = 1; n < 100000; ++n) {
        fs::path c = p;
        c += ".damaged-" + std::to_string(n);
        if (!fs::exists(c, ec)) return c;
    }
    fs::path c = p;
    c += ".damaged-last";
    return c;
}

// Renames rather than copies, so on success p no longer exists. Only then is the new name added to
// moved.
bool moveAside(const fs::path& p, std::vector<fs::path>& moved) {
    fs::path to = asideName(p);
    std::error_code ec;
    fs::rename(p, to, ec);
    if (ec) {
        std::printf("--- SAVE RECORD %s IS DAMAGED AND COULD NOT BE MOVED ASIDE: %s ---\n", p.string().c_str(),
                    ec.message().c_str());
        return false;
    }
    moved.push_back(to);
    return true;
}

// The outcome of reading one file. The state is worth using only when good is true; status tells a
// missing file from an unusable one.
struct Attempt {
    ReadStatus status = ReadStatus::Missing;
    bool good = false;
    GameState state;
    ApplyReport report;
};

Attempt tryRead(const fs::path& p, const GameState& base, const RecordLimits& lim) {
    Attempt a;
    std::string text;
    a.status = readCapped(p, text);
    if (a.status != ReadStatus::Ok) return a;
    // Works on a copy of base, so keys absent from the record keep the caller's values and a
    // failed read leaves the caller's state untouched.
    a.state = base;
    a.report = applyRecordText(text, a.state, lim);
    a.good = a.report.counted;
    return a;
}

// Appends to the full file name instead of replacing its extension.
fs::path backupPath(const fs::path& main) {
    fs::path b = main;
    b += ".bak";
    return b;
}

}  // namespace

// Leaves gs as it was, apart from the fresh flag, unless the main record or its backup is good.
// The result tells the cases apart: found, usedBackup, damaged and the files moved aside.
LoadResult loadGame(const fs::path& dir, GameState& gs, const RecordLimits& lim) {
    LoadResult r;
    if (dir.empty()) {
        gs.fresh = true;
        r.message = "no data folder: fresh start, progress will not be saved";
        std::printf("--- LOAD GAME: %s ---\n", r.message.c_str());
        return r;
    }
    const fs::path main = dir / kSaveFileName;
    const fs::path bak = backupPath(main);

    Attempt m = tryRead(main, gs, lim);
    if (m.good) {
        gs = std::move(m.state);
        gs.fresh = false;
        r.found = true;
        r.problems = std::move(m.report.problems);
        r.message = "save record read";
        if (m.report.repaired) {
            // The bytes as they were, for whoever wants to see what was lost.
            fs::path to = asideName(main);
            std::error_code ec;
            // A copy, not a move: the record is still in use and stays in place. A failed copy is
            // ignored, since the load itself succeeded.
            if (fs::copy_file(main, to, ec)) r.movedAside.push_back(to);
        }
    } else {
        // The backup starts from the same untouched gs, so nothing of the failed main read leaks
        // into it.
        Attempt b = tryRead(bak, gs, lim);
        // A damaged file counts as found; only when both are missing is this a plain fresh start.
        r.found = m.status != ReadStatus::Missing || b.status != ReadStatus::Missing;
        if (!r.found) {
            gs.fresh = true;
            r.message = "no save record: fresh start";
            return r;
        }
        // True also when there was no main file to move. The backup is only read here; the main
        // file appears again with the next save.
        const bool mainAside = m.status == ReadStatus::Missing || moveAside(main, r.movedAside);
        if (b.good) {
            gs = std::move(b.state);
            gs.fresh = false;
            r.usedBackup = true;
            r.problems = std::move(b.report.problems);
            r.message = m.status == ReadStatus::Missing ? "save record missing: read its backup"
                        : mainAside                     ? "save record damaged: moved aside, read its backup"
                                                        : "save record damaged (left in place): read its backup";
        } else {
            // Reached when neither file is usable. The message claims success only if both moves
            // worked or had nothing to do.
            const bool bakAside = b.status == ReadStatus::Missing || moveAside(bak, r.movedAside);
            gs.fresh = true;
            r.damaged = true;
            r.message = mainAside && bakAside
                            ? "save record damaged and no good backup: moved aside, starting from defaults"
                            : "save record damaged and no good backup (left in place), starting from defaults";
        }
    }
    std::printf("--- LOAD GAME: %s ---\n", r.message.c_str());
    for (const std::string& p : r.problems) std::printf("--- SAVE RECORD KEY %s ---\n", p.c_str());
    return r;
}

// --- atomic save ---

namespace {

// write() may take fewer bytes than asked, so the loop advances by what was accepted: of 100 bytes
// with 60 taken, the next call gets the last 40. On false, part of the data may already be in the
// file.
bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Not owned; null selects the built-in operations.
SaveFileOps* installedOps = nullptr;
SaveFileOps& ops() {
    static SaveFileOps system;
    return installedOps ? *installedOps : system;
}

// Carries the fault settings and the last error text through the steps of one save. The faults
// pointer may be null.
struct Writer {
    const SaveFaults* faults;
    std::string error;

    // True means that the step must fail, the reverse of sysFail, which returns false so that
    // callers can return or assign it directly.
    bool failed(SaveStep s, const char* what) {
        if (faults && faults->fails(s)) {
            error = std::string(what) + ": simulated failure";
            return true;
        }
        return false;
    }
    // Reads errno, so it must come straight after the failed call, before another call can change
    // it.
    bool sysFail(const char* what) {
        error = std::string(what) + ": " + std::strerror(errno);
        return false;
    }

    // Writes text into p, durably; a partial file may remain on failure.
    bool writeFile(const fs::path& p, const std::string& text) {
        if (failed(SaveStep::Open, "open")) return false;
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return sysFail("open");
        bool ok = true;
        if (faults && faults->fails(SaveStep::Write)) {
            // A write that dies halfway.
            (void)ops().write(fd, text.data(), text.size() / 2);
            error = "write: simulated failure";
            ok = false;
        } else if (!ops().write(fd, text.data(), text.size())) {
            ok = sysFail("write");
        }
        if (ok && failed(SaveStep::Sync, "sync")) ok = false;
        // The data is synced before saveGame renames the file; otherwise a crash could leave the
        // final name on incomplete contents.
        if (ok && ops().sync(fd) != 0) ok = sysFail("sync");
        // Closes even after an earlier failure, and keeps the first error rather than replacing
        // it.
        if (::close(fd) != 0 && ok) ok = sysFail("close");
        if (ok && failed(SaveStep::Close, "close")) ok = false;
        return ok;
    }
};

// Syncs the folder itself, because the rename is an entry in the folder and syncing the file does
// not cover it. Only ever sets ok to false, so the caller must start it at true.
void syncDir(const fs::path& dir, Writer& w, bool& ok) {
    if (w.failed(SaveStep::SyncDir, "sync folder")) {
        ok = false;
        return;
    }
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        ok = w.sysFail("sync folder");
        return;
    }
    if (ops().syncDir(fd) != 0) ok = w.sysFail("sync folder");
    ::close(fd);
}

}  // namespace

bool SaveFileOps::write(int fd, const char* data, size_t n) { return writeAll(fd, data, n); }
int SaveFileOps::sync(int fd) { return ::fsync(fd); }
void SaveFileOps::rename(const fs::path& from, const fs::path& to, std::error_code& ec) { fs::rename(from, to, ec); }
int SaveFileOps::syncDir(int dirFd) { return ::fsync(dirFd); }
// Stores the bare pointer: the object must live until another one, or null, is set.
void setSaveFileOps(SaveFileOps* o) { installedOps = o; }

// Steps up to and including the final rename leave through fail, which removes the temporary file.
// A failure after it is reported separately, since the new record is by then in place.
SaveResult saveGame(const fs::path& dir, const GameState& gs, const SaveFaults* faults) {
    SaveResult r;
    Writer w{faults, {}};
    const fs::path main = dir / kSaveFileName;
    fs::path tmp = main;
    tmp += ".tmp";
    const fs::path bak = backupPath(main);

    auto fail = [&](const std::string& what) {
        std::error_code ec;
        // Uses its own error code, so an error here does not hide the one being reported.
        fs::remove(tmp, ec);
        r.ok = false;
        r.message = "save failed (" + what + "); the previous record is kept";
        std::printf("--- SAVE FAILED: %s ---\n", r.message.c_str());
        return r;
    };

    if (dir.empty()) return fail("no data folder, nothing written");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail("make folder: " + ec.message());

    // Written in full before the old record is touched, so a full disk stops the save here.
    if (!w.writeFile(tmp, serializeRecord(gs))) return fail(w.error);

    // Keep the record on disk as the backup when it is a good one; a damaged
    // one is moved aside, never written over.
    std::string old;
    ReadStatus st = readCapped(main, old);
    if (st != ReadStatus::Missing) {
        GameState scratch;
        // The scratch state is thrown away; only whether the text holds a record matters.
        bool good = st == ReadStatus::Ok && applyRecordText(old, scratch).counted;
        if (good) {
            // The backup is written from the bytes just read, not by renaming the main file, so
            // the main record stays in place meanwhile. Going through a second temporary file
            // keeps the older backup whole until the new one is complete.
            fs::path bakTmp = bak;
            bakTmp += ".tmp";
            if (w.failed(SaveStep::Backup, "backup") || !w.writeFile(bakTmp, old)) {
                fs::remove(bakTmp, ec);
                return fail(w.error.empty() ? "backup" : w.error);
            }
            ops().rename(bakTmp, bak, ec);
            if (ec) {
                fs::remove(bakTmp, ec);
                return fail("backup: " + ec.message());
            }
        } else {
            std::vector<fs::path> moved;
            // If the damaged file cannot be moved the save stops, because the rename below would
            // replace it.
            if (!moveAside(main, moved)) return fail("damaged record could not be moved aside");
        }
    }

    if (w.failed(SaveStep::Rename, "rename")) return fail(w.error);
    // On POSIX this replaces the old file in one step, so a reader sees either the old record or
    // the new one.
    ops().rename(tmp, main, ec);
    if (ec) return fail("rename: " + ec.message());

    bool ok = true;
    syncDir(dir, w, ok);
    if (!ok) {
        // Reported as not saved although the new file is visible: after a power loss the folder
        // might still show the old entry.
        r.ok = false;
        r.message = "record written but its folder could not be synced (" + w.error + ")";
        std::printf("--- SAVE FAILED: %s ---\n", r.message.c_str());
        return r;
    }
    r.ok = true;
    r.message = "saved";
    return r;
}

}  // namespace state
