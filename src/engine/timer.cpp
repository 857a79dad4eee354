#include "engine/timer.hpp"

#include "engine/exact_clock.hpp"

namespace eng {

void Timer::start(double time_sec) {
    if (time_sec > 0.0) wait_time = time_sec;
    time_left_ = wait_time > 0.0 ? wait_time : 0.0;
    running_ = true;
    settle();
}

void Timer::stop() {
    running_ = false;
    time_left_ = 0.0;
    settle();
}

void Timer::set_paused(bool p) {
    paused_ = p;
    settle();
}

void Timer::_ready() {
    if (autostart && !running_) start();
}

void Timer::_process(double delta) {
    if (process_callback == ProcessCallback::Idle) advance(delta);
}

void Timer::_physics_process(double delta) {
    if (process_callback == ProcessCallback::Physics) advance(delta);
}

void Timer::advance(double delta) {
    if (!running_ || paused_) return;
    time_left_ -= delta;
    // Steps of 1/60 s do not add up exactly; a hair is as good as done.
    if (!timeUp(time_left_)) return;
    if (one_shot) {
        running_ = false;
        time_left_ = 0.0;
        settle();
    } else {
        time_left_ += wait_time;
        // A wait shorter than the step fires once a step, never in a burst.
        if (time_left_ <= 0.0) time_left_ = wait_time > 0.0 ? wait_time : 0.0;
    }
    timeout.emit();
}

}  // namespace eng
