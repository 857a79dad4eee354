/*
 * Locates the user and assets folders, turns prefixed paths into real ones, and reads and writes
 * files, reporting failure through return values and an optional error text. Each folder is
 * searched for on first request, and the answer is kept in the shared State until a setter clears
 * its flag. resolve() routes prefixed paths through those folders. Writing goes through a
 * temporary file that is flushed, synced and then renamed over the target. The JSON reader sits on
 * top of the text reader.
 */
#include "engine/files.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/log.hpp"

namespace eng::files {

namespace fs = std::filesystem;

namespace {

struct State {
    std::mutex mu;
    std::string user_override;
    std::string user_cached;
    bool user_resolved = false;
    std::string assets_override;
    std::string assets_cached;
    bool assets_resolved = false;
    std::string exe_dir;
    std::function<bool(WriteStep)> fault;
};

State& state() {
    static State s;
    return s;
}

// Empty stays empty, as a lone slash would name the root folder.
std::string with_slash(std::string d) {
    if (!d.empty() && d.back() != '/') d.push_back('/');
    return d;
}

bool fault_at(WriteStep s) {
    auto& f = state().fault;
    return f && f(s);
}

std::string errno_text(int e) { return std::strerror(e); }

bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// The override wins, then the environment variable, then SDL's choice. Runs with state().mu held
// by cached_dir(), so it must not call user_dir() or a setter: the mutex is not recursive.
std::string resolve_user_dir() {
    std::string dir;
    if (!state().user_override.empty()) {
        dir = state().user_override;
    } else if (const char* env = std::getenv("CLING_USER_DIR"); env && *env) {
        dir = env;
    } else {
        // An empty or relative XDG_DATA_HOME is to be ignored; SDL would make
        // the folder at the root or under the current folder.
        if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] != '/') ::unsetenv("XDG_DATA_HOME");
        char* p = SDL_GetPrefPath("cling", "cling");
        if (p) {
            dir = p;
            SDL_free(p);
        }
    }
    if (dir.empty()) {
        log_once("user-dir", "--- NO USER DATA FOLDER: progress will not be saved ---");
        return {};
    }
    std::error_code ec;
    // Named as a whole path, so the line says where the record goes.
    if (fs::path abs = fs::absolute(dir, ec); !ec) dir = abs.lexically_normal().string();
    dir = with_slash(dir);
    // The result of creating is ignored, since it is false for a folder that already exists; the
    // check after it decides.
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        log_once("user-dir", "--- USER DATA FOLDER UNUSABLE: " + dir + " (progress will not be saved) ---");
        return {};
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        log_once("user-dir", "--- USER DATA FOLDER NOT WRITABLE: " + dir + " (progress will not be saved) ---");
        // Still answered: reads of an old save may work.
    }
    return dir;
}

// An override or environment value is taken without checking that it exists. Otherwise the first
// existing candidate wins, in the order executable folder, SDL base path, source folder. This too
// runs under the lock.
std::string resolve_assets_dir() {
    std::error_code ec;
    if (!state().assets_override.empty()) return with_slash(state().assets_override);
    if (const char* env = std::getenv("CLING_ASSETS_DIR"); env && *env) return with_slash(env);
    std::vector<std::string> tries;
    if (!state().exe_dir.empty()) tries.push_back(with_slash(state().exe_dir) + "Assets");
    if (char* base = SDL_GetBasePath()) {
        tries.push_back(with_slash(base) + "Assets");
        SDL_free(base);
    }
#ifdef CLING_SOURCE_DIR
    tries.push_back(std::string(CLING_SOURCE_DIR) + "/Assets");
#endif
    for (const auto& t : tries)
        if (fs::is_directory(t, ec)) return with_slash(t);
    log_once("assets-dir", "--- NO ASSETS FOLDER FOUND: stand-ins will be used ---");
    // A folder that does not exist: every read fails softly and stand-ins take over.
    return tries.empty() ? std::string("Assets/") : with_slash(tries.front());
}

// A folder is looked for once, then kept until a setter clears `resolved`.
std::string cached_dir(bool& resolved, std::string& cache, std::string (*find)()) {
    // The lock is held through the search, so threads asking at once share one search. A failed
    // search is kept as well: an empty user folder stays empty until a setter runs.
    std::lock_guard<std::mutex> lock(state().mu);
    if (!resolved) {
        cache = find();
        resolved = true;
    }
    return cache;
}

}  // namespace

std::string user_dir() {
    auto& s = state();
    return cached_dir(s.user_resolved, s.user_cached, resolve_user_dir);
}

void set_user_dir(std::string dir) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    s.user_override = std::move(dir);
    s.user_resolved = false;
}

std::string assets_dir() {
    auto& s = state();
    return cached_dir(s.assets_resolved, s.assets_cached, resolve_assets_dir);
}

void set_assets_dir(std::string dir) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    s.assets_override = std::move(dir);
    s.assets_resolved = false;
}

void set_executable_dir(std::string dir) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    s.exe_dir = std::move(dir);
    // The executable folder is one of the places searched for assets, so the kept answer may be
    // stale; the user folder does not depend on it.
    s.assets_resolved = false;
}

std::string resolve(const std::string& path) {
    if (starts_with(path, "user://")) return user_path(path.substr(7));
    if (starts_with(path, "res://")) return resolve(path.substr(6));
    if (starts_with(path, "Assets/")) return asset_path(path.substr(7));
    return path;
}

