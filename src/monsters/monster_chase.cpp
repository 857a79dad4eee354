/*
 * Turns sight of the player into what a monster does about it: steering, head sweeps, screams,
 * spitting, and the protection a shaman lends to others. One ray test, canSeePlayer, feeds both
 * the chase and the scream, and each sighting refills a countdown that carries the behaviour on
 * once sight is lost. While the chase countdown runs, chaseStep can follow the player's scent
 * points instead of the player. The work is done on the owning Monster's children and on its
 * patrol, which does the actual moving and obstacle turning.
 */
#include "monsters/monster_chase.hpp"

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

MonsterChase::MonsterChase(Monster& m) : m_(m) {}

// Forgetting the reached scents matters because a point in that list is never steered to again.
// The head and the first vision are straightened together, since headStep keeps them at the same
// angle.
void MonsterChase::reset() {
    reachedScents_.clear();
    chasing_ = 0.0;
    alerted_ = false;
    if (eng::Node2D* h = m_.head_.get()) h->set_rotation(0.0);
    if (m_.head_ && !m_.visions_.empty())
        if (sight::Vision* v = m_.visions_.front().get()) v->set_rotation(0.0);
    if (eng::Node2D* e = m_.exclamation_.get()) e->hide();
    protected_ = false;
    screamTime_ = 0.0;
    screaming_ = false;
    faceplayer_ = false;
}

// Starts no chase by itself: the flag lets headStep begin its sweeps, and it holds until reset.
void MonsterChase::alert() {
    alerted_ = true;
    if (eng::Node2D* e = m_.exclamation_.get()) e->show();
}

void MonsterChase::facePlayer() {
    game::PlayerApi* p = m_.player();
    if (m_.dead_ || faceplayer_ || !p) return;
    // The front is local +y, which lies at angle PI/2, so a player straight ahead adds nothing.
    // One at local (1, 0) has angle 0 and gives a target a quarter turn below the present
    // rotation. The target is fixed here once; later calls are ignored until facingTurn has
    // finished.
    finalrot_ = m_.get_rotation() + m_.to_local(p->worldPosition()).angle() - eng::PI / 2.0 + m_.settings_.facePlayerAdjust;
    m_.patrol_.patrol(false);
    faceplayer_ = true;
    if (eng::Node2D* h = m_.head_.get()) {
        h->set_rotation(0.0);
        if (sight::Vision* v = m_.vision(0)) v->set_rotation(0.0);
    }
}

// The head shows only over the "walk" and "default" body animations; in any other the sweep is
// neither started nor advanced.
void MonsterChase::headStep() {
    eng::Node2D* h = m_.head_.get();
    eng::AnimatedSprite* b = m_.body_.get();
    if (!h || !b) return;
    const std::string& a = b->get_animation();
    h->visible = !m_.dead_ && (a == "walk" || a == "default");
    if (!h->visible) return;
    eng::AnimationPlayer* ap = m_.anim_.get();
    // Waiting for an empty animation name keeps a new sweep from cutting off one still running, or
    // the muzzle flash on the same player.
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
        // Half a sine wave over the animation's length: straight at the start, the full kHeadSweep
        // halfway, straight again at the end. A quarter of the way in, the head stands at about
        // 0.71 of the sweep.
        h->set_rotation(headSide_ * kHeadSweep * std::sin(eng::PI * t));
    }
    if (sight::Vision* v = m_.vision(0)) v->set_rotation(h->get_rotation());
}

void MonsterChase::facingTurn(double delta) {
    // The raw difference, unwrapped: the turn may take the long way.
    double diff = finalrot_ - m_.get_rotation();
    // Turns at 4 radians a second and snaps within 0.14. A step of 1/60 s turns about 0.067, well
    // under the 0.28 width of that band, so the turn cannot jump across it and swing back.
    if (diff > 0.14)
        m_.set_rotation(m_.get_rotation() + 4.0 * delta);
    else if (diff < -0.14)
        m_.set_rotation(m_.get_rotation() - 4.0 * delta);
    else {
        m_.set_rotation(finalrot_);
        faceplayer_ = false;
    }
}

