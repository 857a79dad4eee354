/*
 * Carries the player on monsters and platforms by passing each ride through three references.
 * aim() puts the target in futureStuckTo_, land() moves it to stuckTo_, and leave() at the next
 * dash moves it on to unstickOnLandOrDash_ until a landing or another dash releases it. While
 * stuckTo_ is set, follow() copies the ridden thing's point and rotation to the player. A dash has
 * to call leave() before aim(), since leave() clears the aimed target.
 */
#include "player/monster_ride.hpp"

#include "engine/area.hpp"
#include "engine/physics_world.hpp"
#include "game/level_api.hpp"
#include "game/object_api.hpp"
#include "player/player.hpp"
#include "player/player_rig.hpp"

namespace player {

namespace {
constexpr uint32_t RIDE_MASK = 262144u;

// Where the ridden thing puts its rider and how its body turns; one that does
// not say carries him on its origin.
eng::Vec2 ridePoint(const eng::Node2D& ridden) {
    auto* r = dynamic_cast<const game::RideableApi*>(&ridden);
    std::optional<eng::Vec2> at = r ? r->ridePoint() : std::nullopt;
    return at ? *at : ridden.get_global_position();
}
std::optional<double> bodyRotation(const eng::Node2D& ridden) {
    auto* r = dynamic_cast<const game::RideableApi*>(&ridden);
    return r ? r->bodyRotation() : std::nullopt;
}
}  // namespace

void MonsterRide::leave() {
    futureStuckTo_.reset();
    // A ride left one dash earlier that no landing has ended is released here, before its slot is
    // taken by the current one.
    if (auto* m = dynamic_cast<game::RideableApi*>(unstickOnLandOrDash_.get())) m->unstuck();
    unstickOnLandOrDash_.reset();
    if (stuckTo_) {
        unstickOnLandOrDash_ = stuckTo_;
        stuckTo_.reset();
    }
}

// The first thing on the path is the "stuck" area of something he rides.
std::optional<eng::Vec2> MonsterRide::aim(eng::Vec2 from, eng::Vec2 aimedAt) {
    eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(&player_);
    if (!w) return std::nullopt;
    eng::RayQuery q;
    q.from = from;
    // With from at (0, 0) and the aim at (100, 0) the ray ends at (300, 0), so a short aim still
    // finds a ride farther out.
    q.to = from + (aimedAt - from) * 3.0;
    q.mask = RIDE_MASK;
    q.exclude = {&player_, rig_.strikeArea(), rig_.detectable(), rig_.willHit(), rig_.willHitShort()};
    q.collide_with_bodies = true;
    q.collide_with_areas = true;
    eng::RayHit hit = w->intersect_ray(q);
    // Only the nearest hit counts: a tile or a collider of another name in front of the ride
    // rejects the aim.
    if (!hit || hit.is_tile || !hit.collider || hit.collider->name() != "stuck") return std::nullopt;
    eng::Node* owner = hit.collider;
    if (auto* co = dynamic_cast<eng::CollisionObject2D*>(hit.collider); co && co->get_owner())
        owner = co->get_owner();
    else if (hit.collider->get_parent())
        owner = hit.collider->get_parent();
    auto* mon = dynamic_cast<eng::Node2D*>(owner);
    if (!mon) return std::nullopt;
    futureStuckTo_ = mon;
    if (auto* mh = dynamic_cast<game::RideableApi*>(mon)) mh->stick();
    rig_.showUi(game::PlayerPart::ItemButton, false);
    return ridePoint(*mon);
}

void MonsterRide::land() {
    game::LevelApi* lv = rig_.level();
    bool hasItem = lv && lv->getCurrentItem();
    // Both old rides are released before the new one gets stick(), so a dash back onto the same
    // monster ends with it held.
    for (eng::NodeRef<eng::Node2D>* left : {&unstickOnLandOrDash_, &stuckTo_}) {
        if (auto* m = dynamic_cast<game::RideableApi*>(left->get())) {
            m->unstuck();
            if (hasItem) rig_.showUi(game::PlayerPart::ItemButton, true);
        }
        left->reset();
    }
    if (eng::Node2D* next = futureStuckTo_.get()) {
        stuckTo_ = next;
        if (auto* m = dynamic_cast<game::RideableApi*>(next)) m->stick();
        futureStuckTo_.reset();
        if (hasItem) rig_.showUi(game::PlayerPart::ItemButton, false);
    }
}

// He sits on its "stuckPos" and turns with its body.
void MonsterRide::follow() {
    eng::Node2D* m = stuckTo_.get();
    if (!m) return;
    player_.set_global_position(ridePoint(*m));
    // With both rotations 0 he stands at a quarter turn; without a body rotation the offset is a
    // half turn.
    if (std::optional<double> body = bodyRotation(*m)) {
        player_.set_rotation(m->get_rotation() + eng::PI / 2.0 + *body);
    } else {
        player_.set_rotation(m->get_rotation() + eng::PI);
    }
}

void MonsterRide::stampDash(uint64_t hash, bool freshRun) const {
    // The ride being left is marked only on a fresh run, the aimed one on each call.
    if (freshRun) {
        if (auto* ridden = dynamic_cast<game::RideableApi*>(unstickOnLandOrDash_.get())) ridden->stuckDashHash(hash);
    }
    if (auto* next = dynamic_cast<game::RideableApi*>(futureStuckTo_.get())) next->stuckDashHash(hash);
}

}  // namespace player
