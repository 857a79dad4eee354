// The player: his parts wired together, start-up, restart, death and the
// order of the per-frame work.
#include "player/player.hpp"

#include <cmath>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/polygon_node.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/tile_map.hpp"
#include "engine/timer.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/overlay_api.hpp"
#include "game/scene_api.hpp"
#include "game/services.hpp"
#include "player/aim_ray.hpp"
#include "player/dup_trail.hpp"
#include "player/joystick.hpp"
#include "player/level_camera.hpp"
#include "player/light_cone.hpp"
#include "player/line_harness.hpp"
#include "player/line_trail.hpp"
#include "player/player_stand_in.hpp"
#include "player/reach.hpp"
#include "player/sanity_pts.hpp"
#include "player/trail_glow.hpp"
#include "sight/vision.hpp"

namespace player {

namespace {
// What giving input shows and hiding the interface hides, in this order.
constexpr game::PlayerPart kMeterParts[] = {game::PlayerPart::PauseButton, game::PlayerPart::SanityFrame,
                                            game::PlayerPart::SanityLagBar, game::PlayerPart::SanityBar,
                                            game::PlayerPart::SanityLabel, game::PlayerPart::Hourglass};
}  // namespace

// The parts hold references to one another in circles (walker_ takes dash_, dash_ takes walker_),
// so whatever the order of construction, some part is handed a neighbour that does not exist yet.
// A part's constructor may therefore only keep these references and must not call through them.
Player::Player()
    : eng::KinematicBody2D("Player"),
      rig_(*this),
      sanity_(*this, rig_, ghost_,
              [this] {
                  // Runs when sanity_ asks, not during construction. True means the shield was up
                  // and has paid for it with one catch; with the shield down nothing is spent.
                  if (!shield_.up()) return false;
                  shield_.takeCatch();
                  return true;
              }),
      shield_(rig_, sanity_),
      ghost_(*this, rig_),
      walker_(*this, rig_, ghost_, input_, dash_),
      dash_(*this, rig_, walker_, ghost_, slowTime_, input_),
      slowTime_(*this, rig_),
      aim_(*this, rig_, ghost_, walker_),
      input_(*this, rig_, dash_, slowTime_, aim_, ghost_),
      look_(*this, rig_, ghost_),
      death_(*this, rig_, sanity_, shield_, ghost_, dash_, slowTime_) {}

Player::~Player() = default;

eng::Node2D* Player::marker(const std::string& name) const { return dynamic_cast<eng::Node2D*>(get_node(name)); }

// Empty while he or his sprite container is hidden, so a caller has to be ready for no blade at
// all.
std::optional<eng::Vec2> Player::bladePoint() const {
    if (!visible || !rig_.spriteContainer()->visible) return std::nullopt;
    return PlayerRig::at(rig_.bladePos());
}

void Player::stopSounds() {
    for (eng::AudioPlayer* a : {rig_.audio(), rig_.corruptSound(), rig_.tick()})
        if (a) a->stop();
}

// A negative y scale on the sprite container is what marks him as turned over. walkFrame keeps its
// default unless the walk animation is the current one.
game::PlayerApi::Pose Player::pose() const {
    Pose p;
    p.turnedOver = rig_.spriteContainer()->get_scale().y < 0;
    if (eng::AnimatedSprite* body = rig_.body(); body->get_animation() == "walk") p.walkFrame = body->get_frame();
    return p;
}

namespace {
// Turns a marker that may be missing into an empty result, so the point getters below need no null
// checks of their own.
std::optional<eng::Vec2> markAt(const eng::Node2D* mark) {
    if (!mark) return std::nullopt;
    return PlayerRig::at(mark);
}
}  // namespace

std::optional<eng::Vec2> Player::aimMarkPoint() const { return markAt(rig_.aim()); }
std::optional<eng::Vec2> Player::aimConePoint() const { return markAt(rig_.aimVision()); }
std::optional<eng::Vec2> Player::itemPoint(bool zoomedIn) const {
    return markAt(zoomedIn ? rig_.itemPointer2() : rig_.itemPointer());
}
std::optional<eng::Vec2> Player::itemDropPoint() const { return markAt(rig_.itemDropPointer()); }

eng::Vec2 Player::bodyPoint() const {
    return rig_.bodyPointer() ? PlayerRig::at(rig_.bodyPointer()) : get_global_position();
}

// Sets the same multiplier on all three colour channels, then the reach. Both distances are in
// place before scaleVision() runs, so the cone is rescaled with the new reach; without a vision
// node nothing happens.
void Player::arenaLight(double reach, double colourMult) {
    sight::Vision* vision = rig_.vision();
    if (!vision) return;
    if (eng::Polygon2D* poly = vision->polygon(); poly && poly->material)
        for (const char* k : {"rmult", "gmult", "bmult"}) poly->material->set(k, colourMult);
    vision->maxDistance = reach;
    vision->baseReach = reach;
    vision->scaleVision();
}

void Player::tintLight(double r, double g, double b) {
    if (rig_.vision()) tintCone(rig_.vision()->polygon(), r, g, b);
}

// The cone reads the camera's zoom itself.
void Player::scaleVision(double) {
    if (rig_.vision()) rig_.vision()->scaleVision();
}

// Start-up ends with him frozen: control comes only through unfreezeInput(). The body's signals
// are connected last; they drive the execution blow and the follow-up animations, and the throw
// timer's timeout performs the delayed throw.
void Player::_ready() {
    beforeMovePos_ = get_position();
    if (PlayerStandIn::needed())
        if (auto* s = dynamic_cast<PlayerStandIn*>(rig_.standIn())) s->takeOver({rig_.shadow(), rig_.dust(), rig_.pulse()});
    rig_.spriteTrail()->setOriginal(rig_.dashSprite());
    rig_.aimVision()->deactivate();
    if (reach::storyBefore8()) ghost_.loseSkill();
    if (PlayerRig::playerLightOn()) {
        PlayerRig::switchOn(rig_.vision());
    } else {
        rig_.vision()->deactivate();
    }
    rig_.takeLevelRefs(this);
    freezeInput();
    rig_.body()->animation_finished.connect([this] { _on_body_animation_finished(); }, this);
    rig_.body()->frame_changed.connect([this] { _on_body_frame_changed(); }, this);
    rig_.throwTimer()->timeout.connect([this] { aim_.throwNow(); }, this);
}

void Player::turnOnLight() { PlayerRig::switchOn(rig_.vision()); }
void Player::turnOffLight() { rig_.vision()->deactivate(); }

void Player::turnOffAfterimages() {
    if (DupTrail* t = spriteTrail()) t->turnOff();
}

// Undoes what hideUI() did to the joystick: enabled again, full colour and visible. The spectral
// button comes back only if the ghost currently offers the change.
void Player::resetJoystick() {
    if (Joystick* j = rig_.joystick()) {
        j->enabled = true;
        j->modulate = {1.0f, 1.0f, 1.0f, 1.0f};
        j->show();
    }
    rig_.showSpectralButton(ghost_.offersChange());
}

// ---- restart ----------------------------------------------------------------------

void Player::reset() {
    eng::log_line("PLAYER RESET");
    game::services().game().addDashReset();
    // The ghost form is left before the button is refreshed, so offersChange() is asked about the
    // state after the exit.
    ghost_.exit();
    rig_.showSpectralButton(ghost_.offersChange());
    tbdExecuted_.clear();
    // Glows from the last life are switched off but stay in their pool for reuse. Without a level
    // there is no pool and the step is skipped.
    if (game::NodeList* pool = level() ? level()->poolByName("trailGlowPool") : nullptr) {
        for (auto& ref : *pool) {
            if (auto* g = dynamic_cast<TrailGlow*>(ref.get())) g->deactivate();
        }
    }
    aliveFor_ = 0.0;
    scents_.clear();
    // Smoothing goes off before resetCam() further down, so the camera can jump to the restart
    // place instead of gliding there from where he died.
    rig_.camera()->set_smoothing_enabled(false);
    // The boom belongs to restarts in a running game; a reset before he has first been given
    // control is silent.
    if (started_) game::services().playBoom();
    if (Joystick* j = rig_.joystick()) {
        j->kill();
        j->show();
    }
    death_.hideSplatter();
    look_.freshBlood();
    rig_.spriteTrail()->turnOff();
    slowTime_.resetSpeed();
    rig_.head()->show();
    rig_.hitFlash()->hide();
    shield_.drop();
    slowTime_.resetLife();
    sanity_.resetLife();
    ghost_.resetLife();
    eng::log_line("SLOW1");
    timeAlive_ = 0.0;
    z_index = 3;
    animating_ = false;
    dash_.resetLife();
    walker_.resetLife();
    input_.resetLife();
    look_.resetLife();

    rig_.camera()->resetCam();
    // The scent distance is measured anew from where he stands now, matching the scent list
    // emptied above.
    beforeMovePos_ = get_position();
    death_.revive();
    restoreWalls();
}

// A corrupted player stays corrupted; else the walls and his body lose the red.
void Player::restoreWalls() {
    // Going through corrupt() again reapplies the whole look, and with it replays the corruption
    // sound and the overlay's red flash at each restart.
    if (corrupted_) {
        corrupt();
        return;
    }
    setCorruptLook(false);
}

// The red of the walls, the start gate's wall and his body.
void Player::setCorruptLook(bool on) {
    // The shader parameter serves as a switch, 1 for red and 0 for normal. The wall map and the
    // gate's wall may be absent or have no material, but the body needs one, since it is used
    // unchecked.
    const double v = on ? 1.0 : 0.0;
    if (eng::TileMap* m = wallMap(); m && m->material) m->material->set("corrupt", v);
    if (game::LevelApi* lv = level()) {
        if (eng::Node2D* wall = lv->beginningWall(); wall && wall->material) wall->material->set("corrupt", v);
    }
    rig_.body()->material->set("corrupt", v);
}

// Besides the shader switch this swaps textures and colours that setCorruptLook(false) does not
// bring back. corrupted_ is set here and read by restoreWalls(), which is how the state survives a
// restart.
void Player::corrupt() {
    rig_.corruptSound()->play();
    if (game::LevelApi* lv = level()) {
        if (auto* o = reach::overlay(lv)) o->redflash();
    }
    if (auto* s = dynamic_cast<eng::Sprite*>(rig_.ui(game::PlayerPart::SanityFrame)))
        s->texture = "Assets/UI/corrupted_stuff/bg_sanity_corrupted.png";
    if (auto* s = dynamic_cast<eng::Sprite*>(rig_.ui(game::PlayerPart::Eye)))
        s->texture = "Assets/UI/corrupted_stuff/eye_corrupted.png";
    if (eng::Node2D* h = rig_.ui(game::PlayerPart::Hourglass)) h->self_modulate = {1.0f, 0.0f, 0.0f, 1.0f};
    for (LineTrail* l : {rig_.aimLine(), rig_.aimLineBeyond()}) {
        l->default_color = {1.0f, 0.0f, 0.0f, 1.0f};
        l->gradient = eng::Gradient({1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.67f});
    }
    corrupted_ = true;
    setCorruptLook(true);
    rig_.head()->texture = "Assets/UI/corrupted_stuff/head_corrupted.png";
    rig_.lines()->modulate = {1.0f, 0.0f, 0.0f, 1.0f};
    rig_.dashSprite()->modulate = {1.0f, 0.0f, 0.0f, 1.0f};
    rig_.effect()->modulate = {10.0f, 0.0f, 0.0f, 1.0f};
    rig_.spriteTrail()->corrupt = true;
}

// ---- kills --------------------------------------------------------------------------

void Player::killed(eng::Node* monster) {
    auto* mh = dynamic_cast<game::MonsterApi*>(monster);
    // A node without MonsterApi still counts as a kill; only a monster that says so, or the
    // player's own flag, makes it pay nothing.
    if (doNothingOnKill_ || (mh && mh->doNothingOnKill())) return;
    bool dashing = is_dashing();
    // Only a kill made during a dash raises the count. If countKill() returns 2, the warp sound
    // plays unless it is already running, the gain is worked out for combo 2, and the event
    // carries "2". A kill outside a dash is paid as combo 0 and sends "0".
    int combo = dashing ? dash_.countKill() : dash_.combo();
    if (dashing && combo > 1 && !rig_.warp()->is_playing()) rig_.warp()->play();
    int gain = sanity_.gainFor(mh, dashing ? combo : 0);
    sanity_.gain(gain);

    game::LevelApi* lv = level();
    if (auto* m2 = dynamic_cast<eng::Node2D*>(monster)) {
        if (mh) mh->spawnSouls(gain);
        if (lv) {
            // The popup is taken from a pool and may be null, so it is reset and shown before use.
            // It displays the full gain, even where clampToMax() below cuts the stored sanity.
            if (auto* pts = dynamic_cast<SanityPts*>(reach::createPooled("createSanityPts", reach::levelNode(lv)))) {
                pts->reset();
                pts->show();
                pts->set_name("sanity");
                pts->set_global_position(m2->get_global_position());
                pts->queue(gain, true);
            }
        }
        if (dashing) look_.dimForCombo(combo);
    }
    if (combo > 1 && reach::showComboText()) {
        if (auto* o = reach::overlay(lv)) o->incCombo(combo);
    }
    reach::emitEvent("combo", std::to_string(dashing ? combo : 0));
    sanity_.clampToMax();
    if (lv) {
        // The music calms down only when no active, living monster is still alerted. The monster
        // just killed counts as well for as long as its dead() returns false, so when it is marked
        // dead matters here.
        bool anyAlert = false;
        for (auto& ref : lv->getMonsters()) {
            auto* m = dynamic_cast<game::MonsterApi*>(ref.get());
            if (m && m->active() && m->alerted() && !m->dead()) {
                anyAlert = true;
                break;
            }
        }
        if (!anyAlert) lv->resetMusic();
    }
}

void Player::execute(eng::Node* monster) {
    // Only queues the victim and starts the swing; the killing happens in
    // _on_body_frame_changed(). A monster that started with more than one hit point is refused,
    // and so is the request while he is dead, attached or spectral.
    auto* mh = dynamic_cast<game::MonsterApi*>(monster);
    if (is_dead() || dash_.attached() || ghost_.spectral()) return;
    if (mh && mh->ogHP() > 1) return;
    tbdExecuted_.push_back(monster);
    eng::AnimatedSprite* body = rig_.body();
    const std::string& a = body->get_animation();
    // A swing that has not passed frame 5 runs on, so victims queued on the way down share one
    // blow. From frame 6 the blow is over, and the animation starts again at 0 to give the new
    // victim its own.
    if ((a != "walk" && a != "execute") || (a == "execute" && body->get_frame() > 5)) {
        rig_.audio()->stop();
        body->play("execute");
        body->set_frame(0);
    }
}

// The blade lands on the execution's sixth frame.
void Player::_on_body_frame_changed() {
    // Frames count from 0, so 5 is the sixth. The state is checked again on the next line because
    // he may have died, attached himself or turned spectral since execute() queued the victims.
    if (rig_.body()->get_animation() != "execute" || rig_.body()->get_frame() != 5) return;
    if (is_dead() || dash_.attached() || ghost_.spectral()) return;
    game::services().playSound("sword1");
    hit();
    eng::Vec2 here = get_global_position();
    // The loop runs over a copy with the list already empty, since die() can lead back into the
    // player and a victim queued meanwhile would upset the iteration. Victims that are gone or
    // farther than 90 px are dropped, not kept for the next swing.
    auto victims = tbdExecuted_;
    tbdExecuted_.clear();
    for (auto& ref : victims) {
        auto* n = dynamic_cast<eng::Node2D*>(ref.get());
        auto* m = dynamic_cast<game::MonsterApi*>(ref.get());
        if (n && m && n->get_global_position().distance_to(here) <= 90.0) m->die(game::Kill::by(this));
    }
}

// Chains the animations that lead into another: aim settles into aimIdle, predie into die. The end
// of the spectral animation is what completes the ghost's change.
void Player::_on_body_animation_finished() {
    const std::string& a = rig_.body()->get_animation();
    if (a == "aim") {
        rig_.body()->play("aimIdle");
    } else if (a == "predie") {
        rig_.body()->play("die");
    } else if (a == "spectral") {
        ghost_.finish();
    }
}

// ---- freezing and hit feedback --------------------------------------------------------------

void Player::freezeInput(bool hide, bool affectSanity) {
    // A second freeze changes nothing, so the first call's choice about the sanity drain stands
    // until he is released. The trail is hidden here because stepLife(), which otherwise decides
    // its visibility, is not reached while he stands frozen.
    if (freeze_) return;
    freeze_ = true;
    sanity_.holdDrain(affectSanity);
    rig_.trail()->hide();
    input_.forget();
    if (hide) hideUI(true);
}

void Player::unfreezeInput(bool force, bool affectSanity) {
    // This flag beats even a forced release.
    if (neverUnfreeze_) return;
    game::LevelApi* lv = level();
    // A forced release before the start has two courses. With dashBack_ set, the gate's animation
    // plays and the call returns with him still frozen; forceUnfreeze_ stays set, so the next call
    // gets past both level checks and frees him. Without dashBack_ the same call goes on and frees
    // him at once.
    if (force && freeze_ && !started_) {
        if (dashBack_ && lv) {
            if (eng::AnimationPlayer* ap = reach::startGateAnimation(lv)) ap->play("start2");
        }
        forceUnfreeze_ = true;
        started_ = true;
        if (dashBack_) return;
    }
    // Unless forced, two holds apply: the level's frozen start, and then levelFreezes() for the
    // spawn room. Either one leaves him frozen, and the caller has to try again later.
    if (!forceUnfreeze_ && lv && lv->startFrozen()) return;
    if (freeze_ && (forceUnfreeze_ || !reach::levelFreezes(this))) {
        sanity_.releaseDrain(affectSanity);
        freeze_ = false;
        started_ = true;
        resetJoystick();
        // The item button is not among these parts; keepButtons() brings it back on a later frame
        // if he holds an item.
        for (game::PlayerPart p : kMeterParts) rig_.showUi(p, true);
    }
}

// The joystick is disabled in either case; the argument only chooses between invisible and half
// transparent. Hiding the item button lasts only while he is frozen or otherwise barred from using
// it, because keepButtons() shows it again.
void Player::hideUI(bool hideJoystick) {
    if (Joystick* j = rig_.joystick()) {
        j->enabled = false;
        j->modulate = {1.0f, 0.5f, 0.6f, hideJoystick ? 0.0f : 0.5f};
    }
    for (game::PlayerPart p : kMeterParts) rig_.showUi(p, false);
    rig_.showUi(game::PlayerPart::ItemButton, false);
    rig_.showUi(game::PlayerPart::SpectralButton, false);
    rig_.trail()->hide();
}

void Player::showHitMark() {
    // On his own spot: the level's hit-stop hides it again.
    hitPosition_.reset();
    rig_.hitFlash()->show();
}

void Player::showHitFlash(bool on) { rig_.hitFlash()->visible = on; }

void Player::switchOnAreas() {
    rig_.detectable()->set_monitoring(true);
    rig_.detectable()->set_monitorable(true);
}

// Clearing the old spot first makes a hit without hitPos fall back to the flash's place on the
// player. A slow hit shakes the camera with 20, 20 instead of 40, 30; the pause is left to the
// level.
void Player::hit(bool slow, bool allowSlowtimeAgain, std::optional<eng::Vec2> hitPos) {
    hitPosition_.reset();
    if (allowSlowtimeAgain) slowTime_.allowAgain();
    rig_.hitFlash()->show();
    game::LevelApi* lv = level();
    if (lv) lv->slightPause(slow);
    dash_.resetTimeSinceLastHit();
    if (slow) {
        rig_.camera()->shake(0.2, 20, 20);
    } else {
        rig_.camera()->shake(0.2, 40, 30);
    }
    if (auto* o = reach::overlay(lv)) o->showGlitch();
    if (hitPos) {
        hitPosition_ = hitPos;
        // Placed at once, since stepHitFlash() would move it only on the next physics step.
        rig_.hitFlash()->set_global_position(*hitPos);
    }
}

// ---- the frame ------------------------------------------------------------------

void Player::_physics_process(double delta) {
    // A freeze in mid-dash does not stop the flight: the short path is taken only when he is not
    // dashing, so a dash already under way still gets its full step.
    if (freeze_ && !is_dashing()) {
        process2(delta);
        return;
    }
    // Input timing and slow time run on the unscaled step; measured in scaled time, slow time
    // would stretch its own length.
    double real = reach::realDelta(this, delta);
    input_.tick(real);
    if (slowTime_.slowed()) {
        slowTime_.step(real);
        // process2() reads walking input only at normal speed, so the slowed case is served here.
        if (!walker_.turning() && dash_.settled()) walker_.get_input(delta);
    }
    process2(delta);
}

void Player::_input(const eng::InputEvent& event) {
    // The joystick sees every event first: the press tests below rely on it.
    if (Joystick* j = rig_.joystick()) j->handle_event(event);
    // Frozen input still goes to a handler of its own and is not simply dropped.
    if (freeze_) {
        input_.handleFrozen(event);
    } else {
        input_.handle(event);
    }
}

void Player::process2(double delta) {
    // Upkeep that runs even while frozen
    rig_.vision()->z_index = -6;
    keepButtons();
    walker_.checkFooting();
    aliveFor_ += delta;
    // Walking on a grate is heard by the whole container, on a steady beat.
    if (grateSteps_.step(is_walking() && onGrate_ > 0))
        if (auto* sc = dynamic_cast<game::SceneController*>(rig_.levelNode())) game::alertContainer(sc->container());
    stepParallax();
    stepHitFlash();
    ghost_.step(delta);
    game::services().game().timeSinceRimLightUpdate += delta;
    look_.stepKillGlow(delta);
    stepNoise();
    stepLightCone();
    // Everything above runs while he stands frozen, everything below only when he is free or still
    // dashing. Movement comes before the scent and the animations so that both see this frame's
    // position, and footing is recorded last, as standFrozen() also does on its way out.
    if (standFrozen()) return;

    stepLife(delta);
    // Walking input
    if (!slowTime_.slowed() && !walker_.turning() && dash_.settled()) walker_.get_input(delta);
    stepMovement(delta);
    leaveScent();
    look_.stepAnimations(delta);
    walker_.recordFooting();
}

// The ghost button hides while he rides; the item button shows while he holds one.
void Player::keepButtons() {
    game::LevelApi* lv = level();
    // Riding takes the first branch, so the item button is not brought back there. In the other
    // branch it is only ever shown, never hidden; the hiding is done elsewhere, for instance by
    // hideUI() and MonsterRide.
    if (dash_.stuckTo()) {
        if (Joystick* j = rig_.joystick()) j->hide();
        rig_.showUi(game::PlayerPart::SpectralButton, false);
    } else if (lv) {
        eng::Node2D* item = lv->getCurrentItem();
        Joystick* j = rig_.joystick();
        bool show = item && is_instance_valid(item) && !(j && j->aimMode) && !freeze_ && !is_dead() &&
                    !ghost_.spectral() && !is_dashing();
        if (show) rig_.showUi(game::PlayerPart::ItemButton, true);
    }
    // Checked last, so that it overrides whatever the steps before did to the spectral button.
    if (reach::storyBefore8()) rig_.showUi(game::PlayerPart::SpectralButton, false);
}

// A stretched wall map moves with the camera, and the monsters and torches on it.
void Player::stepParallax() {
    eng::TileMap* m = wallMap();
    if (!m || m->get_scale().y <= 1.0) return;
    // Only the stretch beyond 1 moves the map. At scale 1.5 with the camera's centre at y 200 the
    // map goes to -0.5 * 200 = -100; if it was at -95, change is -5 and each living, active
    // monster that asks for it moves up by 5. The torch container takes the map's y and scale
    // outright.
    double s = m->get_scale().y - 1.0;
    double before = m->get_position().y;
    m->set_position({m->get_position().x, -s * rig_.camera()->get_camera_screen_center().y});
    double change = m->get_position().y - before;
    game::LevelApi* lv = level();
    if (!lv) return;
    for (auto& ref : lv->getMonsters()) {
        auto* mon = dynamic_cast<game::MonsterApi*>(ref.get());
        auto* n = dynamic_cast<eng::Node2D*>(ref.get());
        if (mon && n && mon->moveWithParallax() && !mon->dead() && mon->active()) n->set_position({n->get_position().x, n->get_position().y + change});
    }
    if (auto* tc = lv->torchContainer()) {
        if (tc->get_scale().y != m->get_scale().y) tc->set_scale({tc->get_scale().x, m->get_scale().y});
        tc->set_position({tc->get_position().x, m->get_position().y});
    }
}

// The hit flash stays where the strike landed.
void Player::stepHitFlash() {
    // A known strike spot is set again in world coordinates on each frame, so the flash does not
    // travel with him. Without one it gets a fixed local offset on the player.
    if (!rig_.hitFlash()->visible) return;
    if (hitPosition_) {
        rig_.hitFlash()->set_global_position(*hitPosition_);
    } else {
        rig_.hitFlash()->set_position({-47.784, -5.219});
    }
}

// The static's second layer swells while slow time holds a flight.
void Player::stepNoise() {
    game::LevelApi* lv = level();
    auto* n2 = lv ? lv->staticNoise2() : nullptr;
    if (!n2) return;
    double v = n2->get_volume_db();
    // Each frame covers a tenth of the remaining way: from -30 the volume goes to -28.5, then
    // -27.15, towards -15. The way back stops once it is at or below -29.5, as the easing would
    // never quite reach -30. The pace depends on the frame rate, not on delta.
    if (slowTime_.slowed() && is_dashing()) {
        n2->set_volume_db(v + (-15.0 - v) * 0.1);
    } else if (v > -29.5) {
        n2->set_volume_db(v + (-30.0 - v) * 0.1);
    }
}

// The light cone's shader follows the player on the view, but not in the
// frame a dash begins.
void Player::stepLightCone() {
    if (dash_.takeDashFrame()) return;
    auto* mat = rig_.vision()->polygon()->material.get();
    if (!mat) return;
    LevelCamera* cam = rig_.camera();
    eng::Vec2 canvas = eng::world_to_view(get_tree(), get_global_position());
    // A zero zoom counts as 1 to avoid dividing by it. With zoom 0.5 the factor is 4, so a camera
    // centred 10 px below him moves the shader's point down by 40.
    double zx = cam->baseZoom.x != 0.0 ? cam->baseZoom.x : 1.0;
    canvas.y += (2.0 / zx) * (cam->get_camera_screen_center().y - get_global_position().y);
    mat->set("player_position", canvas);
}

// Frozen and standing: he only stands; true when the frame ends here.
bool Player::standFrozen() {
    if (!freeze_ || is_dashing()) return false;
    // The stand is started only if something else is showing or it has stopped, so a running one
    // is left to play on.
    if (rig_.body()->get_animation() != "default" || !rig_.body()->is_playing()) rig_.body()->play("default");
    walker_.recordFooting();
    return true;
}

// Slow time's look, squirts, the shield, sanity, the flight clock and the meter.
void Player::stepLife(double delta) {
    slowTime_.stepLook(delta);
    look_.stepSquirts();
    shield_.step(delta);
    timeAlive_ += delta;
    // The trail shows only while a dash is being prepared and he is alive; this is set anew on
    // each full frame.
    rig_.trail()->visible = input_.preDash() && !is_dead();
    // The drain comes before draw() so that the meter shows this frame's sanity, not the last
    // one's.
    sanity_.drain(delta);
    dash_.countDown(delta);
    sanity_.draw(delta);
    death_.stepThud();
    stepAimMarker();
    sanity_.calmWhenIdle();
    dash_.tick(delta);
    look_.stepHead(delta);
}

void Player::stepAimMarker() {
    if (!rig_.aim()->visible) return;
    // The marker pulses between 0.9 and 1.1 of its size. At 314 ms the sine is about 1, giving
    // 1.1, and a full beat takes about 1257 ms.
    double s = 1.0 + std::sin(double(reach::ticksMsec(this)) / 200.0) / 10.0;
    rig_.aim()->set_scale({s, s});
}

// Exactly one kind of movement runs per frame, and the order decides: a turn goes before a flight,
// a flight before a ride, and walking is what remains. The dead do not move at all.
void Player::stepMovement(double delta) {
    if (is_dead()) return;
    if (walker_.turning()) {
        walker_.stepTurn(delta);
    } else if (dash_.inFlight()) {
        dash_.stepFlight(delta);
    } else if (dash_.stuckTo()) {
        dash_.stepRide();
    } else {
        walker_.walk(delta);
    }
}

// Monsters follow the last fifteen places he passed, 32 px apart.
void Player::leaveScent() {
    // The distance is a straight line from the last mark, so pacing to and fro within 32 px leaves
    // nothing. The list runs from oldest to newest, and a sixteenth mark pushes out the first.
    if (get_global_position().distance_to(beforeMovePos_) <= 32.0) return;
    beforeMovePos_ = get_global_position();
    scents_.push_back(PlayerRig::at(rig_.scentPointer()));
    if (scents_.size() > 15) scents_.erase(scents_.begin());
}

}  // namespace player
