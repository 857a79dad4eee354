#pragma once
// Timers in game time (the scaled step, so slow time slows them).
//
// Timer is a node: it lives, pauses and dies with its place in the tree.
// One-shot timers stop after firing; repeating ones start over, carrying
// the overshoot so a long run does not drift. `timeout` is emitted at most
// once per step.
//
// SceneTree::create_timer() makes a free-standing one-shot timer for a
// quick delay (see scene_tree.hpp).
#include <string>

#include "engine/node.hpp"
#include "engine/signal.hpp"

namespace eng {

// Which step callback drives a time-based helper.
enum class ProcessCallback { Idle, Physics };

class Timer : public Node {
public:
    explicit Timer(std::string name = "Timer") : Node(std::move(name)) { settle(); }
    std::string get_class() const override { return "Timer"; }

    double wait_time = 1.0;
    bool one_shot = false;
    bool autostart = false;
    ProcessCallback process_callback = ProcessCallback::Idle;

    // Starts (or restarts) with `time_sec`, or with wait_time when not given
    // (a non-positive value). A zero wait fires on the next step.
    void start(double time_sec = -1.0);
    void stop();
    bool is_stopped() const { return !running_; }
    double get_time_left() const { return running_ ? time_left_ : 0.0; }
    // A paused timer keeps its time left and does not count.
    void set_paused(bool p);
    bool is_paused() const { return paused_; }

    Signal<> timeout;

    void _ready() override;
    void _process(double delta) final;
    void _physics_process(double delta) final;

private:
    void advance(double delta);
    // A stopped or paused timer has nothing to count.
    void settle() { rest_passes(!running_ || paused_, !running_ || paused_); }
    double time_left_ = 0.0;
    bool running_ = false;
    bool paused_ = false;
};

}  // namespace eng
