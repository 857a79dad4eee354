/*
 * Ties a monster's parts together and decides how much of it runs in a frame. Patrol, chase, hits,
 * wall walking and slime are separate objects that hold a reference to the monster; step() calls
 * them in a fixed order, and active_, dead_ and entered_ decide how far it gets. _physics_process
 * advances the hit clocks first and lets an off-screen monster nap instead of stepping. The body's
 * animation signals lead back in here: the end of a death makes the corpse, and one frame of a
 * shot releases the goo. Placement values have to be applied before _ready.
 */
#include "monsters/monster.hpp"

#include <algorithm>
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

// The later members read settings_ and not s, which has been moved from by then.
Monster::Monster(MonsterSettings s)
    : eng::KinematicBody2D("monster"),
      settings_(std::move(s)),
      speed_(settings_.speed),
      bodyTint_(settings_.selfModulate),
      callRemoveMonster_(!settings_.critter),
      patrol_(*this),
      chase_(*this),
      hits_(*this, settings_.hp, settings_.maxBulletHp),
      wallWalk_(*this),
      slime_(*this) {
    hits_.doNothingOnKill(settings_.doNothingOnKill);
    kind_ |= kHearsPlacement | kViewSleeper;
    // The body slides along walls; it is no obstacle itself (its "occlud" is).
    set_collision_layer(0);
    set_collision_mask(33);
}

// Looks the player up again only when the cached reference has gone empty; the interface pointer
// is handed out only while that node exists.
game::PlayerApi* Monster::player() {
    if (!playerNode_) {
        playerNode_ = game::services().getPlayer();
        playerApi_ = game::api<game::PlayerApi>(playerNode_);
    }
    return playerNode_ ? playerApi_ : nullptr;
}

// The interface is looked up again when the level node changes, so one level's pointer isn't used
// for the next.
game::LevelApi* Monster::level() {
    eng::Node* lv = game::services().getLevel();
    if (levelNode_.get() != lv) {
        levelNode_ = lv;
        levelApi_ = game::api<game::LevelApi>(lv);
    }
    return lv ? levelApi_ : nullptr;
}

eng::Node2D* Monster::child2d(const char* name) const { return dynamic_cast<eng::Node2D*>(get_node(name)); }

std::optional<eng::Vec2> Monster::ridePoint() const {
    if (eng::Node2D* p = child2d("stuckPos")) return p->get_global_position();
    return std::nullopt;
}

void Monster::playSpitSounds() {
    for (const char* n : {"slimeAudio", "gasfartAudio"})
        if (auto* a = dynamic_cast<eng::AudioPlayer*>(get_node(n))) a->play();
}

std::optional<double> Monster::bodyRotation() const {
    if (eng::Node2D* b = child2d("body")) return b->get_rotation();
    return std::nullopt;
}

sight::Vision* Monster::vision(int i) const {
    return i >= 0 && i < int(visions_.size()) ? visions_[size_t(i)].get() : nullptr;
}

// Without a player the distance is huge, so checks for nearness fail.
double Monster::distanceToPlayer() {
    game::PlayerApi* p = player();
    return p ? p->worldPosition().distance_to(get_global_position()) : 1e9;
}

// ---- placement -------------------------------------------------------------------------------------

void Monster::applyPlacement(const gen::PlacedObject& o) {
    // The generator already drew what this kind draws on entering.
    placed_ = true;
    // Each value falls back to the present one, so a parameter that wasn't placed leaves the
    // setting alone.
    speed_ = o.num("speed", speed_);
    patrol_.applyPlacement(o);
    waves_ = int(o.num("waves", double(waves_)));
    wallWalk_.applyPlacement(o);
    // The colour goes into the settings as well as the tint, because reset() restores the tint
    // from the settings.
    if (const gen::ParamValue* v = o.param("selfModulate"))
        if (const auto* c = std::get_if<eng::Color>(v)) settings_.selfModulate = bodyTint_ = *c;
    // Toggles match the visions by position. Entries beyond the number of visions are ignored, and
    // visions without an entry keep their own.
    if (const gen::ParamValue* v = o.param("visionToggles"))
        if (const auto* list = std::get_if<std::vector<std::string>>(v))
            for (size_t i = 0; i < list->size() && i < visions_.size(); ++i)
                if (sight::Vision* vis = visions_[i].get()) vis->toggle = std::atoi((*list)[i].c_str());
}

