/*
 * Simulates a pool of particle slots and draws the living ones as turned, scaled quads. Each slot
 * has a birth time within the emission cycle. advance() sizes the slots, refreshes the emission
 * transform and splits the time into short steps; step() fills the slots that fall due, then ages
 * and moves the living. The emitting flag and whether anything lives decide if the node may rest,
 * so changes to them are followed by settle().
 */
#include "engine/particles.hpp"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/rng.hpp"
#include "engine/texture_cache.hpp"

namespace eng {

namespace {
constexpr double kMaxSubstep = 1.0 / 60.0;
}

void Particles2D::ensure_slots() {
    size_t n = size_t(std::max(0, amount));
    // Resizing keeps the particles in the slots that remain; a smaller amount drops the ones at
    // the end, living or not.
    if (particles_.size() != n) particles_.resize(n);
    // Worked out again only when what they are made from changes (every
    // advance asks, and a level holds hundreds of emitters).
    if (spawn_phase_.size() == n && same_bits(lifetime, phases_lifetime_) &&
        same_bits(explosiveness, phases_explosiveness_))
        return;
    spawn_phase_.resize(n);
    double spacing = lifetime * (1.0 - clamp(explosiveness, 0.0, 1.0));
    // With 4 slots and a lifetime of 1, explosiveness 0 gives 0, 0.25, 0.5, 0.75, and
    // explosiveness 0.5 gives 0, 0.125, 0.25, 0.375. No phase reaches the lifetime itself, so the
    // end of one cycle and the start of the next never claim the same slot.
    for (size_t i = 0; i < n; ++i) spawn_phase_[i] = n ? spacing * double(i) / double(n) : 0.0;
    phases_lifetime_ = lifetime;
    phases_explosiveness_ = explosiveness;
    // A finite spacing of zero or more makes them rise with the slot.
    phases_rise_ = std::isfinite(spacing) && spacing >= 0.0;
}

void Particles2D::set_emitting(bool on) {
    if (on && !emitting_) {
        cycle_time_ = 0.0;
        cycle_done_ = false;
        cycle_fresh_ = true;
    }
    emitting_ = on;
    settle();
}

void Particles2D::resume_emitting() {
    emitting_ = true;
    settle();
}

void Particles2D::restart() {
    ensure_slots();
    for (auto& p : particles_) p.alive = false;
    cycle_time_ = 0.0;
    cycle_done_ = false;
    cycle_fresh_ = true;
    emitting_ = true;
    settle();
    // Must come after emitting_ is set, as advance() gives birth to particles only while emitting;
    // speed_scale applies to these seconds too.
    if (preprocess > 0.0) advance(preprocess);
}

void Particles2D::_enter_tree() { last_global_ = get_global_transform(); }

void Particles2D::_ready() {
    if (!preprocessed_) {
        preprocessed_ = true;
        // Slots wait for the first emission: most effects sit idle until
        // something happens, and a level holds hundreds of them.
        if (emitting_) ensure_slots();
        if (emitting_ && preprocess > 0.0) advance(preprocess);
    }
}

void Particles2D::_process(double delta) { advance(delta); }

void Particles2D::advance(double seconds) {
    double t = seconds * std::max(0.0, speed_scale);
    // A speed_scale of zero or less freezes living particles as well as births.
    if (t <= 0.0) return;
    if (idle_ && !emitting_) return;
    if (emitting_ || !particles_.empty()) ensure_slots();
    // Read only where particles are born (a level's idle effects skip it).
    if (emitting_) last_global_ = get_global_transform();
    bool living = false;
    while (t > 0.0) {
        // An advance of 0.04 s runs as two steps of 1/60 s and one of about 0.0067 s, all emitting
        // from the one transform read above.
        double dt = std::min(t, kMaxSubstep);
        living = step(dt);
        t -= dt;
    }
    // Worked out after the loop, because a one-shot cycle may have switched emitting_ off in a
    // step.
    idle_ = !living && !emitting_;
    settle();
}

void Particles2D::spawn(Particle& p) {
    Rng& r = cosmetic_rng();
    // Fixed number of draws per particle, whatever the settings.
    double r_pos_x = r.randf(), r_pos_y = r.randf(), r_dir = r.randf(), r_vel = r.randf();
    double r_life = r.randf(), r_scale = r.randf(), r_angle = r.randf();
    Vec2 pos;
    if (emission_shape == EmissionShape::Box)
        pos = {(r_pos_x * 2.0 - 1.0) * emission_rect_extents.x, (r_pos_y * 2.0 - 1.0) * emission_rect_extents.y};
    double base = (direction.x == 0.0 && direction.y == 0.0) ? 0.0 : direction.angle();
    double a = base + deg2rad(spread) * (r_dir * 2.0 - 1.0);
    // The random share only takes away: a velocity of 100 with a random of 0.4 gives speeds
    // between 60 and 100.
    double speed = initial_velocity * (1.0 - clamp(initial_velocity_random, 0.0, 1.0) * r_vel);
    Vec2 vel = Vec2::from_angle(a) * speed;
    p.rot = deg2rad(angle) * (1.0 - clamp(angle_random, 0.0, 1.0) * r_angle);
    if (!local_coords) {
        pos = last_global_.xform(pos);
        vel = last_global_.basis_xform(vel);
        p.rot += last_global_.rotation();
    }
    p.alive = true;
    p.pos = pos;
    p.vel = vel;
    p.ang_vel = deg2rad(angular_velocity);
    p.age = 0.0;
    p.life = std::max(1e-3, lifetime * (1.0 - clamp(lifetime_randomness, 0.0, 1.0) * r_life));
    p.scale = scale_amount * (1.0 - clamp(scale_amount_random, 0.0, 1.0) * r_scale);
}

bool Particles2D::step(double dt) {
    // Spawn first, so a particle born in this step already moves in it.
    if (emitting_ && !particles_.empty() && lifetime > 0.0) {
        // The slots whose phase falls inside (prev, now] of the cycle.
        double prev = cycle_time_;
        double now = cycle_time_ + dt;
        // Spans leave out their start and keep their end, so a phase on the border of two steps is
        // born once. The start counts only where a cycle begins, or phase 0 would be missed.
        auto spawn_between = [&](double from, double to, bool include_from) {
            if (phases_rise_) {
                // Rising phases: the slots in the span are one run, found by halving.
                const auto b = spawn_phase_.begin(), e = spawn_phase_.end();
                const auto first = include_from ? std::lower_bound(b, e, from) : std::upper_bound(b, e, from);
                // Searching from first keeps the run empty when `to` lies before `from`, as after
                // a lifetime shortened in mid-cycle.
                for (auto it = first, last = std::upper_bound(first, e, to); it < last; ++it)
                    spawn(particles_[size_t(it - b)]);
                return;
            }
            for (size_t i = 0; i < particles_.size(); ++i) {
                double ph = spawn_phase_[i];
                if ((include_from ? ph >= from : ph > from) && ph <= to) spawn(particles_[i]);
            }
        };
        spawn_between(prev, std::min(now, lifetime), cycle_fresh_);
        cycle_fresh_ = false;
        if (now >= lifetime) {
            if (one_shot) {
                emitting_ = false;
                cycle_done_ = true;
                now = 0.0;
            } else {
                // With a lifetime of 1, a step from 0.99 to about 1.007 covers (0.99, 1] above and
                // then [0, 0.007] here, so slot 0 is born again and the surplus time is kept.
                now -= lifetime;
                spawn_between(0.0, now, true);
            }
        }
        cycle_time_ = now;
    }
    // Age and move what lives.
    bool living = false;
    for (auto& p : particles_) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            continue;
        }
        living = true;
        p.vel += gravity * dt;
        if (damping > 0.0) {
            double s = p.vel.length();
            // Damping stops at rest rather than reversing the motion: over 1/60 s, damping 60
            // takes a speed of 100 to 99.
            double ns = std::max(0.0, s - damping * dt);
            p.vel = s > 0.0 ? p.vel * (ns / s) : Vec2{};
        }
        p.pos += p.vel * dt;
        p.rot += p.ang_vel * dt;
    }
    return living;
}

