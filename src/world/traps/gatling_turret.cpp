/*
 * Shots and the fade-out come from fire() and idle(), which this class overrides from Turret.
 * fire() paces the shots and calls shoot(), which casts along the aim line, sends a Bullet to the
 * hit, wounds or destroys what the kill ray met, and records drawnLength, hitRed and top. draw()
 * reads those fields to paint the barrels and the shot line.
 */
#include "world/traps/gatling_turret.hpp"

#include <cmath>

#include "engine/draw_list.hpp"
#include "world/traps/bullet.hpp"
#include "game/prop_api.hpp"

namespace world {

GatlingTurret::GatlingTurret() : Turret("beams", kEasing) {
    bg_ = make_child<LoopSound>("bg", "gatlingmotor", 2.0);
    make_child<eng::Node2D>("muzzle")->set_position({28.0, 0.0});
}

void GatlingTurret::activate() {
    Turret::activate();
    bg_->setDb(2.0);
    bg_->start();
    bodyShown = true;
}

void GatlingTurret::reset() {
    Turret::reset();
    if (bg_->db() < -50.0) bg_->halt();
}

void GatlingTurret::_physics_process(double delta) {
    bodyShown = true;  // whatever hid it, the body shows from the first step on
    Turret::_physics_process(delta);
}

void GatlingTurret::idle(double delta) {
    if (bg_->on()) {
        // The fade aims at -35 dB, below the -30 cut-off, because easing only creeps up on its
        // target; aimed at -30 it would never get there and the loop would run on.
        if (bg_->db() < -30.0) bg_->halt();
        else bg_->setDb(bg_->db() + (-35.0 - bg_->db()) * 0.3 * delta);
    }
    if (angle != 0.0) {
        // Easing alone would never land on 0, so the last tenth of a degree is snapped.
        if (std::abs(angle) < 0.1) angle = 0.0;
        else angle += (0.0 - angle) * 2.0 * delta;
    }
}

void GatlingTurret::fire(double delta) {
    if (topLeft_ > 0.0 && runDown(topLeft_, delta)) top = "default";
    // The step that takes the countdown below zero still returns, and the next one fires: at 0.05
    // s a step, 0.15 runs to 0.10, 0.05, 0.00 and -0.05, then comes the shot.
    if (shotCountdown >= -kTimeEps) {
        shotCountdown -= delta;
        return;
    }
    shotCountdown = kShotTime;
    shoot();
}

void GatlingTurret::shoot() {
    const eng::RayHit kill = castKill();
    const eng::RayHit wall = castWall();
    // With nothing hit the shot is dropped, though fire() has already restarted the countdown.
    if (!kill && !wall) return;
    ++shotsFired;
    const eng::Vec2 from = get_global_position();
    auto b = std::make_unique<Bullet>();
    auto* muzzle = get_node_as<eng::Node2D>("muzzle");
    b->set_position(muzzle ? muzzle->get_global_position() : from);
    b->destination = kill ? kill.point : wall.point;
    b->set_rotation((b->get_position() - *b->destination).angle());
    shake(0.1, 15, 15);
    if (eng::Node* l = levelNode()) l->add_child(std::move(b));
    sound("gunshot", -10.0);
    if (game::LevelApi* l = level()) l->alert();
    top = "active";
    topLeft_ = kTopTime;
    hitRed = false;
    bool hit = false;
    if (kill) {
        auto* co = dynamic_cast<eng::CollisionObject2D*>(kill.collider_ref.get());
        if (eng::Node* owner = co ? co->get_owner() : nullptr) {
            auto* m = game::api<game::MonsterApi>(owner);
            if (m && !m->dead() && !m->doNothingOnKill()) {
                m->gunShot(from);
                hitRed = true;
                hit = true;
            } else if (auto* d = game::api<game::DestroyableApi>(owner)) {
                d->destroy();
                hit = true;
            }
        }
    }
    // A kill ray that hurt nobody does not set the length: the wall does, and with no wall the
    // last length stays.
    if (hit) drawnLength = (kill.point - from).length();
    else if (wall) drawnLength = (wall.point - from).length();
    audioAt = playerActivated() ? 0.0 : drawnLength;
}

void GatlingTurret::draw(eng::DrawList& dl) {
    if (bodyShown) dl.rect({{-18, -18}, {36, 36}}, {0.22f, 0.2f, 0.18f, 1.0f});
    const double a = angle * eng::PI / 180.0;
    const eng::Vec2 d{std::cos(a), std::sin(a)};
    const eng::Vec2 n{-d.y, d.x};
    const eng::Color barrel = top == "active" ? eng::Color{1.0f, 0.85f, 0.3f, 1.0f}
                            : on() ? eng::Color{0.75f, 0.7f, 0.6f, 1.0f}
                                   : eng::Color{0.4f, 0.4f, 0.4f, 1.0f};
    dl.line(n * 4.0, d * 28.0 + n * 4.0, barrel, 3.0);
    dl.line(n * -4.0, d * 28.0 - n * 4.0, barrel, 3.0);
    if (on() && drawnLength > 0.0)
        dl.line(d * 28.0, d * drawnLength, hitRed ? eng::Color{1.0f, 0.1f, 0.1f, 0.3f} : eng::Color{1.0f, 1.0f, 1.0f, 0.15f},
                1.0);
}

}  // namespace world
