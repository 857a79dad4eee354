/*
 * Mixes a fixed pool of voices into interleaved stereo floats, each voice scaled by its own gain,
 * its bus and the first bus. Public calls take one mutex, so control calls and mix() may come from
 * different threads; helpers that expect the lock held must not call public methods, since the
 * mutex is not recursive. Voices are addressed by slot and generation, which makes ids of ended
 * voices harmless. Ends and steals queue up as events until the caller collects them.
 */
#include "engine/mixer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math.hpp"

namespace eng {

namespace {
double clamp_pitch(double p) {
    // NaN is the one value unequal to itself; std::clamp would let it through, and it would then
    // poison the playback position.
    if (!(p == p)) return 1.0;  // NaN
    return std::clamp(p, Mixer::kMinPitch, Mixer::kMaxPitch);
}
double gain_of(double db) {
    if (!(db == db)) return 0.0;
    // At -144 dB and below the gain is exactly 0, which lets mix() take its silent path. The cap
    // of 48 dB limits the gain to about 251.
    return db <= -144.0 ? 0.0 : db_to_linear(std::min(db, 48.0));
}
}  // namespace

Mixer::Mixer(int rate, int max_voices) : rate_(rate > 0 ? rate : 48000) {
    // At least one slot must exist, because play() falls back to replacing the oldest voice.
    voices_.resize(size_t(std::max(1, max_voices)));
    // Index 0 is the bus that the others pass through and that invalid bus numbers fall back to,
    // so it has to exist from the start.
    buses_.push_back(Bus{"Master"});
}

void Mixer::set_rate(int rate) {
    std::lock_guard<std::mutex> lk(m_);
    if (rate > 0) rate_ = rate;
}

// ---------------------------------------------------------------- buses

int Mixer::add_bus(const std::string& name) {
    std::lock_guard<std::mutex> lk(m_);
    for (size_t i = 0; i < buses_.size(); ++i)
        if (buses_[i].name == name) return int(i);
    buses_.push_back(Bus{name});
    return int(buses_.size()) - 1;
}

int Mixer::bus_index(const std::string& name) const {
    std::lock_guard<std::mutex> lk(m_);
    for (size_t i = 0; i < buses_.size(); ++i)
        if (buses_[i].name == name) return int(i);
    return -1;
}

int Mixer::bus_count() const {
    std::lock_guard<std::mutex> lk(m_);
    return int(buses_.size());
}

std::string Mixer::bus_name(int bus) const {
    std::lock_guard<std::mutex> lk(m_);
    return bus >= 0 && bus < int(buses_.size()) ? buses_[size_t(bus)].name : std::string();
}

void Mixer::set_bus_volume_db(int bus, double db) {
    std::lock_guard<std::mutex> lk(m_);
    if (bus < 0 || bus >= int(buses_.size()) || !(db == db)) return;
    buses_[size_t(bus)].volume_db = db;
    // A direct set wins over a running fade, which would otherwise overwrite the volume at the
    // next mix.
    buses_[size_t(bus)].fading = false;
}

double Mixer::get_bus_volume_db(int bus) const {
    std::lock_guard<std::mutex> lk(m_);
    return bus >= 0 && bus < int(buses_.size()) ? buses_[size_t(bus)].volume_db : 0.0;
}

void Mixer::set_bus_mute(int bus, bool mute) {
    std::lock_guard<std::mutex> lk(m_);
    if (bus >= 0 && bus < int(buses_.size())) buses_[size_t(bus)].mute = mute;
}

bool Mixer::is_bus_mute(int bus) const {
    std::lock_guard<std::mutex> lk(m_);
    return bus >= 0 && bus < int(buses_.size()) && buses_[size_t(bus)].mute;
}

void Mixer::fade_bus(int bus, double target_db, double seconds) {
    std::lock_guard<std::mutex> lk(m_);
    if (bus < 0 || bus >= int(buses_.size()) || !(target_db == target_db)) return;
    Bus& b = buses_[size_t(bus)];
    // Written as a negation so that NaN, like zero or a negative time, sets the volume at once.
    if (!(seconds > 0.0)) {
        b.volume_db = target_db;
        b.fading = false;
        return;
    }
    b.fade_target = target_db;
    // In decibels per second: from 0 to -20 dB over 2 seconds is 10. A new fade starts from
    // wherever the current one has got to.
    b.fade_rate = std::fabs(target_db - b.volume_db) / seconds;
    b.fading = b.volume_db != target_db;
}

bool Mixer::is_bus_fading(int bus) const {
    std::lock_guard<std::mutex> lk(m_);
    return bus >= 0 && bus < int(buses_.size()) && buses_[size_t(bus)].fading;
}

double Mixer::bus_gain_locked(int bus) const {
    if (bus < 0 || bus >= int(buses_.size())) bus = 0;
    const Bus& b = buses_[size_t(bus)];
    if (b.mute) return 0.0;
    double g = gain_of(b.volume_db);
    // Bus 0 is not multiplied by itself. Another bus at -20 dB with bus 0 at -20 dB gives 0.1 *
    // 0.1 = 0.01, and muting bus 0 silences everything.
    if (bus != 0) {
        const Bus& m = buses_[0];
        g = m.mute ? 0.0 : g * gain_of(m.volume_db);
    }
    return g;
}

void Mixer::advance_fades_locked(double seconds) {
    for (Bus& b : buses_) {
        if (!b.fading) continue;
        b.volume_db = move_toward(b.volume_db, b.fade_target, b.fade_rate * seconds);
        // The exact comparison works because move_toward() returns the target itself on its last
        // step.
        if (b.volume_db == b.fade_target) b.fading = false;
    }
}

// ---------------------------------------------------------------- voices

Mixer::Voice* Mixer::find(VoiceId id) {
    if (!id.valid() || id.index >= voices_.size()) return nullptr;
    Voice& v = voices_[id.index];
    // The generation must match as well, or an old id would control whichever voice took over its
    // slot. The pointer is valid only while the lock is held.
    return v.active && v.generation == id.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const { return const_cast<Mixer*>(this)->find(id); }

void Mixer::finish_locked(uint32_t index, bool stolen) {
    Voice& v = voices_[index];
    if (!v.active) return;
    // The event takes the generation before the slot is reused, so it names the voice that ended.
    finished_.push_back({VoiceId{index, v.generation}, stolen});
    v.active = false;
    v.clip.reset();
}

VoiceId Mixer::play(std::shared_ptr<const AudioClip> clip, const VoiceParams& p) {
    // An unusable clip yields a default id and touches no voice. The later divisions and fmod
    // calls rely on a positive rate and at least one frame.
    if (!clip || clip->frames() == 0 || clip->channels < 1 || clip->rate <= 0) return {};
    std::lock_guard<std::mutex> lk(m_);
    uint32_t slot = UINT32_MAX;
    uint64_t oldest = UINT64_MAX;
    uint32_t oldest_i = 0;
    for (uint32_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i].active) { slot = i; break; }
        // Serials grow with each play, so the lowest one belongs to the voice started longest ago,
        // the one replaced when no slot is free.
        if (voices_[i].serial < oldest) { oldest = voices_[i].serial; oldest_i = i; }
    }
    if (slot == UINT32_MAX) {
        slot = oldest_i;
        finish_locked(slot, true);
    }
    Voice& v = voices_[slot];
    v.clip = std::move(clip);
    // Makes every earlier id for this slot stale.
    v.generation += 1;
    v.serial = ++serial_;
    v.active = true;
    v.paused = p.paused;
    v.loop = p.loop;
    v.bus = (p.bus >= 0 && p.bus < int(buses_.size())) ? p.bus : 0;
    v.pitch = clamp_pitch(p.pitch);
    v.gain = gain_of(p.volume_db);
    // Negative means no gain has been used yet: the first mix starts at full target gain instead
    // of ramping.
    v.last_gain = -1.0;
    double len = double(v.clip->frames());
    double start = (p.from > 0.0 ? p.from : 0.0) * v.clip->rate;
    // A looping 2-second clip started at 5 seconds begins at 1.
    if (start >= len) start = v.loop ? std::fmod(start, len) : len;  // past the end: ends at the next mix
    v.pos = start;
    return VoiceId{slot, v.generation};
}

