#pragma once
// Window tests run only on the X server that scripts/test starts; elsewhere they skip.
#include <cstdlib>

inline bool enterTestDisplay() {
    const char* display = std::getenv("CLING_TEST_DISPLAY");
    if (!display || !*display) return false;
    ::setenv("DISPLAY", display, 1);
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("CLING_HEADLESS");
    return true;
}
