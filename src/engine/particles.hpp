#pragma once
// CPU particles. A cycle lasts `lifetime` seconds and spawns `amount`
// particles, spread over the cycle (explosiveness 1 spawns them all at once
// at the cycle's start). While `emitting`, cycles repeat; with `one_shot` a
// single cycle runs and `emitting` turns off when it ends. Particles that
// are alive when emission stops live out their lifetime. Every random draw
// comes from the cosmetic stream, so effects never disturb the game.
//
// The simulation runs in _process (game time, so it slows with the time
// scale and stops with the pause like the game) and can be stepped directly
// in tests through advance().
#include <string>
#include <vector>

#include "engine/gradient.hpp"
#include "engine/node2d.hpp"

namespace eng {

class Particles2D : public Node2D {
public:
    explicit Particles2D(std::string name = "Particles2D") : Node2D(std::move(name)) {}
    std::string get_class() const override { return "Particles2D"; }

    enum class EmissionShape { Point, Box };

    // --- emission ---
    bool one_shot = false;
    int amount = 8;
    double lifetime = 1.0;
    double lifetime_randomness = 0.0;  // 0..1: a particle lives lifetime x (1 - r x rand)
    double explosiveness = 0.0;        // 0..1
    double preprocess = 0.0;           // seconds simulated on entering the tree / restart
    double speed_scale = 1.0;
    bool local_coords = true;  // false: particles stay where they were emitted in the world
    EmissionShape emission_shape = EmissionShape::Point;
    Vec2 emission_rect_extents{1.0, 1.0};  // half-extents of the box

    // --- motion ---
    Vec2 direction{1.0, 0.0};
    double spread = 45.0;  // degrees either side of direction
    double initial_velocity = 0.0;
    double initial_velocity_random = 0.0;  // 0..1
    Vec2 gravity{0.0, 98.0};
    double damping = 0.0;  // px/s^2 taken off the speed
    double angular_velocity = 0.0;  // degrees per second
    double angle = 0.0;             // initial angle, degrees
    double angle_random = 0.0;      // 0..1

    // --- look ---
    std::string texture;  // "" draws a small square
    double scale_amount = 1.0;
    double scale_amount_random = 0.0;  // 0..1
    double scale_end = 1.0;            // scale multiplier reached at the end of life
    Color color;
    Gradient color_ramp;  // over a particle's life; multiplied with `color`

    struct Particle {
        bool alive = false;
        Vec2 pos;  // local when local_coords, else global
        Vec2 vel;
        double rot = 0.0;
        double ang_vel = 0.0;
        double age = 0.0;
        double life = 1.0;
        double scale = 1.0;
    };

    // Switched on, emission starts a fresh cycle.
    void set_emitting(bool on);
    // Switches emission on where its cycle stood when it stopped.
    void resume_emitting();
    bool is_emitting() const { return emitting_; }
    // Clears the particles and starts a fresh cycle (emitting on), pre-running
    // `preprocess` seconds.
    void restart();
    // Starts emitting without clearing what lives.
    void start() { set_emitting(true); }
    void stop() { set_emitting(false); }
    // Runs the simulation for `seconds` (already in game time).
    void advance(double seconds);
    int get_alive_count() const;
    const std::vector<Particle>& particles() const { return particles_; }
    // The colour a particle shows now.
    Color particle_color(const Particle& p) const;
    double particle_scale(const Particle& p) const;

    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) final;
    void draw(DrawList& list) override;
    bool draw_extent(Rect2& r, bool& global) const override;

private:
    // True while some particle still lives.
    bool step(double dt);
    void spawn(Particle& p);
    void ensure_slots();
    std::vector<Particle> particles_;
    std::vector<double> spawn_phase_;  // per slot, within the cycle
    // What the phases were worked out from, and whether they rise with the slot.
    double phases_lifetime_ = -1.0, phases_explosiveness_ = -1.0;
    bool phases_rise_ = false;
    double cycle_time_ = 0.0;
    bool cycle_done_ = false;
    bool cycle_fresh_ = true;  // the cycle's first step spawns phase 0 too
    bool preprocessed_ = false;
    // Nothing lives and nothing was emitting after the last advance: the
    // next advance has nothing to do until emitting starts again, and the
    // node rests till then.
    bool idle_ = false;
    bool emitting_ = true;
    void settle() { rest_passes(false, idle_ && !emitting_); }
    Transform2D last_global_;
};

}  // namespace eng
