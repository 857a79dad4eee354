/*
 * Runs a list of timed value changes and delayed calls, one step at a time. The interpolate calls
 * pack their arguments into an Item and hand it to add(), which gives it an id and stores it. Once
 * start() has set active_, advance() ages each item, turns its age into eased progress and passes
 * the blended value to the setter. Setters and signal handlers may call back into the tween, so
 * while advancing_ is set, dropped items only get id 0 and are erased after the walk.
 */
#include "engine/tween.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Four parabolas joined end to end. The factor n is d squared, so the first reaches exactly 1 at t
// = 1 / d; the next ones dip to 0.75, 0.9375 and 0.984375 and come back to 1 at each joint.
double bounce_out(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// The "in" form of each curve; the other forms are built from it.
double curve_in(Trans trans, double t) {
    switch (trans) {
        case Trans::Linear: return t;
        case Trans::Sine: return 1.0 - std::cos(t * PI / 2.0);
        case Trans::Quad: return t * t;
        case Trans::Cubic: return t * t * t;
        case Trans::Quart: return t * t * t * t;
        case Trans::Quint: return t * t * t * t * t;
        // The power gives 2^-10 at t = 0, not 0, so the start is pinned by hand.
        case Trans::Expo: return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
        // The max keeps rounding from handing sqrt a tiny negative number near t = 1.
        case Trans::Circ: return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
        case Trans::Elastic: {
            if (t <= 0.0) return 0.0;
            if (t >= 1.0) return 1.0;
            const double c4 = TAU / 3.0;
            return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((t * 10.0 - 10.75) * c4);
        }
        case Trans::Back: {
            const double c1 = 1.70158, c3 = c1 + 1.0;
            // Dips below 0 before rising: t = 0.5 gives about -0.088, which is the pull back
            // before the move.
            return c3 * t * t * t - c1 * t * t;
        }
        // Bounce is written in its out form, so it is mirrored here; curve_out() mirrors it back.
        case Trans::Bounce: return 1.0 - bounce_out(1.0 - t);
    }
    return t;
}

// The in curve turned by half a turn: Quad at t = 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
double curve_out(Trans trans, double t) { return 1.0 - curve_in(trans, 1.0 - t); }

}  // namespace

double ease_progress(Trans trans, Ease ease, double t) {
    if (!(t > 0.0)) t = 0.0;  // NaN counts as the start
    if (t > 1.0) t = 1.0;
    switch (ease) {
        case Ease::In: return curve_in(trans, t);
        case Ease::Out: return curve_out(trans, t);
        case Ease::InOut:
            // Each half runs a whole curve at double speed and half height. Quad at t = 0.75 takes
            // the out curve at 0.5, which is 0.75, and gives 0.5 + 0.375 = 0.875.
            return t < 0.5 ? curve_in(trans, 2.0 * t) * 0.5 : 0.5 + curve_out(trans, 2.0 * t - 1.0) * 0.5;
        case Ease::OutIn:
            return t < 0.5 ? curve_out(trans, 2.0 * t) * 0.5 : 0.5 + curve_in(trans, 2.0 * t - 1.0) * 0.5;
    }
    return t;
}

// Stores the item and returns its new id. A replacement takes over the old item's slot but not its
// id, age or hold, so ids handed out for the old one no longer find anything.
int Tween::add(Item it) {
    it.id = ++next_id_;
    // The generation is kept beside the pointer because target_alive() needs both to tell whether
    // this node still exists.
    if (it.target) it.target_gen = it.target->generation();
    // Written as a negated test so that NaN also becomes 0, here and for the delay.
    if (!(it.duration > 0.0)) it.duration = 0.0;
    if (!(it.delay > 0.0)) it.delay = 0.0;
    if (!it.key.empty()) {
        for (auto& old : items_) {
            // A finished item that is still in the list is replaced too; dropped ones are passed
            // over.
            if (old.id != 0 && old.key == it.key) {
                old = std::move(it);
                return old.id;
            }
        }
    }
    items_.push_back(std::move(it));
    return items_.back().id;
}

Tween::Item Tween::timed(int kind, double duration, Trans trans, Ease ease, double delay, const Node* target,
                         std::string key) {
    Item it;
    it.kind = kind;
    it.duration = duration;
    it.delay = delay;
    it.trans = trans;
    it.ease = ease;
    it.target = target;
    it.key = std::move(key);
    return it;
}

int Tween::interpolate(std::function<void(double)> set, double from, double to, double duration, Trans trans,
                       Ease ease, double delay, const Node* target, std::string key) {
    Item it = timed(0, duration, trans, ease, delay, target, std::move(key));
    it.set_d = std::move(set);
    it.from_d = from;
    it.to_d = to;
    return add(std::move(it));
}

