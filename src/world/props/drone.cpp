/*
 * Runs a drone that follows the player, sweeps a laser and kills the live enemies it meets.
 * activate() starts a life, _physics_process() moves, aims and fires until the life runs out, and
 * explode() then ends it with a blast. cast() supplies the rays, liveEnemy() judges what they hit,
 * and setLaser() turns the main hit into laserLength, which both the firing test and draw() rely
 * on.
 */
#include "world/props/drone.hpp"

#include <cmath>

#include "engine/tile_map.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace world {

namespace {
eng::TileMap* wallsMap() {
    return game::wallsOf(levelNode());
}
}  // namespace

Drone::Drone() : eng::Node2D("drone") { z_index = 30; }

void Drone::_ready() { unactivate(); }

void Drone::activate() {
    bodyVisible = true;
    blastVisible = false;
    runningTime = 0.0;
    lifetime = 0.0;
    active = true;
    game::services().playSound("dronehum");
    visible = true;
}

void Drone::unactivate() {
    active = false;
    visible = false;
}

void Drone::explode() {
    blastVisible = true;
    blast_.play("default", kBlastFrames, kBlastFps, false);
    game::services().playSound("barrelhit");
    // visible stays true, unlike in unactivate(), so that the blast can still be drawn.
    active = false;
}

eng::RayHit Drone::cast(double angle, double reach) const {
    eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(this);
    if (!w) return {};
    eng::Vec2 from = get_global_position();
    // The ray adds the node's own turn to the body's sweep; draw() uses bodyRotation alone because
    // it works in the node's space.
    double a = get_global_rotation() + bodyRotation + angle;
    return w->intersect_ray(from, from + eng::Vec2::from_angle(a) * reach, kRayMask, {}, true, true);
}

bool Drone::liveEnemy(const eng::RayHit& h, eng::Node** owner) const {
    if (!h || h.is_tile) return false;
    auto* co = dynamic_cast<eng::CollisionObject2D*>(h.collider);
    // A ray may hit an area or body that belongs to a monster, so the owner is tested first and
    // the collider itself if there is none.
    eng::Node* o = co && co->get_owner() ? co->get_owner() : h.collider;
    if (!o || o->get_class() != game::kind::Monster) return false;
    auto* m = game::api<game::MonsterApi>(o);
    if (!m || m->dead() || m->stuck() || !m->isEnemy()) return false;
    // Written on success alone, so a caller's pointer is untouched when the answer is false.
    if (owner) *owner = o;
    return true;
}

void Drone::setLaser(const eng::RayHit& h) {
    eng::TileMap* walls = wallsMap();
    if (walls && walls->get_cell_at_global(get_global_position()) >= 0) {
        laserLength = 0.0;  // over a wall
        return;
    }
    if (!h) {
        laserLength = kLaserReach;
        return;
    }
    game::LevelApi* l = level();
    // Looks one px past the hit along the ray, so the cell read is the one behind the surface and
    // not the one in front of it.
    if (walls && l && walls->get_cell_at_global(h.point + (h.point - get_global_position()).normalized()) ==
                          l->getTheme().BLACK) {
        laserLength = 0.0;  // into the black fill
        return;
    }
    laserLength = get_global_position().distance_to(h.point);
}

void Drone::_physics_process(double delta) {
    // Comes before the active test because explode() clears active; after it, the blast would
    // freeze on its first frame.
    if (blastVisible) {
        blast_.advance(delta);
        if (blast_.frame() >= kBodyGoneFrame) bodyVisible = false;
        if (blast_.finished) blastVisible = false;
    }
    if (!active) return;
    const double dt = delta;
    lifetime += ticksOf(delta);
    if (past(lifetime, kLifeSteps)) {
        explode();
        return;
    }
    // The shift timers, the rotor and the lifetime run on through the recoil, as they are updated
    // before its early return.
    shiftLeft -= dt;
    shiftRight -= dt;
    rotorAngle += kRotorSpeed * dt;
    eng::Node2D* p = playerNode();
    // With no player the drone's own position and angle are the targets, so it hovers in place and
    // holds its heading.
    eng::Vec2 target = get_global_position();
    double targetAngle = get_global_rotation();
    if (p) {
        const auto* pa = game::api<game::PlayerApi>(p);
        const std::optional<eng::Vec2> station = pa ? pa->droneStation() : std::nullopt;
        target = station ? *station : p->get_global_position();
        targetAngle = p->get_global_rotation() + eng::PI / 2;
    }
    // A remainder within kTickSlack counts as zero, so rounding in the tick count can't add a step
    // to the recoil.
    if (shootSteps_ > kTickSlack) {
        shootSteps_ -= ticksOf(delta);  // the recoil holds it still
        return;
    }
    runningTime += dt;
    // The sine swings the body up to 2 radians either side of the node's heading.
    bodyRotation = std::sin(runningTime / 1.5) * 2.0;
    set_global_position(get_global_position().lerp(target, kFollow * dt));
    // Cast after the move and the new sweep angle, since cast() reads both; earlier, the beam
    // would lag a step behind the body.
    eng::RayHit laser = cast(0.0, kLaserReach);
    setLaser(laser);
    eng::Node* victim = nullptr;
    bool shot = false;
    // A laserLength of 0, over a wall or into the black fill, also blocks the shot, even if the
    // ray found an enemy.
    if (laserLength > 0.0 && liveEnemy(laser, &victim)) {
        game::services().playSound("gunshot");
        alertLevel();
        if (auto* m = game::api<game::MonsterApi>(victim)) m->die(game::Kill::by(this).sawing());
        shootSteps_ = kShootSteps;
        ++shotsFired;
        shot = true;
    }
    // The feelers rest in a step that fired; in others each enemy found renews its side's timer.
    if (!shot) {
        if (liveEnemy(cast(-kFeelerAngle, kFeelerReach))) shiftLeft = kShift;
        if (liveEnemy(cast(kFeelerAngle, kFeelerReach))) shiftRight = kShift;
    }
    // When both timers run, shiftLeft wins; the drone eases back to targetAngle once neither does.
    if (shiftLeft > 0) set_rotation(get_rotation() + kShiftTurn * dt);
    else if (shiftRight > 0) set_rotation(get_rotation() - kShiftTurn * dt);
    else set_rotation(eng::lerp_angle(get_rotation(), targetAngle, kTurnEase * dt));
}

void Drone::draw(eng::DrawList& list) {
    if (bodyVisible) {
        eng::Vec2 dir = eng::Vec2::from_angle(bodyRotation);
        if (active && laserLength > 0.0) list.line({0, 0}, dir * laserLength, {1.0f, 0.1f, 0.1f, 0.8f}, 2.0);
        list.circle({0, 0}, 9, {0.25f, 0.25f, 0.28f, 1.0f});
        for (int i = 0; i < 4; ++i) {
            eng::Vec2 arm = eng::Vec2::from_angle(i * eng::PI / 2 + eng::PI / 4) * 12.0;
            eng::Vec2 blade = eng::Vec2::from_angle(rotorAngle + i) * 6.0;
            list.line(arm - blade, arm + blade, {0.7f, 0.7f, 0.75f, 0.8f}, 2.0);
        }
        list.circle(dir * 5.0, 3, {1.0f, 0.1f, 0.1f, 1.0f});  // its red eye
    }
    if (blastVisible) {
        // The blast grows from just over 8 px to 32 px, and its alpha reaches 0 on the last frame.
        double t = double(blast_.frame() + 1) / kBlastFrames;
        list.circle({0, 0}, 8 + 24 * t, {1.0f, 0.6f, 0.2f, float(1.0 - t)});
    }
}

}  // namespace world
