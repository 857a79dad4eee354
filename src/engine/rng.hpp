#pragma once
// Seeded random numbers with fixed draw formulas, so a seed gives the same
// draws on every machine and library version. Every draw is exactly one
// step of the generator:
//   randi()           next 32-bit output
//   randi_below(n)    randi() % n, and 0 (still one step) when n <= 0
//   randf()           randi() / 2^32, in [0, 1)
//   randf_range(a,b)  a + randf() * (b - a)
//   randi_range(a,b)  a + randi() % (b - a + 1), and a (one step) when b < a
#include <cstdint>

namespace eng {

// A millisecond wall clock. Reseeding "from the clock" reads one, so a test
// can fix the time and get the same draws every run.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual uint64_t now_msec() const = 0;
};

// The machine's clock, counted from an arbitrary fixed start.
class SystemWallClock : public WallClock {
public:
    uint64_t now_msec() const override;
};

// A clock that moves only when told.
class FakeWallClock : public WallClock {
public:
    explicit FakeWallClock(uint64_t msec = 0) : msec_(msec) {}
    uint64_t now_msec() const override { return msec_; }
    void set_msec(uint64_t msec) { msec_ = msec; }
    void advance(uint64_t msec) { msec_ += msec; }

private:
    uint64_t msec_;
};

// The clock every "reseed from the clock" reads; the system clock unless a
// test installs another. set_wall_clock(nullptr) restores the system clock.
WallClock& wall_clock();
void set_wall_clock(WallClock* clock);

class Rng {
public:
    Rng() { seed(0); }
    explicit Rng(uint64_t s) { seed(s); }

    void seed(uint64_t s);
    // Seeds from the clock's millisecond count and returns the seed used.
    uint64_t randomize(const WallClock& clock = wall_clock());
    uint64_t get_seed() const { return seed_; }
    uint64_t state() const { return state_; }
    void set_state(uint64_t st) { state_ = st; }
    uint64_t draws() const { return draws_; }

    uint32_t randi();
    uint32_t randi_below(int64_t n);
    int64_t randi_range(int64_t a, int64_t b);
    double randf();
    double randf_range(double a, double b);

private:
    uint64_t seed_ = 0;
    uint64_t state_ = 0;
    uint64_t draws_ = 0;
    static constexpr uint64_t kInc = 1442695040888963407ULL;
};

// The streams: generation (seeded per level), gameplay, and cosmetic effects
// that must never disturb either.
Rng& global_rng();
Rng& gameplay_rng();
Rng& cosmetic_rng();

}  // namespace eng
