#pragma once
// Small rigid pieces for a top-down world: gore, debris, chained segments.
// No gravity by default (the world's gravity is zero); velocities die away
// by damping; pieces bounce off wall cells and static or kinematic bodies
// (never off each other), and pin joints hold pairs together. The world
// integrates them once per physics step, after the physics callbacks.
#include "engine/collision_object.hpp"

namespace eng {

// What _integrate_forces sees and may change, in world terms.
struct RigidBodyState {
    Transform2D transform;
    Vec2 linear_velocity;
    double angular_velocity = 0.0;
    double step = 0.0;  // seconds of this integration step
    double inverse_mass = 1.0;
};

class RigidBody2D : public CollisionObject2D {
public:
    enum class Mode { Rigid, Static, Character, Kinematic };

    explicit RigidBody2D(std::string name = "RigidBody2D") : CollisionObject2D(std::move(name), Type::Rigid) {}
    std::string get_class() const override { return "RigidBody2D"; }

    Mode mode = Mode::Rigid;          // Character: no rotation; Static/Kinematic: not integrated
    double mass = 1.0;
    double inertia = 0.0;             // 0: worked out from mass and shape size
    double gravity_scale = 1.0;
    double linear_damp = -1.0;        // < 0: the world's default
    double angular_damp = -1.0;
    double bounce = 0.3;              // share of the speed kept into the wall on a bounce
    double friction = 0.2;            // share of the sliding speed lost on a bounce
    bool can_sleep = true;
    // Run _integrate_forces each step; with custom_integrator the world adds
    // no damping or gravity of its own.
    bool custom_integrator = false;
    // Pieces that never hit walls (decoration only).
    bool collide_with_walls = true;

    Vec2 linear_velocity;
    double angular_velocity = 0.0;

    void apply_central_impulse(Vec2 impulse);
    // `offset` from the body's centre, in world orientation.
    void apply_impulse(Vec2 offset, Vec2 impulse);
    void add_central_force(Vec2 f) { applied_force_ += f; }
    void add_torque(double t) { applied_torque_ += t; }
    void set_applied_force(Vec2 f) { applied_force_ = f; }
    Vec2 applied_force() const { return applied_force_; }
    double applied_torque() const { return applied_torque_; }

    bool is_sleeping() const { return sleeping_; }
    void set_sleeping(bool s);

    double inverse_mass() const { return (mode == Mode::Rigid || mode == Mode::Character) && mass > 0.0 ? 1.0 / mass : 0.0; }
    double inverse_inertia() const;

    virtual void _integrate_forces(RigidBodyState& /*state*/) {}

    // Sleep bookkeeping, used by the world.
    double still_time = 0.0;

private:
    friend class PhysicsWorld;
    bool sleeping_ = false;
    Vec2 applied_force_;
    double applied_torque_ = 0.0;
};

}  // namespace eng
