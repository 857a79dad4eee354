/*
 * Types text into a label glyph by glyph, at speeds that can vary along the text. The append calls
 * only collect pieces; start() has rebuild() flatten them into rich text, a rate for each glyph
 * and a list of silences. Each physics step then adds its time to budget_, which waits and glyphs
 * use up. Rates, reveal times, silences, speed marks and pauses all share one glyph index, in
 * which line breaks, toggle codes and hidden characters do not count. output_done comes when
 * typing ends, reveal_done when the last glyph's transition has also played.
 */
#include "engine/typewriter.hpp"

#include <algorithm>

#include "engine/font.hpp"
#include "engine/reveal_transition.hpp"

namespace eng {

Typewriter::Typewriter(std::string name) : Node2D(std::move(name)) {
    label_ = make_child<Label>("label");
    set_transition("none");
    // The label shows the typed glyphs only (visible characters); the
    // filter plays each one's reveal transition.
    label_->set_glyph_filter([this](GlyphRecord& g) {
        if (!transition_ || transition_->duration <= 0.0 || !transition_->apply) return;
        // Age runs from the moment the glyph was revealed: 0.15 s into a 0.3 s transition passes
        // 0.5. Older glyphs are left as they are.
        double age = clock_ - revealedAt_[size_t(g.index)];
        if (age < transition_->duration) transition_->apply(g, std::max(0.0, age / transition_->duration));
    });
}

void Typewriter::set_toggle_code(char32_t c, const std::string& span) { toggles_[c] = span; }
void Typewriter::set_hidden_char(char32_t c) { hidden_.insert(c); }

// An unknown name leaves the current transition in place.
void Typewriter::set_transition(const std::string& name) {
    if (const RevealTransition* t = RevealTransitions::get().find(name)) {
        transition_ = t;
        transition_name_ = name;
    }
}

// Speed marks and pauses stay, as reset_marks() clears those, and so do toggle codes and hidden
// characters. clock_ keeps running.
void Typewriter::reset() {
    pieces_.clear();
    revealed_ = 0;
    outputting_ = outputDonePending_ = revealDonePending_ = false;
    budget_ = wait_ = 0.0;
    nextSilence_ = 0;
    rebuild();
}

void Typewriter::append(std::string_view utf8, std::optional<double> speed) {
    Piece p;
    for (char32_t c : utf8_decode(utf8)) p.text.push_back(c);
    // A rate of 0 means no speed of its own, so rate_at() falls back to the speed marks.
    p.rate = speed.value_or(0.0);
    pieces_.push_back(std::move(p));
}

void Typewriter::append_silence(double seconds) {
    Piece p;
    p.silence = std::max(0.0, seconds);
    pieces_.push_back(std::move(p));
}

// Strips spaces and tabs from the end, across pieces: "Hi " followed by a piece of blanks leaves
// "Hi". The label changes only at the next rebuild().
void Typewriter::trim_end() {
    for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it) {
        // A silence ends the walk, so blanks typed before it are kept.
        if (it->silence >= 0.0) return;
        while (!it->text.empty() && (it->text.back() == U' ' || it->text.back() == U'\t')) it->text.pop_back();
        // Stop at the first piece that still shows something.
        for (char32_t c : it->text)
            if (!toggles_.count(c) && !hidden_.count(c)) return;
    }
}

// revealed_ is kept, so text appended after an earlier run goes on from where typing stopped.
// Clearing the pending flag stops an earlier reveal_all() from ending the longer text at once.
void Typewriter::start() {
    rebuild();
    outputting_ = true;
    outputDonePending_ = false;
}

void Typewriter::reset_marks() {
    modes_.clear();
    pauses_.clear();
}

void Typewriter::set_speed_mode(int position, Speed mode) {
    // Marks arrive in order; a later mark at the same place replaces the earlier.
    while (!modes_.empty() && modes_.back().first >= position) modes_.pop_back();
    // Positions stay in rising order, which lets rate_at() stop at the first mark beyond its
    // glyph.
    modes_.push_back({position, mode});
}

void Typewriter::add_pause(int position) { pauses_.insert(position); }

// Reveals through reveal_one(), so each glyph still plays its transition from now, but `typed` is
// not emitted. output_done waits for the next physics step instead of firing inside this call.
void Typewriter::reveal_all() {
    while (revealed_ < glyph_count()) reveal_one();
    nextSilence_ = silences_.size();
    wait_ = budget_ = 0.0;
    if (outputting_) outputDonePending_ = true;
}

bool Typewriter::settled() const {
    if (outputting_ || revealed_ < glyph_count()) return false;
    if (!transition_ || revealed_ == 0) return true;
    // The last glyph was revealed latest, so once its transition is over the others are too.
    return clock_ - revealedAt_[size_t(revealed_ - 1)] >= transition_->duration;
}

// Of "ab\ncd" with two glyphs revealed this returns "ab\n": a break takes no glyph and comes along
// once the text before it is shown.
std::string Typewriter::shown_text() const {
    std::string out;
    int glyph = 0;
    for (char32_t c : rich_.text) {
        if (c == U'\n') {
            if (glyph <= revealed_) utf8_append(out, c);
            continue;
        }
        if (glyph++ >= revealed_) break;
        utf8_append(out, c);
    }
    return out;
}

