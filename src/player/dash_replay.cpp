/*
 * Replays the recorded dashes as glowing strokes, scaled to fit the view. _ready() takes the
 * history and fit() measures it once; _process() then grows one TrailGlow at a time from a dash's
 * start to its end. When a sequence is finished and another follows, the strokes drawn so far turn
 * red. After the last one a shockwave ripples at the final end point, and onDone_ is called once
 * REPORT_AFTER has passed.
 */
#include "player/dash_replay.hpp"

#include <cmath>
#include <limits>

#include "engine/animation_player.hpp"
#include "engine/audio.hpp"
#include "engine/audio_player.hpp"
#include "engine/rng.hpp"
#include "engine/sprite.hpp"
#include "engine/view_scaler.hpp"
#include "game/services.hpp"
#include "player/player_types.hpp"
#include "player/reach.hpp"
#include "player/trail_glow.hpp"

namespace player {

DashHistoryReplay::DashHistoryReplay(std::string name) : eng::Node2D(std::move(name)) {
    scratch_ = make_child<eng::AudioPlayer>("scratch");
    shockwave_ = make_child<eng::Sprite>("shockwave", "Assets/Effects/shockwave.png");
    shockwave_->visible = false;
    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    auto& ripple = anim_->add_animation("ripple", 1.0, false);
    // The ring grows from 0.2 to 3 times its size while fading out over the same second.
    ripple.add_vec2_track([this](eng::Vec2 s) { shockwave_->set_scale(s); }, {{0.0, {0.2, 0.2}}, {1.0, {3.0, 3.0}}});
    ripple.add_track([this](double a) { shockwave_->modulate.a = float(a); }, {{0.0, 1.0}, {1.0, 0.0}});
}

void DashHistoryReplay::_ready() {
    if (!ownHistory_) history_ = game::services().game().dashHistory;
    eng::Vec2 v = eng::view_scaler().view_size_f();
    // A view without a size keeps the earlier viewSize, which fitted() and the trimming of the
    // tail divide up.
    if (v.x > 0 && v.y > 0) viewSize = v;
    fit();
}

void DashHistoryReplay::fit() {
    left = 999999;
    right = -999999;
    top = 999999;
    bottom = -999999;
    bool any = false;
    for (const auto& seq : history_) {
        for (const auto& d : seq) {
            for (eng::Vec2 p : {d.start, d.end}) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
                any = true;
            }
        }
    }
    // With no points the start values would give a negative width and height.
    if (!any) {
        left = right = top = bottom = 0.0;
    }
    const double inf = std::numeric_limits<double>::infinity();
    double w = right - left, h = bottom - top;
    // One uniform scale: 400 px wide at most and 600 px high at most, so a
    // pattern never leaves the view; a flat pattern (w or h of 0) is
    // fitted by its other side and centred on the flat one.
    double sx = w > 0.0 ? FIT / w : inf;
    // An infinite scale drops out of the min. A pattern 800 by 300 gets min(400 / 800, 600 / 300)
    // = 0.5 and is drawn 400 by 150.
    double sy = h > 0.0 ? TALL_FIT / h : inf;
    uniform_ = std::min(sx, sy);
    if (!std::isfinite(uniform_)) uniform_ = 1.0;
    horizScale = w * uniform_;
    vertScale = h * uniform_;
    // Both sides are measured against FIT here, unlike uniform_; the result sizes the extra tail
    // of a finished stroke.
    double f = std::min(w > 0.0 ? FIT / w : inf, h > 0.0 ? FIT / h : inf);
    scaleFactor = std::isfinite(f) ? f : 1.0;
    origin_ = {(left + right) / 2.0, (top + bottom) / 2.0};
}

eng::Vec2 DashHistoryReplay::fitted(eng::Vec2 world) const {
    // The middle of the pattern lands at x 205 and half the view's height, so a full 400 px width
    // spans x 5 to 405.
    eng::Vec2 centre{FIT / 2.0 + 5.0, viewSize.y / 2.0};
    return centre + (world - origin_) * uniform_;
}

void DashHistoryReplay::makeAllTrailsRed() {
    for (auto& t : trails)
        if (TrailGlow* g = t.get()) g->makeRed();
}

