/*
 * Sweeps a burning beam, with Turret supplying the aiming and the ray casts. Each fire call first
 * deals with the one body the kill ray meets, then measures the distance to the wall; draw later
 * uses that stored length for the picture.
 */
#include "world/traps/beam_turret.hpp"

#include "engine/draw_list.hpp"
#include "engine/log.hpp"
#include "game/boss_api.hpp"
#include "game/prop_api.hpp"

namespace world {

BeamTurret::BeamTurret() : Turret("beams", kEasing) {}

void BeamTurret::activate() {
    Turret::activate();
    top = "active";
    // Gathered on the first activation only; without the flag every later one would append the
    // same nodes again.
    if (exceptionsGathered) return;
    exceptionsGathered = true;
    std::vector<const eng::Node*> ex;
    gatherTrapExceptions(ex);
    for (const eng::Node* n : ex) exceptions_.emplace_back(const_cast<eng::Node*>(n));
}

void BeamTurret::reset() {
    Turret::reset();
    angle = 0.0;
}

void BeamTurret::aim(double fraction) {
    Turret::aim(fraction);
    shake(0.25, 50, 8);
}

void BeamTurret::fire(double) {
    const eng::RayHit kill = castKill();
    if (kill) {
        auto* co = dynamic_cast<eng::CollisionObject2D*>(kill.collider_ref.get());
        eng::Node* owner = co ? co->get_owner() : nullptr;
        if (owner) {
            // Logged only when the target changes, so a beam resting on one body doesn't repeat
            // the line.
            if (lastExamined_.get() != owner) eng::log_line("BEAM HIT " + owner->name());
            lastExamined_ = owner;
            auto* m = game::api<game::MonsterApi>(owner);
            auto* p = m ? nullptr : game::api<game::PlayerApi>(owner);
            const game::Kill k = game::Kill::by(this).burning();
            if (!game::api<game::BossApi>(owner)) {  // the Mother boss is never harmed by it
                // A dead or flying monster isn't killed here but falls through to the destroyable
                // test.
                if (m && !m->dead() && !m->flying()) m->die(k);
                else if (p && !p->is_dead()) p->die(k);
                else if (auto* d = game::api<game::DestroyableApi>(owner)) d->destroy();
            }
        }
    }
    // When this ray misses, drawnLength and audioAt keep their last values.
    if (const eng::RayHit wall = castWall()) {
        drawnLength = (wall.point - get_global_position()).length();
        audioAt = drawnLength;
    }
    if (playerActivated()) audioAt = 0.0;
}

void BeamTurret::draw(eng::DrawList& dl) {
    dl.circle({0, 0}, 20.0, {0.2f, 0.22f, 0.25f, 1.0f});
    const double a = angle * eng::PI / 180.0;
    const eng::Vec2 d{std::cos(a), std::sin(a)};
    dl.line({0, 0}, d * 24.0, on() ? eng::Color{1.0f, 0.3f, 0.1f, 1.0f} : eng::Color{0.4f, 0.4f, 0.4f, 1.0f}, 6.0);
    if (on() && drawnLength > 0.0) {
        // Starts 24 px out, at the barrel's end: a wide orange line, then a thin bright core over
        // it.
        dl.line(d * 24.0, d * drawnLength, {1.0f, 0.35f, 0.05f, 0.85f}, 5.0);
        dl.line(d * 24.0, d * drawnLength, {1.0f, 0.9f, 0.6f, 0.9f}, 2.0);
    }
}

}  // namespace world
