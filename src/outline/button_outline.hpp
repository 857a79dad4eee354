#pragma once
// The glitchy hand-drawn frame of the game's buttons: three thin green
// strokes side by side through a chain of markers around the button,
// jittered, cut into short sets of differing opacity, redrawn in quick
// bursts with calm spells between; a press redraws it with strong jitter.
//
// Use: put one over the button it frames, give it its markers, and tell it
// every frame whether it is wanted (or let it follow its parent's
// visibility with ownerDependent):
//
//     auto* line = parent->make_child<outline::ButtonOutline>("actionButtonLine");
//     line->setMarkers(outline::ButtonOutline::aroundRect({0, 0, 116, 40}));
//     ...every frame: line->setActionShown(button->visible);
//     ...on press:    line->press();
//
// Draws are on the cosmetic random stream. The widget owns its strokes and
// draws them itself (they are not nodes, so a busy outline costs the tree
// walk nothing); it never holds more than MAX_LINES of them: once it has
// that many, strokes are reused oldest first.
#include <deque>
#include <optional>
#include <vector>

#include <memory>

#include "engine/node2d.hpp"
#include "game/overlay_api.hpp"

namespace outline {

// One stroke of an outline: a polyline of its own width and colour.
struct Stroke {
    std::vector<eng::Vec2> points;
    double width = 1.1;
    eng::Color colour{0.0f, 1.0f, 0.5f, 1.0f};
    bool visible = false;
};

class ButtonOutline : public eng::Node2D, public game::ButtonOutlineApi {
public:
    explicit ButtonOutline(std::string name = "UI");
    std::string get_class() const override { return "ButtonOutline"; }

    static constexpr int MAX_LINES = 1000;
    static constexpr double DRAW_STEP = 0.01666;  // drawing time of one pen step

    // ---- settings ------------------------------------------------------------------------
    int points = 13;                 // markers the outline runs through
    bool ownerDependent = false;     // wanted exactly while the parent (and grandparent) shows
    std::vector<int> glowIndexes;    // markers at which a glow may light
    double minGlitchTime = 2.0;      // calm spell, seconds
    double maxGlitchTime = 10.0;
    double lineWidth = 1.1;
    double squiggleMin = -1.0;       // jitter of a calm drawing, px
    double squiggleMax = 1.0;
    double nonGapSize = 18.0;        // pen step, px
    double continuousTimeMax = 0.06; // longest stroke set, seconds of drawing
    double backgroundAlpha = 0.6;    // given to children "ColorRect", "ColorRect2", "ColorRect3"

    // ---- state ----------------------------------------------------------------------------
    bool actionShown() const override { return actionShown_; }
    void setActionShown(bool on) override { actionShown_ = on; }
    int currentActionPointer = 0;
    int actionGlitchesLeft = 3;
    int pressGlitchesLeft = 3;
    int glows = 0;
    int drawingsMade = 0;  // whole drawings so far

    // Markers "actionPos0".. in this widget's space; sets `points` to their count.
    void setMarkers(const std::vector<eng::Vec2>& markers);
    // Glow nodes "actionglow<n>" at the markers of glowIndexes (call after setMarkers).
    void setGlowIndexes(const std::vector<int>& indexes);
    // A ring of n markers round a rectangle, clockwise from its top-left corner.
    static std::vector<eng::Vec2> aroundRect(eng::Rect2 r, int n = 13);

    // Forget the present drawing; the next frame draws anew.
    void resetActionButton() override;
    // resetActionButton, then the next three drawings jitter strongly.
    void press() override;

    // A drawing is whole once the pen has passed the last marker.
    bool drawingComplete() const { return currentActionPointer >= points; }
    // Lines made so far (at most MAX_LINES) and the lines of the present drawing.
    int lineCount() const { return int(linePool_.size()); }
    const std::vector<Stroke*>& currentLines() const { return actionLines_; }

    void _ready() override;
    void _process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    bool actionShown_ = false;
    Stroke* takeLine();
    void newStrokeSet();
    void addPenPoint();
    void drawStep();
    void drawWhole();
    eng::Node2D* marker(int i) const;
    eng::Node2D* glow(int i) const;

    std::optional<eng::Vec2> pen_;
    double timeSinceActionGlitch_ = 0.0;
    double timeUntilNextActionGlitch_ = 0.0;
    double actionTimeSinceLastGap_ = 0.0;
    double actionNextGapIn_ = 0.0;
    std::vector<Stroke*> actionLines_;
    size_t actionLinePointer_ = 0;
    std::deque<std::unique_ptr<Stroke>> linePool_;  // newest first
    bool started_ = false;
};

}  // namespace outline
