/*
 * Keeps named clips of keyed tracks and plays one at a time against a position in seconds. Both
 * process callbacks lead to advance(), which moves the position, fires the method keys on the way
 * and then writes the property tracks at the new position. Method keys, setters and signal
 * handlers may stop, seek, switch or free the player, so advance() holds a share of the clip and
 * watches the player through a NodeRef. Clips are found by name at each step, and a queued clip
 * starts when a clip runs out.
 */
#include "engine/animation_player.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"

namespace eng {

namespace {

// In seconds: far smaller than any sensible step, but larger than the rounding left by adding up
// many steps.
constexpr double kEps = 1e-9;

template <typename T>
void sort_keys(std::vector<Animation::Key<T>>& keys) {
    // Stable, so two keys at the same time keep the order they were given in. Such a pair makes a
    // jump: past that time apply_track starts from the later one.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

// Overloads by value type, so apply_track is written once. t is not clamped here; apply_track
// passes a fraction from 0 to 1.
double lerp_value(double a, double b, double t) { return a + (b - a) * t; }
Vec2 lerp_value(Vec2 a, Vec2 b, double t) { return a.lerp(b, t); }
Color lerp_value(Color a, Color b, double t) { return a.lerp(b, float(t)); }

template <typename T>
void apply_track(const Animation::ValueTrack<T>& tr, double time) {
    if (tr.keys.empty() || !tr.set) return;
    // The generation noted when the track was made goes with the pointer, so the check does not
    // rest on the address alone.
    if (tr.target && !node_alive(tr.target, tr.target_gen)) return;
    const auto& k = tr.keys;
    // Outside the keys the nearest value holds. These two exits also leave `time` strictly between
    // the first and last key, so the search below finds neither begin() nor end() and `it - 1`
    // exists.
    if (time <= k.front().time) {
        tr.set(k.front().value);
        return;
    }
    if (time >= k.back().time) {
        tr.set(k.back().value);
        return;
    }
    // First key after `time`.
    auto it = std::upper_bound(k.begin(), k.end(), time, [](double t, const auto& key) { return t < key.time; });
    const auto& b = *it;
    const auto& a = *(it - 1);
    if (tr.discrete) {
        tr.set(a.value);
        return;
    }
    // Keys at 1 s (value 10) and 3 s (value 20), asked at 1.5 s: span 2, f 0.25, value 12.5.
    double span = b.time - a.time;
    double f = span > 0.0 ? (time - a.time) / span : 1.0;
    tr.set(lerp_value(a.value, b.value, f));
}

// An empty setter stays empty, so apply_track skips the track.
template <typename T>
int push_track(std::vector<Animation::ValueTrack<T>>& tracks, std::function<void(T)> set,
               std::vector<Animation::Key<T>> keys, bool discrete, const Node* target) {
    Animation::ValueTrack<T> tr;
    tr.set = std::move(set);
    tr.keys = std::move(keys);
    sort_keys(tr.keys);
    tr.discrete = discrete;
    tr.target = target;
    // Read now, so the target has to be alive when the track is added.
    tr.target_gen = node_generation(target);
    tracks.push_back(std::move(tr));
    return int(tracks.size()) - 1;
}

}  // namespace

int Animation::add_track(std::function<void(double)> set, std::vector<Key<double>> keys, bool discrete,
                         const Node* target) {
    return push_track(float_tracks_, std::move(set), std::move(keys), discrete, target);
}

int Animation::add_vec2_track(std::function<void(Vec2)> set, std::vector<Key<Vec2>> keys, bool discrete,
                              const Node* target) {
    return push_track(vec2_tracks_, std::move(set), std::move(keys), discrete, target);
}

int Animation::add_color_track(std::function<void(Color)> set, std::vector<Key<Color>> keys, bool discrete,
                               const Node* target) {
    return push_track(color_tracks_, std::move(set), std::move(keys), discrete, target);
}

int Animation::add_method_track(std::vector<MethodKey> keys, const Node* target) {
    MethodTrack tr;
    tr.keys = std::move(keys);
    std::stable_sort(tr.keys.begin(), tr.keys.end(), [](const MethodKey& a, const MethodKey& b) { return a.time < b.time; });
    tr.target = target;
    tr.target_gen = node_generation(target);
    method_tracks_.push_back(std::move(tr));
    return int(method_tracks_.size()) - 1;
}

// `target` counts only when a track is made here; an existing track keeps its own. Any index out
// of range, not just -1, makes a new track, so callers should go on with the returned index.
int Animation::add_method_key(double time, std::function<void()> call, int track, const Node* target) {
    if (track < 0 || track >= int(method_tracks_.size())) track = add_method_track({}, target);
    auto& keys = method_tracks_[size_t(track)].keys;
    // Inserting after keys of equal time keeps the track sorted and lets such keys fire in the
    // order they were added.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](double t, const MethodKey& k) { return t < k.time; });
    keys.insert(it, MethodKey{time, std::move(call)});
    return track;
}

// Property tracks only; method keys go through fire_methods. Where two tracks write the same thing
// the later write stays: colours after vectors after numbers. A setter must not add tracks to this
// clip, since the loops walk the live vectors.
void Animation::apply(double time) const {
    for (const auto& t : float_tracks_) apply_track(t, time);
    for (const auto& t : vec2_tracks_) apply_track(t, time);
    for (const auto& t : color_tracks_) apply_track(t, time);
}

bool Animation::fire_methods(double from, double to, bool to_inclusive, const std::function<bool(double)>& go_on) const {
    // Keys are gathered first and called in time order (reverse order when
    // going backwards), across tracks, so a call that edits the clip cannot
    // disturb the walk.
    struct Due {
        double time;
        size_t order;
        std::function<void()> call;
        const Node* target;
        uint64_t gen;
    };
    std::vector<Due> due;
    const bool forward = to >= from;
    size_t order = 0;
    for (const auto& tr : method_tracks_) {
        for (const auto& k : tr.keys) {
            // Say a step ends at 0.5 + 1e-11 and a key sits at 0.5. It is not below `to - kEps`,
            // so this step leaves it; the next one starts from the same value, and 0.5 is above
            // `from - kEps`, so it fires there.
            bool in;
            // Bounds shifted by a hair, so that a key lands in exactly one
            // step even when sums of 1/60 s steps miss its time slightly.
            if (forward)
                in = k.time >= from - kEps && (k.time < to - kEps || (to_inclusive && k.time <= to + kEps));
            else
                in = k.time <= from + kEps && (k.time > to + kEps || (to_inclusive && k.time >= to - kEps));
            if (in) due.push_back({k.time, order++, k.call, tr.target, tr.target_gen});
        }
    }
    if (due.empty()) return true;
    // Keys at the same time run in track order in both directions; going backwards reverses the
    // times, not the ties.
    std::stable_sort(due.begin(), due.end(), [forward](const Due& a, const Due& b) {
        return forward ? a.time < b.time : a.time > b.time;
    });
    for (auto& d : due) {
        // Checked just before each call, because an earlier call in this walk may have freed the
        // target. A skipped key does not reach go_on, so it does not move the player's position.
        if (d.target && !node_alive(d.target, d.gen)) continue;
        if (go_on && !go_on(d.time)) return false;
        if (d.call) d.call();
    }
    return true;
}

// The reference stays good until the clip is removed or replaced, as the map holds the only share
// made here. Replacing the clip that is playing takes effect at the next step, which looks it up
// by name.
Animation& AnimationPlayer::add_animation(const std::string& name, double length, bool loop) {
    auto a = std::make_shared<Animation>(length, loop);
    Animation& ref = *a;
    anims_[name] = std::move(a);
    return ref;
}

void AnimationPlayer::add_animation(const std::string& name, std::shared_ptr<Animation> anim) {
    if (anim) anims_[name] = std::move(anim);
}

Animation* AnimationPlayer::get_animation(const std::string& name) const {
    auto it = anims_.find(name);
    return it == anims_.end() ? nullptr : it->second.get();
}

bool AnimationPlayer::remove_animation(const std::string& name) {
    // assigned_ keeps the name, so a clip added later under it can be played with an empty name.
    // Queue entries are left alone; play() turns them down when their turn comes.
    if (name == assigned_) stop(true);
    return anims_.erase(name) > 0;
}

std::vector<std::string> AnimationPlayer::get_animation_list() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : anims_) out.push_back(k);
    return out;
}

