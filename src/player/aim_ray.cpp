/*
 * Finds the wall a dash would hit and draws the aim line to it. While the node is visible, each
 * physics step calls snapshot(), which casts, lays out the lines and marker, and looks for a
 * bumper at the hit point. A bumper passes the aim on to the next ray, which runs its own physics
 * step in the same way. getDashPosition() makes the same cast without drawing. Both shift the
 * ray's start through offCenterRay() and must recentre it before they return.
 */
#include "player/aim_ray.hpp"

#include <cmath>

#include "engine/line_node.hpp"
#include "engine/ray_cast.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "game/level_api.hpp"
#include "player/player.hpp"
#include "player/reach.hpp"

namespace player {

AimRay::AimRay(std::string name, int id) : eng::Node2D(std::move(name)), trailID(id) {
    ray_ = make_child<eng::RayCast2D>("ray");
    ray_->set_enabled(false);  // cast only when asked
    ray_->cast_to = {0.0, RAY_LENGTH};
    ray_->collision_mask = WALL_MASK;
    ray_->collide_with_bodies = true;
    ray_->collide_with_areas = false;
    // A child of the ray, so its position is right only while the ray itself is centred.
    altStart_ = ray_->make_child<eng::Node2D>("altStart");
    altStart_->set_position({0.0, 20.0});

    aimLine_ = make_child<eng::Line2D>("aimLine");
    aimLine_->width = 3.0;
    aimLine_->default_color = {1.1f, 1.1f, 1.1f, 0.0f};
    marker_ = aimLine_->make_child<eng::Sprite>("Sprite", "Assets/UI/aim_marker.png");
    aimLineBeyond_ = make_child<eng::Line2D>("aimLineBeyond");
    aimLineBeyond_->width = 2.0;
    aimLineBeyond_->default_color = {0.8f, 0.8f, 0.8f, 0.0f};
    aimLineLeft_ = make_child<eng::Line2D>("aimLineLeft");
    aimLineLeft_->width = 3.0;
    aimLineLeft_->default_color = {0.8f, 0.8f, 0.8f, 0.0f};
    visible = false;
}

bool AimRay::cast() {
    // Exceptions added by the previous cast are dropped first, or bodies passed through then would
    // stay ignored.
    ray_->clear_exceptions();
    if (auto* p = dynamic_cast<Player*>(reach::playerNode(this)))
        ray_->add_exception(p);
    // Only the wall cells count: a body on a shared layer is passed through.
    for (int i = 0; i < 4; ++i) {
        ray_->force_raycast_update();
        if (!ray_->is_colliding()) return false;
        if (ray_->is_tile_hit()) return true;
        ray_->add_exception(ray_->get_collider());
    }
    // Four casts without a wall cell count as a miss, which bounds the work when many bodies
    // overlap the line.
    return false;
}

// Picks a start outside the wall cells. If a tile covers the node's origin, the start moves 20 px
// along the aim; if that spot is covered too, the ray goes back to the centre and cancelRay is
// set. The cast still runs after a cancel, so callers have to check the flag themselves.
void AimRay::offCenterRay() {
    ray_->set_position({});
    auto* p = dynamic_cast<Player*>(reach::playerNode(this));
    if (!p || p->adjustPhysicsSpeed()) return;
    if (!p->any_tile_at_pos(ray_->get_global_position())) return;
    eng::Vec2 alt = altStart_->get_global_position();
    ray_->set_global_position(alt);
    if (p->any_tile_at_pos(alt)) {
        ray_->set_position({});
        cancelRay = true;
        // The player's own position, unless that lies in a tile as well; then the ray node's
        // position.
        canceledSpot = p->any_tile_at_pos(p->get_global_position()) ? get_global_position() : p->get_global_position();
    }
}

void AimRay::recenterRay() { ray_->set_position({}); }

std::optional<eng::Vec2> AimRay::getDashPosition() {
    cancelRay = false;
    offCenterRay();
    std::optional<eng::Vec2> out;
    // Cleared so that a miss leaves it empty. collisionCell and collisionNormal keep the values of
    // the last hit.
    lastCastPoint.reset();
    if (cast()) {
        lastCastPoint = ray_->get_collision_point();
        out = ray_->get_collision_point();
        collisionCell = ray_->get_collision_cell();
        collisionNormal = ray_->get_collision_normal();
    }
    recenterRay();
    return out;
}

void AimRay::snapshot(bool force, double delta) {
    cancelRay = false;
    if (force) foundBumper.reset();

    // Fades in over a quarter of a second: 0.1 gives alpha 0.4, and the cap of 0.25 gives 1.
    float a = float(4.0 * timeSinceVisible);
    aimLine_->default_color = {1.1f, 1.1f, 1.1f, a};
    aimLineBeyond_->default_color = {0.8f, 0.8f, 0.8f, a};
    aimLineLeft_->default_color = {0.8f, 0.8f, 0.8f, a};

    bool hit = false;
    if (force || updated > 0.016667) {
        updated = 0.0;
        offCenterRay();
        hit = cast();
    } else {
        updated += eng::safe_div(delta, reach::timeScale(this), 0.0);
        // Between casts the ray's last result is reused. With delta 0.01 at time scale 1, a cast
        // is followed by two calls that reuse it.
        hit = ray_->is_colliding() && ray_->is_tile_hit();
    }

    // A miss leaves the lines, the marker and lastCastPoint as the last hit set them.
    if (!hit) {
        recenterRay();
        return;
    }
    eng::Vec2 point = ray_->get_collision_point();
    lastCastPoint = point;
    collisionCell = ray_->get_collision_cell();
    collisionNormal = ray_->get_collision_normal();
    recenterRay();
    collision = point;
    // Measured from the node, not from the shifted start, because the lines begin at the node. A
    // wall 500 px away puts the fainter line from 500 to 700.
    double d = point.distance_to(get_global_position());

    aimLine_->points = {{0.0, 0.0}, {0.0, d}};
    aimLineLeft_->points.clear();
    if (d > 64.0) aimLineLeft_->points = {{0.0, 0.0}, {0.0, d / 2.0}, {0.0, d}};
    aimLineBeyond_->points = {{0.0, d}, {0.0, d + BEYOND}};

    marker_->show();
    marker_->set_position({0.0, d});
    if (auto* owner = dynamic_cast<Player*>(get_parent())) {
        // The negated normal points into the wall. The marker inherits the rotation of this node
        // and of the player, so both are taken off again.
        marker_->set_rotation((-collisionNormal).angle() - get_rotation() - eng::PI / 2.0 - owner->get_rotation());
    }

    auto* lv = reach::level(this);
    eng::Node2D* bumper = nullptr;
    if (lv) {
        eng::Vec2 hp = point.round();
        for (const auto& ref : lv->getBumpers()) {
            auto* b = dynamic_cast<eng::Node2D*>(ref.get());
            if (!b) continue;
            eng::Vec2 bp = b->get_global_position().round();
            if (std::fabs(bp.x - hp.x) < 15.0 && std::fabs(bp.y - hp.y) < 30.0) {
                bumper = b;
                break;
            }
        }
    }

    // Rays 0 to 19 may pass the aim on; ray 20 ends the chain.
    if (bumper && trailID < MAX_CHAIN) {
        aimLineBeyond_->hide();
        foundBumper = bumper;
        if (!trail && lv) {
            auto next = std::make_unique<AimRay>("trail" + std::to_string(trailID + 1), trailID + 1);
            // The reference is taken before the move, which empties next and gives the node to the
            // level.
            trail = next.get();
            reach::levelNode(lv)->add_child(std::move(next));
        }
        eng::Vec2 face = reach::bumperFace(*bumper);
        point.x += face.x > point.x ? 0.001 : -0.001;
        if (AimRay* next = trail.get()) {
            next->set_global_position(point);
            // Local +y at angle a points to (-sin a, cos a), so negating the angle flips x and
            // keeps y: at 30 degrees (-0.5, 0.87) becomes (0.5, 0.87).
            next->set_global_rotation(-get_global_rotation());
            next->show();
        }
    } else {
        if (AimRay* next = trail.get()) next->hide();
        aimLineBeyond_->show();
    }
}

void AimRay::_physics_process(double delta) {
    // snapshot() shows the next ray again if a bumper is still hit. When this ray is hidden, the
    // next one hides its own follower in its step, so the chain folds up link by link.
    if (AimRay* next = trail.get()) next->hide();
    if (is_visible_in_tree()) {
        double ts = reach::timeScale(this);
        if (ts > 0.0) timeSinceVisible = std::min(0.25, timeSinceVisible + delta / ts);
        snapshot(true, delta);
        gradientOffset += eng::safe_div(delta, ts, 0.0) * 0.4;
        // The band moves 0.4 per second from 0.2 to 0.8, one sweep in about 1.5 seconds.
        if (gradientOffset >= 0.8) gradientOffset = 0.2;
        // The bright band travels along the middle line.
        aimLineLeft_->gradient = eng::Gradient();
        aimLineLeft_->gradient.add(0.0f, {0.8f, 0.8f, 0.8f, 0.0f});
        aimLineLeft_->gradient.add(float(gradientOffset), {1.0f, 1.0f, 1.0f, aimLineLeft_->default_color.a});
        aimLineLeft_->gradient.add(1.0f, {0.8f, 0.8f, 0.8f, 0.0f});
    } else {
        if (AimRay* next = trail.get()) next->hide();
        timeSinceVisible = 0.0;
    }
}

}  // namespace player