void Mixer::stop(VoiceId id) {
    std::lock_guard<std::mutex> lk(m_);
    if (Voice* v = find(id)) {
        // A requested stop queues no event, unlike a natural end or a steal.
        v->active = false;
        v->clip.reset();
    }
}

void Mixer::stop_all() {
    std::lock_guard<std::mutex> lk(m_);
    for (Voice& v : voices_) {
        v.active = false;
        v.clip.reset();
    }
}

bool Mixer::is_playing(VoiceId id) const {
    std::lock_guard<std::mutex> lk(m_);
    return find(id) != nullptr;
}

void Mixer::set_volume_db(VoiceId id, double db) {
    std::lock_guard<std::mutex> lk(m_);
    if (Voice* v = find(id)) v->gain = gain_of(db);
}

void Mixer::set_pitch(VoiceId id, double pitch) {
    std::lock_guard<std::mutex> lk(m_);
    if (Voice* v = find(id)) v->pitch = clamp_pitch(pitch);
}

void Mixer::set_loop(VoiceId id, bool loop) {
    std::lock_guard<std::mutex> lk(m_);
    if (Voice* v = find(id)) v->loop = loop;
}

void Mixer::set_paused(VoiceId id, bool paused) {
    std::lock_guard<std::mutex> lk(m_);
    // A paused voice keeps its slot, still counts as playing and can still be replaced.
    if (Voice* v = find(id)) v->paused = paused;
}

