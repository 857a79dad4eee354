/*
 * Builds, finds and hides the outlines around the talk button, tests presses against it and draws
 * it. Outlines are not stored: each method walks the children and picks those that answer the
 * outline interface, so other children are passed over.
 */
#include "dialogue_view/talk_button.hpp"

#include "dialogue_view/dialogue_view.hpp"
#include "game/overlay_api.hpp"
#include "outline/button_outline.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace dlg_view {

TalkButton::TalkButton(DialogueView& view) : eng::Node2D("talkBtn"), view_(view) {
    // Three glitchy frames, each a little wider than the last, follow the button.
    for (int i = 0; i < OUTLINES; ++i) {
        auto* line = make_child<outline::ButtonOutline>("outline" + std::to_string(i + 1));
        const double grow = 2.0 * i;
        // The third frame (i = 2) has grow 4: it starts at -4, -4 and measures 42 by 34 around the
        // 34 by 26 button.
        line->setMarkers(outline::ButtonOutline::aroundRect({-grow, -grow, W + 2 * grow, H + 2 * grow}));
        line->ownerDependent = true;
    }
}

void TalkButton::resetOutlines() {
    for (const auto& up : children())
        if (auto* o = game::api<game::ButtonOutlineApi>(up.get())) o->resetActionButton();
}

int TalkButton::outlineCount() const {
    int n = 0;
    for (const auto& up : children())
        if (game::api<game::ButtonOutlineApi>(up.get())) ++n;
    return n;
}

void TalkButton::hideOutline(int n) {
    for (const auto& up : children()) {
        if (!game::api<game::ButtonOutlineApi>(up.get())) continue;
        // n counts down on outlines alone, so other children do not shift the numbering; an n past
        // the last outline changes nothing.
        if (n-- == 0) {
            if (auto* o = dynamic_cast<eng::Node2D*>(up.get())) o->set_scale({0, 0});
            return;
        }
    }
}

bool TalkButton::hits(eng::Vec2 p) const {
    if (!is_visible_in_tree()) return false;
    // Layer space to the view: the layer's offset and scale.
    eng::Vec2 local = view_.get_transform().xform_inv(p) - get_position();
    // The edges count as inside. Only the button's position is taken off, so its own scale or
    // rotation would not be followed.
    return local.x >= 0 && local.x <= W && local.y >= 0 && local.y <= H;
}

void TalkButton::draw(eng::DrawList& list) {
    list.rect({{0, 0}, {W, H}}, {0.03f, 0.04f, 0.03f, 0.9f});
    list.rect_outline({{0, 0}, {W, H}}, {0.0f, 1.0f, 0.5f, 0.9f}, 1.1);
    list.polygon({{12, 7}, {24, 13}, {12, 19}}, {0.0f, 1.0f, 0.5f, 1.0f});
}

}  // namespace dlg_view