int Tween::interpolate_vec2(std::function<void(Vec2)> set, Vec2 from, Vec2 to, double duration, Trans trans,
                            Ease ease, double delay, const Node* target, std::string key) {
    Item it = timed(1, duration, trans, ease, delay, target, std::move(key));
    it.set_v = std::move(set);
    it.from_v = from;
    it.to_v = to;
    return add(std::move(it));
}

int Tween::interpolate_color(std::function<void(Color)> set, Color from, Color to, double duration, Trans trans,
                             Ease ease, double delay, const Node* target, std::string key) {
    Item it = timed(2, duration, trans, ease, delay, target, std::move(key));
    it.set_c = std::move(set);
    it.from_c = from;
    it.to_c = to;
    return add(std::move(it));
}

int Tween::interpolate_callback(std::function<void()> fn, double delay, const Node* target, std::string key) {
    // With no duration the item counts in get_runtime() by its delay alone; the curve is not used
    // for this kind.
    Item it = timed(3, 0.0, Trans::Linear, Ease::InOut, delay, target, std::move(key));
    it.call = std::move(fn);
    return add(std::move(it));
}

// Id 0 marks a dropped item, so it never matches. The pointer holds only until items_ next grows
// or is compacted.
Tween::Item* Tween::find(int id) {
    for (auto& it : items_)
        if (it.id == id && id != 0) return &it;
    return nullptr;
}

// An item without a target counts as alive for as long as the tween itself.
bool Tween::target_alive(const Item& it) const { return !it.target || node_alive(it.target, it.target_gen); }

// Progress is not clamped here: Elastic and Back go outside 0 to 1, so setters can receive values
// beyond either end, colour channels included.
void Tween::write(Item& it, double progress) {
    switch (it.kind) {
        case 0:
            if (it.set_d) it.set_d(it.from_d + (it.to_d - it.from_d) * progress);
            break;
        case 1:
            if (it.set_v) it.set_v(it.from_v + (it.to_v - it.from_v) * progress);
            break;
        case 2:
            if (it.set_c) {
                const float p = float(progress);
                it.set_c({it.from_c.r + (it.to_c.r - it.from_c.r) * p, it.from_c.g + (it.to_c.g - it.from_c.g) * p,
                          it.from_c.b + (it.to_c.b - it.from_c.b) * p, it.from_c.a + (it.to_c.a - it.from_c.a) * p});
            }
            break;
        default: break;
    }
}

// Lifts the holds set on single items as well. Finished items stay finished; reset_all() is what
// makes them run again.
bool Tween::start() {
    active_ = true;
    for (auto& it : items_) it.stopped = false;
    return true;
}

bool Tween::stop(int id) {
    if (Item* it = find(id)) {
        it->stopped = true;
        return true;
    }
    return false;
}

bool Tween::stop(const std::string& key) {
    bool any = false;
    for (auto& it : items_)
        if (it.id != 0 && it.key == key) it.stopped = any = true;
    return any;
}

// Clears active_ as well as holding each item, so afterwards resume() on one id is not enough:
// start() or resume_all() has to set active_ again.
bool Tween::stop_all() {
    active_ = false;
    for (auto& it : items_) it.stopped = true;
    return true;
}

bool Tween::resume(int id) {
    if (Item* it = find(id)) {
        it->stopped = false;
        return true;
    }
    return false;
}

bool Tween::resume_all() { return start(); }

bool Tween::remove(int id) {
    Item* it = find(id);
    if (!it) return false;
    it->id = 0;  // dropped; compacted when no walk is running
    // Erasing during advance() would shift later items under its index and make it skip one, so
    // there the erase is left to the end of the step.
    if (!advancing_) items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& i) { return i.id == 0; }), items_.end());
    return true;
}

bool Tween::remove(const std::string& key) {
    bool any = false;
    for (auto& it : items_)
        if (it.id != 0 && it.key == key) {
            it.id = 0;
            any = true;
        }
    if (!advancing_) items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& i) { return i.id == 0; }), items_.end());
    return any;
}

bool Tween::remove_all() {
    for (auto& it : items_) it.id = 0;
    if (!advancing_) items_.clear();
    // With active_ off, interpolations added afterwards wait for a new start().
    active_ = false;
    return true;
}

bool Tween::reset_all() {
    for (auto& it : items_) {
        it.elapsed = 0.0;
        it.finished = false;
        it.started = false;
    }
    return true;
}

// Time counts from before the delay: with delay 1 and duration 2, seek(1.5) writes the curve at t
// = 0.25. Items still in their delay write nothing.
bool Tween::seek(double time) {
    for (auto& it : items_) {
        if (it.id == 0 || !target_alive(it)) continue;
        it.elapsed = time < 0.0 ? 0.0 : time;
        // Even a jump past the end leaves the item unfinished, so the next active step writes its
        // end value and reports it complete. Callbacks are not called from here, but one whose
        // delay has passed fires on that step.
        it.finished = false;
        if (it.kind == 3 || it.elapsed < it.delay) continue;
        double t = it.duration > 0.0 ? (it.elapsed - it.delay) / it.duration : 1.0;
        write(it, ease_progress(it.trans, it.ease, t));
    }
    return true;
}

