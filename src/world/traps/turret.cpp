/*
 * Aims a turret and decides each step whether it fires or idles. A player-operated one puts the
 * level into aimer mode when the player touches its area, and aim then steers it; others may
 * rotate or pan by themselves. The two ray casts share aimDirection, so the kill ray and the wall
 * ray follow the same line. An unlocked door shuts the turret down.
 */
#include "world/traps/turret.hpp"

#include <cmath>

#include "game/level_api.hpp"
#include "levelgen/generated_level.hpp"

namespace world {

Turret::Turret(std::string name, double easing) : eng::Node2D(std::move(name)), easing_(easing) {
    audio_ = make_child<LoopSound>("audio", "turret");
    activateArea_ = make_child<eng::Area2D>("activate");
    activateArea_->set_owner(this);
    activateArea_->set_collision_layer(0);
    activateArea_->set_collision_mask(game::layer::KILL);
    activateArea_->add_shape(eng::Shape2D::circle(48.0));
    activateArea_->area_entered.connect([this](eng::Area2D* a) { touched(a, true); }, this);
    activateArea_->area_exited.connect([this](eng::Area2D* a) { touched(a, false); }, this);
}

void Turret::applyPlacement(const gen::PlacedObject& o) {
    // A "gun" placement: a turret the player aims. The generator names a level
    // turret's door by index; the level hands over the node (`door`).
    playerActivated_ = o.flag("playerActivated", playerActivated_);
    rotates_ = o.flag("rotates", rotates_);
    pans_ = o.flag("pans", pans_);
    if (o.flag("spriteHidden")) hideBody();
}

void Turret::_ready() {
    traps_.clear();
    // Lists itself as its one part; clearing first keeps a repeated _ready from adding a second
    // entry.
    traps_.emplace_back(this);
    shake(0.4, 30, 20);
}

void Turret::setOn(bool v) {
    active_ = v;
}

void Turret::touched(eng::Area2D* a, bool entered) {
    // Every turret has this area, but only player-operated ones answer to it.
    if (!playerActivated_) return;
    eng::Node* o = ownerOf(a);
    if (!o || o->get_class() != game::kind::Player) return;
    game::LevelApi* l = level();
    if (!l) return;
    if (entered) l->enterAimerMode(this);
    else l->exitAimerMode();
}

void Turret::activate() {
    if (playerActivated_) shake(0.15, 20, 5);
    setOn(true);
    effectOn = true;
    audio_->start();
}

// The angle, any pending aim target and the pan direction are kept, so the turret still points
// where it did.
void Turret::reset() {
    setOn(false);
    effectOn = false;
    audio_->halt();
    drawnLength = 0.0;
    audioAt = 0.0;
    top = "default";
}

// A fraction of 0.5 is straight ahead, and 0 and 1 are half of kAimSpan to either side. One eased
// move happens at once, and the stored target lets the physics step finish the rest.
void Turret::aim(double fraction) {
    const double target = (fraction - 0.5) * kAimSpan;
    angle += (target - angle) * easing_;
    aimTarget = target;
}

eng::Vec2 Turret::aimDirection() const {
    // angle is in degrees relative to the node, whose own rotation is in radians.
    const double a = get_global_rotation() + angle * eng::PI / 180.0;
    return {std::cos(a), std::sin(a)};
}

eng::RayHit Turret::castKill() {
    eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(this);
    if (!w) return {};
    eng::RayQuery q;
    q.from = get_global_position();
    q.to = q.from + aimDirection() * kRayLength;
    q.mask = kKillMask;
    q.collide_with_areas = true;
    // The ray starts inside this area and is set to hit areas, so it is left out of the search.
    q.exclude.push_back(activateArea_);
    for (auto& e : exceptions_)
        if (eng::Node* n = e.get()) q.exclude.push_back(n);
    return w->intersect_ray(q);
}

eng::RayHit Turret::castWall() {
    eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(this);
    if (!w) return {};
    const eng::Vec2 from = get_global_position();
    return w->intersect_ray(from, from + aimDirection() * kRayLength, game::layer::WALLS, {}, true, false);
}

void Turret::_physics_process(double delta) {
    if (on())
        if (auto* d = game::api<game::DoorApi>(door_); d && !d->locked()) reset();
    if (!on()) {
        idle(delta);
        return;
    }
    if (aimTarget) {
        // Each step closes a fixed share of the gap: at an easing of 0.1, 10 degrees become 9,
        // then 8.1. The gap never quite reaches zero this way, so the target is dropped once it is
        // under kAimDone.
        angle += (*aimTarget - angle) * easing_;
        if (std::abs(*aimTarget - angle) < kAimDone) aimTarget.reset();
    }
    if (rotates_) {
        angle += kRotateSpeed * delta;
    } else if (pans_) {
        angle += (panRight ? kPanSpeed : -kPanSpeed) * delta;
        // The limit is tested after the move, so the angle may pass it by up to one step. Setting
        // the direction outright, not toggling it, keeps the turret from jittering while it is
        // still beyond the limit.
        if (angle > kPanLimit) panRight = false;
        if (angle < -kPanLimit) panRight = true;
    }
    fire(delta);
}

}  // namespace world
