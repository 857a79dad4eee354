// Alert and chase: the alert sign, facing the player, the chase by sight and
// by scent, contact with the player's areas, the shaman's ring and the
// scream.
#include <algorithm>
#include <cmath>

#include "engine/physics_world.hpp"
#include "game/camera_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "monsters/monster.hpp"
#include "sight/vision.hpp"

namespace monsters {

void Monster::alert() {
    alerted_ = true;
    if (eng::Node2D* e = exclamation_.get()) e->show();
}

void Monster::facePlayer() {
    game::PlayerApi* p = player();
    if (dead_ || faceplayer || !p) return;
    finalrot = rotation + to_local(p->worldPosition()).angle() - eng::PI / 2.0 + settings.facePlayerAdjust;
    facingFrom_ = rotation;
    patrol = false;
    faceplayer = true;
    if (eng::Node2D* h = head_.get()) {
        h->rotation = 0.0;
        if (sight::Vision* v = vision(0)) v->rotation = 0.0;
    }
}

void Monster::headStep() {
    eng::Node2D* h = head_.get();
    eng::AnimatedSprite* b = body_.get();
    if (!h || !b) return;
    const std::string& a = b->get_animation();
    h->visible = !dead_ && (a == "walk" || a == "default");
    if (!h->visible) return;
    eng::AnimationPlayer* ap = anim_.get();
    if (alerted_ && ap && ap->current_animation().empty()) {
        eng::Rng& r = game::services().rng(game::Stream::Gameplay);
        bool left = r.randi_below(2) == 0;
        headSide_ = left ? -1.0 : 1.0;
        ap->play(left ? "turnLeft" : "turnRight", r.randf_range(0.8, 1.2));
    }
    const std::string cur = ap ? ap->current_animation() : std::string();
    if (cur == "turnLeft" || cur == "turnRight") {
        double len = ap->get_current_animation_length();
        double t = len > 0.0 ? ap->get_current_animation_position() / len : 0.0;
        h->rotation = headSide_ * kHeadSweep * std::sin(eng::PI * t);
    }
    if (sight::Vision* v = vision(0)) v->rotation = h->rotation;
}

void Monster::facingTurn(double delta) {
    // The raw difference, unwrapped: the turn may take the long way.
    double diff = finalrot - rotation;
    if (diff > 0.14)
        rotation += 4.0 * delta;
    else if (diff < -0.14)
        rotation -= 4.0 * delta;
    else {
        rotation = finalrot;
        faceplayer = false;
    }
}

bool Monster::rayToPlayer(eng::Vec2 to, uint32_t mask, bool wantPlayer) {
    eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(this);
    if (!w) return !wantPlayer;
    eng::RayQuery q;
    q.from = get_global_position();
    q.to = to;
    q.mask = mask;
    q.collide_with_areas = true;
    q.exclude.push_back(this);
    if (eng::Node* o = occlud_.get()) q.exclude.push_back(o);
    if (eng::Node* s = get_node("spikes")) q.exclude.push_back(s);
    eng::RayHit h = w->intersect_ray(q);
    if (!wantPlayer) return !h.hit;
    if (!h.hit) return false;
    eng::Node* by = game::ownerOf(h.collider);
    return by && by->get_class() == "Player";
}

bool Monster::canSeePlayer() {
    game::PlayerApi* p = player();
    return p && rayToPlayer(p->bodyPoint(), 33, true);
}

bool Monster::nothingInTheWay(eng::Vec2 world) { return rayToPlayer(world, 32, false); }

void Monster::chaseStep(double delta) {
    eng::Color target = past(chasingMod, 0.7) ? eng::Color{1.0f, 0.0f, 0.0f, 1.0f} : settings.selfModulate;
    float k = float(std::min(1.0, (past(chasingMod, 0.7) ? 0.5 : 3.5) * delta));
    bodyTint.r += (target.r - bodyTint.r) * k;
    bodyTint.g += (target.g - bodyTint.g) * k;
    bodyTint.b += (target.b - bodyTint.b) * k;
    bodyTint.a += (target.a - bodyTint.a) * k;

    eng::AnimatedSprite* b = body_.get();
    if (settings.activeOnlyOnChase) {
        bool on = b && b->get_animation() == "chase";
        for (auto& v : visions_)
            if (v) on ? v->activate() : v->deactivate();
    }
    chasing -= delta;
    chasingMod -= delta;
    time_since_last_rot += delta;

    game::PlayerApi* p = player();
    const double d = distanceToPlayer();
    eng::Node* obstacle = colldingWith();
    bool sight = p && d < kChaseSight && canSeePlayer();
    double steer = p ? to_local(p->worldPosition()).angle() : 0.0;
    bool scent = false;
    if (p && running(chasing) && !sight) {
        const eng::Vec2 here = get_global_position();
        auto reached = [this](eng::Vec2 pt) {
            for (eng::Vec2 r : reachedScents)
                if (r.x == pt.x && r.y == pt.y) return true;
            return false;
        };
        for (eng::Vec2 pt : p->scents()) {
            if (pt.distance_to(here) < kScentReach) {
                if (!reached(pt)) reachedScents.push_back(pt);
                continue;
            }
            if (reached(pt) || !nothingInTheWay(pt)) continue;
            steer = to_local(pt).angle();
            time_since_last_rot = 10.0;
            scent = true;
            break;
        }
    }
    if (obstacle) {
        time_since_last_rot = 0.0;
        rotateStep(delta);
    } else if (past(time_since_last_rot, 1.5) && (sight || scent)) {
        patrolRotating = true;
        rotation = eng::lerp_angle(rotation, rotation + steer - eng::PI / 2.0, std::min(1.0, 2.0 * delta));
        moveFwd(settings.chaseMult);
        if (!running(chasing)) chasingMod = 1.0;
        if (sight) chasing = kChaseMemory;
        if (settings.sniffs) sniff(true);
    } else {
        moveFwd();
    }
    if (!running(chasing)) sniff(false);
}

void Monster::contact(eng::Area2D* other) {
    if (!other || dead_) return;
    eng::Node* o = other->get_owner();
    auto* p = game::api<game::PlayerApi>(o);
    if (!p) return;
    const std::string& n = other->name();
    if (n == "willHit") {
        if (settings.useHitDetection && !settings.useShortHitDetection) aboutToDie_ = true;
    } else if (n == "willHitShort") {
        if (settings.useHitDetection) aboutToDie_ = true;
    } else if (n == "strikeArea") {
        if (!protected_ || p->is_corrupted()) {
            if (settings.playerCanDashKill) die();
        } else {
            p->caughtBy(this);
        }
    }
}

void Monster::screamContact(eng::Area2D* other, bool entering) {
    if (!other || dead_ || !screaming) return;
    auto* p = game::api<game::PlayerApi>(other->get_owner());
    if (!p || other->name() == "willHit" || other->name() == "willHitShort") return;
    sight::Vision* v = vision(0);
    if (!v) return;
    if (!entering) {
        v->exited(other);
        return;
    }
    if (p->is_dashing() && p->dashStart().distance_to(get_global_position()) < 40.0) return;
    if (distanceToPlayer() < kScreamHold) v->entered(other);
}

void Monster::spikesContact(eng::Area2D* other, bool split) {
    if (!other || dead_) return;
    auto* p = game::api<game::PlayerApi>(other->get_owner());
    if (!p || other->name() == "willHit" || other->name() == "willHitShort") return;
    game::Kill k = game::Kill::by(this);
    if (split) {
        // A dash that already wounded it, or a stun, spares the player.
        if ((p->is_dashing() && p->currentDashHash() == lastHitDashHash) || running(hitting)) return;
        k.sawing();
        p->die(k);
        return;
    }
    if (p->is_dashing() && p->dashStart().distance_to(get_global_position()) < 40.0) return;
    if (settings.spikesAlwaysKill || p->is_dashing()) p->die(k.exploding());
}

void Monster::shamanStep() {
    const double t = double(game::services().ticksMsec());
    if (settings.isShamen && !dead_) {
        if (eng::Node2D* ring = shamen_.get()) ring->set_global_rotation(eng::PI + t / 1500.0);
        if (eng::Area2D* c = shamenCircle_.get()) {
            for (eng::Area2D* a : c->get_overlapping_areas()) {
                auto* m = game::api<Monster>(a->get_owner());
                if (m && m != this && !m->settings.isShamen && m->enemy()) m->protected_ = true;
            }
        }
    }
    if (eng::Node2D* aura = aura_.get()) {
        aura->visible = protected_ && !dead_;
        if (aura->visible) aura->set_global_rotation(eng::PI + t / 1300.0);
    }
}

void Monster::screamStep(double delta) {
    if (!settings.screams) return;
    game::PlayerApi* p = player();
    const double d = distanceToPlayer();
    if (active_) {
        screaming = p && d < kScreamReach && canSeePlayer() && !p->is_dashing() && !p->is_invisible();
        if (screaming) screamTime = 1.0;
    }
    if (running(screamTime)) screaming = true;
    eng::Area2D* area = scream_.get();
    if (!dead_ && screaming && active_) {
        if (area) {
            if (auto* spin = dynamic_cast<eng::Node2D*>(area->get_node("spin"))) spin->rotation += eng::TAU * delta;
            area->set_collision_layer(2);
            area->set_collision_mask(4);
            area->show();
        }
        loopSound(true, settings.baseFootstepVol - d / 20.0);
        if (game::CameraApi* cam = game::services().camera()) cam->shake(0.5, 60.0, 1.0);
        eng::Rng& r = game::services().rng(game::Stream::Cosmetic);
        if (game::OverlayApi* ov = game::services().overlay()) {
            if (r.randf() < 0.016) ov->showGlitch(true);
            if (r.randf() < 0.008) ov->randomizeFace();
        }
        if (p && d < kScreamHold && !p->is_dashing()) {
            p->heldInSight();
        }
    } else if (active_) {
        if (area) {
            area->set_collision_layer(0);
            area->set_collision_mask(0);
            area->hide();
        }
        loopSound(false);
    }
    screamTime -= delta;
}

}  // namespace monsters

