#pragma once
// A button of the overlay: a framed rectangle with an optional caption. A
// press is a touch (or left click) that starts inside it: `down` fires then,
// `up` at the release of that finger, and `pressed` at a release inside.
// Hidden, zero-scaled or disabled buttons take no touches. It is a sprite:
// a texture given to it (the held item's picture) is drawn inside the frame.
#include <string>

#include "engine/label.hpp"
#include "engine/signal.hpp"
#include "engine/sprite.hpp"

namespace overlay {

class OverlayButton : public eng::Sprite {
public:
    // captionName: the caption label's node name ("label", "Label"); empty for none.
    OverlayButton(std::string name, eng::Rect2 r, const std::string& caption = "",
                  const std::string& captionName = "label", int fontSize = 14);
    std::string get_class() const override { return "OverlayButton"; }

    eng::Rect2 rect;  // local
    eng::Color fill{0.04f, 0.05f, 0.04f, 0.82f};
    eng::Color edge{0.0f, 1.0f, 0.5f, 0.55f};
    bool disabled = false;
    bool round = false;  // drawn as a disc (joystick-side buttons, the knob)

    eng::Label* caption() const { return caption_; }
    void setCaption(const std::string& text);
    bool takesTouches() const;
    eng::Rect2 viewRect() const;
    bool held() const { return finger_ >= 0; }

    eng::Signal<> pressed;
    eng::Signal<> down;
    eng::Signal<> up;

    void _input(const eng::InputEvent& e) override;
    void draw(eng::DrawList& list) override;

private:
    eng::Label* caption_ = nullptr;
    int finger_ = -1;
};

}  // namespace overlay
