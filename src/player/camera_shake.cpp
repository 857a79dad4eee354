/*
 * Computes camera shake and slow drift as changes to an offset the caller owns. A shake remembers
 * its last contribution and swaps it for the new one, so other movement of the offset survives.
 * start() must come before step() for a shake to have a period and strength. The drift keeps a
 * target and eases the offset towards it.
 */
#include "player/camera_shake.hpp"

#include "engine/rng.hpp"

namespace player {

void ShakeState::start(double duration, double frequency, double amplitude, eng::Vec2& offset, eng::Rng& rng) {
    _duration = duration;
    _timer = duration;
    _period_in_ms = frequency > 0.0 ? 1.0 / frequency : 0.0;
    _amplitude = amplitude;
    _last_shook_timer = 0.0;
    _previous_x = rng.randf_range(-1.0, 1.0);
    _previous_y = rng.randf_range(-1.0, 1.0);
    // Removes what a running shake had added, or a restart would leave the camera displaced.
    offset -= _last_offset;
    _last_offset = {};
}

void ShakeState::step(double clock, double countdown, bool clamp, eng::Vec2& offset, eng::Rng& rng) {
    _last_shook_timer += clock;
    // A frequency of 0 has no steps; a bounded loop keeps a huge frame from stalling.
    int guard = 0;
    while (_period_in_ms > 0.0 && eng::timeReached(_last_shook_timer, _period_in_ms) && guard++ < 1000) {
        _last_shook_timer -= _period_in_ms;
        // Strength falls linearly with the time left: amplitude 8 at half the duration gives 4.
        double intensity = _duration > 0.0 ? _amplitude * _timer / _duration : 0.0;
        double nx = rng.randf_range(-1.0, 1.0);
        double ny = rng.randf_range(-1.0, 1.0);
        eng::Vec2 d{intensity * (_previous_x + clock * (nx - _previous_x)),
                    intensity * (_previous_y + clock * (ny - _previous_y))};
        if (clamp) {
            double lim = std::fabs(intensity);
            d = {eng::clamp(d.x, -lim, lim), eng::clamp(d.y, -lim, lim)};
        }
        offset = offset - _last_offset + d;
        _previous_x = nx;
        _previous_y = ny;
        _last_offset = d;
    }
    _timer -= countdown;
    if (eng::timeUp(_timer)) {
        _timer = 0.0;
        offset -= _last_offset;
        _last_offset = {};
    }
}

void DriftState::step(unsigned long long msec, double delta, double range, eng::Vec2& offset, eng::Rng& rng) {
    long long n = static_cast<long long>(msec / 1000);
    // Every tenth second pulls back to the centre; in the others a new target is drawn when the
    // second changes.
    if (n % 10 == 0) {
        target = {};
    } else if (n != lastSecond) {
        target = {rng.randf_range(-range, range), rng.randf_range(-range, range)};
    }
    lastSecond = n;
    // Covers about 15% of the remaining distance per second.
    offset += (target - offset) * (0.15 * delta);
}

}  // namespace player
