// Patrol and movement: forward motion, the obstacle test, turning at
// obstacles, random curving, sway, spin, the sleep cycle and the choice of
// body animation.
#include <cmath>

#include "engine/sprite.hpp"
#include "engine/tile_map.hpp"
#include "game/level_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "monsters/monster.hpp"
#include "sight/vision.hpp"

namespace monsters {

double Monster::patrolTurnRate() const { return eng::PI / 100.0 * settings.rotation_speed * 30.0; }

// Can be called on each frame: a running animation is not restarted, while a finished one of the
// same name starts again. A name the body has no frames for leaves the current animation alone.
void Monster::play(const std::string& anim) {
    eng::AnimatedSprite* b = body_.get();
    if (!b || (b->get_animation() == anim && b->is_playing())) return;
    if (!b->frames || !b->frames->has_animation(anim)) return;
    b->play(anim);
}

// Wall walking wins over chasing, and chasing over plain patrol, when a kind sets more than one. A
// flash stops the walk and leaves only the shiver.
void Monster::chooseMovement(double delta) {
    if (dead_) return;
    if (patrol && !screaming && !inFlash_) {
        if (settings.walksOnWalls)
            walkOnWall(delta);
        else if (settings.chasesPlayer)
            chaseStep(delta);
        else
            patrolStep(delta);
        return;
    }
    if (inFlash_) {
        // A shiver every 20 ms of frame time.
        shiverMs_ += delta * 1000.0;
        if (shiverMs_ + 1e-9 >= kShiverMs) {
            // The remainder is kept rather than cleared: with 15 ms frames the second one reaches
            // 30, shivers and carries 10 over.
            shiverMs_ -= kShiverMs;
            if (eng::AnimatedSprite* b = body_.get()) {
                // The cosmetic stream is used so that shivers do not shift the gameplay draws that
                // choose a turning side.
                eng::Rng& r = game::services().rng(game::Stream::Cosmetic);
                b->offset = {r.randf_range(-10.0, 10.0), r.randf_range(-10.0, 10.0)};
            }
        }
    }
}

// Heads from the monster's centre towards the ray node, so turning the monster turns its path.
// While hitting runs, it returns early and velocity keeps its last value.
void Monster::moveFwd(double mult) {
    if (running(hitting)) return;
    if (alerted_) mult *= kAlertMult;
    eng::Node2D* r = ray_.get();
    if (!r) return;
    eng::Vec2 dir = (r->get_global_position() - get_global_position()).normalized();
    velocity = move_and_slide(dir * speed * mult);
}

// An obstacle makes the monster turn on the spot, without a step forward in that frame. Random
// curving applies only between turnRandomPoint and turnRandomPointUntil seconds after the last
// obstacle; then it walks straight until the next one restarts the clock.
void Monster::patrolStep(double delta) {
    patrolRotating = false;
    time_since_last_rot += delta;
    if (colldingWith()) {
        rotateStep(delta);
    } else if (settings.turnRandomly && past(time_since_last_rot, turnRandomPoint) &&
               time_since_last_rot < turnRandomPointUntil - 1e-9) {
        rotation += (turnLeft ? -1.0 : 1.0) * patrolTurnRate() * delta;
        moveFwd();
    } else {
        moveFwd();
    }
}

void Monster::rotateStep(double delta) {
    patrolRotating = true;
    if (past(time_since_last_rot, timeUntilSwitchTurn)) {
        if (settings.turnRandomly)
            turnLeft = game::services().rng(game::Stream::Gameplay).randi_below(2) == 0;
        else
            turnLeft = !turnLeft;
    }
    // Zeroed on each turning frame, so one long turn keeps its side. A second obstacle met soon
    // afterwards keeps it too, which stops the monster from swinging to and fro in a corner.
    time_since_last_rot = 0.0;
    rotation += (turnLeft ? -1.0 : 1.0) * patrolTurnRate() * delta;
}

// The wall map is accepted before the flying and spectral tests, so walls stop fliers as well. A
// flying monster, on the other hand, blocks nobody, whether this one flies or walks.
bool Monster::passesFilters(eng::Node* hitNode, eng::Node* owner) const {
    if (!owner || owner == this) return false;
    // The wall map's owner, the level, is always an obstacle.
    if (dynamic_cast<eng::TileMap*>(hitNode)) return true;
    if (owner->get_class() == "Smoke") return false;
    auto* om = game::api<game::MonsterApi>(owner);
    if (om && om->flying()) return false;
    if (flying_) {
        const std::string k = owner->get_class();
        if (k == "Box" || k == "Monster" || k == "Trap") return false;
    }
    if (!settings.collidesWithMonsters && om) return false;
    auto spectral = [](eng::Node* n) {
        auto* p = game::api<game::PlayerApi>(n);
        return p && p->is_spectral();
    };
    return !spectral(owner) && !spectral(hitNode);
}

// Asks the level's tiles at one point ahead, then the bumper's overlaps. A tile hit returns the
// bumperPos marker itself, so read the result as a yes or no and not as the thing that was hit.
eng::Node* Monster::colldingWith() {
    if (eng::Node2D* bp = bumperPos_.get())
        if (game::LevelApi* lv = level(); lv && lv->any_tile_at_pos(bp->get_global_position())) return bp;
    eng::Area2D* bumper = bumper_.get();
    if (!bumper) return nullptr;
    // An ownerless body or area never blocks; the wall map always does.
    auto ownerOf = [](eng::Node* n) -> eng::Node* {
        auto* co = dynamic_cast<eng::CollisionObject2D*>(n);
        if (co ? !co->get_owner() : !dynamic_cast<eng::TileMap*>(n)) return nullptr;
        return game::ownerOf(n);
    };
    // The first body that passes both filters is the obstacle.
    for (eng::Node* b : bumper->get_overlapping_bodies())
        if (passesFilters(b, ownerOf(b))) return b;
    for (eng::Area2D* a : bumper->get_overlapping_areas())
        if (passesFilters(a, ownerOf(a))) return a;
    return nullptr;
}

void Monster::swayStep() {
    if (running(hitting) || !settings.sway || faceplayer || dead_ || !patrol || inFlash_) return;
    double t = double(game::services().ticksMsec());
    // A swaySpeed of 10 gives at most 0.1 radian either way, and a larger value sways less. A full
    // swing takes 500 * 2 * PI ms, about 3.1 seconds.
    double angle = std::sin(t / 500.0) / settings.swaySpeed;
    if (eng::AnimatedSprite* b = body_.get()) b->rotation = angle;
    if (sight::Vision* v = vision(0)) v->rotation = angle;
}

// One clock times both halves of the cycle and is zeroed at each change, so the monster stays
// awake for sleepFor seconds and then sleeps for as long.
void Monster::sleepCycle(double delta) {
    const double t = double(game::services().ticksMsec());
    const double s = sleeping ? 1000.0 : 500.0;
    if (eng::AnimatedSprite* b = body_.get()) {
        double w = std::fabs(std::sin(t / s));
        b->scale = {1.0 + w / 10.0, 1.0 + w / 8.0};
    }
    // Assigned, not added: the heading is replaced by a slow rocking of at most 0.05 radian around
    // angle 0.
    rotation = std::sin(t / (2.4 * s)) / 20.0;
    eng::AnimationPlayer* ap = anim_.get();
    auto letters = [this](float a) {
        if (eng::Node2D* z = sleepSign_.get())
            for (const char* n : {"z", "z2", "z3"})
                if (auto* l = dynamic_cast<eng::Node2D*>(z->get_node(n))) l->modulate.a = a;
    };
    sleepTime += delta;
    if (sleeping) {
        if (past(sleepTime, settings.sleepFor)) {
            sleeping = false;
            if (ap) ap->stop();
            letters(0.0f);
            sleepTime = 0.0;
            for (auto& v : visions_)
                if (v) v->activate();
        } else if (past(sleepTime, settings.sleepFor - 0.7) && ap && ap->current_animation() != "wakeup") {
            ap->play("wakeup");
            letters(0.0f);
        }
    } else if (past(sleepTime, settings.sleepFor)) {
        sleeping = true;
        if (ap) ap->play("zzz");
        letters(1.0f);
        sleepTime = 0.0;
        for (auto& v : visions_)
            if (v) v->deactivate();
    }
}

// The first state that holds wins: screaming, sleeping, fallen, moving, then standing. "rebirth",
// "eat" and "action" play to their end before anything replaces them, while a shot gives way only
// to the first three states.
void Monster::setAnimation() {
    eng::AnimatedSprite* b = body_.get();
    if (dead_ || !b) return;
    const std::string& cur = b->get_animation();
    if (cur == "rebirth" || cur == "eat" || cur == "action") {
        if (b->is_playing()) return;
    }
    bool shooting = cur == "shoot1" || cur == "shoot2";
    if (screaming)
        play("screaming");
    else if (sleeping)
        play("sleep");
    else if (running(fallenTime))
        play("fall");
    else if ((velocity.x != 0.0 || velocity.y != 0.0) && patrol && !inFlash_ && !shooting)
        play(!running(chasing) ? "walk" : "chase");
    else if (cur != "default" && !shooting)
        play("default");
}

}  // namespace monsters

