#include "dialogue_view/dialogue_box.hpp"

#include "dialogue_view/dialogue_view.hpp"

namespace dlg_view {

void DialogueBox::draw(eng::DrawList& list) {
    if (size.x <= 0 || size.y <= 0.5) return;
    list.rect({{0, 0}, size}, colour);
    list.rect_outline({{0, 0}, size}, rim, 1.0);
    // The notch the portrait speaks through.
    if (size.y > 12) list.polygon({{0, size.y * 0.5 - 5}, {-7, size.y * 0.5}, {0, size.y * 0.5 + 5}}, rim);
}

void PortraitBackdrop::draw(eng::DrawList& list) {
    list.rect({{-W / 2, 0}, {W, H}}, {0.0f, 0.0f, 0.0f, 0.85f});
    list.rect_outline({{-W / 2, 0}, {W, H}}, {0.2f, 0.24f, 0.2f, 0.9f}, 1.0);
}

void PortraitStandIn::draw(eng::DrawList& list) {
    const double w = DialogueView::PORTRAIT_W, h = DialogueView::PORTRAIT_H;
    auto figureAt = [&](double dx, eng::Color hood, eng::Color eyes) {
        // Shoulders, hood and the dark inside of it.
        list.polygon({{-w / 2 + dx, h / 2}, {-w / 2 + 18 + dx, h / 2 - 70}, {w / 2 - 18 + dx, h / 2 - 70}, {w / 2 + dx, h / 2}}, hood);
        list.circle({dx, -h / 2 + 110}, 58, hood, 28);
        list.polygon({{-46 + dx, -h / 2 + 112}, {46 + dx, -h / 2 + 112}, {30 + dx, h / 2 - 80}, {-30 + dx, h / 2 - 80}}, hood);
        list.circle({dx, -h / 2 + 122}, 38, {0.01f, 0.01f, 0.01f, hood.a}, 24);
        list.circle({-13 + dx, -h / 2 + 118}, 3.2, eyes, 10);
        list.circle({13 + dx, -h / 2 + 118}, 3.2, eyes, 10);
    };
    if (glitch) {
        if (figure) {
            figureAt(-5, {0.8f, 0.05f, 0.1f, 0.6f}, {1, 0.2f, 0.2f, 0.8f});
            figureAt(5, {0.05f, 0.8f, 0.8f, 0.6f}, {0.2f, 1, 1, 0.8f});
        }
        for (int i = 0; i < 5; ++i) {
            double y = -h / 2 + 20 + i * 53;
            list.rect({{-w / 2 + (i % 2 ? 9 : -9), y}, {w, 5}}, {i % 2 ? 0.1f : 0.9f, 0.9f, i % 2 ? 0.9f : 0.2f, 0.55f});
        }
    }
    if (figure) figureAt(0, {0.16f, 0.18f, 0.16f, 1}, {0.75f, 0.95f, 0.75f, 1});
}

}  // namespace dlg_view
