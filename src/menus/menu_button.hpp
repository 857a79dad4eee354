#pragma once
// A button of the menus and screens: a framed picture with a caption. It
// fades in with its tint and ignores presses until the tint is plain opaque
// white, so a player cannot pick something before seeing it; a disabled
// button ignores every press. A press is a touch (or left click) that starts
// and ends inside the button; `pressed` is emitted at the release.
#include <string>

#include "engine/node2d.hpp"
#include "engine/signal.hpp"

namespace eng {
class Label;
struct InputEvent;
}  // namespace eng

namespace menus {

class MenuButton : public eng::Node2D {
public:
    MenuButton(std::string name, eng::Rect2 rect, const std::string& caption, int fontSize = 22);
    std::string get_class() const override { return "MenuButton"; }

    eng::Rect2 rect;  // local
    eng::Color fill{0.06f, 0.07f, 0.06f, 0.85f};
    eng::Color frame{0.72f, 0.78f, 0.70f, 1.0f};
    eng::Color textColour{0.86f, 0.92f, 0.84f, 1.0f};
    bool disabled = false;
    // The normal picture; removed, the button draws nothing of itself.
    bool picture = true;
    // Presses wait until the tint (own and inherited) is opaque white.
    bool needsOpaqueWhite = true;

    eng::Label* label() const { return label_; }
    void setCaption(const std::string& text);
    // Removes the picture and disables the button.
    void retire();

    // Whether a press would be taken now.
    bool takesPresses() const;
    // The button's rectangle on the view.
    eng::Rect2 viewRect() const;

    eng::Signal<> pressed;

    void _input(const eng::InputEvent& e) override;
    void draw(eng::DrawList& list) override;

private:
    eng::Label* label_ = nullptr;
    int armedFinger_ = -1;
};

// Opaque white, exactly: a tint still fading in is not.
bool isOpaqueWhite(eng::Color c);

}  // namespace menus
