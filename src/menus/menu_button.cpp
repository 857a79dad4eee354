/*
 * Draws a framed button with a child label for its caption and turns a finished touch into one
 * signal. armedFinger_ ties the steps together: a press inside stores the finger's index, the
 * release of that finger clears it, and draw uses the lighter fill while it is set. takesPresses
 * gates each touch event, and viewRect gives the area that both ends of the touch are tested
 * against.
 */
#include "menus/menu_button.hpp"

#include "engine/input.hpp"
#include "engine/label.hpp"
#include "engine/scene_tree.hpp"

namespace menus {

bool isOpaqueWhite(eng::Color c) { return c.r == 1.0f && c.g == 1.0f && c.b == 1.0f && c.a == 1.0f; }

MenuButton::MenuButton(std::string name, eng::Rect2 r, const std::string& caption, int fontSize)
    : eng::Node2D(std::move(name)), rect(r) {
    label_ = make_child<eng::Label>("Label");
    label_->set_position(rect.position);
    label_->set_size(rect.size);
    label_->set_align(eng::Label::Align::Center);
    label_->set_valign(eng::Label::VAlign::Center);
    label_->set_font_size(fontSize);
    label_->set_face(eng::FontFace::Bold);
    label_->set_color(textColour);
    label_->set_text(caption);
}

void MenuButton::setCaption(const std::string& text) { label_->set_text(text); }

void MenuButton::retire() {
    disabled = true;
    picture = false;
    label_->visible = false;
    armedFinger_ = -1;
}

bool MenuButton::takesPresses() const {
    if (disabled || !is_visible_in_tree() || !is_inside_tree()) return false;
    if (needsOpaqueWhite && !isOpaqueWhite(get_global_modulate() * self_modulate)) return false;
    return true;
}

eng::Rect2 MenuButton::viewRect() const {
    eng::Transform2D t = get_global_transform();
    // Two opposite corners are enough while the transform only moves and scales; min and abs keep
    // the size positive under a negative scale.
    eng::Vec2 a = t.xform(rect.position), b = t.xform(rect.end());
    return {eng::Vec2{std::min(a.x, b.x), std::min(a.y, b.y)},
            eng::Vec2{std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

void MenuButton::_input(const eng::InputEvent& e) {
    if (e.type != eng::InputEvent::Type::Touch) return;
    if (!takesPresses()) {
        // Forgets a held finger, so its later release cannot fire a button that has become ready
        // again in between.
        armedFinger_ = -1;
        return;
    }
    bool inside = viewRect().has_point(e.position);
    if (e.pressed) {
        if (!inside) return;
        armedFinger_ = e.index;
        if (get_tree()) get_tree()->set_input_as_handled();
        return;
    }
    if (armedFinger_ != e.index) return;
    // Cleared before the inside test, so a release outside cancels the press, and before the
    // signal, so listeners find the button idle.
    armedFinger_ = -1;
    if (!inside) return;
    if (get_tree()) get_tree()->set_input_as_handled();
    pressed.emit();
}

void MenuButton::draw(eng::DrawList& list) {
    if (!picture) return;
    bool down = armedFinger_ >= 0;
    list.rect(rect, down ? eng::Color{0.16f, 0.2f, 0.16f, 0.95f} : fill);
    list.rect_outline(rect, frame, 2.0);
    // Notched corners, like chipped stone.
    const double k = 6.0;
    eng::Vec2 p = rect.position, q = rect.end();
    for (eng::Vec2 c : {p, eng::Vec2{q.x, p.y}, q, eng::Vec2{p.x, q.y}})
        list.rect({c.x - k / 2, c.y - k / 2, k, k}, frame);
}

}  // namespace menus
