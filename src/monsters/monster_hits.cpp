/*
 * Carries a monster's damage from the first blow to the corpse. Touches of the player's areas and
 * gun bullets lead into die(), which takes a hit point and then picks between a stun, a knock-down
 * and deathEffects(). Countdown clocks hold the stun, knock-down and knockback, and the frame
 * steps wear them down and draw their look. Dash hashes remember which dash did what, so one long
 * dash cannot count twice. Entry points that depend on the hit clocks call settle() first, since a
 * napping monster's clocks lag behind.
 */
#include "monsters/monster_hits.hpp"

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

MonsterHits::MonsterHits(Monster& m, int hp, int bulletHP) : m_(m), hp_(hp), bulletHP_(bulletHP) {}

// Takes the current hit points as the full amount. It has to run before reset(), which copies
// ogHP_ back; until then ogHP_ is 1, and a two-hit monster would come back with one.
void MonsterHits::entered() {
    ogHP_ = hp_;
    bulletHP_ = m_.settings_.maxBulletHp;
}

// Can be const, and so serve the const getters, because m_ is a reference: constness here does not
// reach the monster behind it.
void MonsterHits::settle() const { m_.catchUp(); }

// Settles first so that time owed from a nap is charged to the old clocks and not to the fresh
// zeros.
void MonsterHits::reset() {
    settle();
    bulletHP_ = m_.settings_.maxBulletHp;
    // The blood nodes belong to the level, which may have freed some already, hence the null test
    // on each reference.
    for (auto& b : gunBlood_)
        if (eng::Node* n = b.get()) n->queue_free();
    gunBlood_.clear();
    itemDropped_ = false;
    hitting_ = 0.0;
    hp_ = ogHP_;
    fallenTime_ = 0.0;
    knockBackTime_ = 0.0;
    corpseZ_ = 0;
    aboutToDie_ = false;
    stuck_ = false;
    dashMonitor_ = false;
}

// hitting_ is not clamped: it runs on below zero once a stun is over, so test it with
// Monster::running() and not against zero.
void MonsterHits::tickClocks(double delta) {
    timeSinceLastHit_ += delta;
    hitting_ -= delta;
}

void MonsterHits::hitAreaOn(bool on) {
    if (eng::Area2D* a = m_.hitArea_.get()) {
        a->set_collision_layer(on ? 2u : 0u);
        a->set_collision_mask(on ? 4u : 0u);
    }
}

// Clears the clock so that die() sees a standing monster again. Hit points stay as the blows left
// them, so the next unforced blow can knock a requiresInitHit monster down once more.
void MonsterHits::getUp() {
    fallenTime_ = 0.0;
    m_.activate();
}

void MonsterHits::setAliveCollision(bool alive) {
    hitAreaOn(alive);
    if (auto* o = dynamic_cast<eng::CollisionObject2D*>(m_.occlud_.get())) {
        o->set_collision_layer(alive ? 32u : 0u);
        o->set_collision_mask(alive ? 512u : 0u);
    }
    // Cleared for the living too: coming alive must not switch a scream on by itself.
    if (eng::Area2D* s = m_.scream_.get()) {
        s->set_collision_layer(0);
        s->set_collision_mask(0);
    }
    if (eng::Area2D* z = m_.stuckZone_.get()) {
        z->set_collision_layer(alive ? 294944u : 0u);
        z->set_collision_mask(alive ? 1u : 0u);
    }
    for (eng::Area2D* s : {m_.spikes_.get(), m_.spikesSplit_.get()}) {
        if (!s) continue;
        game::services().setMonitorable(s, alive);
        s->set_collision_layer(alive ? 1u : 0u);
        s->set_collision_mask(alive ? 1u : 0u);
    }
}

