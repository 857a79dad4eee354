#pragma once
// The text box of a dialogue view: a dark slab of the size the staging sets,
// with a pale rim and a torn notch at its left where the portrait speaks.
#include "engine/node2d.hpp"

namespace dlg_view {

class DialogueBox : public eng::Node2D {
public:
    DialogueBox() : eng::Node2D("box") {}
    std::string get_class() const override { return "DialogueBox"; }

    eng::Vec2 size;  // px; top-left at the node
    eng::Color colour{0.02f, 0.025f, 0.02f, 0.95f};
    eng::Color rim{0.55f, 0.62f, 0.55f, 1.0f};

    void draw(eng::DrawList& list) override;
};

// The dark panel that fades in behind a portrait.
class PortraitBackdrop : public eng::Node2D {
public:
    PortraitBackdrop() : eng::Node2D("backdrop") {}
    std::string get_class() const override { return "PortraitBackdrop"; }
    static constexpr double W = 180, H = 250;
    void draw(eng::DrawList& list) override;
};

// Drawn in place of a portrait whose art is missing: a figure whose eyes
// catch the light; torn apart in red and cyan while it glitches. Each speaker
// gets a look of its own (cloth, head and eyes from its name), so a
// conversation between stand-ins still tells who is talking.
class PortraitStandIn : public eng::Node2D {
public:
    enum class Head { Hood, Hair, Cap };
    struct Look {
        eng::Color cloth;
        eng::Color eyes;
        Head head = Head::Hood;
        bool operator==(const Look&) const = default;
    };
    static Look lookFor(const std::string& who);

    PortraitStandIn() : eng::Node2D("standIn") {}
    std::string get_class() const override { return "PortraitStandIn"; }
    bool glitch = false;
    bool figure = true;  // false: only the glitch bars (over a real texture)
    void setSpeaker(const std::string& who) { look_ = lookFor(who); }
    const Look& look() const { return look_; }
    void draw(eng::DrawList& list) override;

private:
    Look look_ = lookFor("");
};

}  // namespace dlg_view
