#pragma once
// Tweens: values moved from one value to another over time along an easing
// curve, written through setter functions (no reflection). A Tween is a node:
// its interpolations run in its own step callbacks, so it pauses with its
// branch of the tree (a tween under a node that runs while paused runs too)
// and dies with its parent.
//
//   auto* tw = make_child<Tween>();
//   tw->interpolate([this](double z) { zoom = {z, z}; }, zoom.x, 2.0, 0.5,
//                   Trans::Linear, Ease::InOut, 0.0, this, "zoom");
//   tw->start();
//
// A target node, when given, is checked before every write: once it is
// freed the interpolation is dropped without completing. An interpolation
// added with the same non-empty key as a running one replaces it.
// Delays count in the tween's time (scaled by speed_scale); a callback
// interpolation calls a function once its delay has passed.
#include <functional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "engine/signal.hpp"
#include "engine/timer.hpp"

namespace eng {

enum class Trans { Linear, Sine, Quint, Quart, Quad, Expo, Elastic, Cubic, Circ, Bounce, Back };
enum class Ease { In, Out, InOut, OutIn };

// Progress (0 at t = 0, 1 at t = 1; Elastic and Back overshoot between) of a
// curve at time fraction t, clamped to [0, 1].
double ease_progress(Trans trans, Ease ease, double t);

class Tween : public Node {
public:
    explicit Tween(std::string name = "Tween") : Node(std::move(name)) {}
    std::string get_class() const override { return "Tween"; }

    // Each returns the interpolation's id (> 0).
    int interpolate(std::function<void(double)> set, double from, double to, double duration,
                    Trans trans = Trans::Linear, Ease ease = Ease::InOut, double delay = 0.0,
                    const Node* target = nullptr, std::string key = {});
    int interpolate_vec2(std::function<void(Vec2)> set, Vec2 from, Vec2 to, double duration,
                         Trans trans = Trans::Linear, Ease ease = Ease::InOut, double delay = 0.0,
                         const Node* target = nullptr, std::string key = {});
    int interpolate_color(std::function<void(Color)> set, Color from, Color to, double duration,
                          Trans trans = Trans::Linear, Ease ease = Ease::InOut, double delay = 0.0,
                          const Node* target = nullptr, std::string key = {});
    int interpolate_callback(std::function<void()> fn, double delay, const Node* target = nullptr,
                             std::string key = {});

    // Runs everything added (interpolations added while active run at once).
    bool start();
    // Holds one interpolation (by id or key) or all; resume lets them go on.
    bool stop(int id);
    bool stop(const std::string& key);
    bool stop_all();
    bool resume(int id);
    bool resume_all();
    // Drops interpolations without completing them.
    bool remove(int id);
    bool remove(const std::string& key);
    bool remove_all();
    // Puts every interpolation back at its start (before its delay).
    bool reset_all();
    // Jumps every interpolation to `time` seconds and writes its value.
    bool seek(double time);

    // True while started and something is left to run.
    bool is_active() const;
    bool has(const std::string& key) const;
    int count() const { return int(items_.size()); }
    // Seconds the longest interpolation has run / will take in all.
    double tell() const;
    double get_runtime() const;

    // Multiplies the step; 1 / time scale makes a tween run in real time.
    void set_speed_scale(double s) { speed_scale_ = s < 0.0 ? 0.0 : s; }
    double get_speed_scale() const { return speed_scale_; }
    // When set, the whole set starts over once everything has completed.
    bool repeat = false;
    ProcessCallback process_callback = ProcessCallback::Idle;

    // One interpolation completed (id, key).
    Signal<int, const std::string&> tween_completed;
    // The last running interpolation completed.
    Signal<> tween_all_completed;

    void _process(double delta) override;
    void _physics_process(double delta) override;
    // Advances by `delta` seconds of tween time (before speed_scale), as a step would.
    void advance(double delta);

private:
    struct Item {
        int id = 0;
        std::string key;
        int kind = 0;  // 0 double, 1 Vec2, 2 Color, 3 callback
        std::function<void(double)> set_d;
        std::function<void(Vec2)> set_v;
        std::function<void(Color)> set_c;
        std::function<void()> call;
        double from_d = 0, to_d = 0;
        Vec2 from_v, to_v;
        Color from_c, to_c;
        double duration = 0.0, delay = 0.0, elapsed = 0.0;
        Trans trans = Trans::Linear;
        Ease ease = Ease::InOut;
        const Node* target = nullptr;
        uint64_t target_gen = 0;
        bool stopped = false;
        bool finished = false;
        bool started = false;
    };
    // An item of the kind with its timing and owner filled in; the caller sets the values.
    static Item timed(int kind, double duration, Trans trans, Ease ease, double delay, const Node* target,
                      std::string key);
    int add(Item it);
    bool target_alive(const Item& it) const;
    void write(Item& it, double progress);
    Item* find(int id);

    std::vector<Item> items_;
    int next_id_ = 0;
    bool active_ = false;
    bool advancing_ = false;
    double speed_scale_ = 1.0;
};

}  // namespace eng