// Multi-hit monsters show the stun through bodyTint_, one-hit monsters through the material's
// "hit" parameter. Both are put back on every frame without a stun, so nothing else has to clean
// up when one ends.
bool MonsterHits::hitDisplay(double delta) {
    settle();
    eng::AnimatedSprite* b = m_.body_.get();
    if (!b) return true;
    const bool slow = m_.player() && m_.player()->is_slowTime();
    const bool stunned = Monster::running(hitting_);
    if (!stunned) {
        b->speed_scale = m_.settings_.animationSpeedScale;
        if (!slow) m_.modulate = {1.0f, 1.0f, 1.0f, 1.0f};
        b->offset = m_.settings_.defaultBodyOffset;
        if (ogHP_ > 1)
            m_.bodyTint_ = m_.settings_.selfModulate;
        else if (b->material)
            b->material->set("hit", 0.0);
        return true;
    }
    // The clock wraps after 0.2 s and the second half is red, so a 1.0 s stun flashes about five
    // times. It is not restarted per stun; a 0.15 s gun stun still meets some red wherever the
    // cycle stands.
    flickerClock_ += delta;
    if (flickerClock_ > 0.2) flickerClock_ = 0.0;
    b->speed_scale = 0.01;
    const bool red = flickerClock_ > 0.1;
    if (ogHP_ > 1) {
        m_.bodyTint_ = red ? eng::Color{float(m_.settings_.hitRedMod), 0.0f, 0.0f, 1.0f} : m_.settings_.selfModulate;
    } else if (b->material) {
        b->material->set("hit", red ? 1.0 : 0.0);
    }
    // The shake draws from the Cosmetic stream, so the number of frames shown does not use up
    // Gameplay draws. In the plain half the last offset simply stays.
    if (red) {
        eng::Rng& r = game::services().rng(game::Stream::Cosmetic);
        b->offset = {r.randf_range(-5.0, 5.0), r.randf_range(-5.0, 5.0)};
    }
    // A one-hit monster in a bullet stun stands still.
    return ogHP_ > 1;
}

// A running stun is not prolonged by another blow, and the early return also skips the random draw
// and the sounds.
void MonsterHits::hit() {
    settle();
    if (doNothingOnKill_ || Monster::running(hitting_)) return;
    eng::Rng& r = game::services().rng(game::Stream::Gameplay);
    if (r.randf() < 0.33) game::services().playSound("monsterscream", -10.0);
    game::services().playSound("gore");
    hitting_ = kStun;
    if (game::PlayerApi* p = m_.player(); p && p->is_dashing()) p->hit();
}

// Handles a blow, which need not kill. Even a forced one takes at most one hit point per call, so
// a monster with 2 left ends up stunned.
void MonsterHits::die(const game::Kill& k) {
    settle();
    game::PlayerApi* p = m_.player();
    auto clearBoost = [p] {
        if (p) p->sanityBoost(false);
    };
    if (m_.settings_.immortal) {
        clearBoost();
        return;
    }
    const bool dashing = p && p->is_dashing();
    // Without force the player must be dashing, and not in the dash recorded as stuckDashHash_.
    const bool counts = !m_.dead_ && (k.force || (dashing && p->currentDashHash() != stuckDashHash_));
    if (!counts) {
        clearBoost();
        return;
    }
    const uint64_t dashNow = p ? p->currentDashHash() : 0;
    // With 2 hit points, dash 7 takes one and stuns; touching again in dash 7 costs nothing. Dash
    // 8, after the stun, takes the last. A hash of 0 means no dash to compare, leaving just the
    // stun and the 0.3 s grace as limits.
    if (!Monster::running(hitting_) && Monster::past(timeSinceLastHit_, kHitGrace) && (dashNow == 0 || dashNow != lastHitDashHash_)) {
        lastHitDashHash_ = dashNow;
        --hp_;
        timeSinceLastHit_ = 0.0;
        if (hp_ > 0) hit();
    }
    // Goes on whenever none are left, even if this call took none: that is how a later dash
    // finishes a monster already knocked down.
    if (hp_ > 0) return;
    // The dash that felled it cannot also finish it; that takes another dash.
    if (dashing && p->dashHash() == fallenDashHash_ && fallenDashHash_ != 0) {
        clearBoost();
        return;
    }
    // Either an unforced first blow fells a standing monster, or the fall is under 0.1 s old and
    // starts over. At 9.95 s left the clock returns to 10; at 9.8 s the blow goes on to kill.
    if ((!k.force && m_.settings_.requiresInitHit && !Monster::running(fallenTime_)) || Monster::past(fallenTime_, kFallen - 0.1)) {
        fallenTime_ = kFallen;
        fallenDashHash_ = p ? p->dashHash() : 0;
        if (m_.active_) {
            game::services().playSound("drop");
            if (p) p->hit();
        }
        m_.deactivate();
        clearBoost();
        return;
    }
    deathEffects(k, p, dashing);
    clearBoost();
}

