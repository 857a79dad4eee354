#pragma once
// Animations: named clips of keyed tracks, played by an AnimationPlayer node.
//
// Property tracks write values through setters (double, Vec2, Color; linear
// or stepped). Method tracks call functions at keyed times:
//   - playing forward from a to b fires the keys in [a, b); the step that
//     reaches the end of a clip that does not loop also fires keys at the end;
//   - playing backwards fires the keys in (b, a], and reaching the start
//     fires keys at 0 too; a key therefore fires once per pass either way;
//   - a looping clip fires the keys up to its end, then from its start again;
//   - seek() never fires method keys unless asked (fire_methods = true),
//     in which case the keys it passes fire in the direction it moves.
// A target node given to a track is checked before each write or call; a
// freed target's track is skipped.
//
// When a clip that does not loop reaches its end (or its start, backwards)
// the player stops, emits animation_finished(name) and then plays the next
// queued clip, if any (emitting animation_changed(old, new)).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "engine/signal.hpp"
#include "engine/timer.hpp"

namespace eng {

class Animation {
public:
    explicit Animation(double length = 1.0, bool loop = false) : length(length), loop(loop) {}

    double length;
    bool loop;

    template <typename T>
    struct Key {
        double time;
        T value;
    };
    template <typename T>
    struct ValueTrack {
        std::function<void(const T&)> set;
        std::vector<Key<T>> keys;  // kept sorted by time
        bool discrete = false;     // stepped: holds each key's value until the next
        const Node* target = nullptr;
        uint64_t target_gen = 0;
    };
    struct MethodKey {
        double time;
        std::function<void()> call;
        std::string name = {};  // what a scene file's key calls, for checks of the file
    };
    struct MethodTrack {
        std::vector<MethodKey> keys;  // kept sorted by time
        const Node* target = nullptr;
        uint64_t target_gen = 0;
    };

    // Each returns the track's index in its kind.
    int add_track(std::function<void(double)> set, std::vector<Key<double>> keys, bool discrete = false,
                  const Node* target = nullptr);
    int add_vec2_track(std::function<void(Vec2)> set, std::vector<Key<Vec2>> keys, bool discrete = false,
                       const Node* target = nullptr);
    int add_color_track(std::function<void(Color)> set, std::vector<Key<Color>> keys, bool discrete = false,
                        const Node* target = nullptr);
    int add_method_track(std::vector<MethodKey> keys, const Node* target = nullptr);
    // Adds a method key to a method track (made on demand when `track` is -1).
    int add_method_key(double time, std::function<void()> call, int track = -1, const Node* target = nullptr);

    // Writes every property track at `time`.
    void apply(double time) const;
    // Calls the method keys with from <= t < to (forward, to_inclusive adds t == to)
    // or to < t <= from (backwards, to_inclusive adds t == to), in the order
    // of play. go_on, when given, is asked before each key (with its time);
    // false ends the walk. Returns false when go_on ended it.
    bool fire_methods(double from, double to, bool to_inclusive,
                      const std::function<bool(double)>& go_on = {}) const;

    const std::vector<ValueTrack<double>>& tracks() const { return float_tracks_; }
    const std::vector<MethodTrack>& method_tracks() const { return method_tracks_; }

private:
    std::vector<ValueTrack<double>> float_tracks_;
    std::vector<ValueTrack<Vec2>> vec2_tracks_;
    std::vector<ValueTrack<Color>> color_tracks_;
    std::vector<MethodTrack> method_tracks_;
};

class AnimationPlayer : public Node {
public:
    explicit AnimationPlayer(std::string name = "AnimationPlayer") : Node(std::move(name)) { set_playing(false); }
    std::string get_class() const override { return "AnimationPlayer"; }

    // Adds (or replaces) a clip; returns it for building.
    Animation& add_animation(const std::string& name, double length = 1.0, bool loop = false);
    void add_animation(const std::string& name, std::shared_ptr<Animation> anim);
    bool has_animation(const std::string& name) const { return anims_.count(name) > 0; }
    Animation* get_animation(const std::string& name) const;
    bool remove_animation(const std::string& name);
    std::vector<std::string> get_animation_list() const;

    // Plays `name` (empty: the assigned clip) at `custom_speed` times
    // playback_speed; a negative speed plays backwards. from_end starts at
    // the clip's end. Playing the clip that is already playing, in the same
    // direction, carries on from where it is. Unknown names print a line and
    // change nothing; returns whether the clip plays.
    bool play(const std::string& name = {}, double custom_speed = 1.0, bool from_end = false);
    bool play_backwards(const std::string& name = {}) { return play(name, -1.0, true); }
    // Stops; with reset the position goes back to 0 (the values stay).
    void stop(bool reset = true);
    bool is_playing() const { return playing_; }
    // Plays `name` once the current clip (not looping) finishes.
    void queue(const std::string& name);
    void clear_queue() { queue_.clear(); }
    const std::vector<std::string>& get_queue() const { return queue_; }

    // Moves the position to `time` (clamped to the clip). With update the
    // property tracks are written at once; with fire_methods the method keys
    // passed on the way are called.
    void seek(double time, bool update = false, bool fire_methods = false);
    // Plays on by `delta` seconds as a step would (tests, manual driving).
    void advance(double delta);

    // The clip playing now, or empty when stopped.
    std::string current_animation() const { return playing_ ? assigned_ : std::string(); }
    const std::string& assigned_animation() const { return assigned_; }
    double get_current_animation_position() const { return position_; }
    double get_current_animation_length() const;
    // Playback direction and speed factor of the current play (sign included).
    double get_playing_speed() const { return playing_ ? speed_ * playback_speed : 0.0; }

    double playback_speed = 1.0;
    // Clip to play when the player enters the tree.
    std::string autoplay;
    ProcessCallback process_callback = ProcessCallback::Idle;

    Signal<const std::string&> animation_started;
    Signal<const std::string&> animation_finished;
    Signal<const std::string&, const std::string&> animation_changed;

    void _ready() override;
    void _process(double delta) final;
    void _physics_process(double delta) final;

private:
    // Stopped, a step has nothing to do.
    void set_playing(bool on) {
        playing_ = on;
        rest_passes(!on, !on);
    }
    std::map<std::string, std::shared_ptr<Animation>> anims_;
    std::string assigned_;
    std::vector<std::string> queue_;
    double position_ = 0.0;
    double speed_ = 1.0;  // custom speed of the current play, sign = direction
    bool playing_ = false;
};

}  // namespace eng
