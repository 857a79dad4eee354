/*
 * Steps a 64-bit state to make 32-bit draws, and keeps the installed clock and three separately
 * seeded shared streams.
 */
#include "engine/rng.hpp"

#include <chrono>

namespace eng {

uint64_t SystemWallClock::now_msec() const {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

namespace {
WallClock* installed_clock = nullptr;
}

WallClock& wall_clock() {
    static SystemWallClock system;
    return installed_clock ? *installed_clock : system;
}

void set_wall_clock(WallClock* clock) { installed_clock = clock; }

uint64_t Rng::randomize(const WallClock& clock) {
    uint64_t s = clock.now_msec();
    seed(s);
    return s;
}

void Rng::seed(uint64_t s) {
    seed_ = s;
    draws_ = 0;
    state_ = 0;
    // From state 0 this draw leaves kInc as the state; s is then added and a second draw mixes it
    // in. Neither counts, so draws_ restarts at 0.
    randi();
    state_ += s;
    randi();
    draws_ = 0;
}

uint32_t Rng::randi() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + kInc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    ++draws_;
    // The mask keeps the left shift below 32: for rot 0 it is 0, not an undefined shift by 32.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

uint32_t Rng::randi_below(int64_t n) {
    uint32_t r = randi();
    if (n <= 0) return 0;
    return static_cast<uint32_t>(r % static_cast<uint64_t>(n));
}

int64_t Rng::randi_range(int64_t a, int64_t b) {
    // Drawn before the range test, so an empty range still advances the stream. For 3 to 5, an
    // output of 7 gives 3 + 7 % 3 = 4.
    uint32_t r = randi();
    if (b < a) return a;
    return a + static_cast<int64_t>(r % static_cast<uint64_t>(b - a + 1));
}

double Rng::randf() { return randi() / 4294967296.0; }

double Rng::randf_range(double a, double b) { return a + randf() * (b - a); }

Rng& global_rng() {
    static Rng r(0);
    return r;
}
Rng& gameplay_rng() {
    static Rng r(0x9e3779b97f4a7c15ULL);
    return r;
}
Rng& cosmetic_rng() {
    static Rng r(0x2545f4914f6cdd1dULL);
    return r;
}

}  // namespace eng
