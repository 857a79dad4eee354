#pragma once
// Decoded sound: float samples at the file's own rate, mono or stereo
// interleaved. Voices resample on the fly, so clips keep their rate.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AudioClip {
    std::string name;
    int rate = 48000;
    int channels = 1;            // 1 or 2
    std::vector<float> samples;  // frames * channels
    bool stand_in = false;       // synthesised because the file was absent
    // The length of a clip kept without its samples: a stand-in played where
    // nothing can hear it needs only to end on time.
    size_t silent_frames = 0;

    size_t frames() const {
        if (samples.empty()) return silent_frames;
        return channels > 0 ? samples.size() / size_t(channels) : 0;
    }
    double length() const { return rate > 0 ? double(frames()) / rate : 0.0; }

    // Reads a WAV file (any format SDL understands; more than two channels
    // are folded to stereo). nullptr with `error` set when absent or unreadable.
    static std::shared_ptr<AudioClip> load_wav(const std::string& path, std::string* error = nullptr);
    // Reads an Ogg Vorbis file, folded to stereo like load_wav.
    static std::shared_ptr<AudioClip> load_ogg(const std::string& path, std::string* error = nullptr);
};

}  // namespace eng
