/*
 * Renders short blips and looping drones from nothing but a name and a sample rate. A hash of the
 * name is cut into bit fields that choose pitch and timbre, and a loop then writes the samples.
 * The noise generator is seeded from the same hash and no state outlives a call, so equal
 * arguments give equal clips. Both makers can skip rendering and report a frame count alone.
 */
#include "engine/synth.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math.hpp"
#include "engine/rng.hpp"

namespace eng::synth {

uint32_t name_hash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // Final avalanche so names that differ in one letter differ in every field.
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

ToneShape tone_shape(std::string_view name) {
    uint32_t h = name_hash(name);
    ToneShape s;
    s.wave = int(h & 3u);
    // 31 steps of a tenth of an octave: step 10 doubles 150 Hz to 300 Hz, step 30 gives 1200 Hz.
    s.freq = 150.0 * std::pow(2.0, double((h >> 2) % 31u) / 10.0);  // 150 Hz .. 1.2 kHz
    s.length = 0.08 + 0.04 * double((h >> 7) % 9u);                 // 0.08 .. 0.40 s
    s.sweep = (double((h >> 11) % 5u) - 2.0) * 0.35;                // -0.7 .. +0.7 octaves
    s.noise = ((h >> 14) % 3u == 0) ? 0.35 : 0.0;
    return s;
}

namespace {
double wave_at(int wave, double phase) {  // phase in cycles
    double p = phase - std::floor(phase);
    switch (wave) {
        case 1: return (p < 0.5 ? 1.0 : -1.0) * 0.6;       // square, softened
        case 2: return (2.0 * p - 1.0) * 0.8;              // saw
        // Runs from -1 at p = 0 up to 1 at p = 0.5 and back.
        case 3: return 1.0 - 4.0 * std::fabs(p - 0.5);     // triangle
        default: return std::sin(TAU * p);
    }
}
}  // namespace

AudioClip make_tone(std::string_view name, int rate, bool with_samples) {
    if (rate <= 0) rate = 48000;
    ToneShape s = tone_shape(name);
    AudioClip c;
    c.name = std::string(name);
    c.rate = rate;
    c.channels = 1;
    c.stand_in = true;
    size_t n = size_t(s.length * rate);
    if (!with_samples) {
        c.silent_frames = n;
        return c;
    }
    c.samples.resize(n);
    Rng noise(name_hash(name));
    double phase = 0.0;
    const double attack = 0.005;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / rate;
        double u = t / s.length;
        double f = s.freq * std::pow(2.0, s.sweep * u);
        // The pitch changes from sample to sample, so phase is summed in small steps; f * t would
        // give a wrong pitch during a sweep.
        phase += f / rate;
        // The 5 ms rise from zero avoids a click at the start, and the squared fall nears zero at
        // the end.
        double env = std::min(1.0, t / attack) * std::pow(1.0 - u, 2.0);
        double v = wave_at(s.wave, phase) * (1.0 - s.noise);
        if (s.noise > 0.0) v += (noise.randf() * 2.0 - 1.0) * s.noise;
        c.samples[i] = float(0.35 * env * v);
    }
    return c;
}

AudioClip make_drone(std::string_view name, int rate, bool with_samples) {
    if (rate <= 0) rate = 48000;
    uint32_t h = name_hash(name);
    const double len = 8.0;
    // Whole cycles over the loop, so it repeats without a click.
    auto whole = [&](double f) { return std::max(1.0, std::round(f * len)) / len; };
    double f1 = whole(45.0 + double(h % 40u));
    double f2 = whole(f1 * (((h >> 6) & 1u) ? 1.5 : 1.3333) + 0.25);
    double f3 = whole(f1 * 2.0 + 0.125);
    double breath = whole(0.25 + 0.125 * double((h >> 8) % 3u));
    AudioClip c;
    c.name = std::string(name);
    c.rate = rate;
    c.channels = 2;
    c.stand_in = true;
    size_t n = size_t(len * rate);
    if (!with_samples) {
        c.silent_frames = n;
        return c;
    }
    c.samples.resize(n * 2);
    // Rotating phasors instead of a sine per sample: the level's first frame
    // waits on this, and eight seconds of five sines cost tens of milliseconds.
    struct Phasor {
        double c = 1.0, s = 0.0, rc, rs;
        explicit Phasor(double w) : rc(std::cos(w)), rs(std::sin(w)) {}
        // Returns the sine of the current angle, then turns the pair (c, s) by w with the
        // angle-sum formulas, so the first value is 0.
        double next() {
            double v = s;
            double nc = c * rc - s * rs;
            s = c * rs + s * rc;
            c = nc;
            return v;
        }
        // Rounding lets the pair's length drift from 1, which would change the volume; dividing by
        // the length restores it.
        void renormalise() {
            double m = std::sqrt(c * c + s * s);
            c /= m;
            s /= m;
        }
    };
    Phasor pa(TAU * f1 / rate), pb(TAU * f2 / rate), pd(TAU * f3 / rate);
    Phasor pbr(TAU * breath / rate), pbh(TAU * breath * 0.5 / rate);
    for (size_t i = 0; i < n; ++i) {
        if ((i & 1023u) == 0) {
            pa.renormalise(); pb.renormalise(); pd.renormalise(); pbr.renormalise(); pbh.renormalise();
        }
        double br = pbr.next();
        double amp = 0.6 + 0.4 * br;
        double a = pa.next();
        double b = pb.next() * 0.5;
        double d = pd.next() * 0.2 * (0.5 + 0.5 * pbh.next());
        // 1.7 is the largest sum the three voices can reach (1 + 0.5 + 0.2), so v stays within
        // 0.12 either way.
        double v = 0.12 * amp * (a + b + d) / 1.7;
        c.samples[2 * i] = float(v * (1.0 + 0.15 * br));
        c.samples[2 * i + 1] = float(v * (1.0 - 0.15 * br));
    }
    return c;
}

}  // namespace eng::synth
