#include "monsters/monster.hpp"

#include <algorithm>
#include <cmath>

#include "engine/camera.hpp"
#include "engine/collision_shape.hpp"
#include "engine/view_scaler.hpp"
#include "game/camera_api.hpp"
#include "game/level_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/effect_api.hpp"
#include "game/trap_api.hpp"
#include "levelgen/generated_level.hpp"
#include "levelgen/kinds.hpp"
#include "sight/vision.hpp"

namespace monsters {

Monster::Monster(MonsterSettings s) : eng::KinematicBody2D("monster"), settings(std::move(s)) {
    hp = settings.hp;
    speed = settings.speed;
    patrol = settings.patrol;
    timeUntilSwitchTurn = settings.timeUntilSwitchTurn;
    bulletHP = settings.maxBulletHp;
    alertable_ = settings.alertable;
    isEnemy_ = settings.isEnemy;
    enemy_ = settings.enemy;
    flying_ = settings.flying;
    doNothingOnKill_ = settings.doNothingOnKill;
    sanityBoost_ = settings.sanityBoost;
    moveWithParallax_ = settings.moveWithParallax;
    turnsOnDeath_ = settings.turnsOnDeath;
    bodyTint = settings.selfModulate;
    waves_ = 1;
    callRemoveMonster_ = !settings.critter;
    // The body slides along walls; it is no obstacle itself (its "occlud" is).
    set_collision_layer(0);
    set_collision_mask(33);
}

game::PlayerApi* Monster::player() {
    if (!playerNode_) {
        playerNode_ = game::services().getPlayer();
        playerApi_ = game::api<game::PlayerApi>(playerNode_);
    }
    return playerNode_ ? playerApi_ : nullptr;
}

game::LevelApi* Monster::level() {
    eng::Node* lv = game::services().getLevel();
    if (levelNode_.get() != lv) {
        levelNode_ = lv;
        levelApi_ = game::api<game::LevelApi>(lv);
    }
    return lv ? levelApi_ : nullptr;
}

eng::Node2D* Monster::child2d(const char* name) const { return dynamic_cast<eng::Node2D*>(get_node(name)); }

sight::Vision* Monster::vision(int i) const {
    return i >= 0 && i < int(visions_.size()) ? visions_[size_t(i)].get() : nullptr;
}

double Monster::distanceToPlayer() {
    game::PlayerApi* p = player();
    return p ? p->worldPosition().distance_to(get_global_position()) : 1e9;
}

// ---- placement -------------------------------------------------------------------------------------

void Monster::applyPlacement(const gen::PlacedObject& o) {
    // The generator already drew what this kind draws on entering.
    placed_ = true;
    speed = o.num("speed", speed);
    timeUntilSwitchTurn = o.num("timeUntilSwitchTurn", timeUntilSwitchTurn);
    sleepTime = o.num("sleepTime", sleepTime);
    turnRandomPoint = o.num("turnRandomPoint", turnRandomPoint);
    turnRandomPointUntil = o.num("turnRandomPointUntil", turnRandomPointUntil);
    resetSleepTime_ = o.num("resetSleepTime", -1.0);
    waves_ = int(o.num("waves", double(waves_)));
    if (o.param("randomRot")) randomRot = o.num("randomRot");
    timeSpentWalkOnWallModeMax = o.num("wallModeMax", timeSpentWalkOnWallModeMax);
    turnLeft = o.flag("turnLeft", turnLeft);
    ogTurnLeft = o.flag("ogTurnLeft", turnLeft);
    patrol = o.flag("patrol", patrol);
    if (const gen::ParamValue* v = o.param("selfModulate"))
        if (const auto* c = std::get_if<eng::Color>(v)) settings.selfModulate = bodyTint = *c;
    if (const gen::ParamValue* v = o.param("visionToggles"))
        if (const auto* list = std::get_if<std::vector<std::string>>(v))
            for (size_t i = 0; i < list->size() && i < visions_.size(); ++i)
                if (sight::Vision* vis = visions_[i].get()) vis->toggle = std::atoi((*list)[i].c_str());
}

// ---- entering the scene ------------------------------------------------------------------------------

void Monster::_ready() {
    if (entered_) return;
    entered_ = true;
    // In the group the end of every dash reaches, listed by a level or not.
    add_to_group(game::kMonsterGroup);
    ogHP_ = hp;
    bulletHP = settings.maxBulletHp;
    // Made during play (a spawner's wave, a hatched snail): it draws its own
    // start-up values, the same draws the generator makes for placed ones.
    if (!placed_)
        if (const gen::MonsterKind* k = gen::monsterKind(settings.scene)) {
            gen::PlacedObject o;
            o.set("speed", speed);
            gen::monsterEnterDraws(game::services().rng(game::Stream::Gameplay), *k, o);
            applyPlacement(o);
        }
    if (!settings.alwaysActive) {
        // Woken before it was in the tree (an egg's snail, a spawner's wave):
        // it enters awake.
        if (wakeOnEnter_)
            activate();
        else
            deactivate();
    } else {
        activate();
    }
    ogpos = position;
    ogrot = trueogrot = rotation;
    ogpatrol = patrol;
    if (eng::AnimatedSprite* b = body_.get()) {
        b->z_index = settings.bodyZIndex;
        b->speed_scale = settings.animationSpeedScale;
        b->animation_finished.connect([this] { onBodyAnimationFinished(); });
        b->frame_changed.connect([this] { onBodyFrame(); });
        b->play(patrol ? "walk" : "default");
    }
    if (eng::Area2D* bp = bumper_.get(); bp && !settings.flying)
        bp->set_collision_mask(settings.avoidOffTraps ? 1057u : 33u);
    if (eng::Node2D* occ = occlud_.get()) add_collision_exception_with(occ);
}

// ---- waking and sleeping -------------------------------------------------------------------------------

void Monster::activate() {
    if (dead_) return;
    if (!entered_) {
        wakeOnEnter_ = true;
        return;
    }
    findWall();
    if (!excludedToVision_) {
        excludedToVision_ = true;
        if (game::LevelApi* lv = level()) {
            for (auto& vref : visions_) {
                sight::Vision* v = vref.get();
                if (!v) continue;
                if (flying_) {
                    for (auto& b : lv->getBoxes())
                        if (eng::Node* n = b.get()) v->addException(n->get_node("area"));
                    for (auto& m : lv->getMonsters())
                        if (eng::Node* n = m.get()) v->addException(n->get_node("occlud"));
                    for (auto& t : lv->getPlayerTraps())
                        if (eng::Node* n = t.get())
                            for (const char* c : {"area", "leftWall/area", "rightWall/area"})
                                v->addException(n->get_node(c));
                }
                for (auto& d : lv->getDoors())
                    if (eng::Node* n = d.get()) v->addException(n->get_node("cameraMove"));
            }
        }
    }
    active_ = true;
    switchRockets(true);
    if (eng::Node2D* s = shamen_.get()) s->show();
    if (settings.isShamen) loopSound(true);
    if (!settings.activeOnlyOnChase)
        for (auto& v : visions_)
            if (v) v->activate();
}

void Monster::deactivate() {
    if (settings.alwaysActive) return;
    wakeOnEnter_ = false;
    active_ = false;
    switchRockets(false);
    if (eng::Node2D* s = shamen_.get()) s->hide();
    for (auto& v : visions_)
        if (v) v->deactivate();
}

void Monster::reset() {
    if (!entered_) return;
    reachedScents.clear();
    bulletHP = settings.maxBulletHp;
    visible = true;
    chasing = 0.0;
    alerted_ = false;
    for (auto& b : gunBlood_)
        if (eng::Node* n = b.get()) n->queue_free();
    gunBlood_.clear();
    if (eng::Node2D* h = head_.get()) h->rotation = 0.0;
    if (head_ && !visions_.empty())
        if (sight::Vision* v = visions_.front().get()) v->rotation = 0.0;
    if (eng::Node2D* e = exclamation_.get()) e->hide();
    itemDropped_ = false;
    hitting = 0.0;
    hp = ogHP_;
    bodyTint = settings.selfModulate;
    if (eng::AnimatedSprite* b = body_.get()) {
        b->visible = true;
        b->position = {};
        b->offset = {};
        b->rotation = 0.0;
        b->modulate = {1.0f, 1.0f, 1.0f, 1.0f};
        b->z_index = settings.bodyZIndex;
    }
    clearSlime();
    loopSound(false);
    sniff(false);
    if (eng::AudioPlayer* f = footsteps_.get()) f->stop();
    for (const char* h : {"hole", "hole2", "hole3", "hole4", "hole5"})
        if (auto* hole = game::api<game::SpitHoleApi>(get_node(h))) hole->reset();
    walkingOnWallActive = true;
    walkOnWalkSpeedMult = 0.0;
    for (eng::Node2D* g : {frontLegs_.get(), backLegs_.get()})
        if (g) g->show();
    for (auto& r : rockets_)
        if (auto* rl = game::api<game::RocketLauncherApi>(r)) {
            rl->reset();
            if (auto* n = dynamic_cast<eng::Node2D*>(r.get())) n->show();
        }
    if (auto* sp = game::api<game::SplatterApi>(splatter_)) sp->resetImmediate();
    dead_ = false;
    protected_ = false;
    z_index = 0;
    setAliveCollision(true);
    if (eng::Node2D* z = sleepSign_.get()) z->show();
    if (eng::Node2D* s = shamen_.get()) s->show();
    for (auto& v : visions_)
        if (v) v->reset();
    rotation = trueogrot;
    position = ogpos;
    turnLeft = ogTurnLeft;
    time_since_last_rot = 0.0;
    fallenTime = 0.0;
    knockBackTime = 0.0;
    corpseZ_ = 0;
    aboutToDie_ = false;
    // The first reset after building takes the generator's draw.
    if (!firstResetDone_ && resetSleepTime_ >= 0.0)
        sleepTime = resetSleepTime_;
    else
        sleepTime = double(game::services().rng(game::Stream::Gameplay).randi_below(5));
    firstResetDone_ = true;
    screamTime = 0.0;
    screaming = false;
    sleeping = false;
    faceplayer = false;
    patrolRotating = false;
    patrol = ogpatrol;
    stuck_ = false;
    dashMonitor_ = false;
    deactivate();
    play(patrol ? "walk" : "default");
}

void Monster::rise() {
    if (eng::AnimationPlayer* ap = anim_.get()) ap->play("rise");
}

void Monster::rebirth() {
    dead_ = false;
    if (eng::AnimatedSprite* b = body_.get()) {
        b->position = {};
        b->z_index = settings.bodyZIndex;
    }
    if (eng::Area2D* a = hitArea_.get()) {
        a->set_collision_layer(2);
        a->set_collision_mask(4);
    }
    rotation = ogrot;
    play("rebirth");
}

void Monster::switchRockets(bool on) {
    for (auto& r : rockets_)
        if (auto* rl = game::api<game::RocketLauncherApi>(r)) {
            if (on) {
                rl->activate();
                if (auto* n = dynamic_cast<eng::Node2D*>(r.get())) n->show();
            } else {
                rl->deactivate();
            }
        }
}

void Monster::inLight() { lastInLight = game::services().ticksMsec(); }

// ---- the frame -------------------------------------------------------------------------------------------

void Monster::_physics_process(double delta) {
    // The hit clocks run whether or not the monster is on screen, so an
    // unseen monster is not immune to traps, blasts and closing doors.
    timeSinceLastHit += delta;
    hitting -= delta;
    // Off screen the rest waits, as under a visibility notifier.
    if (eng::Camera2D* cam = get_tree() ? eng::Camera2D::get_current(get_tree()) : nullptr) {
        eng::Rect2 seen = cam->get_visible_rect(eng::view_scaler().view_size_f()).grow(kScreenMargin);
        onScreen = seen.has_point(get_global_position());
    }
    if (!onScreen) return;
    step(delta);
}

void Monster::step(double delta) {
    scale = {1.0, 1.0};
    eng::AnimatedSprite* b = body_.get();

    if (!dead_ && !hitDisplay(delta)) return;

    if ((!active_ || dead_) && !running(fallenTime) && !running(knockBackTime)) {
        if (!active_ && !dead_ && b && b->get_animation() != "default" && b->get_animation() != "rebirth")
            play("default");
        // A sleeping wall walker near the player still finds its wall and paces it.
        if (!active_ && !dead_ && settings.walksOnWalls && patrol && !screaming && !inFlash_ &&
            distanceToPlayer() < kWakeReach) {
            findWall();
            walkOnWall(delta);
        }
        return;
    }
    const double d = distanceToPlayer();
    if (d > kFarAway) {
        loopSound(false);
        return;
    }
    if (eng::AudioPlayer* f = footsteps_.get(); f && !dead_ && f->is_playing())
        f->set_volume_db(settings.baseFootstepVol - d / 20.0);
    // The loop follows the distance; a screamer's sounds only while it screams.
    if (!dead_ && !settings.screams) loopSound(true, settings.baseFootstepVol - d / 20.0);

    if (!dead_) executionCheck(d);
    if (!sawEmitted_ && d < kSawDistance) {
        sawEmitted_ = true;
        game::services().emitEvent("saw", shortName(settings.scene));
    }
    headStep();
    shamanStep();

    // The light tint follows the player's light; the rim light is asked every frame.
    if (!settings.alwaysActive && b) {
        if (game::services().hasLight(this)) {
            float m = float(0.7 * eng::clamp(300.0 / std::max(d, 1.0), 1.0, 1.4));
            eng::Color target{m, m, m, 1.0f};
            eng::Color& c = b->modulate;
            c.r += (target.r - c.r) * 0.2f;
            c.g += (target.g - c.g) * 0.2f;
            c.b += (target.b - c.b) * 0.2f;
            c.a = 1.0f;
        } else {
            b->modulate = {1.0f, 1.0f, 1.0f, 1.0f};
        }
        for (eng::Node2D* g : {frontLegs_.get(), backLegs_.get()})
            if (g) g->modulate = b->modulate;
        game::services().setRimLight(!dead_, this, b, settings.rimLightWidth, 0.4);
    }

    knockback(delta);
    if ((!active_ || dead_) && !running(fallenTime)) return;
    if (running(fallenTime) && !knockDownClock(delta)) return;

    if (!dead_ && settings.sleeps) sleepCycle(delta);
    screamStep(delta);
    swayStep();
    if (!dead_ && faceplayer) facingTurn(delta);
    time_since_last_rot += delta;
    if (b) b->offset = settings.defaultBodyOffset;
    chooseMovement(delta);
    if (!dead_ && settings.spinSpeed > 0.0 && b) b->rotation += settings.spinSpeed * delta;
    setAnimation();
    if (game::services().timeScale() == 1.0) timeSinceSlime_ += delta;
    slimeTrail();
    if (!dead_) spitting(delta);

    if (eng::Node2D* e = exclamation_.get()) {
        if (alerted_ && !dead_) {
            e->show();
            e->set_global_rotation(0.0);
            e->set_global_position(get_global_position() + eng::Vec2{0.0, -32.0});
        }
    }
    rideArea();
}

}  // namespace monsters