// Order matters here: the next wave reads the starting rotation before the dash kill overwrites
// it, and the splatter is aimed before it fires.
void MonsterHits::deathEffects(const game::Kill& k, game::PlayerApi* p, bool dashKill) {
    game::Services& s = game::services();
    s.emitEvent("defeated", shortName(m_.settings_.scene));
    eng::AnimatedSprite* b = m_.body_.get();
    if (b && b->material) b->material->set("enabled", 0.0);
    for (auto& r : m_.rockets_)
        if (auto* rl = game::api<game::RocketLauncherApi>(r)) {
            rl->deactivate();
            if (auto* n = dynamic_cast<eng::Node2D*>(r.get())) n->hide();
        }
    for (const char* n : {"body2", "zzz", "scream", "shamen", "aura", "shadow", "BackLegs", "FrontLegs",
                          "exclamation", "head"})
        if (eng::Node2D* c = m_.child2d(n)) c->hide();
    if (eng::AnimationPlayer* ap = m_.anim_.get()) ap->stop();
    m_.loopSound(false);
    m_.chase_.sniff(false);
    m_.chase_.releaseRing();
    // Set before the player, door and level are told, so a die() arising from those calls stops at
    // its dead_ test.
    m_.dead_ = true;
    // Odds of 0.0 keep a kind silent, as no draw falls below zero.
    if (!doNothingOnKill_ && s.rng(game::Stream::Gameplay).randf() < m_.settings_.deathSoundOdds)
        s.playSound(m_.settings_.deathSound, m_.settings_.deathSoundDB);
    if (b) b->modulate = {0.7f, 0.7f, 0.7f, 1.0f};
    m_.slime_.clear();
    m_.z_index = -1;

    game::LevelApi* lv = m_.level();
    // waves_ includes this monster: 3 leaves 2 for the spawner, while 1 leaves none and no spawner
    // is made.
    --m_.waves_;
    if (m_.waves_ > 0 && lv && s.hasKind("Scenes/enemySpawner")) {
        if (auto node = s.makeObject("Scenes/enemySpawner")) {
            node->set_name("spawner");
            if (auto* sp = game::api<game::SpawnerApi>(node.get())) {
                sp->monPath(m_.settings_.scene);
                sp->waves(m_.waves_);
                sp->speed(m_.speed_);
                sp->door(m_.door_);
            }
            if (auto* n2 = dynamic_cast<eng::Node2D*>(node.get())) {
                n2->set_rotation(m_.ogrot_);
                n2->set_position(m_.ogpos_);
            }
            eng::Node* parent = lv->container();
            // The move gives the node to its parent, so the raw pointer is used from here on.
            // createEnemy() waits until the spawner is in the tree with its settings filled in.
            eng::Node* raw = (parent ? parent : game::services().getLevel())->add_child(std::move(node));
            lv->freeOnReset(raw);
            if (auto* sp = game::api<game::SpawnerApi>(raw)) sp->createEnemy();
        }
    }
    // One removal per death: the door takes it if there is one, otherwise the level.
    if (!doNothingOnKill_ && m_.callRemoveMonster_) {
        if (auto* d = game::api<game::DoorApi>(m_.door_))
            d->removeMonster();
        else if (lv)
            lv->removeMonster();
    }

    auto* splat = game::api<game::SplatterApi>(m_.splatter_);
    if (!k.burn) {
        if (splat) splat->noDirection(true);
        if (dashKill && p) {
            knockBackTime_ = m_.settings_.knockBackTimeAmount;
            if (knockBackTime_ > 0.0 && b && b->material) b->material->set("hit", 1.0);
            // Keeps the rotation from before the turn below. The spawner above must already have
            // used the old value.
            m_.ogrot_ = m_.get_rotation();
            if (m_.settings_.facePlayerOnDeath) {
                // angle() is measured from local +x, and the quarter turn makes local -y the
                // front. A target at local (1, 0) gives 0 + PI/2; one at (0, -1) gives no turn.
                // knockback() relies on this heading.
                double turn = m_.to_local(p->dashTarget().value_or(p->worldPosition())).angle() + eng::PI / 2.0;
                m_.set_rotation(m_.get_rotation() + turn);
                if (eng::Node2D* base = m_.child2d("base")) base->set_rotation(turn);
            }
            if (!doNothingOnKill_) p->hit();
            if (m_.settings_.hasBloodCape) p->squirt();
            if (splat) {
                splat->noDirection(false);
                if (auto* sn = dynamic_cast<eng::Node2D*>(m_.splatter_.get())) sn->look_at(p->dashTarget().value_or(p->worldPosition()));
            }
        }
        if (splat) splat->splatter();
        if (!doNothingOnKill_)
            if (eng::Node2D* burst = s.createPooled(state::PoolKind::Burst, &m_)) {
                // The burst is pooled and may have played before, so it is rewound to its first
                // frame.
                burst->set_global_position(m_.get_global_position());
                if (auto* as = dynamic_cast<eng::AnimatedSprite*>(burst)) {
                    as->set_frame(0);
                    as->play();
                }
            }
        s.playSound(m_.settings_.customGoreSound.empty() ? "gore" : m_.settings_.customGoreSound);
        // Read before fallenTime_ is cleared further down; it picks the animation and, like a dash
        // kill, leaves out the camera shake.
        const bool fallen = Monster::running(fallenTime_);
        if (m_.settings_.explodesOnDeath) {
            if (b && b->material) b->material->set("hit", 0.0);
            if (eng::AnimationPlayer* ap = m_.anim_.get()) ap->play("explode");
        } else {
            m_.play(fallen ? "deathFallen" : "death");
        }
        if (!fallen && !dashKill)
            if (game::CameraApi* cam = s.camera()) cam->shake(0.4, 30.0, 20.0, false);
    } else {
        m_.play("burn");
        if (!doNothingOnKill_) {
            s.playSound("monsterscream");
            s.playSound("thud");
        }
    }
    if (p && !doNothingOnKill_) p->killed(&m_);
    fallenTime_ = 0.0;
    for (auto& v : m_.visions_)
        if (v) v->deactivate();
    setAliveCollision(false);
    if (b) b->z_index = 0;
    if (lv) lv->childDied(&m_);
}

