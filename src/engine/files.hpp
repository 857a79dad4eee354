#pragma once
// Files: the user data folder, the read-only assets folder, size-capped
// reads, atomic writes and JSON without exceptions.
//
// User data folder: SDL_GetPrefPath("cling", "cling"), or the env variable
// CLING_USER_DIR, or set_user_dir() (tests: never touch a real one).
// Assets folder: set_assets_dir(), else CLING_ASSETS_DIR, else "Assets"
// beside the executable, else the source tree's Assets.
// Paths the game names as "Assets/..." resolve into the assets folder,
// "user://..." into the user folder.
//
// Nothing here throws; failures answer false / nullopt with a reason.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng::files {

// --- folders (each ends with '/') ---
// Empty when no writable folder could be made (reported once).
std::string user_dir();
void set_user_dir(std::string dir);  // empty: back to the default lookup
std::string assets_dir();
void set_assets_dir(std::string dir);
// Where the executable sits (set by the app from argv[0] / SDL_GetBasePath).
void set_executable_dir(std::string dir);

// "user://x" -> user folder, "Assets/x" or "res://Assets/x" -> assets
// folder, anything else unchanged.
std::string resolve(const std::string& path);
std::string user_path(const std::string& name);
std::string asset_path(const std::string& rel);

bool exists(const std::string& path);
bool is_dir(const std::string& path);
bool make_dirs(const std::string& path);
bool remove_file(const std::string& path);
bool rename_file(const std::string& from, const std::string& to);
std::vector<std::string> list_dir(const std::string& path);  // names, sorted

// --- reading ---
constexpr size_t kDefaultReadCap = 16u << 20;
// The whole file, or nullopt when absent, unreadable or larger than max_bytes
// (then nothing of it is returned). `error` gets the reason.
std::optional<std::string> read_text_file(const std::string& path, size_t max_bytes = kDefaultReadCap,
                                          std::string* error = nullptr);

// --- atomic writing ---
// Writes `data` to a temp file in the same folder, checks the write,
// flushes, syncs it to disk, renames it over `path` and syncs the folder.
// On any failure the temp file is removed and `path` is left as it was.
enum class WriteStep { Open, Write, Flush, Sync, Rename };
const char* write_step_name(WriteStep s);
bool write_file_atomic(const std::string& path, const std::string& data, std::string* error = nullptr);
// Test hook: called before each step; answering true makes that step fail
// as if the system had refused it. Empty: no faults.
void set_write_fault(std::function<bool(WriteStep)> fault);

// --- JSON ---
// Parses without exceptions; nullopt on bad text (`error` gets a reason).
std::optional<nlohmann::json> parse_json(const std::string& text, std::string* error = nullptr);
std::optional<nlohmann::json> read_json_file(const std::string& path, size_t max_bytes = kDefaultReadCap,
                                             std::string* error = nullptr);
// One line of JSON text; invalid UTF-8 in strings is replaced, never thrown.
std::string to_json_line(const nlohmann::json& j);

}  // namespace eng::files
