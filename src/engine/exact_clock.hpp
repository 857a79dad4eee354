#pragma once
// Clocks in seconds that end on their exact step. A countdown of S seconds
// lowered by a 1/60 s delta drifts in binary floating point (5.0 - 300/60
// leaves 1.6e-14), which would end it one step late; every countdown and
// window compares through kTimeTolerance instead, far below any step (the
// shortest is 1/6000 s in slow time) and far above the drift of a day of
// steps.
namespace eng {

inline constexpr double kTimeTolerance = 1e-9;

// The countdown has run out.
inline bool timeUp(double left) { return left <= kTimeTolerance; }
// elapsed has reached target.
inline bool timeReached(double elapsed, double target) { return elapsed + kTimeTolerance >= target; }
// elapsed is still inside a window of length `window` (the end excluded).
inline bool withinWindow(double elapsed, double window) { return !timeReached(elapsed, window); }
// elapsed is strictly past limit ("more than"): the step that only reaches it
// does not count.
inline bool timePast(double elapsed, double limit) { return elapsed > limit + kTimeTolerance; }

// A countdown that holds IDLE while it is not running, as the game's own
// countdown variables do.
class Countdown {
public:
    static constexpr double IDLE = 100.0;

    void start(double seconds) { left_ = seconds; running_ = true; }
    void stop() { running_ = false; left_ = IDLE; }
    bool running() const { return running_; }
    double left() const { return running_ ? left_ : IDLE; }
    // Lowers the countdown by delta; true on the one step on which it ends.
    bool step(double delta) {
        if (!running_) return false;
        left_ -= delta;
        if (!timeUp(left_)) return false;
        stop();
        return true;
    }

private:
    double left_ = IDLE;
    bool running_ = false;
};

}  // namespace eng