namespace monsters {

void Monster::rideArea() {
    eng::Area2D* zone = stuckZone_.get();
    game::PlayerApi* p = player();
    if (!zone || !p) return;
    auto* shape = dynamic_cast<eng::CollisionShape2D*>(zone->get_node("shape"));
    eng::Node2D* f = front_.get();
    eng::Node2D* b = back_.get();
    if (!shape || !f || !b) return;
    // He may mount it only from behind.
    eng::Vec2 at = p->worldPosition();
    double toBack = at.distance_to(b->get_global_position());
    double toFront = at.distance_to(f->get_global_position());
    bool behind = toBack < toFront || std::fabs(toBack - toFront) <= 0.0001;
    if (shape->is_disabled() == behind) shape->set_disabled(!behind);
}

}  // namespace monsters

namespace monsters {

void Monster::loopSound(bool on, double db) {
    eng::AudioPlayer* a = audio_.get();
    if (!a) return;
    if (on) a->set_volume_db(db);
    if (on == loopOn_) return;
    loopOn_ = on;
    if (on)
        a->play();
    else
        a->stop();
}

void Monster::sniff(bool on) {
    if (on == sniffing_) return;
    sniffing_ = on;
    if (on) game::services().emitEvent("detected");
    if (eng::AudioPlayer* s = sniffer_.get()) on ? s->play() : s->stop();
}

}  // namespace monsters
