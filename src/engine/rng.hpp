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

class Rng {
public:
    Rng() { seed(0); }
    explicit Rng(uint64_t s) { seed(s); }

    void seed(uint64_t s);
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
