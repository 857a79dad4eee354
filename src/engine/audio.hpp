#pragma once
// The audio service: SDL's audio device feeding the engine's mixer, sound
// clips by name, one-shot sounds, buses by name and finished callbacks.
//
// Without a device (none present, SDL_AUDIODRIVER=dummy or CLING_HEADLESS=1)
// everything plays silently, reported once; step() then advances the mixer
// by the frame time so voices end when they would have, and game logic runs
// the same with or without sound.
//
// Sound names: "boom" and "boom.wav" mean <assets>/Sounds/boom.wav;
// "Assets/Sounds/x.wav" (or "res://Assets/...") is a path in the assets
// folder; an absolute path is used as it is. OGG cannot be decoded here: a
// ".ogg" name plays the ".wav" of the same stem when there is one. An absent
// file gives a synthesised stand-in (a tone for sounds, a drone for music:
// names ending in ".ogg" or ".mp3", or asked for as music), logged once.
//
// Threading: call everything from the main thread; finished callbacks run
// there too, inside step(), never on the audio thread.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/mixer.hpp"

namespace eng {

class SceneTree;

enum class ClipKind { Auto, Sound, Music };

class Audio {
public:
    static constexpr int kRate = 48000;
    static constexpr int kMaxVoices = 96;
    static constexpr int kOneShotVoices = 32;  // bound of play_sound()'s pool

    static Audio& get();

    // Opens the device; on failure (or headless) runs silent. Reports once.
    // Returns whether a device is open. Calling it again does nothing.
    bool open();
    void close();
    bool has_device() const { return device_ != 0; }
    bool is_open() const { return opened_; }

    Mixer& mixer() { return mixer_; }

    // Folder holding Sounds/ (the game's "Assets" folder). Empty: the default.
    void set_assets_root(const std::string& root);
    std::string assets_root() const;
    // The file a name stands for (it may not exist).
    std::string resolve(const std::string& name) const;
    // True when a readable file backs the name (after the ".ogg" -> ".wav" rule).
    bool has_file(const std::string& name) const;

    // The clip for a name, loaded once and cached; a stand-in when absent.
    // nullptr only for an empty name.
    std::shared_ptr<const AudioClip> clip(const std::string& name, ClipKind kind = ClipKind::Auto);
    // The clip to play for a name (opening the service first): clip(), but
    // with no device a stand-in is kept without its samples, as nothing
    // will hear them; it lasts as long and ends on time all the same.
    std::shared_ptr<const AudioClip> clip_to_play(const std::string& name, ClipKind kind = ClipKind::Auto);
    void clear_cache();

    // --- one-shot sounds ---
    // Plays a sound by name on the bounded one-shot pool; when all
    // kOneShotVoices are busy the oldest one-shot is cut off for it.
    VoiceId play_sound(const std::string& name, double volume_db = 0.0, double pitch = 1.0,
                       const std::string& bus = "Master");
    // Any clip on any voice (players use this).
    VoiceId play(std::shared_ptr<const AudioClip> clip, const VoiceParams& p);
    void stop(VoiceId id) { mixer_.stop(id); }
    bool is_playing(VoiceId id) const { return mixer_.is_playing(id); }
    void stop_all();

    // Called on the main thread at the step after the voice ends by itself
    // (or is cut off for another sound). Not called after stop(). Replaces an
    // earlier callback for the same voice.
    void on_finished(VoiceId id, std::function<void()> fn);

    // --- buses by name (unknown names are made on first use, sending to Master) ---
    int bus(const std::string& name);
    void set_bus_volume_db(const std::string& name, double db);
    double get_bus_volume_db(const std::string& name);
    void set_bus_mute(const std::string& name, bool mute);
    bool is_bus_mute(const std::string& name);
    void fade_bus(const std::string& name, double target_db, double seconds);

    // Once per frame on the main thread, with the real (unscaled) frame time:
    // advances silent mixing and delivers finished callbacks.
    void step(double real_seconds);
    // Runs step() at the end of each of the tree's steps (once per tree).
    void attach(SceneTree& tree);

    ~Audio();

private:
    Audio();
    static void sdl_callback(void* self, unsigned char* stream, int len);
    std::string key_for(const std::string& name, ClipKind kind) const;
    std::shared_ptr<const AudioClip> find_or_make(const std::string& name, ClipKind kind, bool with_samples);

    Mixer mixer_;
    uint32_t device_ = 0;
    bool opened_ = false;
    bool sdl_inited_ = false;
    double pending_frames_ = 0.0;
    std::string assets_root_;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> cache_;
    std::deque<VoiceId> oneshots_;
    std::unordered_map<uint64_t, std::function<void()>> callbacks_;
    struct Attached {
        SceneTree* tree;
        std::weak_ptr<char> token;
    };
    std::vector<Attached> attached_;
};

}  // namespace eng