void Mixer::set_bus(VoiceId id, int bus) {
    std::lock_guard<std::mutex> lk(m_);
    if (Voice* v = find(id)) v->bus = (bus >= 0 && bus < int(buses_.size())) ? bus : 0;
}

void Mixer::seek(VoiceId id, double seconds) {
    std::lock_guard<std::mutex> lk(m_);
    Voice* v = find(id);
    if (!v || !(seconds == seconds)) return;
    double len = double(v->clip->frames());
    double p = std::max(0.0, seconds) * v->clip->rate;
    // Same rule as in play(): a loop wraps, anything else goes to the end and finishes at the next
    // mix.
    if (p >= len) p = v->loop ? std::fmod(p, len) : len;
    v->pos = p;
}

double Mixer::position(VoiceId id) const {
    std::lock_guard<std::mutex> lk(m_);
    const Voice* v = find(id);
    // Seconds within the clip at its own rate, so pitch changes how fast this moves but not its
    // scale.
    return v ? std::min(v->pos, double(v->clip->frames())) / v->clip->rate : 0.0;
}

int Mixer::active_voices() const {
    std::lock_guard<std::mutex> lk(m_);
    int n = 0;
    for (const Voice& v : voices_) n += v.active ? 1 : 0;
    return n;
}

std::vector<VoiceEvent> Mixer::take_finished() {
    std::lock_guard<std::mutex> lk(m_);
    std::vector<VoiceEvent> out;
    // The swap empties the queue under the lock, so each event is handed out once.
    out.swap(finished_);
    return out;
}

