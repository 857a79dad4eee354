/*
 * Turns touches into the button's signals and paints its frame. _input gives the button to the
 * first finger that lands inside, keeps that finger's index and ignores other fingers until it
 * lifts; draw reads the same state through held() to pick the fill. Hit tests use viewRect(), the
 * local rect mapped through the global transform, so a moved or scaled button is touched where it
 * is seen.
 */
#include "overlay/overlay_button.hpp"

#include <cmath>

#include "engine/input.hpp"
#include "engine/scene_tree.hpp"

namespace overlay {

OverlayButton::OverlayButton(std::string name, eng::Rect2 r, const std::string& caption,
                             const std::string& captionName, int fontSize)
    : eng::Sprite(std::move(name)), rect(r) {
    // Without a label caption_ stays null, and setCaption then does nothing.
    if (captionName.empty()) return;
    caption_ = make_child<eng::Label>(captionName);
    caption_->set_position(rect.position);
    caption_->set_size(rect.size);
    caption_->set_align(eng::Label::Align::Center);
    caption_->set_valign(eng::Label::VAlign::Center);
    caption_->set_font_size(fontSize);
    caption_->set_face(eng::FontFace::Bold);
    caption_->set_color({0.8f, 1.0f, 0.88f, 1.0f});
    caption_->set_text(caption);
}

void OverlayButton::setCaption(const std::string& text) {
    if (caption_) caption_->set_text(text);
}

bool OverlayButton::takesTouches() const {
    if (disabled || !is_inside_tree() || !is_visible_in_tree()) return false;
    eng::Rect2 v = viewRect();
    return v.size.x > 0.5 && v.size.y > 0.5;
}

eng::Rect2 OverlayButton::viewRect() const {
    eng::Transform2D t = get_global_transform();
    // Only two opposite corners are mapped, which is exact for moves and scales without rotation;
    // min and abs keep the size positive under a mirroring scale.
    eng::Vec2 a = t.xform(rect.position), b = t.xform(rect.end());
    return {eng::Vec2{std::min(a.x, b.x), std::min(a.y, b.y)}, eng::Vec2{std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

void OverlayButton::_input(const eng::InputEvent& e) {
    if (e.type != eng::InputEvent::Type::Touch) return;
    if (e.pressed) {
        if (finger_ >= 0 || !takesTouches() || !viewRect().has_point(e.position)) return;
        finger_ = e.index;
        if (get_tree()) get_tree()->set_input_as_handled();
        down.emit();
        return;
    }
    if (finger_ != e.index) return;
    // Freed before the signals go out, so handlers see held() false. `up` fires even if the button
    // was hidden or disabled meanwhile, and an `up` handler that hides it also stops `pressed`.
    finger_ = -1;
    if (get_tree()) get_tree()->set_input_as_handled();
    up.emit();
    if (takesTouches() && viewRect().has_point(e.position)) pressed.emit();
}

void OverlayButton::draw(eng::DrawList& list) {
    eng::Color f = held() ? eng::Color{0.1f, 0.22f, 0.16f, 0.92f} : fill;
    if (round) {
        eng::Vec2 c = rect.position + rect.size * 0.5;
        double r = std::min(rect.size.x, rect.size.y) * 0.5;
        list.circle(c, r, f, 20);
        list.polyline([&] {
            std::vector<eng::Vec2> pts;
            for (int i = 0; i < 20; ++i) pts.push_back(c + eng::Vec2{std::cos(i * eng::TAU / 20), std::sin(i * eng::TAU / 20)} * r);
            return pts;
        }(), edge, 1.5, true);
        return;
    }
    list.rect(rect, f);
    if (!texture.empty()) {
        // A 40 by 40 button gets a 34 by 34 picture.
        double side = std::min(rect.size.x, rect.size.y) - 6.0;
        list.texture(texture, {rect.position.x + 4.0, rect.position.y + 3.0, side, side});
    }
    list.rect_outline(rect, edge, 1.0);
}

}  // namespace overlay
