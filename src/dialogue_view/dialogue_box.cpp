#include "dialogue_view/dialogue_box.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dialogue_view/dialogue_view.hpp"

namespace dlg_view {

void DialogueBox::draw(eng::DrawList& list) {
    // A box folded to half a pixel or less draws nothing, so no stray rim line is left behind.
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

// Each property reads its own bits of the hash: the low 12 for the cloth, the next 8 for the eyes,
// the rest modulo 3 for the head. Changing the hash or the shifts changes every named speaker's
// look. An empty name gets a fixed hooded one.
PortraitStandIn::Look PortraitStandIn::lookFor(const std::string& who) {
    if (who.empty()) return {{0.16f, 0.18f, 0.16f, 1}, {0.75f, 0.95f, 0.75f, 1}, Head::Hood};
    uint32_t h = 2166136261u;  // FNV-1a: the same speaker looks the same every run
    for (unsigned char c : who) h = (h ^ c) * 16777619u;
    auto hue = [](double t, float light, float sat) {
        auto ch = [&](double o) {
            // One colour channel at hue t in 0..1. At t = 0 red clamps to 1 and green and blue to
            // 0, so the cloth's 0.42 light and 0.55 saturation give 0.42, 0.189, 0.189.
            double x = std::fabs(std::fmod(t * 6.0 + o, 6.0) - 3.0) - 1.0;
            return float(light * (1.0 - sat + sat * std::clamp(x, 0.0, 1.0)));
        };
        return eng::Color{ch(0.0), ch(4.0), ch(2.0), 1.0f};
    };
    Look l;
    l.cloth = hue((h & 0xFFFu) / 4096.0, 0.42f, 0.55f);
    l.eyes = hue(((h >> 12) & 0xFFu) / 256.0, 0.95f, 0.6f);
    l.head = Head((h >> 20) % 3);
    return l;
}

void PortraitStandIn::draw(eng::DrawList& list) {
    const double w = DialogueView::PORTRAIT_W, h = DialogueView::PORTRAIT_H;
    const Head head = look_.head;
    auto figureAt = [&](double dx, eng::Color cloth, eng::Color eyes) {
        // Takes the cloth's alpha, so the glitch copies stay see-through inside the hood too.
        const eng::Color dark{0.01f, 0.01f, 0.01f, cloth.a};
        const eng::Color skin{cloth.r * 0.5f + 0.3f, cloth.g * 0.4f + 0.25f, cloth.b * 0.3f + 0.2f, cloth.a};
        // Shoulders and neck.
        list.polygon({{-w / 2 + dx, h / 2}, {-w / 2 + 18 + dx, h / 2 - 70}, {w / 2 - 18 + dx, h / 2 - 70}, {w / 2 + dx, h / 2}}, cloth);
        list.polygon({{-46 + dx, -h / 2 + 112}, {46 + dx, -h / 2 + 112}, {30 + dx, h / 2 - 80}, {-30 + dx, h / 2 - 80}}, cloth);
        if (head == Head::Hood) {
            // A hood and the dark inside of it.
            list.circle({dx, -h / 2 + 110}, 58, cloth, 28);
            list.circle({dx, -h / 2 + 122}, 38, dark, 24);
        } else {
            // A bare face under hair or a cap.
            list.circle({dx, -h / 2 + 120}, 40, skin, 24);
            if (head == Head::Hair)
                list.polygon({{-44 + dx, -h / 2 + 128}, {-36 + dx, -h / 2 + 72}, {36 + dx, -h / 2 + 72}, {44 + dx, -h / 2 + 128},
                              {30 + dx, -h / 2 + 96}, {-30 + dx, -h / 2 + 96}},
                             cloth);
            else
                list.rect({{-48 + dx, -h / 2 + 86}, {96, 18}}, cloth);
        }
        list.circle({-13 + dx, -h / 2 + 118}, 3.2, eyes, 10);
        list.circle({13 + dx, -h / 2 + 118}, 3.2, eyes, 10);
    };
    // Ghosts and bars come first, so the solid figure covers them.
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
    if (figure) figureAt(0, look_.cloth, look_.eyes);
}

}  // namespace dlg_view