// ---------------------------------------------------------------- mixing

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lk(m_);
    // Voices add into the buffer, so it has to start at zero. A null buffer still moves fades and
    // positions on.
    if (out) std::fill(out, out + size_t(frames) * 2, 0.0f);
    const double seconds = double(frames) / rate_;
    // Voice gains include their bus, so a fade or mute ramps across the buffer.
    advance_fades_locked(seconds);
    const double inv_frames = 1.0 / frames;

    for (uint32_t vi = 0; vi < voices_.size(); ++vi) {
        Voice& v = voices_[vi];
        if (!v.active || v.paused) continue;
        const AudioClip& c = *v.clip;
        const double len = double(c.frames());
        // Clip frames per output frame: a 44100 Hz clip at pitch 1 into 48000 Hz advances 0.91875.
        const double step = v.pitch * double(c.rate) / double(rate_);
        const double target = v.gain * bus_gain_locked(v.bus);
        // Ramps from the gain the previous buffer ended on to the new one, so volume changes do
        // not click.
        const double start_gain = v.last_gain < 0.0 ? target : v.last_gain;
        v.last_gain = target;

        // Both ends of the ramp must be 0: a voice just muted still needs this buffer to fade out.
        if (!out || c.samples.empty() || (target == 0.0 && start_gain == 0.0)) {
            // Silent: only time moves on.
            double end = v.pos + step * frames;
            if (end >= len) {
                if (v.loop) v.pos = std::fmod(end, len);
                else finish_locked(vi, false);
            } else {
                v.pos = end;
            }
            continue;
        }

        const float* s = c.samples.data();
        const size_t nfr = c.frames();
        const bool stereo = c.channels >= 2;
        const size_t ch = size_t(c.channels);
        const double last = double(nfr - 1);  // below this, the next sample is inside the clip
        double pos = v.pos;
        bool ended = false;
        const double dgain = (target - start_gain) * inv_frames;
        double g = start_gain;
        int i = 0;
        while (i < frames) {
            if (pos >= len) {
                if (!v.loop) { ended = true; break; }
                pos = std::fmod(pos, len);
            }
            // Frames whose both samples lie inside the clip: no checks in the loop.
            int run = 0;
            // Counts the steps that start before the last frame: from 0 with last 10 and step 3,
            // ceil(10 / 3) = 4 covers 0, 3, 6 and 9.
            if (pos < last) run = std::min(frames - i, int(std::ceil((last - pos) / step)));
            if (run > 0) {
                float* o = out + 2 * i;
                // A run implies at least two frames, so this cannot wrap below zero. Capping the
                // index here keeps the neighbour read inside the clip even if repeated additions
                // round pos up to the last frame.
                const size_t top = nfr - 2;
                if (stereo) {
                    for (int k = 0; k < run; ++k) {
                        size_t i0 = std::min(size_t(int64_t(pos)), top);
                        float f = float(pos - double(i0));
                        // Frames are ch samples apart; channels past the second are skipped.
                        const float* a = s + i0 * ch;
                        float gf = float(g);
                        o[2 * k] += (a[0] + (a[ch] - a[0]) * f) * gf;
                        o[2 * k + 1] += (a[1] + (a[ch + 1] - a[1]) * f) * gf;
                        g += dgain;
                        pos += step;
                    }
                } else {
                    for (int k = 0; k < run; ++k) {
                        size_t i0 = std::min(size_t(int64_t(pos)), top);
                        float f = float(pos - double(i0));
                        float v0 = s[i0];
                        float smp = (v0 + (s[i0 + 1] - v0) * f) * float(g);
                        o[2 * k] += smp;
                        o[2 * k + 1] += smp;
                        g += dgain;
                        pos += step;
                    }
                }
                i += run;
                continue;
            }
            // The last sample: blend toward the start when looping, else hold it.
            size_t i0 = std::min(size_t(pos), nfr - 1);
            double frac = pos - double(i0);
            // In a looping clip of 10 frames, position 9.5 blends half of frame 9 with half of
            // frame 0, which keeps the seam smooth.
            size_t i1 = i0 + 1 < nfr ? i0 + 1 : (v.loop ? 0 : i0);
            const float* a = s + i0 * ch;
            const float* b = s + i1 * ch;
            float l = float(a[0] + (b[0] - a[0]) * frac);
            float r = stereo ? float(a[1] + (b[1] - a[1]) * frac) : l;
            out[2 * i] += float(l * g);
            out[2 * i + 1] += float(r * g);
            g += dgain;
            pos += step;
            ++i;
        }
        // Also ends a voice that ran out exactly on the buffer's last frame, without waiting for
        // another mix. Finishing releases the clip, so c and s must not be used after this.
        if (ended || (!v.loop && pos >= len)) finish_locked(vi, false);
        else v.pos = pos >= len ? std::fmod(pos, len) : pos;
    }
    if (out)
        for (size_t i = 0, n = size_t(frames) * 2; i < n; ++i) out[i] = std::min(1.0f, std::max(-1.0f, out[i]));
}

}  // namespace eng
