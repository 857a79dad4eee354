/*
 * Draws a fading additive streak with a burst of sparks and reports the dash's two end points. The
 * node is reused: activate() resets tint, colour and shader values, setSize() lays out the shape
 * and stores the end points, and emit() reports them and starts the sparks. The physics step then
 * darkens the shared tint until deactivate() ends the run. Call activate() before setSize(), since
 * it flattens the spark box to zero width.
 */
#include "player/trail_glow.hpp"

#include <algorithm>
#include <cmath>

#include "engine/particles.hpp"
#include "engine/polygon_node.hpp"
#include "game/services.hpp"
#include "player/reach.hpp"

namespace player {

TrailGlow::TrailGlow(std::string name) : eng::Node2D(std::move(name)) {
    // A streak on the floor: the walls cover the 80 px it runs on past the landing.
    z_index = -1;
    streak_ = make_child<eng::Polygon2D>("streak");
    material_ = std::make_shared<eng::Material>();
    material_->shader = "trailGlow";
    material_->blend = eng::BlendMode::Add;
    material_->set("useTime", 1.0);
    material_->set("intensity", intensity);
    material_->set("brighter_color", eng::Color{1.0f, 1.0f, 1.0f, 1.0f});
    streak_->material = material_;
    particles_ = make_child<eng::Particles2D>("particles");
    particles_->set_emitting(false);
    particles_->one_shot = true;
    particles_->emission_shape = eng::Particles2D::EmissionShape::Box;
    particles_->gravity = {};
    particles_->lifetime = 0.8;
    particles_->initial_velocity = 12.0;
    particles_->spread = 180.0;
    particles_->explosiveness = 0.8;
    setSize(0.0);
}

void TrailGlow::_ready() { deactivate(); }

void TrailGlow::activate() {
    show();
    intensity = 0.45;
    active = true;
    particles_->emission_rect_extents = {0.0, particles_->emission_rect_extents.y};
    // The tint is inherited, so the streak and its sparks fade with it.
    modulate = {1.0f, 1.0f, 1.0f, 1.0f};
    // A pooled streak may come back from a life that ended red.
    streak_->color = {1.0f, 1.0f, 1.0f, 1.0f};
    material_->set("brighter_color", eng::Color{1.0f, 1.0f, 1.0f, 1.0f});
    material_->set("useTime", 0.0);
    material_->set("intensity", intensity);
}

void TrailGlow::deactivate() {
    particles_->set_emitting(false);
    // Black under additive blending adds no light, so the streak vanishes without the node being
    // hidden.
    modulate = {0.0f, 0.0f, 0.0f, 1.0f};
    material_->set("useTime", 1.0);
    active = false;
}

// Omitting the points clears the stored ones, so a later emit() records nothing.
void TrailGlow::setSize(double size, std::optional<eng::Vec2> s, std::optional<eng::Vec2> e, double y) {
    start = s;
    end = e;
    length = size;
    height = y;
    streak_->polygon = {{0.0, -y / 2.0}, {size, -y / 2.0}, {size, y / 2.0}, {0.0, y / 2.0}};
    particles_->set_position({size / 2.0, 0.0});
    // One spark per 5 px, at least one: a 200 px streak gets 40, spread 100 px either side of its
    // middle.
    particles_->amount = std::max(1, int(size / 5.0));
    particles_->emission_rect_extents = {size / 2.0, std::max(1.0, y / 2.0)};
}

void TrailGlow::emit() {
    if (start && end) {
        if (recorder) {
            recorder(*start, *end);
        } else {
            game::services().game().addDashPoint(*start, *end);
        }
    }
    if (active && !particles_->is_emitting()) particles_->restart();
}

// Call after activate(), which sets both colours back to white. The tint stays untouched, so the
// fade's test on blue still works.
void TrailGlow::makeRed() {
    const eng::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    material_->set("brighter_color", red);
    // The streak is drawn in its own colour, so the red must reach it too.
    streak_->color = red;
}

void TrailGlow::_physics_process(double delta) {
    if (!active) {
        material_->set("useTime", 1.0);
        return;
    }
    intensity = std::min(0.53, intensity + delta / 50.0);
    material_->set("intensity", intensity);
    // Each channel loses 0.2 per second, so 1.0 reaches the 0.1 cutoff after 4.5 s.
    float fall = float(delta / 5.0);
    modulate.r = std::max(0.0f, modulate.r - fall);
    modulate.g = std::max(0.0f, modulate.g - fall);
    modulate.b = std::max(0.0f, modulate.b - fall);
    if (modulate.b <= 0.1f) deactivate();
}

}  // namespace player