double AnimationPlayer::get_current_animation_length() const {
    Animation* a = get_animation(assigned_);
    return a ? a->length : 0.0;
}

bool AnimationPlayer::play(const std::string& name_in, double custom_speed, bool from_end) {
    // A copy, because name_in may refer to assigned_ itself, which is written below.
    const std::string name = name_in.empty() ? assigned_ : name_in;
    Animation* a = get_animation(name);
    if (!a) {
        log_error("--- ANIMATION NOT FOUND: " + name + " (" + this->name() + ") ---");
        return false;
    }
    // Has to be worked out before speed_ is overwritten, as it compares the old direction with the
    // new. A speed of 0 counts as forward. When it holds, from_end is ignored and no signal goes
    // out.
    const bool same = playing_ && name == assigned_ && ((custom_speed < 0.0) == (speed_ < 0.0));
    speed_ = custom_speed;
    if (same) return true;  // carries on from where it is
    const bool changed = name != assigned_;
    assigned_ = name;
    const double len = std::max(0.0, a->length);
    if (from_end) {
        position_ = len;
    } else if (changed) {
        position_ = speed_ < 0.0 ? len : 0.0;
    } else if (!playing_) {
        // The same clip, stopped: it resumes where it was, unless it had
        // already run out in this direction.
        bool at_end = speed_ < 0.0 ? position_ <= 0.0 : position_ >= len;
        // A 2 s clip halted at 1.2 goes on from 1.2; at 2.0 it starts from 0 going forward, but
        // runs back from 2.0 when the speed is negative.
        if (at_end) position_ = speed_ < 0.0 ? len : 0.0;
    }  // playing the other way: it turns round where it is
    // Set before the values are written and the signal goes out, so setters and handlers already
    // see the clip playing.
    set_playing(true);
    a->apply(position_);
    animation_started.emit(name);
    return true;
}