int Particles2D::get_alive_count() const {
    int n = 0;
    for (auto& p : particles_) n += p.alive ? 1 : 0;
    return n;
}

Color Particles2D::particle_color(const Particle& p) const {
    Color c = color;
    if (!color_ramp.empty()) c = c * color_ramp.sample(safe_div(p.age, p.life));
    return c;
}

double Particles2D::particle_scale(const Particle& p) const {
    // A scale of 2 with scale_end 0.5 shows as 1.5 halfway through life.
    return p.scale * lerp(1.0, scale_end, clamp(safe_div(p.age, p.life), 0.0, 1.0));
}

bool Particles2D::draw_extent(Rect2& r, bool& global) const {
    if (typeid(*this) != typeid(Particles2D)) return false;  // a kind drawing its own way says its own extent
    global = !local_coords;
    Vec2 size = texture.empty() ? Vec2{2.0, 2.0} : textures().size(texture).to_vec2();
    const double half = size.length() * 0.5;  // any turn of the quad stays inside
    bool any = false;
    for (const auto& p : particles_) {
        if (!p.alive) continue;
        double s = particle_scale(p);
        if (s <= 0.0) continue;
        Rect2 one = Rect2{p.pos, {}}.grow(half * s);
        // The first box replaces whatever the caller left in r, which must not be merged in.
        r = any ? r.merge(one) : one;
        any = true;
    }
    if (!any) r = {};
    return true;
}

void Particles2D::draw(DrawList& list) {
    if (particles_.empty()) return;
    // World particles already hold global positions, so the node's transform must not be applied
    // again.
    Transform2D base = local_coords ? list.transform() : Transform2D{};
    Vec2 size = texture.empty() ? Vec2{2.0, 2.0} : textures().size(texture).to_vec2();
    for (const auto& p : particles_) {
        if (!p.alive) continue;
        double s = particle_scale(p);
        if (s <= 0.0) continue;
        list.set_transform(base * Transform2D::make(p.pos, p.rot, {s, s}));
        Rect2 r{size * -0.5, size};
        if (texture.empty()) list.rect(r, particle_color(p));
        else list.texture(texture, r, particle_color(p));
    }
    list.set_transform(base);
}

}  // namespace eng