void DashHistoryReplay::_process(double delta) {
    if (done_) {
        // A negative doneFor marks the report as made; it is set before the call, so onDone_ runs
        // once.
        if (doneFor >= 0.0) {
            doneFor += delta;
            if (eng::timeReached(doneFor, REPORT_AFTER)) {
                doneFor = -1.0;
                if (onDone_) onDone_();
            }
        }
        return;
    }
    // Nothing to draw ends the replay without a shockwave.
    if (history_.empty() || history_.front().empty()) {
        done_ = true;
        return;
    }
    timeOnDash += delta;

    auto seqAt = [&](int i) -> const std::vector<state::DashRecord>* {
        return i >= 0 && i < int(history_.size()) ? &history_[size_t(i)] : nullptr;
    };
    const auto* seq = seqAt(currentDashReset);

    // More than the dash's time: 7 frames for 0.1 s at 60 a second.
    if (eng::timePast(timeOnDash, timePerDash)) {
        if (TrailGlow* g = trailGlow.get(); g && seq && currentDashPoint < int(seq->size())) {
            const auto& d = (*seq)[size_t(currentDashPoint)];
            eng::Vec2 a = fitted(d.start), b = fitted(d.end);
            double len = a.distance_to(b) + 120.0 * scaleFactor;
            // The glow's tail stays inside the view.
            eng::Vec2 dir = (b - a).normalized();
            // Room is the distance from the start to the nearest view edge along the stroke.
            double room = std::numeric_limits<double>::infinity();
            if (dir.x > 0) room = std::min(room, (viewSize.x - a.x) / dir.x);
            if (dir.x < 0) room = std::min(room, -a.x / dir.x);
            if (dir.y > 0) room = std::min(room, (viewSize.y - a.y) / dir.y);
            if (dir.y < 0) room = std::min(room, -a.y / dir.y);
            // The tail is cut at the edge, but the stroke still reaches its end point. With 150 px
            // between the points, a wanted length of 210 and room for 180, it becomes 180.
            if (std::isfinite(room)) len = std::max(a.distance_to(b), std::min(len, room));
            g->setSize(len, std::nullopt, std::nullopt, dashWidth);
        }
        timeOnDash = 0.0;
        // Only the current reference is cleared; the stroke stays a child and stays in trails, to
        // be reddened later.
        trailGlow.reset();
        ++currentDashPoint;
        if (seq && currentDashPoint >= int(seq->size())) {
            currentDashPoint = 0;
            ++currentDashReset;
            if (currentDashReset < int(history_.size())) {
                makeAllTrailsRed();
            } else {
                done_ = true;
                scratch_->stop();
                if (lastEnd) {
                    shockwave_->set_position(*lastEnd);
                    shockwave_->show();
                    anim_->play("ripple");
                }
                return;
            }
        }
        // The sequence index may have moved on, so the pointer is looked up again.
        seq = seqAt(currentDashReset);
    }

    if (!seq || currentDashPoint >= int(seq->size())) {
        // An empty sequence: the next frame moves on.
        timeOnDash = 100.0;
        return;
    }
    const auto& d = (*seq)[size_t(currentDashPoint)];
    eng::Vec2 a = fitted(d.start), b = fitted(d.end);
    if (TrailGlow* g = trailGlow.get()) {
        // Length follows time: halfway through timePerDash the stroke covers half its distance.
        g->setSize(a.distance_to(b) * timeOnDash / timePerDash, std::nullopt, std::nullopt, dashWidth);
        return;
    }
    // A sound still playing runs on across the next dash instead of being cut off.
    if (!scratch_->is_playing()) {
        eng::Audio::get().set_bus_volume_db("Master", 0.0);
        eng::Rng& r = game::services().rng(game::Stream::Cosmetic);
        int n = 1 + int(r.randi_below(5));
        scratch_->set_stream("Assets/Sounds/scratch" + std::to_string(n) + ".wav");
        scratch_->set_volume_db(-2.0);
        scratch_->set_pitch_scale(r.randf_range(0.8, 1.2));
        scratch_->play();
    }
    auto glow = std::make_unique<TrailGlow>("trailGlow");
    TrailGlow* g = glow.get();
    // The node now belongs to the tree; g stays usable because the object itself has not moved.
    add_child(std::move(glow));
    trails.push_back(g);
    g->set_position(a);
    g->set_rotation((b - a).angle());
    g->setSize(0.0, std::nullopt, std::nullopt, dashWidth);
    g->activate();
    trailGlow = g;
    lastEnd = b;
}

// While dashes remain, the next one to begin starts a sound again.
void DashHistoryReplay::stopSound() {
    if (scratch_) scratch_->stop();
}

}  // namespace player
