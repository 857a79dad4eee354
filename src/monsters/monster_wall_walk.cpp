/*
 * Keeps a monster on a wall: findWall() probes for one and seats the body against it, walkOnWall()
 * then carries it along as time passes, and stepLeg() moves one leg at a time as ground is
 * covered. Direction lives in walkingSouth_ and in the sign of walkOnWalkSpeedMult_, so a turn
 * sets both. A multiplier of zero marks a fresh start, which reset() brings about. The probe ray
 * is shared: findWall() aims it while searching and leaves it set for walkOnWall().
 */
#include "monsters/monster_wall_walk.hpp"

#include <cmath>

#include "engine/tile_map.hpp"
#include "game/level_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "legs/spider_arm.hpp"
#include "levelgen/generated_level.hpp"
#include "monsters/monster.hpp"

namespace monsters {

namespace {

double shortestTurn(double from, double to) {
    // Example in degrees: 350 to 10 gives -340, and adding 360 makes it a turn of 20 instead of
    // most of a circle.
    double d = std::fmod(to - from, eng::TAU);
    if (d > eng::PI) d -= eng::TAU;
    if (d < -eng::PI) d += eng::TAU;
    return d;
}

constexpr double kDeg = eng::PI / 180.0;

}  // namespace

MonsterWallWalk::MonsterWallWalk(Monster& m) : m_(m) {}

void MonsterWallWalk::applyPlacement(const gen::PlacedObject& o) {
    if (o.param("randomRot")) randomRot_ = o.num("randomRot");
    timeSpentWalkOnWallModeMax_ = o.num("wallModeMax", timeSpentWalkOnWallModeMax_);
}

void MonsterWallWalk::reset() {
    walkingOnWallActive_ = true;
    walkOnWalkSpeedMult_ = 0.0;
    showLegs(true);
}

void MonsterWallWalk::tintLegs(const eng::Color& c) {
    for (eng::Node2D* g : {frontLegs_.get(), backLegs_.get()})
        if (g) g->modulate = c;
}

void MonsterWallWalk::showLegs(bool on) {
    for (eng::Node2D* g : {frontLegs_.get(), backLegs_.get()})
        if (g) g->visible = on;
}

double MonsterWallWalk::legScale() const { return m_.settings_.bodyRadius / 40.0; }

// Casts now and answers the wall tile met, passing through other monsters'
// occluders and anything else that is not the wall layer.
const eng::RayHit* MonsterWallWalk::castWall(eng::RayCast2D* r) {
    // Blockers are set aside for this cast alone and put back before returning, so exceptions do
    // not pile up on the ray. Six can be passed; a seventh gives null. The answer points at the
    // ray's own result, so copy what is needed before casting that ray again.
    if (!r) return nullptr;
    std::vector<const eng::Node*> passed;
    r->force_raycast_update();
    for (int i = 0; i < 6 && r->is_colliding() && !r->is_tile_hit(); ++i) {
        passed.push_back(r->get_collider());
        r->add_exception(r->get_collider());
        r->force_raycast_update();
    }
    for (const eng::Node* n : passed) r->remove_exception(n);
    return r->is_colliding() && r->is_tile_hit() ? &r->result() : nullptr;
}

int MonsterWallWalk::wallIdAt(eng::Node2D* point) {
    game::LevelApi* lv = m_.level();
    auto* walls = lv ? lv->walls() : nullptr;
    return walls && point ? walls->get_cell_at_global(point->get_global_position()) : -1;
}

// Three points must lie in regular wall and the outer one in no tile at all; a missing point or
// level counts as a bad spot.
bool MonsterWallWalk::goodWallSpot() {
    game::LevelApi* lv = m_.level();
    if (!lv) return false;
    for (eng::Node2D* p : {wallAnchor2_.get(), inWallCheck1_.get(), inWallCheck2_.get()})
        if (!p || !lv->isRegularWall(wallIdAt(p))) return false;
    eng::Node2D* out = outWallCheck1_.get();
    return out && !lv->any_tile_at_pos(out->get_global_position());
}

void MonsterWallWalk::findWall() {
    // Success is remembered, so later calls do nothing. A probe that meets no wall gives up with
    // foundWall_ still false, and a later call may try again.
    if (foundWall_ || !m_.settings_.walksOnWalls) return;
    eng::RayCast2D* probe = ray4_.get();
    eng::Node2D* anchor = wallAnchor_.get();
    if (!probe || !anchor || !m_.level()) return;
    if (m_.settings_.findRandomWall && !randomRot_)
        randomRot_ = game::services().rng(game::Stream::Gameplay).randf_range(0.0, eng::TAU);
    if (randomRot_) m_.set_rotation(*randomRot_);
    for (int i = 0; i < kWallTries; ++i) {
        const eng::Vec2 wasAt = m_.get_position();
        const double wasRot = m_.get_rotation();
        const eng::RayHit* hit = castWall(probe);
        if (!hit) return;
        const eng::Vec2 point = hit->point;
        // Rotation comes first because it moves the anchor; the shift then brings the anchor onto
        // the hit point.
        m_.set_global_rotation(hit->normal.angle());
        m_.set_global_position(m_.get_global_position() + (point - anchor->get_global_position()));
        if (goodWallSpot()) {
            probe->set_rotation(-270.0 * kDeg);
            probe->cast_to = {0.0, kProbeAfterFound};
            m_.trueogrot_ = m_.get_rotation();
            m_.ogpos_ = m_.get_position();
            foundWall_ = true;
            return;
        }
        // A bad spot puts the body back, so the next try casts from the same place with the probe
        // turned by kWallTryTurn.
        m_.set_position(wasAt);
        m_.set_rotation(wasRot);
        probe->set_rotation(probe->get_rotation() + kWallTryTurn);
    }
}

void MonsterWallWalk::setWalkOnWallSpeed() {
    // The factor is at least 0.8 in size, so it cannot be mistaken for the zero of a fresh start.
    double f = game::services().rng(game::Stream::Gameplay).randf_range(0.8, 1.7);
    walkOnWalkSpeedMult_ = walkingSouth_ ? f : -f;
}

void MonsterWallWalk::placeFootholdRays() {
    const double k = legScale();
    eng::RayCast2D* f = frontCheck_.get();
    eng::RayCast2D* b = backCheck_.get();
    // Both rays shift toward +y when walking south and toward -y otherwise; at radius 20 the back
    // one sits at -20 or -60.
    if (b) b->set_position({b->get_position().x, (walkingSouth_ ? -40.0 : -120.0) * k});
    if (f) f->set_position({f->get_position().x, (walkingSouth_ ? 120.0 : 30.0) * k});
}

void MonsterWallWalk::walkOnWall(double delta) {
    eng::RayCast2D* ahead = walkingSouth_ ? ray2_.get() : ray3_.get();
    const eng::RayHit* cornerAhead = castWall(ahead);
    // Read before setWalkOnWallSpeed() makes the multiplier nonzero; the leg placement near the
    // end needs it too.
    const bool fresh = walkOnWalkSpeedMult_ == 0.0;
    if (timeSpentWalkOnWallModeMax_ < 0.0)
        timeSpentWalkOnWallModeMax_ = game::services().rng(game::Stream::Gameplay).randf_range(6.0, 10.0);
    if (fresh) {
        timeSinceDoorSwitch_ = 10.0;
        setWalkOnWallSpeed();
    }
    timeSpentWalkOnWallMode_ += delta;
    timeSinceDoorSwitch_ += delta;
    if (Monster::past(timeSpentWalkOnWallMode_, timeSpentWalkOnWallModeMax_) && Monster::past(timeSinceDoorSwitch_, kDoorPause)) {
        walkingSouth_ = !walkingSouth_;
        timeSpentWalkOnWallModeMax_ = game::services().rng(game::Stream::Gameplay).randf_range(10.0, 30.0);
        timeSpentWalkOnWallMode_ = 0.0;
        setWalkOnWallSpeed();
    }
    // The clocks above run on while walking is off or time is slowed; movement and steps stop
    // here.
    if (!walkingOnWallActive_ || game::services().timeScale() < 0.9) return;
    placeFootholdRays();

    const double rotBefore = m_.get_rotation();
    const eng::Vec2 posBefore = m_.get_global_position();
    if (cornerAhead) {
        // An inner corner: turn on the spot onto the wall ahead.
        double turn = eng::PI / 100.0 * m_.settings_.rotation_speed * 10.0 * std::fabs(walkOnWalkSpeedMult_ * 1.5) * delta;
        m_.set_rotation(m_.get_rotation() + (walkingSouth_ ? -turn : turn));
    } else if (const eng::RayHit* wall = castWall(ray4_.get())) {
        const eng::Vec2 point = wall->point;
        const double normal = wall->normal.angle();
        // Closes a 3 * delta share of the gap: 5 percent at delta 1/60. The cap of 1 keeps a long
        // frame from overshooting.
        m_.set_rotation(m_.get_rotation() + shortestTurn(m_.get_rotation(), normal) * std::min(1.0, 3.0 * delta));
        if (eng::Node2D* anchor = wallAnchor_.get()) {
            eng::Vec2 onWall = m_.get_global_position() + (point - anchor->get_global_position());
            m_.set_global_position(m_.get_global_position() + (onWall - m_.get_global_position()) * std::min(1.0, delta));
        }
        game::LevelApi* lv = m_.level();
        eng::Node2D* inWall = wallAnchor2_.get();
        // A door tile turns it round. The pause keeps it from flipping straight back while still
        // over the same door.
        if (lv && inWall && lv->door_tile_at_pos(inWall->get_global_position()) &&
            Monster::past(timeSinceDoorSwitch_, kDoorPause)) {
            timeSinceDoorSwitch_ = 0.0;
            timeSpentWalkOnWallMode_ = 0.0;
            walkingSouth_ = !walkingSouth_;
            setWalkOnWallSpeed();
        } else if (eng::Node2D* r = m_.ray_.get()) {
            eng::Vec2 dir = (r->get_global_position() - m_.get_global_position()).normalized();
            m_.velocity_ = m_.move_and_slide(dir * m_.speed_ * walkOnWalkSpeedMult_);
        }
    }
    if (fresh)
        for (int i = 0; i < kFreshSteps; ++i) stepLeg(true);
    // Turning counts as distance, so the legs also move on corners: 0.5 radians adds 4.
    step_distance_ += 8.0 * std::fabs(m_.get_rotation() - rotBefore) + m_.get_global_position().distance_to(posBefore);
    if (step_distance_ + 1e-9 >= kStepEvery) {
        stepLeg(false);
        // Keeping the remainder holds the average stride; a long frame still gives one step.
        step_distance_ -= kStepEvery;
    }
}

void MonsterWallWalk::stepLeg(bool force) {
    if (!m_.settings_.walksOnWalls) return;
    if (!legsTaken_) {
        legsTaken_ = true;
        for (auto [group, list] : {std::pair{frontLegs_.get(), &frontLegList_}, std::pair{backLegs_.get(), &backLegList_}})
            if (group)
                for (const auto& c : group->children())
                    if (dynamic_cast<legs::SpiderArm*>(c.get())) list->emplace_back(c.get());
    }
    const bool front = use_front_;
    // The groups swap before the checks below, so one without legs does not hold up the other.
    use_front_ = !use_front_;
    auto& list = front ? frontLegList_ : backLegList_;
    if (list.empty()) return;
    int& cur = front ? cur_f_leg_ : cur_b_leg_;
    auto* leg = dynamic_cast<legs::SpiderArm*>(list[size_t(cur) % list.size()].get());
    cur = (cur + 1) % int(list.size());
    eng::RayCast2D* ray = front ? frontCheck_.get() : backCheck_.get();
    if (!leg || !ray) return;
    ray->force_raycast_update();
    eng::Vec2 foothold;
    if (ray->is_colliding()) {
        leg->fakeStep = false;
        foothold = ray->get_collision_point();
    } else if (force) {
        // A forced step with no ground leaves the leg where it is.
        return;
    } else {
        auto* marker = dynamic_cast<eng::Node2D*>(ray->get_node("marker"));
        if (!marker) return;
        marker->set_position({0.0, game::services().rng(game::Stream::Cosmetic).randf_range(50.0, 120.0) * legScale()});
        if (!leg->fakeStep) {
            // Its foothold ran out: it skips a turn before it reaches into the air.
            leg->fakeStep = true;
            return;
        }
        foothold = marker->get_global_position();
    }
    leg->step(foothold, force);
    ++legSteps_;
    if (eng::AudioPlayer* t = tap_.get()) t->play();
}

}  // namespace monsters