// Emits nothing and keeps the queue, whose clips then wait for the end of whichever clip is played
// next.
void AnimationPlayer::stop(bool reset) {
    set_playing(false);
    if (reset) position_ = 0.0;
}

void AnimationPlayer::queue(const std::string& name) {
    if (!has_animation(name)) {
        log_error("--- ANIMATION NOT FOUND: " + name + " (" + this->name() + ") ---");
        return;
    }
    if (!playing_) {
        play(name);
        return;
    }
    queue_.push_back(name);
}

void AnimationPlayer::seek(double time, bool update, bool fire_methods) {
    Animation* a = get_animation(assigned_);
    if (!a) return;
    const double len = std::max(0.0, a->length);
    double to = std::clamp(time, 0.0, len);
    double from = position_;
    // Moved before the keys fire, so their calls read the new position. If one of them seeks
    // again, its position is the one applied below.
    position_ = to;
    if (fire_methods && to != from) a->fire_methods(from, to, false);
    if (update) a->apply(position_);
}

void AnimationPlayer::_ready() {
    if (!autoplay.empty() && !playing_) play(autoplay);
}

void AnimationPlayer::_process(double delta) {
    if (process_callback == ProcessCallback::Idle) advance(delta);
}

void AnimationPlayer::_physics_process(double delta) {
    if (process_callback == ProcessCallback::Physics) advance(delta);
}

