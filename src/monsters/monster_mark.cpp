/*
 * Draws one sign around a monster as plain shapes in the node's own coordinates, with look
 * choosing the picture and size setting its extent. It keeps no clock, so a sign stands still
 * unless the node itself is moved, faded or hidden from outside.
 */
#include "monsters/monster_mark.hpp"

#include <cmath>
#include <vector>

#include "engine/draw_list.hpp"

namespace monsters {

MonsterMark::MonsterMark(std::string name, Look l, double s) : eng::Node2D(std::move(name)), look(l), size(s) {}

void MonsterMark::draw(eng::DrawList& list) {
    switch (look) {
        case Look::Exclamation:
            // With size 16 the bar runs from y -16 to -5.6, which leaves a gap before the dot at
            // -3.52.
            list.rect({-3.0, -size, 6.0, size * 0.65}, {1.0f, 0.85f, 0.1f, 1.0f});
            list.rect({-3.0, -size * 0.22, 6.0, 6.0}, {1.0f, 0.85f, 0.1f, 1.0f});
            list.rect_outline({-4.0, -size - 1.0, 8.0, size + 2.0}, {0.4f, 0.0f, 0.0f, 1.0f}, 1.0);
            break;
        case Look::Letter: {
            double h = size * 0.5;
            // One stroke through the four corners in this order gives a Z.
            list.polyline({{-h, -h}, {h, -h}, {-h, h}, {h, h}}, {0.75f, 0.85f, 1.0f, 0.9f}, 2.0);
            break;
        }
        case Look::Aura:
            for (int i = 0; i < 8; ++i) {
                // A dash covers half of its eighth of the circle, so dashes and gaps are equally
                // long.
                double a0 = eng::TAU * i / 8.0, a1 = a0 + eng::TAU / 16.0;
                list.line(eng::Vec2::from_angle(a0) * size, eng::Vec2::from_angle(a1) * size,
                          {0.7f, 0.35f, 1.0f, 0.8f}, 3.0);
            }
            break;
        case Look::Ring: {
            std::vector<eng::Vec2> pts;
            for (int i = 0; i < 48; ++i) pts.push_back(eng::Vec2::from_angle(eng::TAU * i / 48.0) * size);
            list.polyline(pts, {0.55f, 0.25f, 0.85f, 0.55f}, 2.0, true);
            for (int i = 0; i < 6; ++i) {
                eng::Vec2 c = eng::Vec2::from_angle(eng::TAU * i / 6.0) * size;
                list.circle(c, 5.0, {0.8f, 0.5f, 1.0f, 0.8f}, 8);
            }
            break;
        }
        case Look::ScreamWave:
            for (int i = 1; i <= 3; ++i) {
                std::vector<eng::Vec2> pts;
                double r = size * i / 3.0;
                // Dividing by 19 puts the twentieth point exactly at 1 radian, so the arc is even
                // about angle 0.
                for (int k = 0; k < 20; ++k) pts.push_back(eng::Vec2::from_angle(-1.0 + 2.0 * k / 19.0) * r);
                list.polyline(pts, {1.0f, 0.9f, 0.9f, 0.6f / float(i)}, 3.0);
            }
            break;
    }
}

}  // namespace monsters