// ---- entering the scene ------------------------------------------------------------------------------

void Monster::_ready() {
    // A second entry must not connect the body's signals again, or each footstep and shot would be
    // handled twice.
    if (entered_) return;
    entered_ = true;
    // In the group the end of every dash reaches, listed by a level or not.
    add_to_group(game::kMonsterGroup);
    hits_.entered();
    // Made during play (a spawner's wave, a hatched snail): it draws its own
    // start-up values, the same draws the generator makes for placed ones.
    if (!placed_)
        if (const gen::MonsterKind* k = gen::monsterKind(settings_.scene)) {
            gen::PlacedObject o;
            // The speed goes in first so that applyPlacement, which reads the object back, finds
            // it even if the draws don't set one.
            o.set("speed", speed_);
            gen::monsterEnterDraws(game::services().rng(game::Stream::Gameplay), *k, o);
            applyPlacement(o);
        }
    if (!settings_.alwaysActive) {
        // Woken before it was in the tree (an egg's snail, a spawner's wave):
        // it enters awake.
        if (wakeOnEnter_)
            activate();
        else
            deactivate();
    } else {
        activate();
    }
    // reset() returns to this spot, so whoever makes a monster has to position it before it enters
    // the tree, as the egg and the spawner do.
    ogpos_ = get_position();
    ogrot_ = trueogrot_ = get_rotation();
    patrol_.entered();
    if (eng::AnimatedSprite* b = body_.get()) {
        b->z_index = settings_.bodyZIndex;
        b->speed_scale = settings_.animationSpeedScale;
        b->animation_finished.connect([this] { onBodyAnimationFinished(); });
        b->frame_changed.connect([this] { onBodyFrame(); });
        b->play(patrol_.patrol() ? "walk" : "default");
    }
    // 33 is 32 + 1, and 1057 is the same mask with 1024 added for kinds that avoid switched-off
    // traps. Flying kinds keep the mask their bumper was built with.
    if (eng::Area2D* bp = bumper_.get(); bp && !settings_.flying)
        bp->set_collision_mask(settings_.avoidOffTraps ? 1057u : 33u);
    // Without this exception the body would collide with the occluder it carries.
    if (eng::Node2D* occ = occlud_.get()) add_collision_exception_with(occ);
}

// ---- waking and sleeping -------------------------------------------------------------------------------

void Monster::activate() {
    // Comes before the check for death, so that the body of a dead monster also stops dozing.
    wakeBody();
    if (dead_) return;
    // Before _ready the start values aren't settled, so the wish to wake is only noted and _ready
    // carries it out.
    if (!entered_) {
        wakeOnEnter_ = true;
        return;
    }
    wallWalk_.findWall();
    // The exceptions are gathered on the first waking and reset() leaves the flag set, so restarts
    // don't add them again. The lists are read as they stand at that moment.
    if (!excludedToVision_) {
        excludedToVision_ = true;
        if (game::LevelApi* lv = level()) {
            for (auto& vref : visions_) {
                sight::Vision* v = vref.get();
                if (!v) continue;
                // Only flying kinds see past boxes, other monsters and the player's traps; the
                // doors' camera areas further down are excepted for all kinds.
                if (settings_.flying) {
                    auto seeThrough = [v](const game::NodeList& placed) {
                        for (auto& r : placed)
                            if (auto* s = game::api<game::SeenThroughApi>(r))
                                for (eng::Node* n : s->sightExceptions()) v->addException(n);
                    };
                    seeThrough(lv->getBoxes());
                    for (auto& m : lv->getMonsters())
                        if (auto* other = game::api<game::MonsterApi>(m)) v->addException(other->sightOccluder());
                    seeThrough(lv->getPlayerTraps());
                }
                for (auto& d : lv->getDoors())
                    if (auto* door = game::api<game::DoorApi>(d.get())) v->addException(door->cameraArea());
            }
        }
    }
    active_ = true;
    switchRockets(true);
    if (eng::Node2D* s = shamen_.get()) s->show();
    if (settings_.isShamen) loopSound(true);
    // Kinds that look only while chasing keep their visions switched off here.
    if (!settings_.activeOnlyOnChase)
        for (auto& v : visions_)
            if (v) v->activate();
}