// With maxBulletHp at 3, two bullets stun briefly and the third goes to die(). The count stays
// spent until reset(), so later bullets go there as well.
void MonsterHits::gunShot() {
    settle();
    --bulletHP_;
    if (bulletHP_ <= 0) {
        // Ends any stun first, because die() takes no hit point while one runs.
        hitting_ = -1.0;
        game::Kill k{true};
        k.saw = true;
        die(k);
        return;
    }
    game::Services& s = game::services();
    if (m_.splatter_ && s.hasKind("Scenes/splatter"))
        if (auto node = s.makeObject("Scenes/splatter")) {
            if (auto* sp = game::api<game::SplatterApi>(node.get())) {
                sp->speed(1.0);
                // Gives 500 to 799, set ahead of recalcSpeeds() along with the speed and minimum.
                sp->splatterDistance(double(500 + s.rng(game::Stream::Gameplay).randi_below(300)));
                sp->splatterMin(256.0);
                sp->recalcSpeeds();
                sp->noDirection(false);
            }
            if (auto* n2 = dynamic_cast<eng::Node2D*>(node.get())) {
                n2->z_index = -4;
                n2->set_position(m_.get_global_position());
                if (game::PlayerApi* p = m_.player()) n2->set_rotation((p->dashTarget().value_or(p->worldPosition()) - n2->get_position()).angle());
            }
            eng::Node* lv = s.getLevel();
            eng::Node* raw = lv ? lv->add_child(std::move(node)) : nullptr;
            if (auto* sp = game::api<game::SplatterApi>(raw)) sp->splatter();
            gunBlood_.emplace_back(raw);
        }
    s.playSound("gore", -5.0);
    if (game::CameraApi* cam = s.camera()) cam->shake(0.3, 30.0, 10.0);
    hitting_ = kGunStun;
}

// Nothing here meets what a nap's missed steps run (the hit clocks, the
// dozing body): a napping monster hears the landing without catching up.
void MonsterHits::dashDone() {
    aboutToDie_ = false;
    // Visions are told once per monitored dash; the flag drops before they are called.
    if (!dashMonitor_) return;
    dashMonitor_ = false;
    for (auto& v : m_.visions_)
        if (v) v->dashDone();
}

void MonsterHits::knockback(double delta) {
    if (!Monster::running(knockBackTime_)) return;
    eng::AnimatedSprite* b = m_.body_.get();
    auto hitOff = [b] {
        if (b && b->material) b->material->set("hit", 0.0);
    };
    // The white flash ends 0.2 s before the slide does.
    if (knockBackTime_ < 0.2) hitOff();
    knockBackTime_ -= delta;
    if (!b) return;
    // Along the monster's local -y, which a dash kill turned toward the dash's end.
    eng::Vec2 back = m_.get_global_transform().basis_xform({0.0, -1.0}).normalized();
    // Probes at full speed but moves the sprite at a third of it: at 60 frames a second it looks
    // about 33 units ahead and slides about 11, so the body stops short of a wall. The monster
    // node itself stays put.
    eng::Vec2 ahead = b->get_global_position() + back * (kKnockbackSpeed * delta);
    game::LevelApi* lv = m_.level();
    if (lv && lv->any_tile_at_pos(ahead)) {
        knockBackTime_ = 0.0;
        hitOff();
        return;
    }
    b->set_position(b->get_position() + eng::Vec2{0.0, -1.0} * (kKnockbackSpeed / 3.0 * delta));
}

