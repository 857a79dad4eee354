#pragma once
// What window tests share: the options of a real window of a given size, and
// the folder their screenshots go to.
#include <cstdlib>
#include <filesystem>

#include "engine/app.hpp"

namespace support {

// A demanded window, the portrait base size unless told otherwise.
inline eng::AppOptions windowOptions(int w = 416, int h = 825) {
    eng::AppOptions o;
    o.window_demanded = true;
    o.window_w = w;
    o.window_h = h;
    return o;
}

// CLING_SHOT_DIR, else a folder of that name in the working folder. Made if missing.
inline std::filesystem::path shotDir(const char* fallback) {
    const char* out = std::getenv("CLING_SHOT_DIR");
    std::filesystem::path dir = out && *out ? std::filesystem::path(out) : std::filesystem::current_path() / fallback;
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace support
