#include "world/ambience/deco_art.hpp"

#include <cmath>
#include <string_view>

#include "level/generator/decos.hpp"

namespace world::amb {

namespace {
bool has(std::string_view s, std::string_view w) { return s.find(w) != std::string_view::npos; }
constexpr double kSmall = 24.0;  // px: a small decoration's side
}  // namespace

eng::Rect2 decoRect(const std::string& texture, bool centered) {
    const gen::DecoSize sz = gen::decoSize(texture);
    const double w = sz.w > 0 ? sz.w : kSmall, h = sz.h > 0 ? sz.h : kSmall;
    return centered ? eng::Rect2{-w / 2, -h / 2, w, h} : eng::Rect2{0, 0, w, h};
}

void drawDecoStandIn(eng::DrawList& list, const std::string& texture, eng::Rect2 r) {
    const std::string_view t = texture;
    const eng::Vec2 c = r.center();
    const double s = std::min(r.size.x, r.size.y) / 2;
    if (has(t, "blood") || has(t, "gore")) {
        list.circle(c, s * 0.8, {0.35f, 0.02f, 0.03f, 0.85f}, 12);
        list.circle(c + eng::Vec2{s * 0.6, -s * 0.4}, s * 0.3, {0.4f, 0.03f, 0.03f, 0.8f}, 8);
    } else if (has(t, "book")) {
        const eng::Color cover = has(t, "purple") ? eng::Color{0.35f, 0.15f, 0.45f, 1}
                                 : has(t, "red") ? eng::Color{0.5f, 0.1f, 0.1f, 1}
                                                 : eng::Color{0.3f, 0.12f, 0.08f, 1};
        list.rect({c.x - s * 0.6, c.y - s * 0.8, s * 1.2, s * 1.6}, cover);
        list.rect({c.x - s * 0.6, c.y - s * 0.8, s * 0.2, s * 1.6}, {0.15f, 0.1f, 0.08f, 1});
    } else if (has(t, "sword") || has(t, "blade")) {
        list.line(c + eng::Vec2{-s, s}, c + eng::Vec2{s * 0.8, -s * 0.8}, {0.6f, 0.6f, 0.62f, 1}, 2.0);
        list.line(c + eng::Vec2{-s * 0.7, s * 0.3}, c + eng::Vec2{-s * 0.3, s * 0.7}, {0.4f, 0.3f, 0.2f, 1}, 2.0);
    } else if (has(t, "chain")) {
        for (int i = 0; i < 4; ++i)
            list.circle(c + eng::Vec2{-s + i * s * 0.5, 0}, s * 0.2, {0.35f, 0.35f, 0.38f, 1}, 8);
        list.circle(c + eng::Vec2{s * 0.7, 0}, s * 0.4, {0.2f, 0.2f, 0.22f, 1}, 12);
    } else if (has(t, "stone") || has(t, "rock") || has(t, "rubble")) {
        for (int i = 0; i < 5; ++i) {
            const double a = i * 1.3;
            list.circle(c + eng::Vec2{std::cos(a), std::sin(a)} * (s * 0.5), s * (0.15 + 0.05 * (i % 3)),
                        {0.32f, 0.3f, 0.28f, 1}, 7);
        }
    } else if (has(t, "bone") || has(t, "skull") || has(t, "grave")) {
        list.rect(r, {0.12f, 0.1f, 0.09f, 0.6f});
        for (int i = 0; i < 6; ++i) {
            const eng::Vec2 p = r.position + eng::Vec2{r.size.x * (0.15 + 0.14 * i), r.size.y * (0.3 + 0.1 * (i % 3))};
            list.line(p, p + eng::Vec2{s * 0.12, s * 0.08}, {0.78f, 0.74f, 0.66f, 1}, 2.0);
        }
    } else if (has(t, "barrel")) {
        list.circle(c, s * 0.9, {0.25f, 0.3f, 0.12f, 1}, 16);
        list.circle(c, s * 0.6, {0.55f, 0.55f, 0.1f, 1}, 16);
        list.circle(c, s * 0.15, {0.1f, 0.1f, 0.05f, 1}, 8);
    } else if (has(t, "circle") || has(t, "ring") || has(t, "carpet") || has(t, "cultCircle")) {
        const bool carpet = has(t, "carpet");
        if (carpet) list.circle(c, s * 0.95, {0.3f, 0.08f, 0.08f, 0.9f}, 32);
        const eng::Color ink = carpet ? eng::Color{0.55f, 0.4f, 0.15f, 1} : eng::Color{0.5f, 0.05f, 0.05f, 0.8f};
        std::vector<eng::Vec2> ring, star;
        for (int i = 0; i < 32; ++i) ring.push_back(c + eng::Vec2::from_angle(i * eng::TAU / 32) * (s * 0.9));
        list.polyline(ring, ink, 3.0, true);
        for (int i = 0; i < 5; ++i) star.push_back(c + eng::Vec2::from_angle(-eng::PI / 2 + i * 2 * eng::TAU / 5) * (s * 0.85));
        list.polyline(star, ink, 2.0, true);
    } else if (has(t, "trapdoor")) {
        list.rect(r, {0.2f, 0.14f, 0.08f, 1});
        for (int i = 1; i < 4; ++i)
            list.line(r.position + eng::Vec2{r.size.x * i / 4, 0}, r.position + eng::Vec2{r.size.x * i / 4, r.size.y},
                      {0.1f, 0.07f, 0.04f, 1}, 2.0);
        list.rect_outline(r, {0.35f, 0.35f, 0.35f, 1}, 3.0);
    } else if (has(t, "flag")) {
        list.rect({r.position.x, r.position.y, r.size.x * 0.1, r.size.y}, {0.3f, 0.25f, 0.2f, 1});
        list.polygon({r.position + eng::Vec2{r.size.x * 0.1, 0}, r.position + eng::Vec2{r.size.x, r.size.y * 0.15},
                      r.position + eng::Vec2{r.size.x * 0.1, r.size.y * 0.5}},
                     {0.45f, 0.06f, 0.06f, 1});
    } else if (has(t, "moss") || has(t, "jungle") || has(t, "plant") || has(t, "leaf") || has(t, "swamp")) {
        for (int i = 0; i < 6; ++i) {
            const double a = i * eng::TAU / 6;
            list.line(c, c + eng::Vec2::from_angle(a) * s, {0.12f, 0.32f, 0.14f, 1}, 3.0);
        }
        list.circle(c, s * 0.3, {0.16f, 0.4f, 0.18f, 1}, 10);
    } else {
        // Something unknown on the floor: a dim marked slab.
        list.rect(r, {0.22f, 0.2f, 0.2f, 0.8f});
        list.rect_outline(r, {0.4f, 0.36f, 0.34f, 1}, 1.0);
    }
}

}  // namespace world::amb
