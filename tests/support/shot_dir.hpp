#pragma once
// Where a window test saves its screenshots: CLING_SHOT_DIR, else a folder of
// that name in the working folder. Made if missing.
#include <cstdlib>
#include <filesystem>

namespace support {

inline std::filesystem::path shotDir(const char* fallback) {
    const char* out = std::getenv("CLING_SHOT_DIR");
    std::filesystem::path dir = out && *out ? std::filesystem::path(out) : std::filesystem::current_path() / fallback;
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace support