// Two questions share one ray. With wantPlayer the first thing hit must belong to the player, so
// anything nearer on the mask blocks the view; without it the answer is true when nothing is hit.
// With no physics world the player counts as unseen and the way as clear.
bool MonsterChase::rayToPlayer(eng::Vec2 to, uint32_t mask, bool wantPlayer) {
    eng::PhysicsWorld* w = eng::PhysicsWorld::of_node(&m_);
    if (!w) return !wantPlayer;
    eng::RayQuery q;
    q.from = m_.get_global_position();
    q.to = to;
    q.mask = mask;
    q.collide_with_areas = true;
    // The ray starts at the monster's own centre, so its own parts must be left out or they could
    // be the first hit.
    q.exclude.push_back(&m_);
    if (eng::Node* o = m_.occlud_.get()) q.exclude.push_back(o);
    if (eng::Node* s = m_.get_node("spikes")) q.exclude.push_back(s);
    eng::RayHit h = w->intersect_ray(q);
    if (!wantPlayer) return !h.hit;
    if (!h.hit) return false;
    eng::Node* by = game::ownerOf(h.collider);
    return by && by->get_class() == "Player";
}

bool MonsterChase::canSeePlayer() {
    game::PlayerApi* p = m_.player();
    // Mask 33 is 32 plus 1, so whatever blocks nothingInTheWay blocks sight as well.
    return p && rayToPlayer(p->bodyPoint(), 33, true);
}

bool MonsterChase::nothingInTheWay(eng::Vec2 world) { return rayToPlayer(world, 32, false); }

void MonsterChase::chaseStep(double delta) {
    // A new chase sets chasingMod_ to 1.0, so the pull toward red lasts about 0.3 s, until the
    // clock falls to 0.7. After that the tint returns at the faster rate of 3.5. Capping the
    // factor at 1 keeps a long step from overshooting the target colour.
    eng::Color target = Monster::past(chasingMod_, 0.7) ? eng::Color{1.0f, 0.0f, 0.0f, 1.0f} : m_.settings_.selfModulate;
    float k = float(std::min(1.0, (Monster::past(chasingMod_, 0.7) ? 0.5 : 3.5) * delta));
    m_.bodyTint_.r += (target.r - m_.bodyTint_.r) * k;
    m_.bodyTint_.g += (target.g - m_.bodyTint_.g) * k;
    m_.bodyTint_.b += (target.b - m_.bodyTint_.b) * k;
    m_.bodyTint_.a += (target.a - m_.bodyTint_.a) * k;

    eng::AnimatedSprite* b = m_.body_.get();
    if (m_.settings_.activeOnlyOnChase) {
        bool on = b && b->get_animation() == "chase";
        for (auto& v : m_.visions_)
            if (v) on ? v->activate() : v->deactivate();
    }
    chasing_ -= delta;
    chasingMod_ -= delta;
    m_.patrol_.tickTurnClock(delta);

    game::PlayerApi* p = m_.player();
    const double d = m_.distanceToPlayer();
    eng::Node* obstacle = m_.patrol_.colldingWith();
    // The distance is tested first, so no ray is cast for a player out of range.
    bool sight = p && d < kChaseSight && canSeePlayer();
    double steer = p ? m_.to_local(p->worldPosition()).angle() : 0.0;
    bool scent = false;
    // Scents count only while the chase memory lasts and the player is out of sight, so a trail
    // can prolong a hunt but not begin one.
    if (p && Monster::running(chasing_) && !sight) {
        const eng::Vec2 here = m_.get_global_position();
        auto reached = [this](eng::Vec2 pt) {
            for (eng::Vec2 r : reachedScents_)
                if (r.x == pt.x && r.y == pt.y) return true;
            return false;
        };
        // The first point in list order that is unreached, not within kScentReach and in clear
        // view wins. Points are remembered by exact coordinates, so one already passed does not
        // pull the monster back.
        for (eng::Vec2 pt : p->scents()) {
            if (pt.distance_to(here) < kScentReach) {
                if (!reached(pt)) reachedScents_.push_back(pt);
                continue;
            }
            if (reached(pt) || !nothingInTheWay(pt)) continue;
            steer = m_.to_local(pt).angle();
            // Lifts the turn clock over the 1.5 limit below, so a scent is followed at once where
            // plain sight would have to wait.
            m_.patrol_.sinceTurn(10.0);
            scent = true;
            break;
        }
    }
    // An obstacle comes before any steering, and zeroing the clock holds off turning toward a seen
    // player for 1.5 s after the last contact, giving the monster time to get clear.
    if (obstacle) {
        m_.patrol_.sinceTurn(0.0);
        m_.patrol_.rotateStep(delta);
    } else if (Monster::past(m_.patrol_.sinceTurn(), 1.5) && (sight || scent)) {
        m_.patrol_.rotating(true);
        m_.set_rotation(eng::lerp_angle(m_.get_rotation(), m_.get_rotation() + steer - eng::PI / 2.0, std::min(1.0, 2.0 * delta)));
        m_.patrol_.moveFwd(m_.settings_.chaseMult);
        // Must come before the refill below: a memory that has run out is what marks this sighting
        // as a new chase, and refilling first would hide it.
        if (!Monster::running(chasing_)) chasingMod_ = 1.0;
        if (sight) chasing_ = kChaseMemory;
        if (m_.settings_.sniffs) sniff(true);
    } else {
        m_.patrol_.moveFwd();
    }
    if (!Monster::running(chasing_)) sniff(false);
}