// Meant for a fallen monster: with the clock already at zero, each call would activate it again.
// The "fall" animation kept up here is what executionCheck() looks for.
bool MonsterHits::knockDownClock(double delta) {
    fallenTime_ -= delta;
    if (!Monster::running(fallenTime_)) {
        fallenTime_ = 0.0;
        m_.activate();
        return true;
    }
    m_.play("fall");
    return false;
}

void MonsterHits::executionCheck(double d) {
    game::PlayerApi* p = m_.player();
    if (!p || !m_.settings_.canBeExecuted || d >= kExecuteDistance || m_.settings_.immortal || m_.dead_) return;
    eng::AnimatedSprite* b = m_.body_.get();
    bool falling = b && b->get_animation() == "fall";
    // Asks for the full hit points, not those left, so a two-hit monster worn down to one still
    // cannot be executed.
    if ((m_.active_ || falling) && !p->is_dashing() && ogHP_ == 1) p->execute(&m_);
}

void MonsterHits::corpse() {
    eng::AnimatedSprite* b = m_.body_.get();
    // corpseZ_ at -2 marks the work as done, so repeated calls do nothing until reset() sets it
    // back to 0.
    if (!b || corpseZ_ == -2) return;
    if (auto* sp = game::api<game::SplatterApi>(m_.splatter_)) sp->squirt();
    corpseZ_ = -2;
    m_.z_index = -2;
    if (m_.settings_.disappearCorpse) b->hide();
    if (m_.settings_.itemSpawnOnDeath < 0 || itemDropped_) return;
    game::LevelApi* lv = m_.level();
    if (!lv) return;
    itemDropped_ = true;
    auto item = lv->getItemFromRand(m_.settings_.itemSpawnOnDeath);
    if (!item) return;
    item->set_name("item");
    if (auto* n2 = dynamic_cast<eng::Node2D*>(item.get())) {
        // Placed at the sprite and not the monster, since knockback moves just the sprite.
        n2->set_position(b->get_global_position());
        n2->z_index = 10;
        if (game::CameraApi* cam = game::services().camera()) n2->set_scale({cam->defaultZoom(), cam->defaultZoom()});
    }
    eng::Node* parent = lv->container();
    eng::Node* raw = (parent ? parent : game::services().getLevel())->add_child(std::move(item));
    lv->addItem(raw);
}

// The player's area names decide: the two warning areas only set aboutToDie_, and strikeArea lands
// the blow. On a ring-protected monster the strike gets the player caught instead, unless he is
// corrupted.
void MonsterHits::contact(eng::Area2D* other) {
    settle();
    if (!other || m_.dead_) return;
    eng::Node* o = other->get_owner();
    auto* p = game::api<game::PlayerApi>(o);
    if (!p) return;
    const std::string& n = other->name();
    if (n == "willHit") {
        if (m_.settings_.useHitDetection && !m_.settings_.useShortHitDetection) aboutToDie_ = true;
    } else if (n == "willHitShort") {
        if (m_.settings_.useHitDetection) aboutToDie_ = true;
    } else if (n == "strikeArea") {
        if (!m_.chase_.isProtected() || p->is_corrupted()) {
            if (m_.settings_.playerCanDashKill) die({});
        } else {
            p->caughtBy(&m_);
        }
    }
}

void MonsterHits::spikesContact(eng::Area2D* other, bool split) {
    settle();
    if (!other || m_.dead_) return;
    auto* p = game::api<game::PlayerApi>(other->get_owner());
    if (!p || other->name() == "willHit" || other->name() == "willHitShort") return;
    game::Kill k = game::Kill::by(&m_);
    // The dash test depends on die() having recorded this dash's hash, so the wound must come
    // before the touch on the blades.
    if (split) {
        // A dash that already wounded it, or a stun, spares the player.
        if ((p->is_dashing() && p->currentDashHash() == lastHitDashHash_) || Monster::running(hitting_)) return;
        k.sawing();
        p->die(k);
        return;
    }
    // A dash begun less than 40 units from the monster passes: from 35 away he lives, from 45 he
    // dies. Walking into the spikes kills just where spikesAlwaysKill is set.
    if (p->is_dashing() && p->dashStart().distance_to(m_.get_global_position()) < 40.0) return;
    if (m_.settings_.spikesAlwaysKill || p->is_dashing()) p->die(k.exploding());
}

}  // namespace monsters
