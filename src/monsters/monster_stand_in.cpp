/*
 * Draws a monster out of plain shapes, with its front toward +y and its body sized from the body
 * radius. draw() runs from back to front: a shadow, the shapes under the body, the body, marks
 * over it, then the eyes and a red wash when hit. A dead monster, or a look that supplies its own
 * body, ends that path early. Nothing about the monster is kept here but a reference to it, so
 * tint, sleep, alarm and falls are read afresh at each draw. Whatever is drawn must fit the area
 * draw_extent() reports.
 */
#include "monsters/monster_stand_in.hpp"

#include <cmath>
#include <vector>

#include "engine/draw_list.hpp"
#include "monsters/monster.hpp"

namespace monsters {

namespace {

eng::Color times(eng::Color a, eng::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// Spikes, wings, tails, rockets and the like: under the body.
void MonsterStandIn::drawBehind(eng::DrawList& list, const Monster& m, double r, eng::Color skin,
                                eng::Color dark) const {
    const std::string& look = m.settings().look;
    if (look == "spikeface" || look == "blind") {
        // A crown of thorns round the face (its front, +y), all round when blind.
        const int n = look == "blind" ? 12 : 7;
        // The seven-thorn fan starts at 0.15 pi and spans 0.7 pi. The half step centres it on the
        // front: i = 3 gives 0.15 pi + 0.7 pi * 3.5 / 7 = 0.5 pi, which is +y.
        const double from = look == "blind" ? 0.0 : 0.15 * eng::PI, span = look == "blind" ? eng::TAU : 0.7 * eng::PI;
        for (int i = 0; i < n; ++i) {
            double a = from + span * (i + 0.5) / n;
            eng::Vec2 base = eng::Vec2::from_angle(a) * r;
            list.polygon({base + eng::Vec2::from_angle(a + 1.5) * 4.0, base + eng::Vec2::from_angle(a) * (r * 0.6),
                          base + eng::Vec2::from_angle(a - 1.5) * 4.0},
                         {0.85f, 0.82f, 0.7f, 1.0f});
        }
    } else if (look == "spikeback") {
        for (int i = 0; i < 6; ++i) {
            double a = eng::PI * 1.1 + eng::PI * 0.8 * (i + 0.5) / 6.0;
            eng::Vec2 base = eng::Vec2::from_angle(a) * r;
            list.polygon({base + eng::Vec2::from_angle(a + 1.4) * 4.0, base + eng::Vec2::from_angle(a) * (r * 0.9),
                          base + eng::Vec2::from_angle(a - 1.4) * 4.0},
                         {0.75f, 0.75f, 0.82f, 1.0f});
        }
    } else if (look == "fly") {
        // Two veined wings that beat.
        const double beat = 0.3 * std::sin(double(m.footstepCount()) + m.patroller().sinceTurn() * 40.0);
        // beat stays within 0.3 either way, so the tip swings by at most 0.3 of wings; with wings
        // at 0 it stands still.
        const double w = m.settings().wings;
        for (int side : {-1, 1}) {
            eng::Vec2 tip{side * (r + w), -r * 0.4 + beat * w};
            list.polygon({{side * r * 0.3, -r * 0.2}, tip, {side * (r + w * 0.4), r * 0.4}},
                         {0.8f, 0.85f, 0.95f, 0.45f});
            list.line({side * r * 0.3, -r * 0.2}, tip, {0.3f, 0.3f, 0.35f, 0.8f}, 1.0);
        }
    } else if (look == "rocket") {
        for (int side : {-1, 1}) list.rect({side * r * 0.8 - 4.0, -r * 0.9, 8.0, r * 1.4}, {0.3f, 0.32f, 0.3f, 1.0f});
    } else if (look == "rat") {
        list.line({0.0, -r}, {r * 0.5, -r * 2.6}, {0.75f, 0.55f, 0.55f, 1.0f}, 2.0);
    } else if (look == "roach") {
        for (int side : {-1, 1}) {
            list.line({side * r * 0.3, r}, {side * r * 1.4, r * 3.0}, dark, 1.0);
            for (int leg = -1; leg <= 1; ++leg) list.line({0.0, leg * r * 0.6}, {side * r * 1.6, leg * r * 0.9}, dark, 1.0);
        }
    } else if (look == "cultist") {
        // The robe's hem spreads behind.
        list.polygon({{-r * 1.2, -r * 1.1}, {r * 1.2, -r * 1.1}, {r * 0.7, r * 0.3}, {-r * 0.7, r * 0.3}}, dark);
    } else if (look == "bomb") {
        list.line({0.0, -r}, {r * 0.4, -r * 1.6}, {0.3f, 0.25f, 0.2f, 1.0f}, 2.0);
        list.circle({r * 0.4, -r * 1.6}, 3.0, {1.0f, 0.7f, 0.2f, 1.0f}, 8);
    } else if (look == "green") {
        // Drips of its slime.
        for (int i = 0; i < 3; ++i) list.circle({(i - 1) * r * 0.5, -r * 1.1}, 2.5, skin, 6);
    }
}

// Kinds whose body is not the common oval draw it whole here.
bool MonsterStandIn::drawOwnBody(eng::DrawList& list, const Monster& m, double r, eng::Color skin,
                                 eng::Color dark) const {
    // True means the body is finished, its eyes included where the look has them, and draw() stops
    // there: no common oval, no marks on top, no second set of eyes and no red wash.
    const std::string& look = m.settings().look;
    if (look == "blade") {
        // A saw: toothed disc, hub, no face.
        std::vector<eng::Vec2> pts;
        for (int i = 0; i < 24; ++i) {
            double a = eng::TAU * i / 24;
            // Odd points sit at 0.8r and even ones at 1.15r, so 24 points make 12 teeth.
            pts.push_back(eng::Vec2::from_angle(a) * (i % 2 ? r * 0.8 : r * 1.15));
        }
        list.polygon(pts, skin);
        list.circle({0.0, 0.0}, r * 0.3, dark, 10);
        return true;
    }
    if (look == "spider") {
        // A round abdomen behind, the head in front with a cluster of eyes.
        list.ellipse({0.0, -r * 0.45}, r * 0.85, r * 0.75, dark);
        list.ellipse({0.0, r * 0.35}, r * 0.6, r * 0.55, skin);
        list.line({0.0, -r * 0.9}, {0.0, -r * 0.1}, {0.7f, 0.1f, 0.1f, 1.0f}, 2.0);
        // The smaller radius pulls the eye row to y = 0.5 * 0.6r = 0.3r, close to the head's
        // centre at 0.35r.
        drawEyes(list, m, r * 0.6);
        return true;
    }
    if (look == "snail") {
        // A soft body with a spiral shell on its back and two stalks.
        list.ellipse({0.0, r * 0.2}, r * 0.55, r * 1.1, skin);
        list.ellipse({0.0, -r * 0.3}, r * 0.9, r * 0.9, {0.55f, 0.35f, 0.2f, 1.0f});
        for (int i = 0; i < 3; ++i)
            list.circle({0.0, -r * 0.3}, r * (0.7 - 0.2 * i), {0.4f + 0.1f * i, 0.25f, 0.15f, 1.0f}, 14);
        for (int side : {-1, 1}) list.line({side * r * 0.2, r}, {side * r * 0.45, r * 1.6}, skin, 2.0);
        drawEyes(list, m, r * 0.9);
        return true;
    }
    if (look == "turtle") {
        // A hexagon shell he can ride, the head poking out in front.
        list.ellipse({0.0, r * 1.0}, r * 0.4, r * 0.35, skin);
        std::vector<eng::Vec2> hex;
        // The extra pi / 6 turns a corner to the front: i = 1 gives 60 + 30 = 90 degrees, where
        // the head sticks out.
        for (int i = 0; i < 6; ++i) hex.push_back(eng::Vec2::from_angle(eng::TAU * i / 6 + eng::PI / 6) * r);
        list.polygon(hex, dark);
        for (size_t i = 0; i < hex.size(); ++i) list.line(hex[i] * 0.55, hex[(i + 1) % hex.size()] * 0.55, skin, 2.0);
        drawEyes(list, m, r * 0.9);
        return true;
    }
    return false;
}

// Marks over the body: a cultist's hood, a bloat's veins, a green sheen.
void MonsterStandIn::drawOnTop(eng::DrawList& list, const Monster& m, double r, eng::Color dark) const {
    const std::string& look = m.settings().look;
    if (look == "cultist") {
        list.polygon({{-r * 0.8, -r * 0.2}, {0.0, -r * 1.2}, {r * 0.8, -r * 0.2}, {0.0, r * 0.3}}, dark);
    } else if (look == "bomb") {
        // 1.6 radians is close to a quarter turn, so the four veins spread round the body; the 0.4
        // added at the outer end slants them.
        for (int i = 0; i < 4; ++i)
            list.line(eng::Vec2::from_angle(i * 1.6) * r * 0.2, eng::Vec2::from_angle(i * 1.6 + 0.4) * r * 0.85,
                      {0.6f, 0.1f, 0.1f, 0.9f}, 1.5);
    } else if (look == "blind") {
        // Stitched-over eyes.
        for (int side : {-1, 1}) {
            list.line({side * r * 0.55, r * 0.45}, {side * r * 0.15, r * 0.45}, {0.2f, 0.1f, 0.1f, 1.0f}, 1.5);
            for (int k = 0; k < 3; ++k) {
                // Stitches fall at 0.2r, 0.32r and 0.44r, inside the lid line that runs from 0.15r
                // to 0.55r.
                double x = side * (r * 0.2 + r * 0.12 * k);
                list.line({x, r * 0.35}, {x, r * 0.55}, {0.2f, 0.1f, 0.1f, 1.0f}, 1.0);
            }
        }
    } else if (look == "green") {
        list.circle({-r * 0.3, -r * 0.3}, r * 0.25, {0.7f, 1.0f, 0.6f, 0.5f}, 8);
    } else if (look == "sleepy") {
        // Heavy lids over the top pair.
        list.line({-r * 0.6, r * 0.15}, {r * 0.6, r * 0.15}, dark, 3.0);
    }
}

MonsterStandIn::MonsterStandIn(Monster* owner) : eng::Node2D("standIn"), owner_(owner) {}

// r sets the scale of the face and need not be the body radius: callers pass a share of it to fit
// a smaller head. With no eyes a mouth is drawn instead. Sleep is tested first, so a sleeper shows
// closed lids even when fallen or dead.
void MonsterStandIn::drawEyes(eng::DrawList& list, const Monster& m, double r) const {
    const MonsterSettings& s = m.settings();
    const int n = s.eyes;
    if (n <= 0) {
        // The screamer's mouth: a black hole that gapes while it screams.
        double open = m.chaser().screaming() ? r * 0.5 : r * 0.22;
        list.ellipse({0.0, r * 0.45}, open, open * 0.8, {0.05f, 0.0f, 0.0f, 1.0f});
        return;
    }
    const bool shut = m.patroller().sleeping();
    const bool fallen = m.hits().fallenTime() > 0.0;
    eng::Color eye = m.alerted() ? eng::Color{1.0f, 0.15f, 0.1f, 1.0f} : s.eye;
    double er = r * (m.alerted() ? 0.2 : 0.15);
    // The eyes look where its head looks.
    const double look = m.head() ? m.head()->get_rotation() : 0.0;
    for (int i = 0; i < n; ++i) {
        // Spreads the row from -0.4r to 0.4r: three eyes at r = 20 land at x = -8, 0 and 8. A
        // single eye is handled apart, since n - 1 would divide by zero.
        double x = n == 1 ? 0.0 : -r * 0.4 + r * 0.8 * i / (n - 1);
        // Turning about the body's centre swings the row sideways with the head; the offsets that
        // shape lids, crosses and pupils below are not turned.
        eng::Vec2 c = eng::Vec2{x, r * 0.5}.rotated(look);
        if (shut) {
            list.line(c + eng::Vec2{-er, 0.0}, c + eng::Vec2{er, 0.0}, {0.1f, 0.1f, 0.1f, 1.0f}, 2.0);
        } else if (fallen || m.dead()) {
            list.line(c + eng::Vec2{-er, -er}, c + eng::Vec2{er, er}, {0.1f, 0.05f, 0.05f, 1.0f}, 2.0);
            list.line(c + eng::Vec2{-er, er}, c + eng::Vec2{er, -er}, {0.1f, 0.05f, 0.05f, 1.0f}, 2.0);
        } else {
            list.circle(c, er, eye, 10);
            list.circle(c + eng::Vec2{0.0, er * 0.3}, er * 0.45, {0.05f, 0.02f, 0.02f, 1.0f}, 8);
        }
    }
}

bool MonsterStandIn::draw_extent(eng::Rect2& r, bool& /*global*/) const {
    const Monster* m = owner_.get();
    if (!m) return false;
    // Every look stays within about three radii (antennae, legs) and its
    // wings beyond the body; the rest is lines' width and a safety edge.
    const double reach = 3.5 * std::fabs(m->settings().bodyRadius) + 2.0 * std::fabs(m->settings().wings) + 16.0;
    // The roach's feelers go farthest, to (1.4r, 3r), about 3.3r out. With radius 20 and wings 10
    // the reach is 70 + 20 + 16 = 106. A new look that goes further needs the formula widened.
    r = eng::Rect2{{}, {}}.grow(reach);
    return true;
}

void MonsterStandIn::draw(eng::DrawList& list) {
    const Monster* m = owner_.get();
    if (!m) return;
    const MonsterSettings& s = m->settings();
    const double r = s.bodyRadius;
    const eng::Color skin = times(s.skin, m->bodyTint());
    const eng::Color dark{skin.r * 0.45f, skin.g * 0.45f, skin.b * 0.45f, 1.0f};

    if (m->dead()) {
        list.ellipse({0.0, 0.0}, r * 1.5, r * 1.2, {0.35f, 0.0f, 0.02f, 0.8f});
        list.ellipse({0.0, 0.0}, r * 0.9, r * 0.6, {0.35f, 0.35f, 0.35f, 1.0f});
        drawEyes(list, *m, r * 0.8);
        return;
    }
    const bool fallen = m->hits().fallenTime() > 0.0;
    // A fall squashes the height to 55 percent for the shadow and the common body's ovals; the
    // other shapes keep using r.
    const double rx = r, ry = fallen ? r * 0.55 : r;
    list.ellipse({0.0, 0.0}, rx + 2.0, ry + 2.0, {0.0f, 0.0f, 0.0f, 0.5f});

    if (s.look == "brute") {
        for (int i = 0; i < 5; ++i) {
            // Five spikes fan over the back half; the middle one, i = 2, points to 1.5 pi, which
            // is -y. Their size is fixed in units and does not grow with r.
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
        // The barrel ends at 0.3r + 1.4r = 1.7r and is 5 wide, so the flash sits on its midline
        // just past the muzzle.
        if (m->firing()) list.circle({r * 0.35 + 2.5, r * 1.9}, 9.0, {1.0f, 0.85f, 0.3f, 0.9f}, 10);
    } else if (s.look == "shaman") {
        list.polygon({{-r * 0.7, -r * 0.6}, {0.0, -r * 1.5}, {r * 0.7, -r * 0.6}}, dark);
    } else {
        drawBehind(list, *m, r, skin, dark);
    }
    if (drawOwnBody(list, *m, r, skin, dark)) return;
    list.ellipse({0.0, 0.0}, rx, ry, skin);
    list.ellipse({0.0, -ry * 0.3}, rx * 0.6, ry * 0.4, dark);
    // The snout points where it walks.
    list.polygon({{-r * 0.35, r * 0.7}, {0.0, r * 1.25}, {r * 0.35, r * 0.7}}, skin);
    // Marks go down before the eyes, so the eyes show over a hood; the faint wash comes last and
    // tints both.
    drawOnTop(list, *m, r, dark);
    drawEyes(list, *m, r);
    if (m->hits().hitting() > 0.0) list.circle({0.0, 0.0}, r * 1.1, {1.0f, 0.1f, 0.1f, 0.18f}, 20);
}

}  // namespace monsters
