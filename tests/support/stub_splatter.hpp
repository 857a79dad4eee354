#pragma once
// A blood burst for tests: counts what its carrier's callers ask of it.
#include <string>

#include "game/effect_api.hpp"

struct StubSplatter : game::SplatterApi {
    int bursts = 0, resets = 0;
    void speed(double) override {}
    void splatterDistance(double) override {}
    void splatterMin(double) override {}
    void noDirection(bool) override {}
    void splatterFile(const std::string&) override {}
    void splatter(bool) override { ++bursts; }
    void reset() override { ++resets; }
};
