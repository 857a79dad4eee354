// What a cone does with what enters its catch area: the sight test, the
// catch, watching a player another cone holds, letting go, judging dashes,
// the gun shot, blast cones and smoke.
#include <string>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/physics_world.hpp"
#include "game/camera_api.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/prop_api.hpp"
#include "sight/vision.hpp"

namespace sight {

namespace {

// The distance is measured from where the dash began, not from where the player is when the cone
// notices it.
constexpr double kDashNear = 40.0;       // a dash begun this close to the cone is never judged
constexpr double kExitGrace = 2.0;       // a life this young keeps being held after leaving


// Accepts a node that offers at least one of the three interfaces entered() knows how to kill or
// destroy.
bool canBurn(eng::Node* n) {
    return game::api<game::MonsterApi>(n) || game::api<game::PlayerApi>(n) || game::api<game::DestroyableApi>(n);
}

}  // namespace

// Serves two kinds of cone. An active explosion cone burns what enters and stops there; otherwise
// only the player's "detectable" area matters, and it leads to a catch at once or to watching.
void Vision::entered(eng::Node* area) {
    if (!enemy || showLineOnly || !area) return;
    eng::Node* playerNode = nullptr;
    if (area->name() == "Player")
        playerNode = area;
    else if (auto* co = dynamic_cast<eng::CollisionObject2D*>(area); co && co->get_owner() &&
                                                                      co->get_owner()->name() == "Player")
        playerNode = co->get_owner();

    if (explosion && active) {
        // The area may itself be the thing to burn or just a part of it, so its owner is tried
        // second.
        eng::Node* victim = canBurn(area) ? area : game::ownerOf(area);
        if (!canBurn(victim)) return;
        game::Kill burn = game::Kill::by(this).burning();
        if (victim->get_class() == "Player") burn.blasting();
        // The first interface found wins, so a victim is dealt with through one of them only.
        if (auto* m = game::api<game::MonsterApi>(victim))
            m->die(burn);
        else if (auto* p = game::api<game::PlayerApi>(victim))
            p->die(burn);
        else if (auto* d = game::api<game::DestroyableApi>(victim))
            d->destroy();
        return;
    }

    if (!ownerAlive() || !playerNode || area->name() != "detectable") return;
    auto* p = game::api<game::PlayerApi>(playerNode);
    if (!p || p->is_dead()) return;
    // The node and its interface are replaced together, so the two describe the same player.
    if (playerNode_.get() != playerNode) {
        playerNode_ = playerNode;
        playerApi_ = p;
    }
    // 100 is the resting value: exitAndWatch() counts only below it, so coming back in cancels a
    // pending release.
    exitCountdown = 100.0;
    if (!p->inSight()) {
        if (canSeePlayer()) catchPlayer(shootGun);
    } else if (!p->is_shielded()) {
        // Another sighting is already in progress, so this cone only watches; exitAndWatch()
        // repeats the sight test until it succeeds.
        monitor = true;
    }
}

void Vision::catchPlayer(bool shootInstead) {
    if (shootInstead) {
        shoot();
        return;
    }
    game::PlayerApi* p = player();
    if (!p) return;
    p->caughtBy(owner_.get());
}

void Vision::exited(eng::Node* area) {
    if (!area || area->name() != "detectable") return;
    auto* co = dynamic_cast<eng::CollisionObject2D*>(area);
    if (!co || !co->get_owner() || co->get_owner()->name() != "Player") return;
    // Starting from 0 makes the next positive step of exitAndWatch() reach the release test.
    exitCountdown = 0.0;
    leftArea_ = area;
}

// Not a pure query: a dashing player gets false, but the dash is judged here and may be punished
// through onSightDash(). True means a plain sighting on which the caller must act.
bool Vision::canSeePlayer() {
    game::PlayerApi* p = player();
    if (!p) return false;
    if (needToCheckSight) {
        eng::Node* o = owner_.get();
        if ((o && (p->stuckTo() == o || p->unstickTo() == o)) || ownerOut() || p->is_invisible() || p->is_turning())
            return false;
        if (eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(this)) {
            eng::RayQuery q;
            q.from = get_global_position();
            q.to = p->bodyPoint();
            q.mask = rayMask;
            q.collide_with_areas = true;
            for (const auto& e : exclusions_)
                if (eng::Node* n = e.get()) q.exclude.push_back(n);
            // Sight is blocked when the ray's hit belongs to something other than the player; a
            // ray that hits nothing counts as clear.
            eng::RayHit h = w->intersect_ray(q);
            if (h.hit) {
                eng::Node* by = game::ownerOf(h.collider);
                if (!by || by->get_class() != "Player") return false;
            }
        }
    }
    if (p->is_dashing()) {
        if (handledDash) return false;
        // Marked before the distance test, so a dash begun 30 units away is used up too: 30 < 40
        // returns false, and later calls stop at handledDash until dashDone() or reset().
        handledDash = true;
        game::MonsterApi* m = owner_ ? ownerMonster_ : nullptr;
        if (m) m->dashMonitor(true);
        if (p->dashStart().distance_to(get_global_position()) < kDashNear) return false;
        if ((m && m->isProtected()) || !p->willHitEnemy(owner_.get())) onSightDash();
        return false;
    }
    return true;
}

void Vision::onSightDash() {
    if (game::CameraApi* cam = game::services().camera()) cam->shake(0.25, 20.0, 5.0);
    // Passing false keeps catchPlayer() from shooting, so a cone with both flags fires once, on
    // the next line.
    if (drainSanity) catchPlayer(false);
    if (shootGun) shoot();
}

void Vision::shoot() {
    game::PlayerApi* p = player();
    if (!p || p->is_dead()) return;
    p->targetedBy(owner_.get());
    if (game::OverlayApi* ov = game::services().overlay()) ov->flash();
    if (game::MonsterApi* m = owner_ ? ownerMonster_ : nullptr) m->gunFired();
    game::services().playSound("gunshot");
    game::Kill shot{true, false, this};
    shot.explode = true;
    p->die(shot);
}

void Vision::exitAndWatch(double delta) {
    game::PlayerApi* p = player();
    if (exitCountdown < 100.0) {
        exitCountdown -= delta;
        auto* left = dynamic_cast<eng::Area2D*>(leftArea_.get());
        bool still = left && detect_->overlaps_area(left);
        // Release needs the countdown spent, the area really gone and a life older than
        // kExitGrace. At 1.5 seconds alive the countdown just runs further below zero until 2
        // seconds have passed.
        if (exitCountdown <= 0.0 && !still && p && p->timeAlive() > kExitGrace) {
            exitCountdown = 100.0;
            monitor = false;
            p->outOfSight();
        }
    }
    if (monitor && canSeePlayer() && ownerAlive()) {
        if (drainSanity && p) {
            p->seenBy(owner_.get());
        }
        if (shootGun) shoot();
        // One successful sighting ends the watch.
        monitor = false;
    }
}

void Vision::dashDone() { handledDash = false; }

void Vision::reset() {
    inSmokeCount = 0;
    monitor = false;
    handledDash = false;
    if (auto* m = game::api<game::MonsterApi>(owner_.get())) m->dashMonitor(false);
}

void Vision::inSmoke() {
    // Clouds can overlap, hence a count: after entering two and leaving one it is 1 and the cone
    // stays hidden; leaving the second shows it again if the owner lives.
    ++inSmokeCount;
    hide();
}

void Vision::outSmoke() {
    --inSmokeCount;
    if (inSmokeCount <= 0 && ownerAlive()) show();
}

}  // namespace sight