// Passes contacts of the scream area to the first vision as if they were its own. An entry is
// dropped if the player's dash began within 40 of the monster or if it is kScreamHold or farther
// away; an exit skips both tests.
void MonsterChase::screamContact(eng::Area2D* other, bool entering) {
    if (!other || m_.dead_ || !screaming_) return;
    auto* p = game::api<game::PlayerApi>(other->get_owner());
    if (!p || other->name() == "willHit" || other->name() == "willHitShort") return;
    sight::Vision* v = m_.vision(0);
    if (!v) return;
    if (!entering) {
        v->exited(other);
        return;
    }
    if (p->is_dashing() && p->dashStart().distance_to(m_.get_global_position()) < 40.0) return;
    if (m_.distanceToPlayer() < kScreamHold) v->entered(other);
}

void MonsterChase::shamanStep() {
    const double t = double(game::services().ticksMsec());
    if (m_.settings_.isShamen && !m_.dead_) {
        // The angle comes from the clock, not from added steps, so all rings turn in phase, one
        // radian every 1.5 s, however the monster itself turns.
        if (eng::Node2D* ring = m_.shamen_.get()) ring->set_global_rotation(eng::PI + t / 1500.0);
        if (eng::Area2D* c = m_.shamenCircle_.get()) {
            for (eng::Area2D* a : c->get_overlapping_areas()) {
                auto* m = game::api<Monster>(a->get_owner());
                if (m && m != &m_ && !m->settings().isShamen && m->enemy()) m->chaser().protect(true);
            }
        }
    }
    if (eng::Node2D* aura = m_.aura_.get()) {
        aura->visible = protected_ && !m_.dead_;
        if (aura->visible) aura->set_global_rotation(eng::PI + t / 1300.0);
    }
}

// Lifts protection from the monsters inside the circle at this moment. One that also stands in
// another living shaman's circle gets it back on that shaman's next shamanStep. For a monster that
// is no shaman, only its own protection ends.
void MonsterChase::releaseRing() {
    if (m_.settings_.isShamen)
        if (eng::Area2D* c = m_.shamenCircle_.get())
            for (eng::Area2D* a : c->get_overlapping_areas())
                if (auto* m = game::api<Monster>(a->get_owner()); m && !m->settings().isShamen) m->chaser().protect(false);
    protected_ = false;
}

void MonsterChase::sniff(bool on) {
    // chaseStep calls this on every step, so without this test the event and the sound would start
    // afresh each time.
    if (on == sniffing_) return;
    sniffing_ = on;
    if (on) game::services().emitEvent("detected");
    if (eng::AudioPlayer* s = m_.sniffer_.get()) on ? s->play() : s->stop();
}

