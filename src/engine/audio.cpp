#include "engine/audio.hpp"

#include <dlfcn.h>

#include <SDL.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/scene_tree.hpp"
#include "engine/synth.hpp"

namespace eng {

namespace {

bool file_exists(const std::string& p) {
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The extension of the last path element, lower case, with its dot ("" when none).
std::string extension(const std::string& p) {
    // A dot before the last slash belongs to a folder, so "pack.v2/boom" has no extension.
    size_t slash = p.find_last_of('/');
    size_t dot = p.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string e = p.substr(dot);
    for (char& c : e) c = char(std::tolower((unsigned char)c));
    return e;
}

std::string stem_of(const std::string& p) {
    size_t slash = p.find_last_of('/');
    std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

bool env_is(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

// The cache key's ending for a stand-in kept without its samples.
constexpr std::string_view kSilent = "#silent";

// Packs index and generation into one map key: index 3, generation 7 gives 0x300000007. A reused
// index with a new generation therefore does not find the old voice's callback.
uint64_t key_of(VoiceId id) { return (uint64_t(id.index) << 32) | id.generation; }

}  // namespace

Audio& Audio::get() {
    static Audio audio;
    return audio;
}

namespace {

// ALSA reports every failed probe of a machine without a sound card on
// stderr (eight lines before the game's own one). SDL loads it at run time,
// so its error hook is reached the same way and given a handler that says
// nothing; the game's own line still names the reason.
extern "C" void quiet_alsa_errors(const char*, int, const char*, int, const char*, ...) {}

void silence_alsa() {
    static bool done = false;
    if (done) return;
    done = true;
    // The handle is deliberately not closed: the library has to stay loaded for the handler to be
    // still in place when SDL opens it.
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!lib) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&quiet_alsa_errors);
}

}  // namespace

Audio::Audio() : mixer_(kRate, kMaxVoices) {}

Audio::~Audio() { close(); }

bool Audio::open() {
    if (opened_) return has_device();
    // Set before the attempt, so a failure is not retried at every play; only close() allows
    // another try.
    opened_ = true;
    std::string why;
    if (env_is("CLING_HEADLESS", "1")) {
        why = "headless run";
    } else if (env_is("SDL_AUDIODRIVER", "dummy")) {
        why = "dummy audio driver";
    } else {
        // When audio was already initialised elsewhere, sdl_inited_ stays false and close() leaves
        // the subsystem running.
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            silence_alsa();
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) why = SDL_GetError();
            else sdl_inited_ = true;
        }
        if (why.empty()) {
            SDL_AudioSpec want{}, have{};
            want.freq = kRate;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = 512;  // about 10 ms
            want.callback = &Audio::sdl_callback;
            want.userdata = this;
            // Only the frequency may differ from the request. SDL converts format and channel
            // count itself, which lets the callback count on stereo floats.
            device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
            if (device_ == 0) {
                why = SDL_GetError();
            } else {
                // The device starts paused, so the mixer gets its real rate before the first
                // callback can run.
                mixer_.set_rate(have.freq);
                pending_frames_ = 0.0;
                // Stand-ins kept for silence would now be heard.
                std::erase_if(cache_, [](const auto& e) { return e.first.ends_with(kSilent); });
                SDL_PauseAudioDevice(device_, 0);
            }
        }
    }
    if (device_ == 0)
        log_once("audio:nodevice", "--- NO AUDIO DEVICE: " + why + " (sounds play silently) ---");
    return has_device();
}

// The device goes first, because its callback uses the mixer; after SDL_CloseAudioDevice returns,
// no more callbacks come. Calling this twice is harmless, and a later open() starts over.
void Audio::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (sdl_inited_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdl_inited_ = false;
    }
    opened_ = false;
}

