#pragma once
// The software mixer: voices playing clips at their own pitch and volume,
// summed through buses into stereo float. No SDL here: the audio device
// (engine/audio.hpp) calls mix() from its thread, headless runs call it with
// no output so voices still end on time. Every method is thread-safe.
//
// Buses: bus 0 is "Master"; other buses send into Master. A bus has a volume
// in dB, a mute switch and an optional fade toward a target volume.
// Voices: a fixed pool. When all are busy, play() takes the oldest voice,
// which is reported as finished (stolen) like one that ran out.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio_clip.hpp"

namespace eng {

struct VoiceId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
    bool operator==(const VoiceId&) const = default;
};

struct VoiceParams {
    double volume_db = 0.0;
    double pitch = 1.0;    // playback speed factor (0.5 = an octave down, twice as long)
    double from = 0.0;     // start offset in seconds
    bool loop = false;
    int bus = 0;
    bool paused = false;
};

struct VoiceEvent {
    VoiceId id;
    bool stolen = false;  // taken for another sound rather than run out
};

class Mixer {
public:
    static constexpr double kMinPitch = 0.01;
    static constexpr double kMaxPitch = 16.0;

    explicit Mixer(int rate = 48000, int max_voices = 64);
    int rate() const { return rate_; }
    // Changes the output rate (device opened at another rate). Voices keep playing.
    void set_rate(int rate);
    int max_voices() const { return int(voices_.size()); }

    // --- buses ---
    // Adds a bus that sends into Master; answers the existing index for a known name.
    int add_bus(const std::string& name);
    int bus_index(const std::string& name) const;  // -1 when unknown
    int bus_count() const;
    std::string bus_name(int bus) const;
    void set_bus_volume_db(int bus, double db);  // cancels a fade
    double get_bus_volume_db(int bus) const;
    void set_bus_mute(int bus, bool mute);
    bool is_bus_mute(int bus) const;
    // Moves the bus volume linearly to target_db over `seconds` of mixed audio
    // (seconds <= 0: at once).
    void fade_bus(int bus, double target_db, double seconds);
    bool is_bus_fading(int bus) const;

    // --- voices ---
    // Starts a clip; an invalid id for a null or empty clip.
    VoiceId play(std::shared_ptr<const AudioClip> clip, const VoiceParams& p = {});
    void stop(VoiceId id);  // no finished event
    void stop_all();
    bool is_playing(VoiceId id) const;  // paused voices count as playing
    void set_volume_db(VoiceId id, double db);
    void set_pitch(VoiceId id, double pitch);
    void set_loop(VoiceId id, bool loop);
    void set_paused(VoiceId id, bool paused);
    void set_bus(VoiceId id, int bus);
    void seek(VoiceId id, double seconds);
    double position(VoiceId id) const;  // seconds into the clip; 0 when not playing
    int active_voices() const;

    // Renders `frames` stereo frames (interleaved L, R) into out, replacing its
    // content. out == nullptr advances voices and fades without producing sound.
    void mix(float* out, int frames);
    // Voices that ended or were stolen since the last call, oldest first.
    std::vector<VoiceEvent> take_finished();

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        uint32_t generation = 0;
        uint64_t serial = 0;  // start order, for stealing the oldest
        bool active = false;
        bool paused = false;
        bool loop = false;
        int bus = 0;
        double pos = 0.0;  // in clip frames
        double pitch = 1.0;
        double gain = 1.0;       // from volume_db
        double last_gain = -1;   // applied at the end of the last buffer (for ramps)
    };
    struct Bus {
        std::string name;
        double volume_db = 0.0;
        bool mute = false;
        bool fading = false;
        double fade_target = 0.0;
        double fade_rate = 0.0;  // dB per second
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    double bus_gain_locked(int bus) const;
    void advance_fades_locked(double seconds);
    void finish_locked(uint32_t index, bool stolen);

    mutable std::mutex m_;
    int rate_;
    uint64_t serial_ = 0;
    std::vector<Voice> voices_;
    std::vector<Bus> buses_;
    std::vector<VoiceEvent> finished_;
};

}  // namespace eng