void AnimationPlayer::advance(double delta) {
    if (!playing_) return;
    auto keep = anims_.find(assigned_);
    if (keep == anims_.end()) {
        set_playing(false);
        return;
    }
    // The shared pointer keeps the clip's tracks and keys alive to the end of this call.
    std::shared_ptr<Animation> anim = keep->second;  // survives removal by a method key
    NodeRef<AnimationPlayer> self(this);
    const double len = std::max(0.0, anim->length);
    const double d = delta * speed_ * playback_speed;
    const std::string name = assigned_;
    const double from = position_;
    double to = from + d;
    bool ended = false;
    // Each key runs with the position at its time. A key that stops,
    // changes, seeks or replaces the clip wins: the walk ends there.
    double expect = from;
    bool interrupted = false;
    // Asked before each key. `expect` is the position this walk wrote last, so any other value
    // means a call moved the player; `self` is tested first because the other members are gone if
    // the player was freed.
    auto go_on = [&](double key_time) {
        if (!self || !playing_ || assigned_ != name || position_ != expect) {
            interrupted = true;
            return false;
        }
        position_ = expect = key_time;
        return true;
    };
    auto fire = [&](double a, double b, bool incl) { return anim->fire_methods(a, b, incl, go_on) && !interrupted; };
    // A looping clip of length 0 takes the branches below and ends, since fmod by 0 gives no
    // number.
    if (anim->loop && len > 0.0) {
        bool ok;
        if (d >= 0.0 && to >= len) {
            // Up to the end, then round again from the start.
            ok = fire(from, len, false);
            // With length 2, from 1.9 and d 0.3: keys in [1.9, 2) fire, 2.2 becomes 0.2, then keys
            // in [0, 0.2) fire.
            to = std::fmod(to, len);
            if (ok) {
                position_ = expect = 0.0;
                ok = fire(0.0, to, false);
            }
        } else if (d < 0.0 && to <= 0.0) {
            // Includes 0, because the second part starts again from the clip's end and would not
            // reach a key there.
            ok = fire(from, 0.0, true);
            to = std::fmod(to, len);
            // fmod keeps the sign: with length 2, -0.2 stays -0.2 and becomes 1.8.
            if (to < 0.0) to += len;
            if (ok) {
                position_ = expect = len;
                ok = fire(len, to, false);
            }
        } else {
            ok = fire(from, to, false);
        }
    } else if (d >= 0.0) {
        // The margin lets steps that add up to a hair under the length count as the end, instead
        // of needing one more step.
        if (to >= len - kEps) {
            to = len;
            ended = true;
        }
        fire(from, to, ended);
    } else {
        if (to <= kEps) {
            to = 0.0;
            ended = true;
        }
        fire(from, to, ended);
    }
    if (!self) return;
    // go_on compares only before a key; this makes the same comparison once the walk is over.
    const bool untouched = assigned_ == name && position_ == expect;
    if (!playing_ || !untouched) {
        // A key that only stopped the player leaves it at the end of this
        // step, so that playing on does not run the same key again.
        if (!playing_ && untouched) position_ = to;
        return;
    }
    position_ = to;
    // Written after the keys, so the values shown belong to the end of the step. A setter can free
    // the player too, hence the next test.
    anim->apply(position_);
    if (!self || !ended) return;
    // Stopped before the signal, so a handler that plays the same clip starts it over instead of
    // carrying on, and playing_ afterwards tells whether a handler started one.
    set_playing(false);
    animation_finished.emit(name);
    if (!self || playing_) return;  // a handler started something
    if (!queue_.empty()) {
        // Copied and taken off first, because play() emits a signal whose handlers may change the
        // queue. If the clip has been removed meanwhile, play() fails and the rest of the queue
        // stays.
        std::string next = queue_.front();
        queue_.erase(queue_.begin());
        if (play(next)) animation_changed.emit(name, next);
    }
}

}  // namespace eng