void MonsterChase::screamStep(double delta) {
    if (!m_.settings_.screams) return;
    game::PlayerApi* p = m_.player();
    const double d = m_.distanceToPlayer();
    if (m_.active_) {
        screaming_ = p && d < kScreamReach && canSeePlayer() && !p->is_dashing() && !p->is_invisible();
        if (screaming_) screamTime_ = 1.0;
    }
    // Overrides the fresh sight test above, so a scream goes on for about a second after the
    // player hides, dashes or turns invisible.
    if (Monster::running(screamTime_)) screaming_ = true;
    eng::Area2D* area = m_.scream_.get();
    if (!m_.dead_ && screaming_ && m_.active_) {
        if (area) {
            if (auto* spin = dynamic_cast<eng::Node2D*>(area->get_node("spin"))) spin->set_rotation(spin->get_rotation() + eng::TAU * delta);
            area->set_collision_layer(2);
            area->set_collision_mask(4);
            area->show();
        }
        // The loop loses 1 dB for every 20 units of distance: at 200 it plays 10 dB below the base
        // volume.
        m_.loopSound(true, m_.settings_.baseFootstepVol - d / 20.0);
        if (game::CameraApi* cam = game::services().camera()) cam->shake(0.5, 60.0, 1.0);
        // These draws come from the Cosmetic stream, so they leave the Gameplay sequence that
        // headStep draws from untouched.
        eng::Rng& r = game::services().rng(game::Stream::Cosmetic);
        if (game::OverlayApi* ov = game::services().overlay()) {
            if (r.randf() < 0.016) ov->showGlitch(true);
            if (r.randf() < 0.008) ov->randomizeFace();
        }
        if (p && d < kScreamHold && !p->is_dashing()) {
            p->heldInSight();
        }
    } else if (m_.active_) {
        if (area) {
            area->set_collision_layer(0);
            area->set_collision_mask(0);
            area->hide();
        }
        m_.loopSound(false);
    }
    screamTime_ -= delta;
}

}  // namespace monsters

namespace monsters {

namespace {
// Matched by index with shootRays_, so the order here decides which ray fires which hole.
const char* const kHoles[] = {"hole", "hole2", "hole3", "hole4", "hole5"};
}  // namespace

// All holes share one clock. If the first two see the player when it runs out, the first fires and
// zeroes it, and the second finds itself not ready in the same pass. The clock stands still while
// the player is invisible.
void MonsterChase::spitting(double delta) {
    game::PlayerApi* p = m_.player();
    if (m_.shootRays_.empty() || !p || p->is_invisible()) return;
    timeSinceLastShot_ += delta;
    eng::AnimatedSprite* b = m_.body_.get();
    const std::string cur = b ? b->get_animation() : std::string();
    auto seesPlayer = [](eng::RayCast2D* r) {
        if (!r->is_colliding()) return false;
        eng::Node* hit = r->get_collider();
        eng::Node* o = hit;
        if (auto* co = dynamic_cast<eng::CollisionObject2D*>(hit))
            if (co->get_owner()) o = co->get_owner();
        return o && o->get_class() == "Player";
    };
    for (size_t i = 0; i < m_.shootRays_.size() && i < 5; ++i) {
        eng::RayCast2D* r = m_.shootRays_[i].get();
        auto* hole = game::api<game::SpitHoleApi>(m_.get_node(kHoles[i]));
        if (!r || !hole) continue;
        const bool ready = Monster::past(timeSinceLastShot_, m_.settings_.timeBetweenShots);
        // The first two holes shoot through a body animation, and one already playing is left to
        // finish. The others have no animation and release their goo directly.
        if (i < 2) {
            const char* anim = i == 0 ? "shoot1" : "shoot2";
            if (b && b->is_playing() && cur == anim) continue;
            hole->owner(&m_);
            if (ready && seesPlayer(r) && b) {
                b->play(anim);
                b->set_frame(0);
                timeSinceLastShot_ = 0.0;
            }
        } else {
            if (hole->gooing()) continue;
            hole->owner(&m_);
            if (ready && seesPlayer(r)) {
                timeSinceLastShot_ = 0.0;
                hole->shootGoo();
            }
        }
    }
}

}  // namespace monsters
