#pragma once
// The shake and the slow drift shared by the level camera and the hub camera.
// A shake moves the camera's offset by a random displacement each step
// period, fading linearly to nothing; the last displacement is always taken
// back off, so the offset ends where it was before the shake.
#include "engine/exact_clock.hpp"
#include "engine/math.hpp"

namespace eng {
class Rng;
}

namespace player {

struct ShakeState {
    double _duration = 0.0;
    double _timer = 0.0;         // seconds left
    double _period_in_ms = 0.0;  // the step period, in seconds (1 / frequency)
    double _amplitude = 0.0;
    double _last_shook_timer = 0.0;
    double _previous_x = 0.0, _previous_y = 0.0;
    eng::Vec2 _last_offset;

    bool running() const { return !eng::timeUp(_timer); }
    void clear() { *this = ShakeState{}; }

    // Starts a shake; the last displacement is taken off `offset`.
    void start(double duration, double frequency, double amplitude, eng::Vec2& offset, eng::Rng& rng);

    // One frame of a running shake. `clock` is the time the step clock and
    // the displacement advance by; `countdown` is what _timer drops by.
    // `clamp` keeps each displacement within the intensity.
    void step(double clock, double countdown, bool clamp, eng::Vec2& offset, eng::Rng& rng);
};

// The drift while characters talk: a new target every whole second of the
// clock (back to the centre on every tenth), eased toward at 0.15 a second.
struct DriftState {
    long long lastSecond = -1;
    eng::Vec2 target;
    void step(unsigned long long msec, double delta, double range, eng::Vec2& offset, eng::Rng& rng);
};

}  // namespace player