// Held items count as left to run, so a tween with a stopped item stays active.
bool Tween::is_active() const {
    if (!active_) return false;
    for (const auto& it : items_)
        if (it.id != 0 && !it.finished) return true;
    return false;
}

bool Tween::has(const std::string& key) const {
    for (const auto& it : items_)
        if (it.id != 0 && !it.finished && it.key == key) return true;
    return false;
}

double Tween::tell() const {
    double t = 0.0;
    for (const auto& it : items_)
        if (it.id != 0) t = std::max(t, it.elapsed);
    return t;
}

// In tween time: the longest delay plus duration, before speed_scale_ is applied.
double Tween::get_runtime() const {
    double t = 0.0;
    for (const auto& it : items_)
        if (it.id != 0) t = std::max(t, it.delay + it.duration);
    return t;
}

void Tween::_process(double delta) {
    if (process_callback == ProcessCallback::Idle) advance(delta);
}

void Tween::_physics_process(double delta) {
    if (process_callback == ProcessCallback::Physics) advance(delta);
}

void Tween::advance(double delta) {
    // The advancing_ test turns away a nested call from a setter or handler. An empty list leaves
    // active_ alone, so items added after start() run without another start().
    if (!active_ || advancing_ || items_.empty()) return;
    const double dt = (delta > 0.0 ? delta : 0.0) * speed_scale_;
    // Goes false if a callback frees this node; after that no member may be touched, not even
    // advancing_.
    NodeRef<Tween> self(this);
    advancing_ = true;
    bool any_left = false;
    // Index loop: callbacks may add interpolations (they run from the next step).
    const size_t n = items_.size();
    for (size_t i = 0; i < n && i < items_.size(); ++i) {
        if (items_[i].id == 0 || items_[i].finished) continue;
        if (items_[i].stopped) {
            any_left = true;
            continue;
        }
        if (!target_alive(items_[i])) {
            items_[i].id = 0;  // its node is gone: dropped, not completed
            continue;
        }
        items_[i].elapsed += dt;
        // The small tolerance lets a 0.5 s delay end on the 30th step of 1/60 s even if the sum
        // falls just short.
        if (items_[i].elapsed < items_[i].delay - 1e-9) {
            any_left = true;
            continue;
        }
        items_[i].started = true;
        bool done;
        if (items_[i].kind == 3) {
            auto fn = items_[i].call;  // the call may remove or replace the item
            // Set before the call, so an item that the call puts in this slot under the same key
            // keeps its own unfinished state and still runs.
            items_[i].finished = true;
            if (fn) fn();
            done = true;
        } else {
            // Time past the delay already counts as progress, so a long step loses nothing. A zero
            // duration is complete on the first step after its delay.
            double t = items_[i].duration > 0.0 ? (items_[i].elapsed - items_[i].delay) / items_[i].duration : 1.0;
            done = t >= 1.0 - 1e-9;  // sums of 1/60 s steps fall a hair short
            write(items_[i], done ? 1.0 : ease_progress(items_[i].trans, items_[i].ease, t));
            if (!self) return;  // a setter freed the tween itself
            if (i < items_.size() && done) items_[i].finished = true;
        }
        if (!self) return;
        if (!done) {
            any_left = true;
            continue;
        }
        // An item removed by its own setter or callback has id 0 by now and reports no completion.
        if (i < items_.size() && items_[i].id != 0) {
            int id = items_[i].id;
            // Copied because a handler may remove or replace the item, or make items_ reallocate,
            // while the signal still refers to the key.
            std::string key = items_[i].key;
            tween_completed.emit(id, key);
            if (!self) return;
        }
    }
    advancing_ = false;
    // Callbacks may have added or replaced interpolations: look again.
    any_left = false;
    for (const auto& it : items_)
        if (it.id != 0 && !it.finished) any_left = true;
    if (!any_left && active_) {
        // Tells a real completion from a list whose items were all dropped; only the former emits
        // tween_all_completed.
        bool any_finished = false;
        for (const auto& it : items_)
            if (it.id != 0 && it.finished) any_finished = true;
        items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& it) { return it.id == 0; }),
                     items_.end());
        if (repeat && !items_.empty()) {
            // Items start over from before their delays, and the time by which the last step
            // overshot is not carried into the new round.
            reset_all();
        } else {
            items_.clear();
            active_ = false;
        }
        // Emitted last, once items_ and active_ are settled, so a handler can add interpolations
        // and call start() without having them cleared here.
        if (any_finished) tween_all_completed.emit();
        return;
    }
    // Finished items stay while others still run, since reset_all() and repeat need the whole set;
    // only dropped ones go.
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& it) { return it.id == 0; }), items_.end());
}

}  // namespace eng
