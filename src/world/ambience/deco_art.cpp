/*
 * Paints simple shapes in place of a decoration texture, choosing the picture by searching the
 * texture's name for known words. decoRect turns the generator's size table into a local
 * rectangle, and drawDecoStandIn fills whatever rectangle it is given, so a caller can take the
 * rectangle from the first, shift it and hand it to the second. Neither keeps any state, and the
 * same name and rectangle give the same shapes on each call, so a picture does not flicker between
 * frames. Shapes are added back to front, so the order of the calls within a branch matters.
 */
#include "world/ambience/deco_art.hpp"

#include <cmath>
#include <string_view>

#include "levelgen/decos.hpp"

namespace world::amb {

namespace {
// The search is case-sensitive and covers the whole string, so a word counts wherever it stands,
// even inside a longer word or a folder name.
bool has(std::string_view s, std::string_view w) { return s.find(w) != std::string_view::npos; }
constexpr double kSmall = 24.0;  // px: a small decoration's side
}  // namespace

// A side the table gives as zero or less falls back to kSmall on its own, without touching the
// other. With both missing, a centred texture gets {-12, -12, 24, 24} and an uncentred one {0, 0,
// 24, 24}.
eng::Rect2 decoRect(const std::string& texture, bool centered) {
    const gen::DecoSize sz = gen::decoSize(texture);
    const double w = sz.w > 0 ? sz.w : kSmall, h = sz.h > 0 ? sz.h : kSmall;
    return centered ? eng::Rect2{-w / 2, -h / 2, w, h} : eng::Rect2{0, 0, w, h};
}

// The branches run from top to bottom and the first matching word wins, so their order is part of
// the behaviour. A name with both "stone" and "grave" draws rocks, not a grave, and one with
// "skull" and "bone" draws a skull.
void drawDecoStandIn(eng::DrawList& list, const std::string& texture, eng::Rect2 r) {
    const std::string_view t = texture;
    const eng::Vec2 c = r.center();
    // Half the shorter side, so shapes measured in s keep their proportions in a long rectangle,
    // while those measured in r.size stretch with it. A 64 x 32 rectangle gives s = 16.
    const double s = std::min(r.size.x, r.size.y) / 2;
    // Books are kept out here so that a name with both "blood" and "book" reaches the next branch.
    if ((has(t, "blood") || has(t, "gore")) && !has(t, "book")) {
        list.circle(c, s * 0.8, {0.35f, 0.02f, 0.03f, 0.85f}, 12);
        list.circle(c + eng::Vec2{s * 0.6, -s * 0.4}, s * 0.3, {0.4f, 0.03f, 0.03f, 0.8f}, 8);
    } else if (has(t, "book")) {
        const eng::Color cover = has(t, "purple") ? eng::Color{0.35f, 0.15f, 0.45f, 1}
                                 : has(t, "red") ? eng::Color{0.5f, 0.1f, 0.1f, 1}
                                                 : eng::Color{0.3f, 0.12f, 0.08f, 1};
        list.rect({c.x - s * 0.6, c.y - s * 0.8, s * 1.2, s * 1.6}, cover);
        // The spine lies over the left sixth of the cover, so it has to be drawn second.
        list.rect({c.x - s * 0.6, c.y - s * 0.8, s * 0.2, s * 1.6}, {0.15f, 0.1f, 0.08f, 1});
    } else if (has(t, "sword") || has(t, "blade")) {
        list.line(c + eng::Vec2{-s, s}, c + eng::Vec2{s * 0.8, -s * 0.8}, {0.6f, 0.6f, 0.62f, 1}, 2.0);
        // The guard is centred on (-0.5s, 0.5s), a point of the blade, and crosses it at a right
        // angle.
        list.line(c + eng::Vec2{-s * 0.7, s * 0.3}, c + eng::Vec2{-s * 0.3, s * 0.7}, {0.4f, 0.3f, 0.2f, 1}, 2.0);
    } else if (has(t, "chain")) {
        // Links sit at x = -s, -0.5s, 0 and 0.5s. The larger disc after them reaches 1.1s, which
        // is past the edge of a square rectangle.
        for (int i = 0; i < 4; ++i)
            list.circle(c + eng::Vec2{-s + i * s * 0.5, 0}, s * 0.2, {0.35f, 0.35f, 0.38f, 1}, 8);
        list.circle(c + eng::Vec2{s * 0.7, 0}, s * 0.4, {0.2f, 0.2f, 0.22f, 1}, 12);
    } else if (has(t, "stone") || has(t, "rock") || has(t, "rubble")) {
        // The index stands in for randomness: steps of 1.3 rad spread the stones round the centre,
        // and i % 3 gives radii of 0.15s, 0.2s, 0.25s, then 0.15s and 0.2s again.
        for (int i = 0; i < 5; ++i) {
            const double a = i * 1.3;
            list.circle(c + eng::Vec2{std::cos(a), std::sin(a)} * (s * 0.5), s * (0.15 + 0.05 * (i % 3)),
                        {0.32f, 0.3f, 0.28f, 1}, 7);
        }
    } else if (has(t, "skull")) {
        list.circle(c, s * 0.55, {0.78f, 0.74f, 0.66f, 1}, 12);
        list.circle(c + eng::Vec2{-s * 0.2, -s * 0.05}, s * 0.14, {0.08f, 0.06f, 0.05f, 1}, 6);
        list.circle(c + eng::Vec2{s * 0.2, -s * 0.05}, s * 0.14, {0.08f, 0.06f, 0.05f, 1}, 6);
    } else if (has(t, "bone") || has(t, "grave")) {
        list.rect(r, {0.12f, 0.1f, 0.09f, 0.6f});
        // Fragments are placed by r.size rather than s, so a long grave is filled along its
        // length: x runs from 15% to 85% of the width, while y cycles through 30%, 40% and 50% of
        // the height.
        for (int i = 0; i < 6; ++i) {
            const eng::Vec2 p = r.position + eng::Vec2{r.size.x * (0.15 + 0.14 * i), r.size.y * (0.3 + 0.1 * (i % 3))};
            list.line(p, p + eng::Vec2{s * 0.12, s * 0.08}, {0.78f, 0.74f, 0.66f, 1}, 2.0);
        }
    } else if (has(t, "barrel")) {
        list.circle(c, s * 0.9, {0.25f, 0.3f, 0.12f, 1}, 16);
        list.circle(c, s * 0.6, {0.55f, 0.55f, 0.1f, 1}, 16);
        list.circle(c, s * 0.15, {0.1f, 0.1f, 0.05f, 1}, 8);
    } else if (has(t, "circle") || has(t, "ring") || has(t, "carpet") || has(t, "cultCircle")) {
        // "cultCircle" needs its own test in the condition above because its capital C does not
        // match "circle". Carpets share the ring and star but get a filled disc under them and
        // another ink.
        const bool carpet = has(t, "carpet");
        if (carpet) list.circle(c, s * 0.95, {0.3f, 0.08f, 0.08f, 0.9f}, 32);
        const eng::Color ink = carpet ? eng::Color{0.55f, 0.4f, 0.15f, 1} : eng::Color{0.5f, 0.05f, 0.05f, 0.8f};
        std::vector<eng::Vec2> ring, star;
        for (int i = 0; i < 32; ++i) ring.push_back(c + eng::Vec2::from_angle(i * eng::TAU / 32) * (s * 0.9));
        list.polyline(ring, ink, 3.0, true);
        // Each point lies two fifths of a turn after the last (-90, 54, 198, 342, 126 degrees), so
        // joining them in this order makes a five-pointed star. Steps of one fifth would give a
        // plain pentagon.
        for (int i = 0; i < 5; ++i) star.push_back(c + eng::Vec2::from_angle(-eng::PI / 2 + i * 2 * eng::TAU / 5) * (s * 0.85));
        list.polyline(star, ink, 2.0, true);
    } else if (has(t, "trapdoor")) {
        list.rect(r, {0.2f, 0.14f, 0.08f, 1});
        // Runs from 1 to 3 because seams at 0 and 4 would fall on the outline drawn below.
        for (int i = 1; i < 4; ++i)
            list.line(r.position + eng::Vec2{r.size.x * i / 4, 0}, r.position + eng::Vec2{r.size.x * i / 4, r.size.y},
                      {0.1f, 0.07f, 0.04f, 1}, 2.0);
        list.rect_outline(r, {0.35f, 0.35f, 0.35f, 1}, 3.0);
    } else if (has(t, "flag")) {
        list.rect({r.position.x, r.position.y, r.size.x * 0.1, r.size.y}, {0.3f, 0.25f, 0.2f, 1});
        list.polygon({r.position + eng::Vec2{r.size.x * 0.1, 0}, r.position + eng::Vec2{r.size.x, r.size.y * 0.15},
                      r.position + eng::Vec2{r.size.x * 0.1, r.size.y * 0.5}},
                     {0.45f, 0.06f, 0.06f, 1});
    } else if (has(t, "web")) {
        const eng::Color silk{0.75f, 0.75f, 0.78f, 0.35f};
        for (int i = 0; i < 6; ++i) list.line(c, c + eng::Vec2::from_angle(i * eng::TAU / 6) * s, silk, 1.0);
        for (double k : {0.35, 0.65, 0.95}) {
            std::vector<eng::Vec2> ring;
            // Uses the same six angles as the spokes, so the corners of each ring lie on the
            // threads.
            for (int i = 0; i < 6; ++i) ring.push_back(c + eng::Vec2::from_angle(i * eng::TAU / 6) * (s * k));
            list.polyline(ring, silk, 1.0, true);
        }
    } else if (has(t, "mushroom")) {
        for (int i = 0; i < 3; ++i) {
            const eng::Vec2 p = c + eng::Vec2{(i - 1) * s * 0.5, (i % 2) * s * 0.3};
            list.circle(p, s * 0.35, {0.55f, 0.12f, 0.1f, 1}, 10);
            list.circle(p + eng::Vec2{s * 0.1, -s * 0.1}, s * 0.08, {0.9f, 0.85f, 0.75f, 1}, 5);
        }
    } else if (has(t, "box") || has(t, "crate")) {
        // Left ends are 0.5s apart and right ends 0.45s, so the three boards tilt by 0.2s, 0.15s
        // and 0.1s and look loose rather than stacked.
        for (int i = 0; i < 3; ++i)
            list.line(c + eng::Vec2{-s * 0.8, -s * 0.5 + i * s * 0.5}, c + eng::Vec2{s * 0.7, -s * 0.3 + i * s * 0.45},
                      {0.4f, 0.28f, 0.16f, 1}, 4.0);
    } else if (has(t, "body") || has(t, "skeleton") || has(t, "ribcage")) {
        const eng::Color bone{0.75f, 0.72f, 0.62f, 1}, flesh{0.35f, 0.22f, 0.2f, 1};
        // "body" alone decides the colour, so a name holding both "body" and "skeleton" is drawn
        // as flesh.
        const eng::Color col = has(t, "body") ? flesh : bone;
        list.circle(c + eng::Vec2{0, -s * 0.6}, s * 0.22, col, 10);
        list.line(c + eng::Vec2{0, -s * 0.4}, c + eng::Vec2{0, s * 0.3}, col, 3.0);
        for (int i = 0; i < 3; ++i)
            list.line(c + eng::Vec2{-s * 0.3, -s * 0.25 + i * s * 0.15}, c + eng::Vec2{s * 0.3, -s * 0.25 + i * s * 0.15},
                      col, 1.5);
        list.line(c + eng::Vec2{0, s * 0.3}, c + eng::Vec2{-s * 0.3, s * 0.9}, col, 2.0);
        list.line(c + eng::Vec2{0, s * 0.3}, c + eng::Vec2{s * 0.3, s * 0.9}, col, 2.0);
    } else if (has(t, "lilipad")) {
        for (int i = 0; i < 3; ++i)
            list.circle(c + eng::Vec2{(i - 1) * s * 0.55, (i % 2 ? 1 : -1) * s * 0.25}, s * 0.3, {0.2f, 0.42f, 0.18f, 1}, 10);
    } else if (has(t, "log") || has(t, "stump")) {
        list.circle(c, s * 0.6, {0.3f, 0.2f, 0.12f, 1}, 12);
        list.circle(c, s * 0.4, {0.45f, 0.33f, 0.2f, 1}, 12);
        list.circle(c, s * 0.15, {0.3f, 0.2f, 0.12f, 1}, 8);
    } else if (has(t, "shell")) {
        std::vector<eng::Vec2> spiral;
        // The radius grows from 0 to 0.855s while the angle turns 11.4 rad, nearly two rounds.
        // Points are only collected here; the disc has to be drawn before the line or it would
        // hide the spiral.
        for (int i = 0; i < 20; ++i) spiral.push_back(c + eng::Vec2::from_angle(i * 0.6) * (s * 0.9 * i / 20));
        list.circle(c, s * 0.85, {0.45f, 0.38f, 0.28f, 1}, 14);
        list.polyline(spiral, {0.25f, 0.2f, 0.14f, 1}, 1.5);
    } else if (has(t, "crack")) {
        // Runs from the left edge at 30% of the height to the right edge at 80%, bending near the
        // centre, so the crack spans the rectangle whatever its shape.
        list.polyline({r.position + eng::Vec2{0, r.size.y * 0.3}, c + eng::Vec2{-s * 0.2, 0}, c + eng::Vec2{s * 0.3, s * 0.1},
                       r.end() - eng::Vec2{0, r.size.y * 0.2}},
                      {0.04f, 0.04f, 0.03f, 0.9f}, 2.0);
    } else if (has(t, "ash")) {
        list.circle(c, s * 0.8, {0.12f, 0.12f, 0.11f, 0.45f}, 12);
        list.circle(c + eng::Vec2{s * 0.3, s * 0.2}, s * 0.45, {0.18f, 0.18f, 0.16f, 0.4f}, 10);
    } else if (has(t, "puddle")) {
        // Spilled coolant glows faintly; swamp mud does not.
        const bool coolant = has(t, "nuclear");
        list.circle(c, s * 0.8, coolant ? eng::Color{0.25f, 0.6f, 0.1f, 0.55f} : eng::Color{0.16f, 0.12f, 0.07f, 0.8f}, 14);
        list.circle(c, s * 0.45, coolant ? eng::Color{0.45f, 0.85f, 0.2f, 0.45f} : eng::Color{0.22f, 0.17f, 0.1f, 0.8f}, 10);
    } else if (has(t, "decal")) {
        // Each stripe leans right by an eighth of the width from bottom to top and is as wide as
        // the gap beside it. For i = 0 it covers 0 to 1/8 of the width at the bottom and 1/8 to
        // 1/4 at the top.
        for (int i = 0; i < 4; ++i)
            list.polygon({r.position + eng::Vec2{r.size.x * i / 4, r.size.y}, r.position + eng::Vec2{r.size.x * (i + 0.5) / 4, r.size.y},
                          r.position + eng::Vec2{r.size.x * (i + 1) / 4, 0}, r.position + eng::Vec2{r.size.x * (i + 0.5) / 4, 0}},
                         {0.55f, 0.45f, 0.05f, 0.6f});
    } else if (has(t, "candle")) {
        for (int i = 0; i < 3; ++i) {
            const eng::Vec2 p = c + eng::Vec2{(i - 1) * s * 0.5, (i % 2) * s * 0.25};
            list.circle(p, s * 0.16, {0.85f, 0.8f, 0.65f, 1}, 8);
            list.circle(p, s * 0.08, {1.0f, 0.8f, 0.3f, 1}, 6);
        }
    } else if (has(t, "footprint")) {
        // Prints alternate left and right of the centre line, at y = -s, -0.4s, 0.2s and 0.8s.
        for (int i = 0; i < 4; ++i)
            list.circle(c + eng::Vec2{(i % 2 ? 1 : -1) * s * 0.2, -s + i * s * 0.6}, s * 0.15, {0.3f, 0.05f, 0.05f, 0.6f}, 7);
    } else if (has(t, "paper")) {
        list.rect({c.x - s * 0.6, c.y - s * 0.4, s * 0.8, s * 1.0}, {0.7f, 0.66f, 0.55f, 1});
        list.rect({c.x - s * 0.1, c.y - s * 0.7, s * 0.8, s * 1.0}, {0.62f, 0.58f, 0.48f, 1});
    } else if (has(t, "bed")) {
        list.rect({c.x - s * 0.5, c.y - s * 0.9, s, s * 1.8}, {0.3f, 0.22f, 0.16f, 1});
        list.rect({c.x - s * 0.4, c.y - s * 0.8, s * 0.8, s * 0.4}, {0.6f, 0.58f, 0.5f, 1});
    } else if (has(t, "pot")) {
        list.circle(c, s * 0.7, {0.4f, 0.22f, 0.12f, 1}, 12);
        list.circle(c, s * 0.45, {0.12f, 0.08f, 0.05f, 1}, 12);
    } else if (has(t, "ruins")) {
        list.rect({c.x - s * 0.8, c.y - s * 0.3, s * 1.1, s * 0.6}, {0.35f, 0.36f, 0.3f, 1});
        list.rect({c.x, c.y - s * 0.8, s * 0.6, s * 0.5}, {0.3f, 0.32f, 0.26f, 1});
    } else if (has(t, "moss") || has(t, "jungle") || has(t, "plant") || has(t, "leaf") || has(t, "swamp") ||
               has(t, "foliage")) {
        // These broad words are tested last so that a more telling word in the same name wins: one
        // with "swamp" and "puddle" has already been drawn as a puddle.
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
