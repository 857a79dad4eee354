/*
 * Each active physics step casts one ray down the emitter's local +y, sets beamLength from what it
 * met and kills a live monster or player there; draw() then paints a beam of that length.
 * activate() and unactivate() switch the casting, the beam's visibility and the sound together.
 * Nodes given to addException() are left out of the ray.
 */
#include "world/traps/laser.hpp"

#include <cmath>

#include "engine/draw_list.hpp"
#include "engine/physics_world.hpp"

namespace world {

Laser::Laser() : eng::Node2D("laser") {
    trapID_ = 3;
    audio_ = make_child<LoopSound>("audio", "laser");
}

void Laser::activate() {
    active_ = true;
    beamVisible = true;
    animation = "active";
    audio_->start();
}

void Laser::unactivate() {
    active_ = false;
    beamVisible = false;
    animation = "default";
    audio_->halt();
}

void Laser::addException(eng::Node* n) {
    if (n) exceptions_.emplace_back(n);
}

double Laser::axisDistance(eng::Vec2 hit) const {
    // Measured along the beam, in the emitter's frame: a vertical beam
    // measures its y, a horizontal one its x.
    const eng::Vec2 o = get_global_position();
    const eng::Vec2 dir = (to_global({0.0, 1.0}) - o).normalized();
    // The larger part of dir picks the axis. A beam pointing right from (10, 100) that hits (250,
    // 103) gives 240, the sideways 3 ignored.
    if (std::abs(dir.x) < std::abs(dir.y)) return std::abs(hit.y - o.y);
    return std::abs(hit.x - o.x);
}

void Laser::_physics_process(double delta) {
    if (!active_) return;
    if (eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(this)) {
        eng::RayQuery q;
        q.from = get_global_position();
        q.to = to_global({0.0, kRayLength});
        q.mask = kRayMask;
        q.collide_with_areas = true;
        for (auto& e : exceptions_)
            if (eng::Node* n = e.get()) q.exclude.push_back(n);
        const eng::RayHit hit = w->intersect_ray(q);
        if (hit) {
            eng::Node* c = hit.collider_ref.get();
            eng::Node* owner = c ? ownerOf(c) : nullptr;
            const std::string k = owner ? owner->get_class() : std::string();
            // Blockers are tested before victims, so a trap or box ends the beam and is not asked
            // to die. A tile counts even without an owner. When no branch applies, as with a dead
            // monster or an empty ray, beamLength keeps its last value.
            if (hit.is_tile || k == game::kind::Trap || k == game::kind::Box || k == game::kind::Smoke) {
                beamLength = axisDistance(hit.point);
            } else if (owner) {
                auto* m = game::api<game::MonsterApi>(owner);
                auto* p = m ? nullptr : game::api<game::PlayerApi>(owner);
                if ((m && !m->dead()) || (p && !p->is_dead())) {
                    beamLength = axisDistance(hit.point);
                    const game::Kill kill = game::Kill::by(this).burning();
                    if (m) m->die(kill);
                    else p->die(kill);
                }
            }
        }
    }
    flicker.step(delta);
}

void Laser::draw(eng::DrawList& dl) {
    dl.rect({{-8, -6}, {16, 12}}, {0.25f, 0.25f, 0.3f, 1.0f});
    dl.circle({0, 4}, 4.0, active_ ? eng::Color{1.0f, 0.1f, 0.1f, 1.0f} : eng::Color{0.3f, 0.1f, 0.1f, 1.0f});
    if (beamVisible && beamLength > 0.0) {
        dl.line({0, 0}, {0, beamLength}, {1.0f, 0.1f, 0.15f, flicker.alpha}, 3.0);
        dl.line({0, 0}, {0, beamLength}, {1.0f, 0.7f, 0.7f, flicker.alpha}, 1.0);
    }
}

}  // namespace world