namespace monsters {

namespace {
const char* const kHoles[] = {"hole", "hole2", "hole3", "hole4", "hole5"};
}  // namespace

void Monster::spitting(double delta) {
    game::PlayerApi* p = player();
    if (shootRays_.empty() || !p || p->is_invisible()) return;
    timeSinceLastShot += delta;
    eng::AnimatedSprite* b = body_.get();
    const std::string cur = b ? b->get_animation() : std::string();
    auto seesPlayer = [](eng::RayCast2D* r) {
        if (!r->is_colliding()) return false;
        eng::Node* hit = r->get_collider();
        eng::Node* o = hit;
        if (auto* co = dynamic_cast<eng::CollisionObject2D*>(hit))
            if (co->get_owner()) o = co->get_owner();
        return o && o->get_class() == "Player";
    };
    for (size_t i = 0; i < shootRays_.size() && i < 5; ++i) {
        eng::RayCast2D* r = shootRays_[i].get();
        auto* hole = game::api<game::SpitHoleApi>(get_node(kHoles[i]));
        if (!r || !hole) continue;
        const bool ready = past(timeSinceLastShot, settings.timeBetweenShots);
        if (i < 2) {
            const char* anim = i == 0 ? "shoot1" : "shoot2";
            if (b && b->is_playing() && cur == anim) continue;
            hole->owner = this;
            if (ready && seesPlayer(r) && b) {
                b->play(anim);
                b->set_frame(0);
                timeSinceLastShot = 0.0;
            }
        } else {
            if (hole->gooing) continue;
            hole->owner = this;
            if (ready && seesPlayer(r)) {
                timeSinceLastShot = 0.0;
                hole->shootGoo();
            }
        }
    }
}

void Monster::onBodyFrame() {
    eng::AnimatedSprite* b = body_.get();
    if (!b) return;
    if (eng::AudioPlayer* f = footsteps_.get(); f && active_ && !dead_ && b->get_animation() == "walk") {
        const auto& frames = settings.footStepFrames;
        if (std::find(frames.begin(), frames.end(), b->get_frame()) != frames.end()) {
            if (settings.mudSteps) {
                int n = int(game::services().rng(game::Stream::Cosmetic).randi_below(5));
                f->set_stream("Assets/Sounds/mudfootstep" + std::to_string(n) + ".wav");
            }
            f->set_volume_db(settings.baseFootstepVol - distanceToPlayer() / 17.0);
            f->play();
            ++footstepCount;
        }
    }
    if (b->get_frame() != 6) return;
    const std::string& a = b->get_animation();
    const char* holeName = a == "shoot1" ? "hole" : (a == "shoot2" ? "hole2" : nullptr);
    if (!holeName) return;
    game::services().playSound("spit");
    if (auto* hole = game::api<game::SpitHoleApi>(get_node(holeName))) hole->shootGoo();
}

}  // namespace monsters
