/*
 * Runs a reusable explosion on a step timer. trigger() resets the state and takes the first step
 * at once; later physics steps go through blastStep(), which works out the frame, sets the kill
 * flag and, once per new frame, has castBlastRays() rebuild the polygon that draw() paints.
 * Setting the radius only stores it, so rescale() has to follow before trigger(), or the rays keep
 * their old length while the kill zone uses the new radius.
 */
#include "world/props/pooled_explosion.hpp"

#include <algorithm>

#include "engine/physics_world.hpp"
#include "engine/tile_map.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/player_api.hpp"
#include "game/prop_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "sight/fan_geometry.hpp"

namespace world {

namespace {
// Walls and props (32), monster hit areas (2), the player's body and look-aheads (4).
constexpr uint32_t kBlastMask = game::layer::WALLS | game::layer::MONSTER_HIT | game::layer::PLAYER_BODY |
                                game::layer::KILL;
}  // namespace

PooledExplosion::PooledExplosion() : eng::Node2D("explosion") {
    visible = false;
    z_index = 20;
    // 99 s lies far past kLastStep, so an explosion not yet triggered counts as spent and
    // blastStep() returns at once.
    timer_ = 99 * kStepsPerSecond;
}

// 24 / f is an integer division, so the glow falls in stairs: frame 1 gives 0.72, capped to 0.5,
// frame 2 gives 0.36, frame 5 gives 4 * 0.03 = 0.12, and frames 13 to 24 give 0.03.
double PooledExplosion::glow(int f) { return f < 1 ? 0.0 : std::min(0.5, 0.03 * double(24 / f)); }

void PooledExplosion::rescale() {
    maxDistance = radius_;
    // With radius 200 this is 440 / 400 = 1.1; the radius must not be zero.
    textureScale = {kTextureSide / (2.0 * radius_), kTextureSide / (2.0 * radius_)};
    textureOffset = {radius_, radius_};
}

void PooledExplosion::trigger() {
    tint = {1, 1, 1, 1};
    game::services().playSound("explosion");
    alertLevel();
    timer_ = 0.0;
    frame_ = 0;
    // No frame equals -1, so the blastStep() below cannot skip frame 0 and casts its rays right
    // away.
    lastFrame_ = -1;
    polygon.clear();
    exclusions_.clear();
    visionActive_ = true;
    shake(1.5, 40, 10);
    blastStep(1.0 / kStepsPerSecond);
}

void PooledExplosion::kill() {
    visible = false;
    timer_ = 99 * kStepsPerSecond;
    visionActive_ = false;
    explosionKill = false;
}

void PooledExplosion::_physics_process(double delta) { blastStep(delta); }

void PooledExplosion::blastStep(double delta) {
    if (past(timer_, kLastStep)) return;
    timer_ += ticksOf(delta);
    if (past(timer_, kLastStep)) {
        // Spent: hidden, and its blast can no longer burn anything.
        visible = false;
        visionActive_ = false;
        explosionKill = false;
        return;
    }
    frame_ = wholeTicks(timer_) / kStepsPerFrame;
    // At full speed a frame lasts three steps, and rays are cast only on its first: steps 15 to 17
    // are all frame 5.
    if (frame_ == lastFrame_) return;
    lastFrame_ = frame_;
    explosionKill = frame_ >= kKillFirst && frame_ <= kKillLast;
    visible = true;
    castBlastRays(explosionKill);
    if (frame_ >= 1) {
        float g = float(glow(frame_));
        tint = {1 + g, 1 + g, 1 + g, 1};
    }
}

void PooledExplosion::castBlastRays(bool burn) {
    polygon.clear();
    eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(this);
    eng::Vec2 c = get_global_position();
    if (!w) {
        for (int i = 0; i < kRays; ++i) polygon.push_back(eng::Vec2::from_angle(i * eng::TAU / kRays) * maxDistance);
        return;
    }
    const double zone = radius_ * sight::killZoneFactor(frame_);
    // burned spans one cast and keeps an owner with several colliders from being hit once for
    // each; exclusions_ lasts until the next trigger(), so a collider burned in frame 5 is not met
    // again in frame 6.
    std::vector<eng::Node*> burned;
    for (int i = 0; i < kRays; ++i) {
        eng::Vec2 to = c + eng::Vec2::from_angle(i * eng::TAU / kRays) * maxDistance;
        eng::Vec2 end = to;
        // Each pass casts again from the centre, leaving out what was passed so far, at most nine
        // times per ray.
        for (int pass = 0; pass <= kMaxPassThrough; ++pass) {
            eng::RayQuery q;
            q.from = c;
            q.to = to;
            q.mask = kBlastMask;
            q.collide_with_areas = true;
            for (auto& e : exclusions_)
                if (eng::Node* n = e.get()) q.exclude.push_back(n);
            eng::RayHit h = w->intersect_ray(q);
            if (!h) break;
            end = h.point;
            if (h.is_tile) break;
            eng::Node* col = h.collider;
            eng::Node* owner = col;
            if (auto* co = dynamic_cast<eng::CollisionObject2D*>(col))
                if (co->get_owner()) owner = co->get_owner();
            auto* m = game::api<game::MonsterApi>(owner);
            auto* p = game::api<game::PlayerApi>(owner);
            auto* d = game::api<game::DestroyableApi>(owner);
            bool killable = m || p || d;
            if (!killable) {
                // Sensors of traps and the like neither stop nor take the blast.
                if (dynamic_cast<eng::CollisionObject2D*>(col) &&
                    static_cast<eng::CollisionObject2D*>(col)->is_area()) {
                    exclusions_.emplace_back(col);
                    continue;
                }
                break;
            }
            // The zone is measured to the thing itself, not to where the ray grazed it.
            auto* on = dynamic_cast<eng::Node2D*>(owner);
            eng::Vec2 where = on ? on->get_global_position() : h.point;
            // A target that does not burn now stops the ray as a wall does; in frame 4 that holds
            // however near it is.
            if (!burn || where.distance_to(c) > zone) break;
            if (std::find(burned.begin(), burned.end(), owner) == burned.end()) {
                burned.push_back(owner);
                if (p) {
                    p->die(game::Kill::by(this).blasting());
                } else if (m) {
                    if (!m->dead()) m->die(game::Kill::by(this).burning());
                } else {
                    d->destroy();
                }
            }
            exclusions_.emplace_back(col);
        }
        polygon.push_back(to_local(end));
    }
}

void PooledExplosion::draw(eng::DrawList& list) {
    if (polygon.size() < 3) return;
    // Hot core, orange body, the edge where walls cut it.
    float fade = float(1.0 - double(frame_) / kFrames);
    // The centre comes first and the first rim point is repeated to close the fan: 72 rays make 74
    // points.
    std::vector<eng::Vec2> pts{{0, 0}};
    pts.insert(pts.end(), polygon.begin(), polygon.end());
    pts.push_back(polygon.front());
    eng::Color core{std::min(1.0f, 1.0f * tint.r), std::min(1.0f, 0.9f * tint.g), 0.5f, 0.95f * fade};
    eng::Color edge{0.9f, 0.3f, 0.05f, 0.6f * fade};
    list.fan(pts, core, edge);
    list.polyline(polygon, {1.0f, 0.55f, 0.1f, fade}, 2.0, true);
}

}  // namespace world
