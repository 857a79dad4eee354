#pragma once
// What window tests share: the options of a real window of a given size, the
// folder their screenshots go to, running frames in real time, and shooting.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/app.hpp"
#include "engine/renderer.hpp"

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

// Runs frames (real time) until cond holds or seconds have passed; false
// also when the program ends first.
template <typename F>
bool runFramesUntil(eng::App& app, F&& cond, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (!app.frame()) return false;
        if (cond()) return true;
    }
    return false;
}

// Saves the frame and answers how much of it is not black.
inline double shootLitShare(eng::App& app, const std::filesystem::path& p) {
    EXPECT_TRUE(app.save_screenshot(p.string())) << p;
    eng::Image img = app.renderer()->read_pixels();
    if (img.empty()) return 0.0;
    size_t lit = 0;
    for (uint32_t px : img.pixels)
        if ((px & 0x00ffffffu) > 0x00080808u) ++lit;
    return double(lit) / double(img.pixels.size());
}

}  // namespace support
