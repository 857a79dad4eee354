/*
 * A cycle of mark, wait, launch and flight, driven by _physics_process() while active is set.
 * mark() fixes homeTarget and schedules pendingLaunch, launch() starts homing, and a rocket near
 * enough to the target calls explode() and then reset(), which begins the cycle afresh. The point
 * is fixed at the mark, so the player can leave it before the rocket arrives.
 */
#include "world/traps/rocket_launcher.hpp"

#include <algorithm>

#include "engine/draw_list.hpp"
#include "engine/log.hpp"
#include "game/services.hpp"
#include "game/effect_api.hpp"

namespace world {

namespace {

// The rocket and its target mark are drawn by their own nodes.
struct RocketSprite : eng::Node2D {
    RocketSprite() : eng::Node2D("rocket") {}
    void draw(eng::DrawList& dl) override {
        dl.polygon({{-5, 8}, {5, 8}, {0, -12}}, {0.75f, 0.75f, 0.7f, 1.0f});
        dl.rect({{-3, 8}, {6, 4}}, {1.0f, 0.4f, 0.1f, 1.0f});
    }
};
struct TargetMark : eng::Node2D {
    TargetMark() : eng::Node2D("target") {}
    void draw(eng::DrawList& dl) override {
        dl.polyline({{-14, 0}, {0, -14}, {14, 0}, {0, 14}}, {1.0f, 0.15f, 0.1f, 0.9f}, 2.0, true);
        dl.line({-20, 0}, {20, 0}, {1.0f, 0.15f, 0.1f, 0.6f}, 1.0);
        dl.line({0, -20}, {0, 20}, {1.0f, 0.15f, 0.1f, 0.6f}, 1.0);
    }
};

}  // namespace

RocketLauncher::RocketLauncher() : eng::Node2D("rocket1") {
    rocket_ = make_child<RocketSprite>();
    launchMarker_ = make_child<eng::Node2D>("launch");
    launchMarker_->set_position({0.0, -16.0});
    target_ = make_child<TargetMark>();
    target_->visible = false;
    flight_ = make_child<LoopSound>("rocketSound", "rocket");
}

// headStart shortens both waits: with 1.0 the first mark comes after 2 s.
void RocketLauncher::_ready() { launchCountdown = kFirstWait - headStart; }

void RocketLauncher::deactivate() {
    active = false;
    reset();
}

void RocketLauncher::reset() {
    flight_->halt();
    launchCountdown = kFirstWait - headStart;
    trail = false;
    pendingLaunch.reset();
    target_->visible = false;
    // Before the first physics step no rest pose is known, and restoring it would give the rocket
    // the members' default values.
    if (recorded_) {
        rocket_->z_index = restZ_;
        rocket_->set_position(restPos_);
        rocket_->set_rotation(restRot_);
    }
    rocket_->visible = true;
    homing = false;
}

void RocketLauncher::mark() {
    ++marks;
    sound("targetSound");
    eng::Vec2 at = get_global_position();
    if (game::PlayerApi* p = player()) at = p->bodyPoint();
    homeTarget = at;
    target_->visible = true;
    target_->set_global_position(at);
    // A mark while a launch is pending only moves the target.
    if (!pendingLaunch) pendingLaunch = kLaunchDelay;
}

void RocketLauncher::launch() {
    flight_->start();
    rocket_->z_index = kFlightZ;
    trail = true;
    homingTime = 0.0;
    launchPoint = launchMarker_->get_global_position();
    homing = true;
}

// The caller must reset() afterwards: that shows the rocket again and brings it back to its rest
// pose, whether or not an explosion was found.
void RocketLauncher::explode() {
    rocket_->visible = false;
    ++explosions;
    eng::Node* l = levelNode();
    eng::Node2D* e = l ? game::services().createPooled(state::PoolKind::Explosion, l) : nullptr;
    auto* ex = game::api<game::ExplosionApi>(e);
    if (!ex) {
        eng::log_once("rocket:noexplosion", "--- ROCKET: NO EXPLOSION TO FIRE ---");
        return;
    }
    ex->radius(kRadius);
    ex->rescale();
    e->set_name("explosion");
    e->set_global_position(*homeTarget);
    ex->trigger();
    if (game::LevelApi* lv = level()) lv->addExplosion(e);
}

void RocketLauncher::_physics_process(double delta) {
    if (!recorded_) {
        recorded_ = true;
        restPos_ = rocket_->get_position();
        restRot_ = rocket_->get_rotation();
        restZ_ = rocket_->z_index;
    }
    if (target_->visible && homeTarget) {
        target_->set_global_position(*homeTarget);
        target_->set_global_rotation(0.0);  // upright however the monster turns
    }
    if (!active) return;
    if (pendingLaunch) {
        double& left = *pendingLaunch;
        if (runDown(left, delta)) {
            pendingLaunch.reset();
            launch();
        }
    }
    if (!homing) {
        if (runDown(launchCountdown, delta)) {
            // This wait runs on while the launch is pending and stands still in flight; reset()
            // after the burst replaces it with the first wait.
            launchCountdown = kNextWait - headStart;
            mark();
        }
        return;
    }
    homingTime += delta;
    // homeTarget is set by now, as mark() fills it before scheduling a launch. The chased point
    // glides from launch point to target in 0.5 s, since 2.0 * 0.5 is 1; the rocket closes on it
    // by a share that grows with flight time, 1/6 at 0.5 s with 1/60 s steps. Capping both shares
    // at 1 prevents overshooting.
    const eng::Vec2 chase = launchPoint.lerp(*homeTarget, std::min(1.0, 2.0 * homingTime));
    const eng::Vec2 at = rocket_->get_global_position();
    const eng::Vec2 next = at.lerp(chase, std::min(1.0, 20.0 * delta * homingTime));
    rocket_->set_global_position(next);
    // The sprite's nose points to -y, hence the quarter turn. On top of the chased point there is
    // no direction to take, so the old rotation stays.
    if ((chase - next).length() > 1e-9) rocket_->set_global_rotation((chase - next).angle() + eng::PI / 2);
    if ((next - *homeTarget).length() < kHitReach) {
        explode();
        reset();
    }
}

void RocketLauncher::draw(eng::DrawList& dl) {
    dl.rect({{-7, -4}, {14, 10}}, active ? eng::Color{0.35f, 0.3f, 0.25f, 1.0f} : eng::Color{0.25f, 0.25f, 0.25f, 1.0f});
}

}  // namespace world
