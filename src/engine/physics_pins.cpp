// Rigid pieces and the pins between them.
#include "engine/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/kinematic_body.hpp"
#include "engine/pin_joint.hpp"
#include "engine/rigid_body.hpp"

#include "engine/physics_helpers.hpp"

namespace eng {

using namespace phys;

// ---------------------------------------------------------------------------
// Rigid pieces and pins

namespace {

// Moves the body by its velocity over dt. With collide_with_walls off it jumps straight there.
// Otherwise it sweeps up to three times, so one step can meet a floor and then a wall, and motion
// left after the third sweep is dropped. Each position write is followed by object_moved.
void move_rigid(PhysicsWorld& w, RigidBody2D* rb, double dt) {
    Vec2 motion = rb->linear_velocity * dt;
    if (!rb->collide_with_walls) {
        rb->set_global_position(rb->get_global_position() + motion);
        w.object_moved(rb);
        return;
    }
    for (int k = 0; k < 3 && motion.length_squared() > 1e-18; ++k) {
        KinematicCollision2D col;
        double t = w.sweep_body(rb, motion, 0.01, &col);
        rb->set_global_position(rb->get_global_position() + motion * t);
        w.object_moved(rb);
        if (t >= 1.0) break;
        Vec2 n = col.normal;
        // Reflects v off the surface, and leaves it alone when it already points away. With n =
        // (0,-1), v = (10,20), friction 0.2 and bounce 0.5, vn is -20 and vt is (10,0), giving
        // (8,-10).
        auto bounce = [&](Vec2 v) {
            double vn = v.dot(n);
            if (vn >= 0.0) return v;
            Vec2 vt = v - n * vn;
            return vt * std::max(0.0, 1.0 - rb->friction) - n * (vn * rb->bounce);
        };
        // Reflected relative to the collider, then shifted back, so a moving collider passes its
        // own speed on.
        rb->linear_velocity = bounce(rb->linear_velocity - col.collider_velocity) + col.collider_velocity;
        motion = bounce(motion * (1.0 - t));
    }
}

// Closes the gap between each pin's anchors by moving the bodies directly, one pin after another.
// Transforms are read again for each pin, so a pin works on what earlier ones wrote, and more
// iterations settle chains better.
void solve_pins(Core& c, double dt, int iterations) {
    struct End {
        Node2D* node = nullptr;
        RigidBody2D* rigid = nullptr;
        // Zero inverse mass and inertia mean immovable. Plain nodes, sleeping bodies and those in
        // other modes keep these zeros and act as fixed anchors.
        double im = 0.0, ii = 0.0;
    };
    auto end_of = [](Node2D* n) {
        End e;
        e.node = n;
        e.rigid = dynamic_cast<RigidBody2D*>(n);
        if (e.rigid && !e.rigid->is_sleeping() &&
            (e.rigid->mode == RigidBody2D::Mode::Rigid || e.rigid->mode == RigidBody2D::Mode::Character)) {
            e.im = e.rigid->inverse_mass();
            e.ii = e.rigid->inverse_inertia();
        }
        return e;
    };
    struct Live {
        PinJoint2D* j;
        End a, b;
    };
    std::vector<Live> live;
    for (auto& r : c.joints) {
        PinJoint2D* j = r.get();
        if (!j) continue;
        // A pin that can't bind yet is skipped, and tried again on the next call.
        if (!j->is_bound() && !j->bind()) continue;
        Node2D* a = j->node_a();
        Node2D* b = j->node_b();
        if (!a || !b || !a->is_inside_tree() || !b->is_inside_tree()) continue;
        live.push_back({j, end_of(a), end_of(b)});
    }
    if (live.empty()) return;
    for (int it = 0; it < iterations; ++it) {
        for (Live& l : live) {
            Transform2D ta = l.a.node->get_global_transform(), tb = l.b.node->get_global_transform();
            Vec2 pa = ta.xform(l.j->anchor_a()), pb = tb.xform(l.j->anchor_b());
            Vec2 err = pb - pa;
            double dist = err.length();
            if (dist < 1e-9) continue;
            Vec2 n = err / dist;
            Vec2 ra = pa - ta.origin, rb = pb - tb.origin;
            double ca = ra.cross(n), cb = rb.cross(n);
            // How readily each anchor gives along n, turning included: im 1, ii 0.5 and ca 2 give
            // 1 + 0.5 * 4 = 3.
            double wa = l.a.im + l.a.ii * ca * ca, wb = l.b.im + l.b.ii * cb * cb;
            if (wa + wb <= 0.0) continue;
            // The clamp leaves at least 5% of the correction. Without rotation, dist 6, wa 1, wb 2
            // and softness 0.5 give lambda 1: a moves 1, b moves 2, and the gap halves to 3.
            double lambda = dist / (wa + wb) * (1.0 - std::clamp(l.j->softness, 0.0, 0.95));
            if (wa > 0.0) {
                Vec2 dp = n * (lambda * l.a.im);
                double dr = l.a.ii * ra.cross(n * lambda);
                l.a.node->set_global_position(ta.origin + dp);
                l.a.node->set_rotation(l.a.node->get_rotation() + dr);
                // The shift also goes into velocity, so the next step carries it on. A positive wa
                // implies rigid is set, since only end_of's rigid branch fills im and ii.
                if (dt > 0.0) {
                    l.a.rigid->linear_velocity += dp / dt;
                    l.a.rigid->angular_velocity += dr / dt;
                }
            }
            if (wb > 0.0) {
                // Negative because n points from a to b, so b is pulled back.
                Vec2 dp = n * (-lambda * l.b.im);
                double dr = -l.b.ii * rb.cross(n * lambda);
                l.b.node->set_global_position(tb.origin + dp);
                l.b.node->set_rotation(l.b.node->get_rotation() + dr);
                if (dt > 0.0) {
                    l.b.rigid->linear_velocity += dp / dt;
                    l.b.rigid->angular_velocity += dr / dt;
                }
            }
        }
    }
}

}  // namespace

bool phys::integrate_rigid(PhysicsWorld& w, Core& c, double dt) {
    if (dt <= 0.0) return false;
    bool any = !c.joints.empty();
    // A copy: a callback may take a body out of the world.
    c.rigid_scratch = c.rigid_slots;
    for (int slot : c.rigid_scratch) {
        Obj& o = c.objs[size_t(slot)];
        // The copied list may name a slot emptied by an earlier callback.
        if (!o.node || !o.rigid) continue;
        RigidBody2D* rb = o.rigid;
        if (rb->mode == RigidBody2D::Mode::Static || rb->mode == RigidBody2D::Mode::Kinematic) continue;
        if (rb->is_sleeping()) continue;
        any = true;
        // Tested after _integrate_forces, which may free the body or take it out of the tree.
        NodeRef<RigidBody2D> ref(rb);
        double im = rb->inverse_mass(), ii = rb->inverse_inertia();
        RigidBodyState st;
        st.transform = rb->get_global_transform();
        st.linear_velocity = rb->linear_velocity;
        st.angular_velocity = rb->angular_velocity;
        st.step = dt;
        st.inverse_mass = im;
        if (!rb->custom_integrator) {
            st.linear_velocity += (w.gravity * rb->gravity_scale + rb->applied_force() * im) * dt;
            st.angular_velocity += rb->applied_torque() * ii * dt;
            // A negative damp selects the world's default.
            double ld = rb->linear_damp >= 0.0 ? rb->linear_damp : w.default_linear_damp;
            double ad = rb->angular_damp >= 0.0 ? rb->angular_damp : w.default_angular_damp;
            // Clamped so strong damping stops the body instead of reversing it: damp 3 at dt 0.5
            // would give a factor of -0.5.
            st.linear_velocity *= std::max(0.0, 1.0 - ld * dt);
            st.angular_velocity *= std::max(0.0, 1.0 - ad * dt);
        }
        Transform2D before = st.transform;
        rb->_integrate_forces(st);
        if (!ref || !rb->is_inside_tree()) continue;
        // Only origin and rotation are taken from a transform the callback changed; scale is not.
        if (st.transform.origin != before.origin || st.transform.x != before.x || st.transform.y != before.y) {
            rb->set_global_position(st.transform.origin);
            rb->set_global_rotation(st.transform.rotation());
        }
        rb->linear_velocity = st.linear_velocity;
        rb->angular_velocity = rb->mode == RigidBody2D::Mode::Character ? 0.0 : st.angular_velocity;
        // Must precede move_rigid, or a non-finite velocity would reach the position.
        if (!std::isfinite(rb->linear_velocity.x) || !std::isfinite(rb->linear_velocity.y)) rb->linear_velocity = {};
        if (!std::isfinite(rb->angular_velocity)) rb->angular_velocity = 0.0;
        move_rigid(w, rb, dt);
        rb->set_rotation(rb->get_rotation() + rb->angular_velocity * dt);
        if (rb->linear_velocity.length() < w.sleep_linear_speed && std::fabs(rb->angular_velocity) < w.sleep_angular_speed) {
            // Counts unbroken slow time; one faster step resets it.
            rb->still_time += dt;
            if (rb->can_sleep && rb->still_time >= w.sleep_time) rb->set_sleeping(true);
        } else {
            rb->still_time = 0.0;
        }
    }
    // Runs after every body has moved, so pins correct the step's final positions.
    if (!c.joints.empty()) solve_pins(c, dt, std::max(1, w.pin_iterations));
    return any;
}

}  // namespace eng