void Monster::deactivate() {
    // Such a monster ignores every request to sleep, including the one near the end of reset().
    if (settings_.alwaysActive) return;
    // Also cancels a waking that was asked for before the monster entered the tree.
    wakeOnEnter_ = false;
    active_ = false;
    switchRockets(false);
    if (eng::Node2D* s = shamen_.get()) s->hide();
    for (auto& v : visions_)
        if (v) v->deactivate();
}

void Monster::reset() {
    wakeBody();
    // Before _ready no start position has been recorded, and going on would move the monster to a
    // spot that was never set.
    if (!entered_) return;
    visible = true;
    chase_.reset();
    hits_.reset();
    bodyTint_ = settings_.selfModulate;
    if (eng::AnimatedSprite* b = body_.get()) {
        b->visible = true;
        b->set_position({});
        b->offset = {};
        b->set_rotation(0.0);
        b->modulate = {1.0f, 1.0f, 1.0f, 1.0f};
        b->z_index = settings_.bodyZIndex;
    }
    slime_.clear();
    loopSound(false);
    chase_.sniff(false);
    if (eng::AudioPlayer* f = footsteps_.get()) f->stop();
    for (const char* h : {"hole", "hole2", "hole3", "hole4", "hole5"})
        if (auto* hole = game::api<game::SpitHoleApi>(get_node(h))) hole->reset();
    wallWalk_.reset();
    for (auto& r : rockets_)
        if (auto* rl = game::api<game::RocketLauncherApi>(r)) {
            rl->reset();
            if (auto* n = dynamic_cast<eng::Node2D*>(r.get())) n->show();
        }
    // Taken back at once, so that a restart doesn't show old splatter.
    if (auto* sp = game::api<game::SplatterApi>(splatter_)) sp->resetImmediate();
    dead_ = false;
    z_index = 0;
    hits_.setAliveCollision(true);
    if (eng::Node2D* z = sleepSign_.get()) z->show();
    if (eng::Node2D* s = shamen_.get()) s->show();
    for (auto& v : visions_)
        if (v) v->reset();
    // A restart uses trueogrot_, while rebirth() turns to ogrot_; both get the same value on
    // entering.
    set_rotation(trueogrot_);
    set_position(ogpos_);
    patrol_.reset();
    // A reset monster is left asleep at its start and needs activate() to go on.
    deactivate();
    play(patrol_.patrol() ? "walk" : "default");
}

void Monster::rise() {
    if (eng::AnimationPlayer* ap = anim_.get()) ap->play("rise");
}

// Unlike reset(), this brings the monster back where it lies: its own position is kept, and only
// the body's offset from it is cleared. When the "rebirth" animation ends, onBodyAnimationFinished
// moves on to walking or standing.
void Monster::rebirth() {
    wakeBody();
    dead_ = false;
    if (eng::AnimatedSprite* b = body_.get()) {
        b->set_position({});
        b->z_index = settings_.bodyZIndex;
    }
    hits_.hitAreaOn(true);
    set_rotation(ogrot_);
    play("rebirth");
}

// Switching on also shows the launchers, while switching off leaves them visible.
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

void Monster::inLight() { lastInLight_ = game::services().ticksMsec(); }

void Monster::gunFired() {
    if (eng::AnimationPlayer* ap = anim_.get(); ap && ap->has_animation("flash")) ap->play("flash");
    // setAnimation lets "action" play to its end before it chooses another animation.
    if (eng::AnimatedSprite* b = body_.get(); b && b->frames && b->frames->has_animation("action")) b->play("action");
}

// ---- the frame -------------------------------------------------------------------------------------------

