/*
 * Drives the motion of a Monster through a reference to it, while the patrol flag, turning side
 * and clocks live here. chooseMovement is the step for one frame: it hands over to the monster's
 * wall walker or chaser, or runs patrolStep, which asks colldingWith and then turns or moves
 * forward. Placement values have to be applied before entered() records the patrol flag, because
 * reset() goes back to that record. Sway and the sleep cycle are separate steps that read or
 * change the same state.
 */
#include "monsters/monster_patrol.hpp"

#include <cmath>

#include "engine/tile_map.hpp"
#include "game/level_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "levelgen/generated_level.hpp"
#include "monsters/monster.hpp"
#include "sight/vision.hpp"

namespace monsters {

// Reads m.settings_, so the monster must have set up its settings before this member is
// constructed. The two copied values can then differ per placed monster without touching the
// kind's settings.
MonsterPatrol::MonsterPatrol(Monster& m)
    : m_(m), patrol_(m.settings_.patrol), timeUntilSwitchTurn_(m.settings_.timeUntilSwitchTurn) {}

double MonsterPatrol::patrolTurnRate() const { return eng::PI / 100.0 * m_.settings_.rotation_speed * 30.0; }

// The current value is passed as the fallback for a key the placement lacks. resetSleepTime falls
// back to -1 instead, which tells reset() that there is no prepared draw.
void MonsterPatrol::applyPlacement(const gen::PlacedObject& o) {
    timeUntilSwitchTurn_ = o.num("timeUntilSwitchTurn", timeUntilSwitchTurn_);
    sleepTime_ = o.num("sleepTime", sleepTime_);
    turnRandomPoint_ = o.num("turnRandomPoint", turnRandomPoint_);
    turnRandomPointUntil_ = o.num("turnRandomPointUntil", turnRandomPointUntil_);
    resetSleepTime_ = o.num("resetSleepTime", -1.0);
    turnLeft_ = o.flag("turnLeft", turnLeft_);
    // Falls back to the turnLeft_ read one line earlier, so these two lines must keep their order.
    ogTurnLeft_ = o.flag("ogTurnLeft", turnLeft_);
    patrol_ = o.flag("patrol", patrol_);
}

// Begins the monster awake with its sleep clock at the prepared draw or at 0 to 4 whole seconds,
// so monsters of one kind need not doze off together. With sleepFor 5 and a clock of 3, sleep
// comes after 2 seconds.
void MonsterPatrol::reset() {
    turnLeft_ = ogTurnLeft_;
    time_since_last_rot_ = 0.0;
    // The first reset after building takes the generator's draw.
    if (!firstResetDone_ && resetSleepTime_ >= 0.0)
        sleepTime_ = resetSleepTime_;
    else
        sleepTime_ = double(game::services().rng(game::Stream::Gameplay).randi_below(5));
    // Set even when no prepared draw was there, so later resets take theirs from the gameplay
    // stream.
    firstResetDone_ = true;
    sleeping_ = false;
    patrolRotating_ = false;
    // Undoes changes made through patrol(bool) since entered().
    patrol_ = ogpatrol_;
}

void MonsterPatrol::chooseMovement(double delta) {
    if (m_.dead_) return;
    if (patrol_ && !m_.chase_.screaming() && !m_.inFlash_) {
        if (m_.settings_.walksOnWalls)
            m_.wallWalk_.walkOnWall(delta);
        else if (m_.settings_.chasesPlayer)
            m_.chase_.chaseStep(delta);
        else
            patrolStep(delta);
        return;
    }
    if (m_.inFlash_) {
        // A shiver every 20 ms of frame time.
        shiverMs_ += delta * 1000.0;
        if (shiverMs_ + 1e-9 >= kShiverMs) {
            shiverMs_ -= kShiverMs;
            if (eng::AnimatedSprite* b = m_.body_.get()) {
                eng::Rng& r = game::services().rng(game::Stream::Cosmetic);
                b->offset = {r.randf_range(-10.0, 10.0), r.randf_range(-10.0, 10.0)};
            }
        }
    }
}

void MonsterPatrol::moveFwd(double mult) {
    if (Monster::running(m_.hits_.hitting())) return;
    // An alerted monster of speed 40 moves at 100.
    if (m_.chase_.alerted()) mult *= kAlertMult;
    eng::Node2D* r = m_.ray_.get();
    if (!r) return;
    eng::Vec2 dir = (r->get_global_position() - m_.get_global_position()).normalized();
    m_.velocity_ = m_.move_and_slide(dir * m_.speed_ * mult);
}

// With the default window of 2 to 3 seconds and rotation_speed 2.0, an unhindered monster curves
// for one second, about 108 degrees, and then walks straight until an obstacle restarts the clock.
void MonsterPatrol::patrolStep(double delta) {
    patrolRotating_ = false;
    time_since_last_rot_ += delta;
    if (colldingWith()) {
        rotateStep(delta);
    } else if (m_.settings_.turnRandomly && Monster::past(time_since_last_rot_, turnRandomPoint_) &&
               time_since_last_rot_ < turnRandomPointUntil_ - 1e-9) {
        m_.set_rotation(m_.get_rotation() + (turnLeft_ ? -1.0 : 1.0) * patrolTurnRate() * delta);
        moveFwd();
    } else {
        moveFwd();
    }
}

void MonsterPatrol::rotateStep(double delta) {
    patrolRotating_ = true;
    // Tested before the clock is zeroed below. With the default of 7 seconds, an obstacle met 3
    // seconds after the last turn keeps the side; one met after 8 flips it, or draws it anew for a
    // kind that turns randomly.
    if (Monster::past(time_since_last_rot_, timeUntilSwitchTurn_)) {
        if (m_.settings_.turnRandomly)
            turnLeft_ = game::services().rng(game::Stream::Gameplay).randi_below(2) == 0;
        else
            turnLeft_ = !turnLeft_;
    }
    time_since_last_rot_ = 0.0;
    m_.set_rotation(m_.get_rotation() + (turnLeft_ ? -1.0 : 1.0) * patrolTurnRate() * delta);
}

// A null owner fails here, which is how colldingWith drops ownerless hits. The monster's own parts
// fail too; without that test its own body could block it.
bool MonsterPatrol::passesFilters(eng::Node* hitNode, eng::Node* owner) const {
    if (!owner || owner == &m_) return false;
    // The wall map's owner, the level, is always an obstacle.
    if (dynamic_cast<eng::TileMap*>(hitNode)) return true;
    if (owner->get_class() == "Smoke") return false;
    auto* om = game::api<game::MonsterApi>(owner);
    if (om && om->flying()) return false;
    if (m_.flying()) {
        const std::string k = owner->get_class();
        if (k == "Box" || k == "Monster" || k == "Trap") return false;
    }
    if (!m_.settings_.collidesWithMonsters && om) return false;
    auto spectral = [](eng::Node* n) {
        auto* p = game::api<game::PlayerApi>(n);
        return p && p->is_spectral();
    };
    return !spectral(owner) && !spectral(hitNode);
}

eng::Node* MonsterPatrol::colldingWith() {
    // The marker is returned only as a sign that a tile lies ahead. This also works without a
    // bumper, since the tile test comes first.
    if (eng::Node2D* bp = m_.bumperPos_.get())
        if (game::LevelApi* lv = m_.level(); lv && lv->any_tile_at_pos(bp->get_global_position())) return bp;
    eng::Area2D* bumper = m_.bumper_.get();
    if (!bumper) return nullptr;
    // An ownerless body or area never blocks; the wall map always does.
    auto blockingOwner = [](eng::Node* n) -> eng::Node* {
        auto* co = dynamic_cast<eng::CollisionObject2D*>(n);
        if (co ? !co->get_owner() : !dynamic_cast<eng::TileMap*>(n)) return nullptr;
        return game::ownerOf(n);
    };
    // The first body that passes both filters is the obstacle.
    for (eng::Node* b : bumper->get_overlapping_bodies())
        if (passesFilters(b, blockingOwner(b))) return b;
    for (eng::Area2D* a : bumper->get_overlapping_areas())
        if (passesFilters(a, blockingOwner(a))) return a;
    return nullptr;
}

void MonsterPatrol::swayStep() {
    if (Monster::running(m_.hits_.hitting()) || !m_.settings_.sway || m_.chase_.facingPlayer() || m_.dead_ || !patrol_ || m_.inFlash_) return;
    double t = double(game::services().ticksMsec());
    double angle = std::sin(t / 500.0) / m_.settings_.swaySpeed;
    if (eng::AnimatedSprite* b = m_.body_.get()) b->set_rotation(angle);
    // The first cone swings with the body, so what it sees matches the picture.
    if (sight::Vision* v = m_.vision(0)) v->set_rotation(angle);
}

// The scale swells by up to a tenth in width and an eighth in height, half as fast asleep as
// awake. The same clock times waking and sleeping.
void MonsterPatrol::sleepCycle(double delta) {
    const double t = double(game::services().ticksMsec());
    const double s = sleeping_ ? 1000.0 : 500.0;
    if (eng::AnimatedSprite* b = m_.body_.get()) {
        double w = std::fabs(std::sin(t / s));
        b->set_scale({1.0 + w / 10.0, 1.0 + w / 8.0});
    }
    m_.set_rotation(std::sin(t / (2.4 * s)) / 20.0);
    eng::AnimationPlayer* ap = m_.anim_.get();
    auto letters = [this](float a) {
        if (eng::Node2D* z = m_.sleepSign_.get())
            for (const char* n : {"z", "z2", "z3"})
                if (auto* l = dynamic_cast<eng::Node2D*>(z->get_node(n))) l->modulate.a = a;
    };
    sleepTime_ += delta;
    if (sleeping_) {
        if (Monster::past(sleepTime_, m_.settings_.sleepFor)) {
            sleeping_ = false;
            if (ap) ap->stop();
            letters(0.0f);
            sleepTime_ = 0.0;
            for (auto& v : m_.visions_)
                if (v) v->activate();
        } else if (Monster::past(sleepTime_, m_.settings_.sleepFor - 0.7) && ap && ap->current_animation() != "wakeup") {
            // With sleepFor 5 this starts at 4.3 seconds, and the animation's 0.7 seconds end as
            // the monster wakes. The name test keeps it from restarting on later frames.
            ap->play("wakeup");
            letters(0.0f);
        }
    } else if (Monster::past(sleepTime_, m_.settings_.sleepFor)) {
        sleeping_ = true;
        if (ap) ap->play("zzz");
        letters(1.0f);
        sleepTime_ = 0.0;
        for (auto& v : m_.visions_)
            if (v) v->deactivate();
    }
}

}  // namespace monsters