std::string user_path(const std::string& name) {
    std::string d = user_dir();
    // Without this, a missing folder would turn "save.json" into a file in the current folder.
    // Given the empty result, read_text_file() and write_file_atomic() fail with "no path".
    if (d.empty()) return {};
    return d + name;
}

std::string asset_path(const std::string& rel) { return assets_dir() + rel; }

bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

bool is_dir(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool make_dirs(const std::string& path) {
    std::error_code ec;
    if (path.empty()) return false;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool remove_file(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::remove(path, ec);
}

bool rename_file(const std::string& from, const std::string& to) {
    return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

std::vector<std::string> list_dir(const std::string& path) {
    std::vector<std::string> out;
    std::error_code ec;
    if (path.empty()) return out;
    // An error ends the loop, leaving the names gathered so far. They are sorted afterwards
    // because directory order is unspecified.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::string> read_text_file(const std::string& path, size_t max_bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (path.empty()) return fail("no path");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return fail(errno == ENOENT ? "absent" : errno_text(errno));
    struct stat st {};
    // A folder can open for reading without error, so the type is checked on the open handle.
    if (::fstat(::fileno(f), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            std::fclose(f);
            return fail("is a folder");
        }
        if (st.st_size >= 0 && uint64_t(st.st_size) > max_bytes) {
            std::fclose(f);
            return fail("larger than " + std::to_string(max_bytes) + " bytes");
        }
    }
    // Read in chunks, not trusting the size from stat (files that grow, pipes).
    std::string out;
    char buf[65536];
    for (;;) {
        size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n > 0) {
            // Tested before appending, so out never grows past the limit: with max_bytes 10, a
            // file of 10 bytes passes and one of 11 fails.
            if (out.size() + n > max_bytes) {
                std::fclose(f);
                return fail("larger than " + std::to_string(max_bytes) + " bytes");
            }
            out.append(buf, n);
        }
        // A short read means end of file or an error, which ferror() tells apart below; it has to
        // be asked before fclose().
        if (n < sizeof buf) break;
    }
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return fail("read error");
    return out;
}

const char* write_step_name(WriteStep s) {
    switch (s) {
        case WriteStep::Open: return "open";
        case WriteStep::Write: return "write";
        case WriteStep::Flush: return "flush";
        case WriteStep::Sync: return "sync";
        case WriteStep::Rename: return "rename";
    }
    return "?";
}

void set_write_fault(std::function<bool(WriteStep)> fault) { state().fault = std::move(fault); }

// The old file stays untouched until the rename, which replaces it in one step, so a reader finds
// either the old content or the new. A failure once the temporary file exists unlinks it.
bool write_file_atomic(const std::string& path, const std::string& data, std::string* error) {
    auto fail = [&](WriteStep step, const std::string& why) {
        if (error) *error = std::string(write_step_name(step)) + ": " + why;
        return false;
    };
    if (path.empty()) return fail(WriteStep::Open, "no path");
    fs::path target(path);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    // Unique per process and call, in the same folder so the rename stays on one disk.
    static std::atomic<unsigned> counter{0};
    std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(++counter);

    if (fault_at(WriteStep::Open)) return fail(WriteStep::Open, "refused (test)");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(WriteStep::Open, errno_text(errno));
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        int e = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(WriteStep::Open, errno_text(e));
    }
    // For failures while f is still open. Callers build the reason before this runs, so errno is
    // read before fclose() can change it.
    auto abandon = [&](WriteStep step, const std::string& why) {
        std::fclose(f);
        ::unlink(tmp.c_str());
        return fail(step, why);
    };
    // Write-check: every byte must be taken.
    if (fault_at(WriteStep::Write)) {
        std::fwrite(data.data(), 1, data.size() / 2, f);  // as a full disk would leave it
        return abandon(WriteStep::Write, "refused (test)");
    }
    size_t written = std::fwrite(data.data(), 1, data.size(), f);
    if (written != data.size()) return abandon(WriteStep::Write, "short write (" + std::to_string(written) + " of " + std::to_string(data.size()) + " bytes)");
    // fsync() covers only what the kernel already has, so the flush must come first. Both must
    // come before the rename, or a crash could leave the real name on an incomplete file.
    if (fault_at(WriteStep::Flush) || std::fflush(f) != 0) return abandon(WriteStep::Flush, errno_text(errno));
    if (fault_at(WriteStep::Sync) || ::fsync(::fileno(f)) != 0) return abandon(WriteStep::Sync, errno_text(errno));
    // fclose() releases f even when it fails, so abandon() must not be used from here on.
    if (std::fclose(f) != 0) {
        ::unlink(tmp.c_str());
        return fail(WriteStep::Flush, errno_text(errno));
    }
    if (fault_at(WriteStep::Rename) || std::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        return fail(WriteStep::Rename, errno_text(e));
    }
    // Make the rename itself durable.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a folder that cannot be opened does not fail the write.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::optional<nlohmann::json> parse_json(const std::string& text, std::string* error) {
    // With exceptions off, bad input yields a discarded value. The text null is valid JSON and
    // returns a null value, not nullopt.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        if (error) *error = "not valid JSON";
        return std::nullopt;
    }
    return j;
}

std::optional<nlohmann::json> read_json_file(const std::string& path, size_t max_bytes, std::string* error) {
    auto text = read_text_file(path, max_bytes, error);
    if (!text) return std::nullopt;
    return parse_json(*text, error);
}

std::string to_json_line(const nlohmann::json& j) {
    // Indent -1 puts everything on one line, and invalid UTF-8 is replaced instead of making
    // dump() throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace eng::files
