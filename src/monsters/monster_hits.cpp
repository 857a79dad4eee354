// Hits and death: at most one hit point a dash, the stun and its flicker,
// knock-downs, executions, gun bullets, the dash kill with its knockback,
// the death effects, the room counts, the reward and the corpse.
#include <cmath>

#include "game/camera_api.hpp"
#include "game/level_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/effect_api.hpp"
#include "game/trap_api.hpp"
#include "monsters/monster.hpp"
#include "sight/vision.hpp"

namespace monsters {

void Monster::setAliveCollision(bool alive) {
    if (eng::Area2D* a = hitArea_.get()) {
        a->set_collision_layer(alive ? 2u : 0u);
        a->set_collision_mask(alive ? 4u : 0u);
    }
    if (auto* o = dynamic_cast<eng::CollisionObject2D*>(occlud_.get())) {
        o->set_collision_layer(alive ? 32u : 0u);
        o->set_collision_mask(alive ? 512u : 0u);
    }
    if (eng::Area2D* s = scream_.get()) {
        s->set_collision_layer(0);
        s->set_collision_mask(0);
    }
    if (eng::Area2D* z = stuckZone_.get()) {
        z->set_collision_layer(alive ? 294944u : 0u);
        z->set_collision_mask(alive ? 1u : 0u);
    }
    for (eng::Area2D* s : {spikes_.get(), spikesSplit_.get()}) {
        if (!s) continue;
        game::services().setMonitorable(s, alive);
        s->set_collision_layer(alive ? 1u : 0u);
        s->set_collision_mask(alive ? 1u : 0u);
    }
}

bool Monster::hitDisplay(double delta) {
    eng::AnimatedSprite* b = body_.get();
    if (!b) return true;
    const bool slow = player() && player()->is_slowTime();
    const bool stunned = running(hitting);
    if (!stunned) {
        b->speed_scale = settings.animationSpeedScale;
        if (!slow) modulate = {1.0f, 1.0f, 1.0f, 1.0f};
        b->offset = settings.defaultBodyOffset;
        if (ogHP_ > 1)
            bodyTint = settings.selfModulate;
        else if (b->material)
            b->material->set("hit", 0.0);
        return true;
    }
    flickerClock_ += delta;
    if (flickerClock_ > 0.2) flickerClock_ = 0.0;
    b->speed_scale = 0.01;
    const bool red = flickerClock_ > 0.1;
    if (ogHP_ > 1) {
        bodyTint = red ? eng::Color{float(settings.hitRedMod), 0.0f, 0.0f, 1.0f} : settings.selfModulate;
    } else if (b->material) {
        b->material->set("hit", red ? 1.0 : 0.0);
    }
    if (red) {
        eng::Rng& r = game::services().rng(game::Stream::Cosmetic);
        b->offset = {r.randf_range(-5.0, 5.0), r.randf_range(-5.0, 5.0)};
    }
    // A one-hit monster in a bullet stun stands still.
    return ogHP_ > 1;
}

void Monster::hit() {
    if (doNothingOnKill_ || running(hitting)) return;
    eng::Rng& r = game::services().rng(game::Stream::Gameplay);
    if (r.randf() < 0.33) game::services().playSound("monsterscream", -10.0);
    game::services().playSound("gore");
    hitting = kStun;
    if (game::PlayerApi* p = player(); p && p->is_dashing()) p->hit();
}

void Monster::die(const game::Kill& k) {
    game::PlayerApi* p = player();
    auto clearBoost = [p] {
        if (p) p->sanityBoost(false);
    };
    if (settings.immortal) {
        clearBoost();
        return;
    }
    const bool dashing = p && p->is_dashing();
    const bool counts = !dead_ && (k.force || (dashing && p->currentDashHash() != stuckDashHash_));
    if (!counts) {
        clearBoost();
        return;
    }
    const uint64_t dashNow = p ? p->currentDashHash() : 0;
    if (!running(hitting) && past(timeSinceLastHit, kHitGrace) && (dashNow == 0 || dashNow != lastHitDashHash)) {
        lastHitDashHash = dashNow;
        --hp;
        timeSinceLastHit = 0.0;
        if (hp > 0) hit();
    }
    if (hp > 0) return;
    if (dashing && p->dashHash() == fallenDashHash && fallenDashHash != 0) {
        clearBoost();
        return;
    }
    if ((!k.force && settings.requiresInitHit && !running(fallenTime)) || past(fallenTime, kFallen - 0.1)) {
        fallenTime = kFallen;
        fallenDashHash = p ? p->dashHash() : 0;
        if (active_) {
            game::services().playSound("drop");
            if (p) p->hit();
        }
        deactivate();
        clearBoost();
        return;
    }
    deathEffects(k, p, dashing);
    clearBoost();
}

void Monster::deathEffects(const game::Kill& k, game::PlayerApi* p, bool dashKill) {
    game::Services& s = game::services();
    s.emitEvent("defeated", shortName(settings.scene));
    eng::AnimatedSprite* b = body_.get();
    if (b && b->material) b->material->set("enabled", 0.0);
    for (auto& r : rockets_)
        if (auto* rl = game::api<game::RocketLauncherApi>(r)) {
            rl->deactivate();
            if (auto* n = dynamic_cast<eng::Node2D*>(r.get())) n->hide();
        }
    for (const char* n : {"body2", "zzz", "scream", "shamen", "aura", "shadow", "BackLegs", "FrontLegs",
                          "exclamation", "head"})
        if (eng::Node2D* c = child2d(n)) c->hide();
    if (eng::AnimationPlayer* ap = anim_.get()) ap->stop();
    loopSound(false);
    sniff(false);
    if (settings.isShamen)
        if (eng::Area2D* c = shamenCircle_.get())
            for (eng::Area2D* a : c->get_overlapping_areas())
                if (auto* m = game::api<Monster>(a->get_owner()); m && !m->settings.isShamen) m->protected_ = false;
    protected_ = false;
    dead_ = true;
    if (!doNothingOnKill_ && s.rng(game::Stream::Gameplay).randf() < settings.deathSoundOdds)
        s.playSound(settings.deathSound, settings.deathSoundDB);
    if (b) b->modulate = {0.7f, 0.7f, 0.7f, 1.0f};
    clearSlime();
    z_index = -1;

    game::LevelApi* lv = level();
    --waves_;
    if (waves_ > 0 && lv && s.hasKind("Scenes/enemySpawner")) {
        if (auto node = s.makeObject("Scenes/enemySpawner")) {
            node->set_name("spawner");
            if (auto* sp = game::api<game::SpawnerApi>(node.get())) {
                sp->monPath = settings.scene;
                sp->waves = waves_;
                sp->speed = speed;
                sp->door = door_;
            }
            if (auto* n2 = dynamic_cast<eng::Node2D*>(node.get())) {
                n2->rotation = ogrot;
                n2->position = ogpos;
            }
            eng::Node* parent = lv->container();
            eng::Node* raw = (parent ? parent : game::services().getLevel())->add_child(std::move(node));
            lv->freeOnReset(raw);
            if (auto* sp = game::api<game::SpawnerApi>(raw)) sp->createEnemy();
        }
    }
    if (!doNothingOnKill_ && callRemoveMonster_) {
        if (auto* d = game::api<game::DoorApi>(door_))
            d->removeMonster();
        else if (lv)
            lv->removeMonster();
    }

    auto* splat = game::api<game::SplatterApi>(splatter_);
    if (!k.burn) {
        if (splat) splat->noDirection = true;
        if (dashKill && p) {
            knockBackTime = settings.knockBackTimeAmount;
            if (knockBackTime > 0.0 && b && b->material) b->material->set("hit", 1.0);
            ogrot = rotation;
            if (settings.facePlayerOnDeath) {
                double turn = to_local(p->dashTarget().value_or(p->worldPosition())).angle() + eng::PI / 2.0;
                rotation += turn;
                if (eng::Node2D* base = child2d("base")) base->rotation = turn;
            }
            if (!doNothingOnKill_) p->hit();
            if (settings.hasBloodCape) p->squirt();
            if (splat) {
                splat->noDirection = false;
                if (auto* sn = dynamic_cast<eng::Node2D*>(splatter_.get())) sn->look_at(p->dashTarget().value_or(p->worldPosition()));
            }
        }
        if (splat) splat->splatter();
        if (!doNothingOnKill_)
            if (eng::Node2D* burst = s.createPooled(state::PoolKind::Burst, this)) {
                burst->set_global_position(get_global_position());
                if (auto* as = dynamic_cast<eng::AnimatedSprite*>(burst)) {
                    as->set_frame(0);
                    as->play();
                }
            }
        s.playSound(settings.customGoreSound.empty() ? "gore" : settings.customGoreSound);
        const bool fallen = running(fallenTime);
        if (settings.explodesOnDeath) {
            if (b && b->material) b->material->set("hit", 0.0);
            if (eng::AnimationPlayer* ap = anim_.get()) ap->play("explode");
        } else {
            play(fallen ? "deathFallen" : "death");
        }
        if (!fallen && !dashKill)
            if (game::CameraApi* cam = s.camera()) cam->shake(0.4, 30.0, 20.0, false);
    } else {
        play("burn");
        if (!doNothingOnKill_) {
            s.playSound("monsterscream");
            s.playSound("thud");
        }
    }
    if (p && !doNothingOnKill_) p->killed(this);
    fallenTime = 0.0;
    for (auto& v : visions_)
        if (v) v->deactivate();
    setAliveCollision(false);
    if (b) b->z_index = 0;
    if (lv) lv->childDied(this);
}

void Monster::gunShot(eng::Vec2 /*from*/) {
    --bulletHP;
    if (bulletHP <= 0) {
        hitting = -1.0;
        game::Kill k{true};
        k.saw = true;
        die(k);
        return;
    }
    game::Services& s = game::services();
    if (splatter_ && s.hasKind("Scenes/splatter"))
        if (auto node = s.makeObject("Scenes/splatter")) {
            if (auto* sp = game::api<game::SplatterApi>(node.get())) {
                sp->speed = 1.0;
                sp->splatterDistance = double(500 + s.rng(game::Stream::Gameplay).randi_below(300));
                sp->splatterMin = 256.0;
                sp->recalcSpeeds();
                sp->noDirection = false;
            }
            if (auto* n2 = dynamic_cast<eng::Node2D*>(node.get())) {
                n2->z_index = -4;
                n2->position = get_global_position();
                if (game::PlayerApi* p = player()) n2->rotation = (p->dashTarget().value_or(p->worldPosition()) - n2->position).angle();
            }
            eng::Node* lv = s.getLevel();
            eng::Node* raw = lv ? lv->add_child(std::move(node)) : nullptr;
            if (auto* sp = game::api<game::SplatterApi>(raw)) sp->splatter();
            gunBlood_.emplace_back(raw);
        }
    s.playSound("gore", -5.0);
    if (game::CameraApi* cam = s.camera()) cam->shake(0.3, 30.0, 10.0);
    hitting = kGunStun;
}

void Monster::dashDone() {
    aboutToDie_ = false;
    if (!dashMonitor_) return;
    dashMonitor_ = false;
    for (auto& v : visions_)
        if (v) v->dashDone();
}

void Monster::spawnSouls(int count) {
    if (game::LevelApi* lv = level()) lv->addSouls(count, get_global_position());
}

void Monster::explode() {
    if (!active_) return;
    if (eng::AnimatedSprite* b = body_.get()) {
        b->hide();
        b->z_index = -2;
    }
    if (game::LevelApi* lv = level()) lv->explode(get_global_position());
}

void Monster::knockback(double delta) {
    if (!running(knockBackTime)) return;
    eng::AnimatedSprite* b = body_.get();
    auto hitOff = [b] {
        if (b && b->material) b->material->set("hit", 0.0);
    };
    if (knockBackTime < 0.2) hitOff();
    knockBackTime -= delta;
    if (!b) return;
    // Along the monster's local -y, which a dash kill turned toward the dash's end.
    eng::Vec2 back = get_global_transform().basis_xform({0.0, -1.0}).normalized();
    eng::Vec2 ahead = b->get_global_position() + back * (kKnockbackSpeed * delta);
    game::LevelApi* lv = level();
    if (lv && lv->any_tile_at_pos(ahead)) {
        knockBackTime = 0.0;
        hitOff();
        return;
    }
    b->position += eng::Vec2{0.0, -1.0} * (kKnockbackSpeed / 3.0 * delta);
}

bool Monster::knockDownClock(double delta) {
    fallenTime -= delta;
    if (!running(fallenTime)) {
        fallenTime = 0.0;
        activate();
        return true;
    }
    play("fall");
    return false;
}

void Monster::executionCheck(double d) {
    game::PlayerApi* p = player();
    if (!p || !settings.canBeExecuted || d >= kExecuteDistance || settings.immortal || dead_) return;
    eng::AnimatedSprite* b = body_.get();
    bool falling = b && b->get_animation() == "fall";
    if ((active_ || falling) && !p->is_dashing() && ogHP_ == 1) p->execute(this);
}

void Monster::onBodyAnimationFinished() {
    eng::AnimatedSprite* b = body_.get();
    if (!b) return;
    const std::string& a = b->get_animation();
    if (a == "death" || a == "deathFallen") {
        corpse();
    } else if (a == "fall" && b->frames && !b->frames->animations["fall"].loop) {
        fallenTime = 0.0;
        activate();
    } else if (a == "rebirth") {
        play(patrol ? "walk" : "default");
    } else if (a == "shoot1" || a == "shoot2") {
        b->play("default");
        setAnimation();
    }
}

void Monster::corpse() {
    eng::AnimatedSprite* b = body_.get();
    if (!b || corpseZ_ == -2) return;
    if (auto* sp = game::api<game::SplatterApi>(splatter_)) sp->squirt();
    corpseZ_ = -2;
    z_index = -2;
    if (settings.disappearCorpse) b->hide();
    if (settings.itemSpawnOnDeath < 0 || itemDropped_) return;
    game::LevelApi* lv = level();
    if (!lv) return;
    itemDropped_ = true;
    auto item = lv->getItemFromRand(settings.itemSpawnOnDeath);
    if (!item) return;
    item->set_name("item");
    if (auto* n2 = dynamic_cast<eng::Node2D*>(item.get())) {
        n2->position = b->get_global_position();
        n2->z_index = 10;
        if (game::CameraApi* cam = game::services().camera()) n2->scale = {cam->defaultZoom(), cam->defaultZoom()};
    }
    eng::Node* parent = lv->container();
    eng::Node* raw = (parent ? parent : game::services().getLevel())->add_child(std::move(item));
    lv->addItem(raw);
}

}  // namespace monsters