void Monster::_physics_process(double delta) {
    // The hit clocks run whether or not the monster is on screen, so an
    // unseen monster is not immune to traps, blasts and closing doors.
    hits_.tickClocks(delta);
    // Off screen the rest waits, as under a visibility notifier.
    if (eng::Camera2D* cam = get_tree() ? eng::Camera2D::get_current(get_tree()) : nullptr) {
        // The grown view lets a monster start moving a little before it can be seen.
        eng::Rect2 seen = cam->get_visible_rect(eng::view_scaler().view_size_f()).grow(kScreenMargin);
        onScreen_ = seen.has_point(get_global_position());
        // Its point is in the grown view just when the view meets the point
        // grown as much (one more absorbs roundings).
        if (!onScreen_) {
            nap();
            if (is_napping()) {
                // Filed under its own position, so that the view reaching this area can wake it
                // through view_met.
                file_asleep(*this, eng::Rect2(get_global_position(), {}).grow(kScreenMargin + 1.0));
                // The body dozes separately and only when its frames have no effect; a dying
                // monster thus naps while its animation plays on.
                if (eng::AnimatedSprite* b = body_.get(); b && bodyQuiet(*b)) b->doze();
            }
        }
    }
    // Without a current camera onScreen_ keeps its last value.
    if (!onScreen_) return;
    step(delta);
}

// Undoes the three parts of falling asleep: the filing, the nap and the body's doze.
void Monster::view_met() {
    unfile();
    wake_from_nap();
    wakeBody();
}

void Monster::catchUp() const {
    catch_up_nap();
    if (eng::AnimatedSprite* b = body_.get()) b->catch_up();
}

void Monster::wakeBody() {
    if (eng::AnimatedSprite* b = body_.get()) b->wake();
}

bool Monster::bodyQuiet(const eng::AnimatedSprite& b) const {
    // What its frames report reaches onBodyFrame and onBodyAnimationFinished:
    // nothing there acts on these animations while no footsteps sound.
    const std::string& a = b.get_animation();
    // These are the animations whose end or frames the two handlers act on. If "death" dozed, the
    // corpse would have to wait until the monster is seen again. An animation that gains an effect
    // in those handlers has to be added here.
    for (const char* loud : {"death", "deathFallen", "fall", "rebirth", "shoot1", "shoot2"})
        if (a == loud) return false;
    // A waking walker with footsteps must keep its frames running, because they sound and count
    // the steps.
    return !(active_ && !dead_ && a == "walk" && footsteps_.get());
}

