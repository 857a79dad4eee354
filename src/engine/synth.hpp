#pragma once
// Stand-in sounds for files that are absent: made from the name alone, so
// every missing sound is recognisable and the same on every run.
//   tone:  a short blip (0.08 to 0.4 s) whose pitch, timbre, sweep and
//          length follow a hash of the name;
//   drone: an 8 s loop of two low, slowly breathing notes, quiet, for music.
#include <cstdint>
#include <string_view>

#include "engine/audio_clip.hpp"

namespace eng::synth {

uint32_t name_hash(std::string_view name);  // FNV-1a

struct ToneShape {
    int wave = 0;          // 0 sine, 1 square, 2 saw, 3 triangle
    double freq = 440.0;   // Hz at the start
    double sweep = 0.0;    // octaves moved over the length
    double length = 0.2;   // seconds
    double noise = 0.0;    // share of noise mixed in, 0..1
};
ToneShape tone_shape(std::string_view name);

// Without samples (with_samples false) the clip has only its length, for
// playing where nothing can hear it.
AudioClip make_tone(std::string_view name, int rate = 48000, bool with_samples = true);
AudioClip make_drone(std::string_view name, int rate = 48000, bool with_samples = true);

}  // namespace eng::synth