namespace monsters {

eng::Node* Monster::createSlime(eng::Node* parent) {
    return state::createPooledInstance(kSlimePool, parent, slimePool_,
                                       [] { return game::services().makeObject("Scenes/slime"); });
}

void Monster::slimeTrail() {
    if (game::services().timeScale() != 1.0) return;
    if (!settings.slimes || !patrol || dead_ || inFlash_) return;
    if (slimeToggle_ > 0) {
        --slimeToggle_;
        return;
    }
    // The next ten calls that pass the tests above only count down, so a blob drops on every
    // eleventh.
    slimeToggle_ = 10;
    eng::Node* parent = game::services().getLevel();
    auto* blob = dynamic_cast<eng::Node2D*>(createSlime(parent ? parent : get_parent()));
    if (!blob) return;
    if (auto* sp = dynamic_cast<eng::Sprite*>(blob); sp && sp->texture.empty()) sp->texture = "Assets/Monsters/slime.png";
    slimesSprites_.insert(slimesSprites_.begin(), eng::NodeRef<eng::Node>(blob));
    // The newest blob is at the front, so the last entry is the oldest. It is hidden and dropped,
    // which leaves at most kSlimePool - 1 in the list.
    if (slimesSprites_.size() >= size_t(kSlimePool)) {
        if (auto* last = dynamic_cast<eng::Node2D*>(slimesSprites_[size_t(kSlimePool) - 1].get())) last->hide();
        slimesSprites_.resize(size_t(kSlimePool) - 1);
    }
    blob->light_mask = 1;
    if (auto* s = game::api<game::SlimeBlobApi>(blob)) s->monster = this;
    blob->set_name("slime");
    eng::Node2D* at = slimePoint_.get();
    blob->set_global_position(at ? at->get_global_position() : get_global_position());
    eng::AnimatedSprite* b = body_.get();
    // Adds the body's own rotation, so a blob dropped in mid-sway lines up with the drawn body.
    blob->set_global_rotation(get_global_rotation() + (b ? b->rotation : 0.0));
    blob->z_index = 0;
    blob->show();
}

void Monster::clearSlime() {
    for (auto& s : slimesSprites_)
        if (auto* n = dynamic_cast<eng::Node2D*>(s.get())) n->hide();
    slimesSprites_.clear();
}

}  // namespace monsters
