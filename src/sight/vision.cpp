/*
 * Turns a fan of ray casts into a cone's polygon, draws it and gives it to an overlap area as its
 * catch shape. _ready finds the owner, measures the fan and scales it; activate starts the physics
 * step. That step counts toggle down, and at zero it casts the rays, sets permit_ and calls
 * recalc. recalc collects the points, plainly or with corner searches, sets the next waiting time
 * and stores fill, outline and catch shape. All points are in the cone's own space.
 */
#include "sight/vision.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics_world.hpp"
#include "engine/tile_map.hpp"
#include "game/camera_api.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/effect_api.hpp"
#include "game/object_api.hpp"
#include "game/prop_api.hpp"
#include "game/types.hpp"

namespace sight {

Vision::Vision(std::string name, VisionShape shape) : eng::Node2D(std::move(name)), shape_(std::move(shape)) {
    detectTiles_ = make_child<eng::Node2D>("detectTiles");
    const int n = std::max(1, shape_.rays);
    for (int i = 0; i < n; ++i) {
        std::string rayName = i == 0 ? "left" : (i == n / 2 ? "center" : "ray" + std::to_string(i));
        auto* r = detectTiles_->make_child<eng::RayCast2D>(rayName);
        // 21 rays over a half angle of 0.6 stand 1.2 / 20 = 0.06 rad apart. Ray 0 is the edge ray
        // that _ready measures.
        r->set_rotation(n > 1 ? -shape_.halfAngle + 2.0 * shape_.halfAngle * i / (n - 1) : 0.0);
        r->cast_to = {0.0, shape_.rootLength};
        r->collision_mask = shape_.rayMask;
        r->collide_with_areas = shape_.raysHitAreas;
        // Cast here, in the vision's own step, and read at once.
        r->cast_only_when_forced();
        r->set_enabled(false);
        rays_.push_back(r);
    }
    detect_ = make_child<eng::Area2D>("detectPlayer");
    detect_->set_collision_layer(shape_.catchLayer);
    detect_->set_collision_mask(shape_.catchMask);
    detect_->set_monitorable(false);
    polygon_ = detect_->make_child<eng::Polygon2D>("polygon");
    polygon_->color = shape_.fill;
    if (!shape_.shader.empty()) {
        polygon_->material = std::make_shared<eng::Material>();
        polygon_->material->shader = shape_.shader;
        polygon_->material->blend = shape_.blend;
        for (const char* k : {"rmult", "gmult", "bmult"}) polygon_->material->set(k, 1.0);
    }
    collision_ = detect_->make_child<eng::CollisionShape2D>("collision");
    collision_->set_disabled(true);

    // An explosion takes areas even at scale 0, and bodies count for explosions alone. The flags
    // are read when the signal comes, so later changes to them count.
    detect_->area_entered.connect([this](eng::Area2D* a) {
        if (visionScale > 0.0 || explosion) entered(a);
    });
    detect_->area_exited.connect([this](eng::Area2D* a) {
        if (visionScale > 0.0) exited(a);
    });
    detect_->body_entered.connect([this](eng::Node* b) {
        if (explosion) entered(b);
    });
}

// ---- lookups ----------------------------------------------------------------------------------------

game::PlayerApi* Vision::player() {
    // playerApi_ is a raw pointer, good only while playerNode_ still refers to a node; once that
    // goes empty, both are looked up again.
    if (!playerNode_) {
        playerNode_ = game::services().getPlayer();
        playerApi_ = game::api<game::PlayerApi>(playerNode_);
    }
    return playerNode_ ? playerApi_ : nullptr;
}

game::LevelApi* Vision::level() {
    eng::Node* lv = game::services().getLevel();
    // The level can change under a living cone, so the node is compared on each call and the
    // interface fetched again when it differs.
    if (levelNode_.get() != lv) {
        levelNode_ = lv;
        levelApi_ = game::api<game::LevelApi>(lv);
    }
    return lv ? levelApi_ : nullptr;
}

eng::TileMap* Vision::walls() {
    return game::wallsOf(game::services().getLevel());
}

bool Vision::ownerAlive() const {
    // A missing owner counts as alive, so the cone goes on rebuilding. The test must come first,
    // because the interface pointers below belong to the owner.
    if (!owner_) return true;
    if (ownerMonster_) return !ownerMonster_->dead();
    if (ownerPlayer_) return !ownerPlayer_->is_dead();
    return true;
}

bool Vision::ownerRotating() const { return owner_ && ownerMonster_ && ownerMonster_->getPatrolRotating(); }

bool Vision::ownerOut() const {
    if (drainOnDashAlways || !owner_ || !ownerMonster_) return false;
    return ownerMonster_->dead() || ownerMonster_->is_fallen();
}

bool Vision::playerNear() {
    game::PlayerApi* p = player();
    if (!p) return false;
    // With root length 220 and scale 1 the player is near within 264 px of the cone's origin.
    double reach = 1.2 * rootLength_ * visionScale;
    return p->worldPosition().distance_squared_to(get_global_position()) < reach * reach;
}

void Vision::setCatchEnabled(bool on) {
    // Asked for on every physics step, so the shape is written only when its state changes.
    if (collision_->is_disabled() == !on) return;
    collision_->set_disabled(!on);
}

// ---- entering the scene -------------------------------------------------------------------------

void Vision::_ready() {
    if (entered_) return;
    entered_ = true;
    if (!owner_) {
        for (eng::Node* n = get_parent(); n; n = n->get_parent()) {
            if (game::api<game::MonsterApi>(n) || game::api<game::PlayerApi>(n) || game::api<game::ExplosionApi>(n)) {
                owner_ = n;
                break;
            }
        }
        if (!owner_) owner_ = get_parent();
    }
    // Looked up once, here. setOwnerNode changes owner_ alone, so an owner must be set before the
    // cone enters the scene.
    ownerMonster_ = game::api<game::MonsterApi>(owner_);
    ownerPlayer_ = game::api<game::PlayerApi>(owner_);
    ownerIsPlayer_ = owner_ && owner_->get_class() == "Player";
    if (clearShader) polygon_->material.reset();
    baseOpacity_ = modulate.a;
    z_index = 0;
    if (collides) setCatchEnabled(true);
    baseScale_ = visionScale;
    if (!rays_.empty()) {
        // Must run before scaleVision, which overwrites cast_to; afterwards the root length would
        // already contain the scale.
        rootLength_ = rays_.front()->cast_to.length();
        rootAngle_ = std::fabs(rays_.front()->get_rotation());
    }
    scaleVision();
    exclusions_.clear();
    exclusions_.emplace_back(this);
    if (game::MonsterApi* m = owner_ ? ownerMonster_ : nullptr)
        if (eng::Node* occ = m->sightOccluder()) addException(occ);
    // A start of 0, 1 or 2 spreads the first rebuilds of several cones over three steps. A toggle
    // set beforehand draws nothing from the gameplay stream.
    if (toggle < 0) toggle = int(game::services().rng(game::Stream::Gameplay).randi_below(3));
    // Undoes the initial active flag and the catch shape enabled above, so without autoActivate
    // the cone waits for a call to activate.
    deactivate();
    if (autoActivate) activate();
    if (baseReach < 0.0) baseReach = maxDistance;
    if (progAngle && rays_.size() > 1) {
        // 40 rays over 63 degrees either side stand 126 / 39, about 3.23 degrees, apart. The
        // corner search divides this step among its probes.
        Spread s = spreadRays(int(rays_.size()), progMaxAngle);
        for (size_t i = 0; i < rays_.size(); ++i) rays_[i]->set_rotation(s.rotations[i]);
        stepAngle_ = s.step;
    }
}

// ---- switching and scaling -------------------------------------------------------------------------

void Vision::activate() {
    active = true;
    show();
    set_physics_process(true);
    // A telegraphed cone catches nothing until its outline-only phase ends.
    if (collides) setCatchEnabled(!showLineOnly);
}

// The last polygon and catch shape stay stored, so activate brings them back as they were until
// the next rebuild.
void Vision::deactivate() {
    active = false;
    hide();
    set_physics_process(false);
    monitor = false;
    for (auto* r : rays_) r->set_enabled(false);
    if (collides) setCatchEnabled(false);
}

void Vision::scaleVision() {
    // The first call records maxDistance and later calls restore it, so a new reach has to be
    // written to baseReach to last.
    if (baseReach < 0.0)
        baseReach = maxDistance;
    else
        maxDistance = baseReach;
    if (polygon_->material && game::services().getLevel()) {
        game::CameraApi* cam = game::services().camera();
        double zoom = cam ? cam->currentZoom() : 1.0;
        polygon_->material->set("maxDistance", zoom > 0.0 ? maxDistance / zoom : maxDistance);
    }
    for (auto* r : rays_) {
        // Only limited rays follow visionScale; the others keep the full maxDistance whatever
        // reduceScale sets.
        double len = visionLimited ? limitedRayLength(rootLength_, visionScale, rootAngle_, r->get_rotation(), disableCenter)
                                   : maxDistance;
        r->cast_to = {0.0, len};
    }
}

void Vision::reduceScale(double s) {
    // Starts from the scale stored in _ready, so calls don't add up: 0.25 twice still leaves 0.75
    // of it.
    visionScale = baseScale_ * (1.0 - s);
    scaleVision();
}

void Vision::resetScale() {
    visionScale = baseScale_;
    scaleVision();
}

void Vision::addException(eng::Node* n) {
    if (!n) return;
    for (const auto& e : exclusions_)
        if (e.get() == n) return;
    exclusions_.emplace_back(n);
    for (auto* r : rays_) r->add_exception(n);
}

void Vision::clearExceptions() {
    // This also drops the owner's occluder that _ready excluded; it must be added again if the
    // rays are to pass it.
    exclusions_.clear();
    for (auto* r : rays_) r->clear_exceptions();
}

void Vision::enableRays() {
    for (auto* r : rays_) {
        r->set_enabled(true);
        r->force_raycast_update();
    }
}

// Rebuilds at once, whatever toggle, active or visibility say; recalc then starts a fresh wait.
void Vision::forceUpdate() {
    enableRays();
    permit_ = true;
    recalc();
}

void Vision::recalc2() {
    recalc();
    if (useAltStrat)
        for (auto* r : rays_) r->set_enabled(false);
}

// ---- the frame ---------------------------------------------------------------------------------------

void Vision::_physics_process(double delta) {
    if (!active) return;
    if (flicker) {
        double target = baseOpacity_ + game::services().rng(game::Stream::Cosmetic).randf_range(-0.9, 0.9);
        // Moves a tenth of the way to a random target: from 1.0 toward 0.1 gives 0.91. The
        // cosmetic stream keeps this from shifting gameplay draws.
        modulate.a = float(modulate.a + (target - modulate.a) * 0.1);
    }
    if (selfCenterLight && polygon_->material) {
        eng::Vec2 at = get_global_position();
        if (game::CameraApi* cam = game::services().camera()) {
            double z = cam->defaultZoom() > 0.0 ? cam->defaultZoom() : 1.0;
            // At default zoom 1 this mirrors y about the screen centre: 100 with the centre at 180
            // becomes 260.
            at.y += (2.0 / z) * (cam->screenCenter().y - at.y);
        }
        polygon_->material->set("player_position", at);
    }
    exitAndWatch(delta);

    bool lives = ownerAlive();
    // A monster that starts turning gets a rebuild now instead of after the rest of the slow wait.
    // recalc keeps the fast period while it turns, so this doesn't fire on every step.
    if (lives && ownerRotating() && period_ == TOGGLE_SLOW) {
        period_ = TOGGLE_FAST;
        toggle = 0;
    }
    // A toggle of 20 takes 20 steps to reach 0, so the rebuild falls on the 21st. While the cone
    // is hidden toggle stays at 0 and the rays are cast on every step; with a dead owner the last
    // polygon stays.
    if (lives && toggle <= 0) {
        enableRays();
        permit_ = true;
        if (is_visible_in_tree()) {
            if (ownerIsPlayer_ && owner_)
                recalc2();
            else
                recalc();
        }
    } else {
        --toggle;
        for (auto* r : rays_) r->set_enabled(false);
    }

    if (collides && !showLineOnly && player()) setCatchEnabled(!visionLimited || playerNear());
}

// ---- the rebuild ---------------------------------------------------------------------------------------

eng::Vec2 Vision::rayPoint(eng::RayCast2D* ray) const {
    // Collision points are global, while a free ray's end passes through the ray's and then the
    // fan's transform; both come out in the cone's space.
    if (ray->is_colliding()) return to_local(ray->get_collision_point());
    return detectTiles_->get_transform().xform(ray->get_transform().xform(ray->cast_to));
}

void Vision::collectPlain(std::vector<eng::Vec2>& pts, bool& fast) {
    bool blocked = false;
    for (auto* r : rays_) {
        if (r->is_colliding()) {
            blocked = true;
        } else if (blocked) {
            // Set when a free ray follows a blocked one in fan order; recalc then picks the short
            // period. A fan blocked throughout doesn't set it.
            fast = true;
        }
        pts.push_back(rayPoint(r));
    }
}

void Vision::lightHit(eng::RayCast2D* ray) {
    eng::Node* hit = ray->get_collider();
    if (!hit) return;
    eng::Node* o = game::ownerOf(hit);
    if (auto* m = game::api<game::MonsterApi>(o))
        m->inLight();
    else if (auto* l = game::api<game::LitObject>(o))
        l->inLight();
}

void Vision::killAlong(eng::RayCast2D* ray) {
    auto* blast = game::api<game::ExplosionApi>(owner_.get());
    double zone = (blast ? blast->radius() : 200.0) * killZoneFactor(blast ? blast->frame() : 0);
    // Burns its way outward: each object acted on is excluded and the ray cast again to find the
    // one behind it, up to 16 times. A wall, or an object whose position lies beyond the zone,
    // ends it. Without a blast the zone is 200 * 0.92 = 184.
    for (int guard = 0; guard < 16 && ray->is_colliding(); ++guard) {
        eng::Node* hit = ray->get_collider();
        eng::Node* o = game::ownerOf(hit);
        auto* o2 = dynamic_cast<eng::Node2D*>(o);
        if (!o2 || o2->get_global_position().distance_to(get_global_position()) > zone) return;
        bool acted = false;
        game::Kill burn{true, false, this, true};
        if (auto* m = game::api<game::MonsterApi>(o)) {
            m->die(burn);
            acted = true;
        } else if (auto* p = game::api<game::PlayerApi>(o)) {
            p->die(burn);
            acted = true;
        }
        if (auto* d = game::api<game::DestroyableApi>(o)) {
            d->destroy();
            acted = true;
        }
        if (!acted) return;
        // Must come before the new cast, or the ray could stop at the same collider again. The
        // exclusion holds for later rebuilds too.
        addException(hit);
        ray->force_raycast_update();
    }
}

void Vision::collectCorners(std::vector<eng::Vec2>& pts) {
    const double fps = game::services().game().avgFPS;
    const int probes = probesPerGap(fps);
    const double pstep = probeStep(stepAngle_, fps);
    rounder_.enabled = roundOffEdges;
    rounder_.startRebuild();

    TileQuery tiles;
    eng::TileMap* map = walls();
    game::LevelApi* lv = level();
    if (map) {
        tiles.tileAt = [this, map](eng::Vec2 local) { return map->get_cell_at_global(to_global(local)); };
        // Without a level both wall tests stay empty, and closeGap then lets a corner end at any
        // tile.
        if (lv) {
            tiles.isRoundedCorner = [lv](int t) { return lv->isRoundedCorner(t); };
            tiles.isRegularWall = [lv](int t) { return lv->isRegularWall(t); };
        }
    }

    eng::Vec2 prevPoint;
    bool prevHit = false;
    double prevRot = 0.0;
    for (size_t i = 0; i < rays_.size(); ++i) {
        eng::RayCast2D* ray = rays_[i];
        rounder_.startRay();
        if (ray->is_colliding()) {
            lightHit(ray);
            if (explosionKill) killAlong(ray);
        }
        // Read again because killAlong may have burned through what the ray hit and left it free.
        bool hit = ray->is_colliding();
        eng::Vec2 p = rayPoint(ray);
        if (hit)
            rounder_.markHit(p);
        else
            rounder_.freeRay();

        if (i > 0 && gapNeedsSearch(prevPoint, p, prevHit, hit, int(i) + 1)) {
            const double rot = ray->get_rotation();
            const eng::Vec2 cast = ray->cast_to;
            std::vector<eng::Vec2> found;
            // Probes step from this ray back toward the previous one and stop on reaching it. They
            // borrow the ray itself, cast to full maxDistance, and light what they hit as well.
            for (int j = 1; j <= probes; ++j) {
                double r = rot - pstep * j;
                if (!(r > prevRot) && pstep > 0.0) break;
                ray->set_rotation(r);
                ray->cast_to = {0.0, maxDistance};
                ray->force_raycast_update();
                if (ray->is_colliding()) lightHit(ray);
                found.push_back(rayPoint(ray));
            }
            // Puts back the angle and length but does not cast again, so the ray still holds the
            // last probe's result; hit and p therefore had to be read before the search.
            ray->set_rotation(rot);
            ray->cast_to = cast;
            for (eng::Vec2 q : closeGap(p, found, tiles)) rounder_.add(pts, q);
        }
        // roundBack works from the end of the list, so the hit's own point may join only
        // afterwards; otherwise it would be taken for a free one.
        if (hit) rounder_.roundBack(pts);
        rounder_.add(pts, p);
        prevPoint = p;
        prevHit = hit;
        prevRot = ray->get_rotation();
    }
}

void Vision::recalc() {
    // One permit allows one rebuild, so calling recalc without enabling the rays and setting
    // permit_ first does nothing.
    if (!permit_) return;
    permit_ = false;
    std::vector<eng::Vec2> pts;
    bool fast = false;
    if (useAltStrat)
        collectCorners(pts);
    else
        collectPlain(pts, fast);
    ++rebuilds_;

    period_ = (fast || ownerRotating()) ? TOGGLE_FAST : TOGGLE_SLOW;
    toggle = period_;

    eng::Vec2 closing;
    if (add0 || pts.empty()) {
        if (auto* c = dynamic_cast<eng::Node2D*>(get_node("center"))) closing = c->get_position();
    } else {
        // Used when add0 is off: the polygon closes just inside the last point instead of at the
        // centre.
        closing = pts.back() * 0.97;
    }

    std::vector<eng::Vec2> poly;
    poly.reserve(pts.size() + 2);
    if (!useAltStrat) poly.push_back({});
    poly.insert(poly.end(), pts.begin(), pts.end());
    if (triangulate) {
        // A simple polygon of n corners makes n - 2 triangles.
        int corners = int(poly.size()) + 1;
        // Five corners give 3 * 3 = 9 and stop here, six give 12 and go on. Stopping keeps the
        // former polygon and catch shape, though toggle has already been reset.
        if ((corners - 2) * 3 < 10) return;
    }

    if (!showLineOnly) {
        polygon_->show();
        std::vector<eng::Vec2> drawn = poly;
        drawn.push_back(closing);
        polygon_->polygon = drawn;
        // An empty outline makes draw leave out the edge for corner-searching cones.
        outline_ = useAltStrat ? std::vector<eng::Vec2>{} : drawn;
    } else {
        polygon_->hide();
        outline_ = {eng::Vec2{}};
        outline_.insert(outline_.end(), pts.begin(), pts.end());
        outline_.push_back(closing);
    }

    // The first shape is built however far the player is; after that a limited cone refreshes it
    // only while he is near, as the step disables it otherwise.
    if (collides && !showLineOnly && player() && (noShape_ || !visionLimited || playerNear())) {
        std::vector<eng::Vec2> shape = poly;
        if (!clearShader) shape.push_back(closing);
        // Fewer than three points make no area, so the former shape stays.
        if (shape.size() >= 3) {
            catchPoints_ = shape;
            collision_->set_polygon(std::move(shape));
            noShape_ = false;
        }
    }
}

void Vision::draw(eng::DrawList& list) {
    if (outline_.size() < 2) return;
    if (showLineOnly) {
        list.polygon(outline_, eng::Color{1.0f, 1.0f, 1.0f, 0.35f});
        list.polyline(outline_, eng::Color{1.0f, 0.1f, 0.1f, 1.0f}, 10.0, true);
    } else {
        list.polyline(outline_, shape_.edge, 2.0, true);
    }
}

}  // namespace sight
