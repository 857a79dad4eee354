/*
 * Draws a restless hand-drawn outline along a chain of numbered marker nodes. _process decides
 * when to start afresh, and drawWhole then runs drawStep until the outline is complete, all within
 * one frame. drawStep moves a pen from marker to marker and lays points into sets of three
 * parallel strokes, opening a new set at random gaps. The strokes belong to linePool_;
 * actionLines_ just borrows them for the current drawing, and draw paints that list.
 */
#include "outline/button_outline.hpp"

#include <algorithm>

#include "game/services.hpp"
#include "outline/outline_glow.hpp"

namespace outline {

namespace {
eng::Rng& rng() { return game::services().rng(game::Stream::Cosmetic); }
const eng::Color kGreen{0.0f, 1.0f, 0.5f, 1.0f};
}  // namespace

ButtonOutline::ButtonOutline(std::string name) : eng::Node2D(std::move(name)) { visible = false; }

void ButtonOutline::setMarkers(const std::vector<eng::Vec2>& markers) {
    // Stops at the first missing number, so markers have to be numbered from 0 without holes.
    for (int i = 0;; ++i) {
        eng::Node* m = get_node("actionPos" + std::to_string(i));
        if (!m) break;
        // Renamed first so that the name is free at once for a new marker, even if the old node
        // lingers until it is really freed.
        m->set_name("retired");
        m->queue_free();
    }
    for (size_t i = 0; i < markers.size(); ++i) make_child<eng::Node2D>("actionPos" + std::to_string(i))->set_position(markers[i]);
    points = int(markers.size());
}

void ButtonOutline::setGlowIndexes(const std::vector<int>& indexes) {
    glowIndexes = indexes;
    for (int i : indexes) {
        // A glow that exists keeps its position; a new one takes its marker's, so the markers
        // should be set first.
        if (glow(i)) continue;
        auto* g = make_child<OutlineGlow>("actionglow" + std::to_string(i));
        if (eng::Node2D* m = marker(i)) g->set_position(m->get_position());
    }
}

// Spreads n points evenly along the edge, starting at the rectangle's position and going along its
// width first. A 30 x 10 rectangle with n = 5 has a perimeter of 80 and a spacing of 20, giving
// (0,0), (20,0), (30,10), (10,10) and (0,0). Corners are hit only where the spacing happens to
// fall on them.
std::vector<eng::Vec2> ButtonOutline::aroundRect(eng::Rect2 r, int n) {
    std::vector<eng::Vec2> out;
    if (n < 2) n = 2;
    double w = r.size.x, h = r.size.y, perim = 2.0 * (w + h);
    // The last marker closes the ring on the first.
    for (int i = 0; i < n; ++i) {
        double d = perim * double(i) / double(n - 1);
        // Set exactly, so rounding in the division cannot leave the ring slightly open.
        if (i == n - 1) d = perim;
        eng::Vec2 p;
        if (d <= w) p = {r.position.x + d, r.position.y};
        else if (d <= w + h) p = {r.position.x + w, r.position.y + (d - w)};
        else if (d <= 2 * w + h) p = {r.position.x + w - (d - w - h), r.position.y + h};
        else p = {r.position.x, r.position.y + h - (d - 2 * w - h)};
        out.push_back(p);
    }
    return out;
}

eng::Node2D* ButtonOutline::marker(int i) const { return get_node_as<eng::Node2D>("actionPos" + std::to_string(i)); }
eng::Node2D* ButtonOutline::glow(int i) const { return get_node_as<eng::Node2D>("actionglow" + std::to_string(i)); }

// The front of the pool is the newest stroke and the back the oldest. Once MAX_LINES exist, the
// oldest is reused, so a very long drawing takes back its own first strokes. Moving the unique_ptr
// leaves the Stroke at its address, which keeps the borrowed pointers valid.
Stroke* ButtonOutline::takeLine() {
    if (linePool_.size() < size_t(MAX_LINES)) {
        linePool_.push_front(std::make_unique<Stroke>());
        return linePool_.front().get();
    }
    std::unique_ptr<Stroke> oldest = std::move(linePool_.back());
    linePool_.pop_back();
    linePool_.push_front(std::move(oldest));
    return linePool_.front().get();
}

void ButtonOutline::newStrokeSet() {
    for (int i = 0; i < 3; ++i) {
        Stroke* l = takeLine();
        l->points.clear();
        l->width = lineWidth;
        l->colour = kGreen;
        l->colour.a = float(rng().randf_range(0.3, 1.0));
        // Hidden until addPenPoint gives it a point.
        l->visible = false;
        actionLines_.push_back(l);
    }
}

void ButtonOutline::addPenPoint() {
    if (!pen_) return;
    for (size_t i = 0; i < 3; ++i) {
        size_t at = actionLinePointer_ + i;
        if (at >= actionLines_.size()) break;
        Stroke* l = actionLines_[at];
        double d;
        // Jitter is widest after a press, smaller during a glitch burst and otherwise within the
        // squiggle range.
        if (pressGlitchesLeft > 0) d = double(rng().randi_range(-10, 9));
        else if (actionGlitchesLeft > 0) d = double(rng().randi_range(-5, 4));
        else d = rng().randf_range(squiggleMin, squiggleMax);
        // The same offset on both axes shifts the point diagonally, and i sets the three strokes
        // apart: with the pen at (50,20) and an offset of 2, the third stroke gets (54,24).
        l->points.push_back({pen_->x + d + double(i), pen_->y + d + double(i)});
        l->visible = true;
    }
}

void ButtonOutline::drawStep() {
    bool setStart = false;
    if (!pen_) {
        eng::Node2D* m0 = marker(0);
        pen_ = m0 ? m0->get_position() : eng::Vec2{};
        addPenPoint();
    }
    // Time here is simulated, one DRAW_STEP a call, because the whole outline is drawn in a single
    // frame.
    actionTimeSinceLastGap_ += DRAW_STEP;
    if (actionTimeSinceLastGap_ >= actionNextGapIn_) {
        actionTimeSinceLastGap_ = 0.0;
        // The pointer marks the first stroke of the current set. It must advance together with
        // newStrokeSet, or addPenPoint would find no strokes there.
        actionLinePointer_ += 3;
        newStrokeSet();
        addPenPoint();
        actionNextGapIn_ = rng().randf_range(0.0, continuousTimeMax);
        setStart = true;
    }
    double stepLen = setStart ? double(rng().randi_range(2, 6)) : nonGapSize;
    eng::Node2D* target = marker(currentActionPointer);
    // A missing marker counts as reached, so the pen moves on to the next number instead of
    // stalling.
    eng::Vec2 to = target ? target->get_position() : *pen_;
    eng::Vec2 d = to - *pen_;
    double len = d.length();
    // Landing on the marker when it is within reach avoids overshooting, and avoids dividing by
    // zero when the pen is already there.
    pen_ = len <= stepLen ? to : *pen_ + d * (stepLen / len);
    if ((to - *pen_).length() < nonGapSize + 1.0) {
        bool listed = std::find(glowIndexes.begin(), glowIndexes.end(), currentActionPointer) != glowIndexes.end();
        // A listed marker lights up with a chance of one in four, and at least one stays dark: of
        // four at most three light, and a single one never does.
        if (listed && !setStart && rng().randf() < 0.25 && glows < int(glowIndexes.size()) - 1) {
            if (eng::Node2D* g = glow(currentActionPointer)) g->visible = true;
            ++glows;
        }
        ++currentActionPointer;
        pen_ = to;
        setStart = false;
    }
    // A step that opens a new set has already laid its point before moving, so it adds another
    // only if the pen reached its marker.
    if (!(setStart && currentActionPointer < points)) addPenPoint();
}

void ButtonOutline::drawWhole() {
    // A marker chain always ends; the cap only guards a broken layout.
    for (int guard = 0; !drawingComplete() && guard < 100000; ++guard) drawStep();
}

void ButtonOutline::resetActionButton() {
    // Strokes are hidden and emptied before the list is dropped, as they live on in the pool.
    for (Stroke* l : actionLines_) {
        l->visible = false;
        l->points.clear();
    }
    currentActionPointer = 0;
    pen_.reset();
    actionTimeSinceLastGap_ = 0.0;
    actionNextGapIn_ = rng().randf_range(0.001, 0.05);
    actionLines_.clear();
    actionLinePointer_ = 0;
    timeSinceActionGlitch_ = 0.0;
    // Zero makes the next _process with time passing redraw at once, which is how a press shows
    // without delay.
    timeUntilNextActionGlitch_ = 0.0;
    newStrokeSet();
    for (int i : glowIndexes)
        if (eng::Node2D* g = glow(i)) g->visible = false;
    glows = 0;
}

void ButtonOutline::press() {
    resetActionButton();
    pressGlitchesLeft = 3;
}

void ButtonOutline::_ready() {
    if (started_) return;
    started_ = true;
    actionNextGapIn_ = rng().randf_range(0.02, 0.1);
    newStrokeSet();
    resetActionButton();
    for (const char* n : {"ColorRect", "ColorRect2", "ColorRect3"})
        if (auto* bg = get_node_as<eng::Node2D>(n)) bg->modulate.a = float(backgroundAlpha);
}

void ButtonOutline::_process(double delta) {
    if (ownerDependent) {
        auto* parent = dynamic_cast<eng::Node2D*>(get_parent());
        auto* grand = parent ? dynamic_cast<eng::Node2D*>(parent->get_parent()) : nullptr;
        // Follows the two nearest ancestors; without a Node2D grandparent the parent alone
        // decides.
        actionShown_ = parent && parent->visible && (!grand || grand->visible);
    }
    if (!visible && !actionShown_) return;
    timeSinceActionGlitch_ += delta;
    if (timeSinceActionGlitch_ > timeUntilNextActionGlitch_) {
        resetActionButton();
        // Must come after the reset, which zeroes this wait; the other way round the outline would
        // be redrawn every frame.
        timeUntilNextActionGlitch_ = actionGlitchesLeft == 0 ? rng().randf_range(minGlitchTime, maxGlitchTime)
                                                             : rng().randf_range(0.04, 0.15);
    }
    if (actionShown_) {
        visible = true;
        if (!drawingComplete()) {
            drawWhole();
            ++drawingsMade;
            --pressGlitchesLeft;
            --actionGlitchesLeft;
            // Counting down from 3 gives three jittery drawings in quick succession, then at 0 a
            // calm one held for the long wait, after which a new burst of 3 or 4 begins.
            if (actionGlitchesLeft < 0) actionGlitchesLeft = int(rng().randi_range(3, 4));
        }
    } else {
        // Runs once on hiding, since the early return above catches later calls. The count of 3
        // makes the next showing open with a burst.
        resetActionButton();
        actionGlitchesLeft = 3;
        visible = false;
    }
}

}  // namespace outline

namespace outline {

void ButtonOutline::draw(eng::DrawList& list) {
    for (const Stroke* l : actionLines_)
        if (l->visible && l->points.size() > 1) list.polyline(l->points, l->colour, l->width);
}

}  // namespace outline