void Typewriter::rebuild() {
    RichText rt;
    glyphRate_.clear();
    silences_.clear();
    breaks_ = 0;
    // Lives across pieces, so a span may open in one piece and close in a later one.
    std::unordered_map<std::string, size_t> open;  // span name -> index in rt.spans
    int glyph = 0;
    for (const Piece& p : pieces_) {
        if (p.silence >= 0.0) {
            // Stored under the index of the next glyph, so it is waited out before that glyph
            // appears.
            silences_.push_back({glyph, p.silence});
            continue;
        }
        for (char32_t c : p.text) {
            auto t = toggles_.find(c);
            if (t != toggles_.end()) {
                auto o = open.find(t->second);
                if (o == open.end()) {
                    Span s;
                    s.name = t->second;
                    s.start = glyph;
                    s.end = 1 << 30;
                    s.depth = int(open.size());
                    open[t->second] = rt.spans.size();
                    rt.spans.push_back(std::move(s));
                } else {
                    // The end is exclusive: with * as a toggle, "a*bc*d" becomes "abcd" with a
                    // span from 1 to 3.
                    rt.spans[o->second].end = glyph;
                    open.erase(o);
                }
                continue;
            }
            if (hidden_.count(c)) continue;
            rt.text.push_back(c);
            if (c == U'\n') {
                ++breaks_;
                continue;
            }
            glyphRate_.push_back(p.rate);
            ++glyph;
        }
    }
    // Spans never closed run to the end of the text.
    for (auto& [name, i] : open) rt.spans[i].end = glyph;
    rich_ = rt;
    // Resizing keeps the times of glyphs already shown, so their transitions do not replay;
    // reveal_one() overwrites the placeholder times of new ones.
    revealedAt_.resize(size_t(glyph), clock_);
    revealed_ = std::min(revealed_, glyph);
    // Silences already passed stay passed.
    nextSilence_ = 0;
    while (nextSilence_ < silences_.size() && silences_[nextSilence_].first < revealed_) ++nextSilence_;
    label_->set_rich_text(std::move(rt));
    label_->set_visible_characters(revealed_);
    label_->invalidate_effects();
}

// Glyphs per second: the piece's own rate wins, then the last speed mark at or before the glyph,
// then normalRate.
double Typewriter::rate_at(int glyph) const {
    double own = size_t(glyph) < glyphRate_.size() ? glyphRate_[size_t(glyph)] : 0.0;
    if (own > 0.0) return own;
    Speed m = Speed::Normal;
    for (const auto& [pos, mode] : modes_) {
        if (pos > glyph) break;
        m = mode;
    }
    switch (m) {
        case Speed::Slow: return slowRate;
        case Speed::Fast: return fastRate;
        case Speed::Normal: break;
    }
    return normalRate;
}

// Needs an unrevealed glyph left, since it writes that glyph's slot in revealedAt_.
void Typewriter::reveal_one() {
    revealedAt_[size_t(revealed_)] = clock_;
    ++revealed_;
    label_->set_visible_characters(revealed_);
}

void Typewriter::_physics_process(double delta) {
    clock_ += delta;
    // The glyph filter depends on clock_, so the label is told each step even when no new glyph
    // appears.
    if (transition_ && transition_->duration > 0.0) label_->invalidate_effects();
    if (outputDonePending_) {
        outputDonePending_ = false;
        outputting_ = false;
        revealDonePending_ = true;
        output_done.emit();
    }
    if (outputting_) {
        budget_ += delta;
        int typedNow = 0;
        while (true) {
            // Waiting is paid from the budget before any glyph, and what is left over goes on to
            // typing in the same step.
            if (wait_ > 0.0) {
                double w = std::min(wait_, budget_);
                wait_ -= w;
                budget_ -= w;
                if (wait_ > 1e-9) break;
                wait_ = 0.0;
            }
            if (nextSilence_ < silences_.size() && silences_[nextSilence_].first <= revealed_) {
                wait_ += silences_[nextSilence_++].second;
                continue;
            }
            // Checked after waits and silences, so a silence at the very end delays output_done.
            if (revealed_ >= glyph_count()) {
                outputting_ = false;
                budget_ = 0.0;
                revealDonePending_ = true;
                output_done.emit();
                break;
            }
            // Seconds this glyph costs; the floor on the rate avoids dividing by zero.
            const double cost = 1.0 / std::max(1e-3, rate_at(revealed_));
            if (!turbo_ && typedNow > 0) {
                // Without turbo a step types one glyph at most, and saved time is capped at one
                // glyph's cost so that a long step does not build up a backlog.
                budget_ = std::min(budget_, cost);
                break;
            }
            if (budget_ + 1e-9 < cost) break;
            budget_ = std::max(0.0, budget_ - cost);
            const int at = revealed_;
            reveal_one();
            ++typedNow;
            const GlyphRecord& g = label_->layout_glyphs()[size_t(at)];
            if (sound_ && !g.is_blank()) typed.emit(g.ch);
            // Takes effect on the next turn of the loop, so the pause falls after this glyph.
            if (pauses_.count(at)) wait_ += pauseTime;
        }
    }
    // Tested afresh because a handler of output_done may have called start() with more text;
    // reveal_done then waits for that too.
    if (revealDonePending_ && !outputting_ && settled()) {
        revealDonePending_ = false;
        reveal_done.emit();
    }
}

}  // namespace eng