void Monster::step(double delta) {
    set_scale({1.0, 1.0});
    eng::AnimatedSprite* b = body_.get();

    // While hitDisplay answers false the rest of the step is held back; a dead monster skips the
    // question.
    if (!dead_ && !hits_.hitDisplay(delta)) return;

    // A sleeping or dead monster gets past this point only while its fall or knock-back clock
    // runs, so a corpse can still be pushed.
    if ((!active_ || dead_) && !running(hits_.fallenTime()) && !running(hits_.knockBackTime())) {
        if (!active_ && !dead_ && b && b->get_animation() != "default" && b->get_animation() != "rebirth")
            play("default");
        // A sleeping wall walker near the player still finds its wall and paces it.
        if (!active_ && !dead_ && settings_.walksOnWalls && patrol_.patrol() && !chase_.screaming() && !inFlash_ &&
            distanceToPlayer() < MonsterWallWalk::kWakeReach) {
            wallWalk_.findWall();
            wallWalk_.walkOnWall(delta);
        }
        return;
    }
    const double d = distanceToPlayer();
    // Beyond this range thinking, movement and sound are all skipped, though the monster stays
    // active.
    if (d > kFarAway) {
        loopSound(false);
        return;
    }
    // Footsteps lose 1 dB for every 20 pixels: at a distance of 200 they are 10 dB below the base
    // volume.
    if (eng::AudioPlayer* f = footsteps_.get(); f && !dead_ && f->is_playing())
        f->set_volume_db(settings_.baseFootstepVol - d / 20.0);
    // The loop follows the distance; a screamer's sounds only while it screams.
    if (!dead_ && !settings_.screams) loopSound(true, settings_.baseFootstepVol - d / 20.0);

    if (!dead_) hits_.executionCheck(d);
    // Reported once per monster; reset() doesn't clear the flag, so a restart doesn't report it
    // again.
    if (!sawEmitted_ && d < kSawDistance) {
        sawEmitted_ = true;
        game::services().emitEvent("saw", shortName(settings_.scene));
    }
    chase_.headStep();
    chase_.shamanStep();

    // The light tint follows the player's light; the rim light is asked every frame.
    if (!settings_.alwaysActive && b) {
        if (game::services().hasLight(this)) {
            // The brightness runs from 0.7 at 300 pixels or more to 0.98 at about 214 or less. At
            // 250 it is 0.7 * 1.2 = 0.84.
            float m = float(0.7 * eng::clamp(300.0 / std::max(d, 1.0), 1.0, 1.4));
            eng::Color target{m, m, m, 1.0f};
            eng::Color& c = b->modulate;
            // Each step covers a fifth of the remaining gap, so a channel at 1.0 with a target of
            // 0.84 goes to 0.968 first. Without light the tint returns to white at once.
            c.r += (target.r - c.r) * 0.2f;
            c.g += (target.g - c.g) * 0.2f;
            c.b += (target.b - c.b) * 0.2f;
            c.a = 1.0f;
        } else {
            b->modulate = {1.0f, 1.0f, 1.0f, 1.0f};
        }
        // Comes after the body's tint is settled, so that the legs get the same colour in the same
        // frame.
        wallWalk_.tintLegs(b->modulate);
        game::services().setRimLight(!dead_, this, b, settings_.rimLightWidth, 0.4);
    }

    // Comes before the next gate, because the knock-back may be the sole reason a sleeping or dead
    // monster got this far.
    hits_.knockback(delta);
    if ((!active_ || dead_) && !running(hits_.fallenTime())) return;
    // While the monster is down, a false answer from the clock ends the step before any patrol or
    // chase work.
    if (running(hits_.fallenTime()) && !hits_.knockDownClock(delta)) return;

    if (!dead_ && settings_.sleeps) patrol_.sleepCycle(delta);
    chase_.screamStep(delta);
    patrol_.swayStep();
    if (!dead_ && chase_.facingPlayer()) chase_.facingTurn(delta);
    patrol_.tickTurnClock(delta);
    if (b) b->offset = settings_.defaultBodyOffset;
    patrol_.chooseMovement(delta);
    if (!dead_ && settings_.spinSpeed > 0.0 && b) b->set_rotation(b->get_rotation() + settings_.spinSpeed * delta);
    // Has to follow chooseMovement, since the choice between walking and standing depends on
    // velocity_.
    setAnimation();
    // The slime's clock runs only at normal time scale, but its step below is taken at any scale.
    if (game::services().timeScale() == 1.0) slime_.tick(delta);
    slime_.step();
    if (!dead_) chase_.spitting(delta);

    if (eng::Node2D* e = exclamation_.get()) {
        if (chase_.alerted() && !dead_) {
            e->show();
            // Rotation and position are set globally, so the mark stays upright 32 pixels above
            // the monster however it turns.
            e->set_global_rotation(0.0);
            e->set_global_position(get_global_position() + eng::Vec2{0.0, -32.0});
        }
    }
    rideArea();
}

}  // namespace monsters

namespace monsters {

// Switches the mounting zone on or off by comparing the player's distance to the back and front
// markers. At 30 to the back and 50 to the front he is behind, and the shape is enabled.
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
    // The small tolerance makes a tie count as behind, whichever way the rounding falls.
    bool behind = toBack < toFront || std::fabs(toBack - toFront) <= 0.0001;
    // The two flags are equal just when the shape is in the wrong state, so it is written only
    // when it has to change.
    if (shape->is_disabled() == behind) shape->set_disabled(!behind);
}

}  // namespace monsters

namespace monsters {

// May be called every frame: the volume is updated each time, but play and stop happen only on a
// change, or the sound would keep restarting.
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

}  // namespace monsters