// SDL calls this on its audio thread. A stereo float frame takes 8 bytes, so a len of 4096 asks
// for 512 frames.
void Audio::sdl_callback(void* self, unsigned char* stream, int len) {
    auto* a = static_cast<Audio*>(self);
    a->mixer_.mix(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

// ---------------------------------------------------------------- names and clips

void Audio::set_assets_root(const std::string& root) {
    // Paths are joined with their own slash, so a root given with one would print "Assets//Sounds".
    std::string r = root;
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    if (r == assets_root_) return;
    assets_root_ = r;
    // Keys contain resolved paths, so entries made under the old root would no longer match. Clips
    // still held elsewhere live on through their shared_ptr.
    clear_cache();
}

std::string Audio::assets_root() const {
    if (!assets_root_.empty()) return assets_root_;
    std::string d = files::assets_dir();
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d.empty() ? std::string("Assets") : d;
}

std::string Audio::resolve(const std::string& name) const {
    std::string n = name;
    if (n.rfind("res://", 0) == 0) n = n.substr(6);
    if (n.empty()) return {};
    if (n.front() == '/') return n;
    std::string root = assets_root();
    if (n.rfind("Assets/", 0) == 0) return root + "/" + n.substr(7);
    if (n.find('/') != std::string::npos) return root + "/" + n;
    return root + "/Sounds/" + n + (extension(n).empty() ? ".wav" : "");
}

// Returns the file that can really be decoded, or an empty string. "theme.mp3" is never returned
// itself: it gives "theme.wav" if that exists, while an existing "theme.ogg" wins over its WAV.
static std::string readable_path(const std::string& path) {
    std::string ext = extension(path);
    if (ext == ".ogg" && file_exists(path)) return path;
    // No decoder for mp3; an Ogg or mp3 name also finds a WAV of the same stem.
    if (ext == ".ogg" || ext == ".mp3") {
        std::string wav = path.substr(0, path.size() - ext.size()) + ".wav";
        return file_exists(wav) ? wav : std::string();
    }
    return file_exists(path) ? path : std::string();
}

bool Audio::has_file(const std::string& name) const { return !readable_path(resolve(name)).empty(); }

std::string Audio::key_for(const std::string& name, ClipKind kind) const {
    std::string path = resolve(name);
    if (kind == ClipKind::Auto) {
        std::string ext = extension(path);
        kind = (ext == ".ogg" || ext == ".mp3") ? ClipKind::Music : ClipKind::Sound;
    }
    return path + (kind == ClipKind::Music ? "#music" : "#sound");
}

std::shared_ptr<const AudioClip> Audio::clip(const std::string& name, ClipKind kind) {
    return find_or_make(name, kind, true);
}

std::shared_ptr<const AudioClip> Audio::clip_to_play(const std::string& name, ClipKind kind) {
    if (name.empty()) return nullptr;
    if (!opened_) open();
    return find_or_make(name, kind, device_ != 0);
}

std::shared_ptr<const AudioClip> Audio::find_or_make(const std::string& name, ClipKind kind, bool with_samples) {
    if (name.empty()) return nullptr;
    std::string key = key_for(name, kind);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    // A stand-in kept without samples has a key of its own, so clip() still
    // gives the sound itself.
    if (!with_samples)
        if (auto s = cache_.find(key + std::string(kSilent)); s != cache_.end()) return s->second;

    std::string path = resolve(name);
    bool music = key.size() >= 6 && key.compare(key.size() - 6, 6, "#music") == 0;
    std::shared_ptr<AudioClip> c;
    std::string file = readable_path(path);
    if (!file.empty()) {
        std::string err;
        c = extension(file) == ".ogg" ? AudioClip::load_ogg(file, &err) : AudioClip::load_wav(file, &err);
        if (!c) log_once("sound:" + key, "--- SOUND UNREADABLE: " + file + ": " + err + " (stand-in " +
                                             (music ? "drone" : "tone") + ") ---");
    } else {
        log_once("sound:" + key, "--- SOUND MISSING: " + path + " (stand-in " + (music ? "drone" : "tone") + ") ---");
    }
    // A file that decodes to zero frames is replaced too.
    if (!c || c->frames() == 0) {
        // Same stand-in whichever way the name was written ("boom", "Assets/Sounds/boom.wav").
        std::string stem = stem_of(path);
        c = std::make_shared<AudioClip>(music ? synth::make_drone(stem, mixer_.rate(), with_samples)
                                              : synth::make_tone(stem, mixer_.rate(), with_samples));
        if (!with_samples) key += kSilent;
    }
    cache_[key] = c;
    return c;
}

void Audio::clear_cache() { cache_.clear(); }

// ---------------------------------------------------------------- playing

VoiceId Audio::play(std::shared_ptr<const AudioClip> clip, const VoiceParams& p) {
    if (!opened_) open();
    // Silent play needs the frame clock to move voices on.
    if (device_ == 0)
        if (SceneTree* t = SceneTree::current()) attach(*t);
    return mixer_.play(std::move(clip), p);
}

// Plays a sound without an owner and keeps its id in oneshots_, oldest first. When kOneShotVoices
// are still playing, the oldest is stopped to make room. Returns an invalid id for an empty name.
VoiceId Audio::play_sound(const std::string& name, double volume_db, double pitch, const std::string& bus_name) {
    auto c = clip_to_play(name, ClipKind::Sound);
    if (!c) return {};
    while (!oneshots_.empty() && !mixer_.is_playing(oneshots_.front())) oneshots_.pop_front();
    // Drop ended voices from the middle too, so the bound counts live ones only.
    for (auto it = oneshots_.begin(); it != oneshots_.end();)
        it = mixer_.is_playing(*it) ? std::next(it) : oneshots_.erase(it);
    while (int(oneshots_.size()) >= kOneShotVoices) {
        stop(oneshots_.front());
        // A voice cut off here does not report as finished.
        callbacks_.erase(key_of(oneshots_.front()));
        oneshots_.pop_front();
    }
    VoiceParams p;
    p.volume_db = volume_db;
    p.pitch = pitch;
    p.bus = bus(bus_name);
    VoiceId id = play(c, p);
    if (id.valid()) oneshots_.push_back(id);
    return id;
}

// Callbacks are dropped along with the voices, so none of the stopped sounds calls back.
void Audio::stop_all() {
    mixer_.stop_all();
    oneshots_.clear();
    callbacks_.clear();
}

// One callback per voice: a second call replaces the first, and an empty function removes it.
void Audio::on_finished(VoiceId id, std::function<void()> fn) {
    if (!id.valid()) return;
    if (fn) callbacks_[key_of(id)] = std::move(fn);
    else callbacks_.erase(key_of(id));
}

// ---------------------------------------------------------------- buses

int Audio::bus(const std::string& name) {
    // Bus 0 is the master. Any other unknown name creates a bus, even when it comes from a getter
    // such as is_bus_mute().
    if (name.empty() || name == "Master") return 0;
    int i = mixer_.bus_index(name);
    return i >= 0 ? i : mixer_.add_bus(name);
}

void Audio::set_bus_volume_db(const std::string& name, double db) { mixer_.set_bus_volume_db(bus(name), db); }
double Audio::get_bus_volume_db(const std::string& name) { return mixer_.get_bus_volume_db(bus(name)); }
void Audio::set_bus_mute(const std::string& name, bool mute) { mixer_.set_bus_mute(bus(name), mute); }
bool Audio::is_bus_mute(const std::string& name) { return mixer_.is_bus_mute(bus(name)); }
void Audio::fade_bus(const std::string& name, double target_db, double seconds) {
    mixer_.fade_bus(bus(name), target_db, seconds);
}

// ---------------------------------------------------------------- stepping

void Audio::step(double real_seconds) {
    if (device_ == 0 && real_seconds > 0.0 && std::isfinite(real_seconds)) {
        // The fraction of a frame is carried over. At a rate of 48000, 0.0101 s is 484.8 frames:
        // 484 are mixed now and 0.8 waits for the next step.
        pending_frames_ += real_seconds * mixer_.rate();
        int n = int(std::floor(pending_frames_));
        if (n > 0) {
            pending_frames_ -= n;
            mixer_.mix(nullptr, n);
        }
    }
    auto events = mixer_.take_finished();
    if (events.empty()) return;
    // Callbacks are taken out of the map before any of them runs, because one may play a sound or
    // call on_finished() and change the map.
    std::vector<std::function<void()>> calls;
    for (const VoiceEvent& e : events) {
        auto it = callbacks_.find(key_of(e.id));
        if (it == callbacks_.end()) continue;
        calls.push_back(std::move(it->second));
        callbacks_.erase(it);
    }
    for (auto& fn : calls) fn();
}

// Hooks step() into the tree once, however often silent play asks for it.
void Audio::attach(SceneTree& tree) {
    for (auto it = attached_.begin(); it != attached_.end();) {
        // Tested before the address, so a new tree placed where a destroyed one was is not taken
        // for attached.
        if (it->token.expired()) {
            it = attached_.erase(it);
            continue;
        }
        if (it->tree == &tree) return;
        ++it;
    }
    // The hook holds the token, so it expires once the tree's hooks are destroyed. A hook still
    // waiting in the deferred call holds it too, which stops a second one being added in the same
    // step.
    auto token = std::make_shared<char>(0);
    attached_.push_back({&tree, token});
    SceneTree* t = &tree;
    // The unscaled delta keeps silent voices on real pace when game time is slowed or sped up.
    auto hook = [this, token, t](double) { step(t->unscaled_delta()); };
    if (tree.in_step()) {
        // The tree may be walking its hooks right now; add ours after the step.
        tree.call_deferred([t, hook]() { t->post_physics_hooks.push_back(hook); });
    } else {
        tree.post_physics_hooks.push_back(hook);
    }
}

}  // namespace eng
