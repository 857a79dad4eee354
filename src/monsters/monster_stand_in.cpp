#include "monsters/monster_stand_in.hpp"

#include <cmath>
#include <vector>

#include "engine/draw_list.hpp"
#include "monsters/monster.hpp"

namespace monsters {

namespace {

void oval(eng::DrawList& list, eng::Vec2 c, double rx, double ry, eng::Color col) {
    std::vector<eng::Vec2> pts;
    for (int i = 0; i < 20; ++i) {
        double a = eng::TAU * i / 20;
        pts.push_back(c + eng::Vec2{std::cos(a) * rx, std::sin(a) * ry});
    }
    list.polygon(pts, col);
}

eng::Color times(eng::Color a, eng::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

MonsterStandIn::MonsterStandIn(Monster* owner) : eng::Node2D("standIn"), owner_(owner) {}

void MonsterStandIn::drawEyes(eng::DrawList& list, const Monster& m, double r) const {
    const MonsterSettings& s = m.settings;
    const int n = s.eyes;
    if (n <= 0) {
        // The screamer's mouth: a black hole that gapes while it screams.
        double open = m.screaming ? r * 0.5 : r * 0.22;
        oval(list, {0.0, r * 0.45}, open, open * 0.8, {0.05f, 0.0f, 0.0f, 1.0f});
        return;
    }
    const bool shut = m.sleeping;
    const bool fallen = m.fallenTime > 0.0;
    eng::Color eye = m.alerted ? eng::Color{1.0f, 0.15f, 0.1f, 1.0f} : s.eye;
    double er = r * (m.alerted ? 0.2 : 0.15);
    // The eyes look where its head looks.
    const double look = m.head() ? m.head()->rotation : 0.0;
    for (int i = 0; i < n; ++i) {
        double x = n == 1 ? 0.0 : -r * 0.4 + r * 0.8 * i / (n - 1);
        eng::Vec2 c = eng::Vec2{x, r * 0.5}.rotated(look);
        if (shut) {
            list.line(c + eng::Vec2{-er, 0.0}, c + eng::Vec2{er, 0.0}, {0.1f, 0.1f, 0.1f, 1.0f}, 2.0);
        } else if (fallen || m.dead) {
            list.line(c + eng::Vec2{-er, -er}, c + eng::Vec2{er, er}, {0.1f, 0.05f, 0.05f, 1.0f}, 2.0);
            list.line(c + eng::Vec2{-er, er}, c + eng::Vec2{er, -er}, {0.1f, 0.05f, 0.05f, 1.0f}, 2.0);
        } else {
            list.circle(c, er, eye, 10);
            list.circle(c + eng::Vec2{0.0, er * 0.3}, er * 0.45, {0.05f, 0.02f, 0.02f, 1.0f}, 8);
        }
    }
}

void MonsterStandIn::draw(eng::DrawList& list) {
    const Monster* m = owner_.get();
    if (!m) return;
    const MonsterSettings& s = m->settings;
    const double r = s.bodyRadius;
    const eng::Color skin = times(s.skin, m->bodyTint);
    const eng::Color dark{skin.r * 0.45f, skin.g * 0.45f, skin.b * 0.45f, 1.0f};

    if (m->dead) {
        oval(list, {0.0, 0.0}, r * 1.5, r * 1.2, {0.35f, 0.0f, 0.02f, 0.8f});
        oval(list, {0.0, 0.0}, r * 0.9, r * 0.6, {0.35f, 0.35f, 0.35f, 1.0f});
        drawEyes(list, *m, r * 0.8);
        return;
    }
    const bool fallen = m->fallenTime > 0.0;
    const double rx = r, ry = fallen ? r * 0.55 : r;
    oval(list, {0.0, 0.0}, rx + 2.0, ry + 2.0, {0.0f, 0.0f, 0.0f, 0.5f});

    if (s.look == "brute") {
        for (int i = 0; i < 5; ++i) {
            double a = eng::PI + eng::PI * (i + 0.5) / 5.0;
            eng::Vec2 base = eng::Vec2::from_angle(a) * r;
            list.polygon({base + eng::Vec2::from_angle(a + 1.4) * 5.0, base + eng::Vec2::from_angle(a) * 9.0,
                          base + eng::Vec2::from_angle(a - 1.4) * 5.0},
                         dark);
        }
    } else if (s.look == "chaser") {
        for (int i = 0; i < 3; ++i)
            for (int side : {-1, 1}) {
                double y = -r * 0.5 + r * 0.5 * i;
                list.line({side * r * 0.8, y}, {side * r * 1.5, y + r * 0.4}, dark, 3.0);
            }
    } else if (s.look == "gunman") {
        list.rect({r * 0.35, r * 0.3, 5.0, r * 1.4}, {0.15f, 0.15f, 0.17f, 1.0f});
        if (m->firing()) list.circle({r * 0.35 + 2.5, r * 1.9}, 9.0, {1.0f, 0.85f, 0.3f, 0.9f}, 10);
    } else if (s.look == "shaman") {
        list.polygon({{-r * 0.7, -r * 0.6}, {0.0, -r * 1.5}, {r * 0.7, -r * 0.6}}, dark);
    }
    oval(list, {0.0, 0.0}, rx, ry, skin);
    oval(list, {0.0, -ry * 0.3}, rx * 0.6, ry * 0.4, dark);
    // The snout points where it walks.
    list.polygon({{-r * 0.35, r * 0.7}, {0.0, r * 1.25}, {r * 0.35, r * 0.7}}, skin);
    drawEyes(list, *m, r);
    if (m->hitting > 0.0) list.circle({0.0, 0.0}, r * 1.1, {1.0f, 0.1f, 0.1f, 0.18f}, 20);
}

}  // namespace monsters