namespace monsters {

// Asking for the animation that is already playing doesn't restart it, and one the kind lacks
// leaves the present one running. Callers can therefore ask without checking.
void Monster::play(const std::string& anim) {
    eng::AnimatedSprite* b = body_.get();
    if (!b || (b->get_animation() == anim && b->is_playing())) return;
    if (!b->frames || !b->frames->has_animation(anim)) return;
    b->play(anim);
}

// Picks the body's animation by rank: screaming, sleeping, fallen, moving, standing. A dead
// monster is left alone so that its death animation isn't replaced.
void Monster::setAnimation() {
    eng::AnimatedSprite* b = body_.get();
    if (dead_ || !b) return;
    const std::string& cur = b->get_animation();
    if (cur == "rebirth" || cur == "eat" || cur == "action") {
        // These three play to their end; once stopped, they give way to the choice below.
        if (b->is_playing()) return;
    }
    // A shot isn't replaced by walking or standing, which could cut it off before the frame that
    // releases the goo.
    bool shooting = cur == "shoot1" || cur == "shoot2";
    if (chase_.screaming())
        play("screaming");
    else if (patrol_.sleeping())
        play("sleep");
    else if (running(hits_.fallenTime()))
        play("fall");
    else if ((velocity_.x != 0.0 || velocity_.y != 0.0) && patrol_.patrol() && !inFlash_ && !shooting)
        play(!running(chase_.chasing()) ? "walk" : "chase");
    else if (cur != "default" && !shooting)
        play("default");
}

void Monster::spawnSouls(int count) {
    if (game::LevelApi* lv = level()) lv->addSouls(count, get_global_position());
}

// Does nothing for a sleeping monster. The body is hidden here, and the blast itself is left to
// the level.
void Monster::explode() {
    if (!active_) return;
    if (eng::AnimatedSprite* b = body_.get()) {
        b->hide();
        b->z_index = -2;
    }
    if (game::LevelApi* lv = level()) lv->explode(get_global_position());
}

void Monster::onBodyAnimationFinished() {
    eng::AnimatedSprite* b = body_.get();
    if (!b) return;
    const std::string& a = b->get_animation();
    if (a == "death" || a == "deathFallen") {
        hits_.corpse();
    } else if (a == "fall" && b->frames && !b->frames->animations["fall"].loop) {
        // Only a "fall" that doesn't loop ends the knock-down here.
        hits_.getUp();
    } else if (a == "rebirth") {
        play(patrol_.patrol() ? "walk" : "default");
    } else if (a == "shoot1" || a == "shoot2") {
        // Leaves the shot's name first; otherwise setAnimation would still take the monster for
        // shooting and refuse to walk.
        b->play("default");
        setAnimation();
    }
}

void Monster::onBodyFrame() {
    eng::AnimatedSprite* b = body_.get();
    if (!b) return;
    if (eng::AudioPlayer* f = footsteps_.get(); f && active_ && !dead_ && b->get_animation() == "walk") {
        const auto& frames = settings_.footStepFrames;
        // A step sounds when the animation arrives at one of the listed frames, which ties the
        // sound to the picture and not to a timer.
        if (std::find(frames.begin(), frames.end(), b->get_frame()) != frames.end()) {
            if (settings_.mudSteps) {
                int n = int(game::services().rng(game::Stream::Cosmetic).randi_below(5));
                // Picks one of five files, numbered 0 to 4, before each muddy step.
                f->set_stream("Assets/Sounds/mudfootstep" + std::to_string(n) + ".wav");
            }
            f->set_volume_db(settings_.baseFootstepVol - distanceToPlayer() / 17.0);
            f->play();
            ++footstepCount_;
        }
    }
    // Both shots release their goo on frame 6. The handler runs on frame changes, so holding that
    // frame doesn't fire again.
    if (b->get_frame() != 6) return;
    const std::string& a = b->get_animation();
    // "shoot1" fires through the first hole and "shoot2" through the second; other animations stop
    // at the check that follows.
    const char* holeName = a == "shoot1" ? "hole" : (a == "shoot2" ? "hole2" : nullptr);
    if (!holeName) return;
    game::services().playSound("spit");
    if (auto* hole = game::api<game::SpitHoleApi>(get_node(holeName))) hole->shootGoo();
}

}  // namespace monsters
