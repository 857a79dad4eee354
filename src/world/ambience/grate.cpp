/*
 * Draws a barred floor opening and fades its vapour by the player's distance. The notifier
 * switches the physics step on and off, so the opacity follows the player only while that step
 * runs.
 */
#include "world/ambience/grate.hpp"

#include <algorithm>

#include "world/ambience/ambience_common.hpp"

namespace world {

Grate::Grate() : eng::Node2D("grate") {
    particles_ = make_child<eng::Particles2D>("particles");
    particles_->amount = 10;
    particles_->lifetime = 2.0;
    particles_->emission_shape = eng::Particles2D::EmissionShape::Box;
    particles_->emission_rect_extents = {28, 12};
    particles_->set_position({0, 16});
    particles_->direction = {0, -1};
    particles_->spread = 25;
    particles_->initial_velocity = 14;
    particles_->gravity = {0, -4};
    particles_->scale_amount = 4.0;
    particles_->scale_end = 2.5;
    particles_->color = {0.6f, 0.65f, 0.6f, 0.25f};
    // Starts asleep; the notifier's first callback wakes it.
    set_physics_process(false);
    amb::addNotifier(this, {-32, 0, 64, 32}, [this] { set_physics_process(true); },
                     [this] { set_physics_process(false); });
}

// Anything closer than NEAREST counts as NEAREST, so the vapour never vanishes: 50 px gives 90 /
// 900 = 0.1, 450 px gives 0.5, and 900 px or more gives 1.
double Grate::opacityAt(double d) { return eng::clamp(std::max(NEAREST, d) / FULL_AT, 0.0, 1.0); }

void Grate::_physics_process(double) {
    // Without a distance to the player the last opacity stays.
    if (auto d = amb::playerDistance(this)) particles_->modulate.a = float(opacityAt(*d));
}

namespace {
constexpr eng::Rect2 kFrame{-32, 0, 64, 32};
constexpr double kBarWidth = 2.0;
}  // namespace

bool Grate::draw_extent(eng::Rect2& r, bool& /*global*/) const {
    r = kFrame.grow(kBarWidth);  // the bars and the frame's edge reach past it
    return true;
}

void Grate::draw(eng::DrawList& list) {
    list.rect(kFrame, {0.05f, 0.05f, 0.05f, 1});
    for (int i = 0; i <= 8; ++i) list.line({-32.0 + i * 8, 0}, {-32.0 + i * 8, 32}, {0.35f, 0.33f, 0.3f, 1}, kBarWidth);
    list.rect_outline(kFrame, {0.45f, 0.42f, 0.38f, 1}, kBarWidth);
}

}  // namespace world
