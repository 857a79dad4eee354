/*
 * Runs a boss fight around a cycle of shielding and exposure. A crown of spikes kills on touch
 * while the tentacles live; when enough of them have died a clock starts, the spikes break and the
 * hitbox opens, and later reset() revives the tentacles and the crown grows back. Meanwhile
 * fightStep hands out eye turns through EyeTurns. _physics_process picks between intro, fight and
 * death, and hit() only lowers the hit points, leaving the death itself to the next fight step.
 * The clocks share IDLE as the value for not running.
 */
#include "bosses/deredido.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "bosses/boss_eye.hpp"
#include "bosses/eye_turns.hpp"
#include "bosses/roar_wave.hpp"
#include "dialogue_view/dialogue_view.hpp"
#include "engine/collision_shape.hpp"
#include "engine/draw_list.hpp"
#include "engine/exact_clock.hpp"
#include "engine/math.hpp"
#include "engine/polygon_node.hpp"
#include "game/ambience_api.hpp"
#include "game/camera_api.hpp"
#include "game/effect_api.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "sight/vision.hpp"
#include "state/game_state.hpp"

namespace bosses {

namespace {

// The eyeballs' resting rotation. The constructor takes it off each eye's own rotation and
// breathe() puts it back on the eyeball, so both places must use the same value.
constexpr double kEyeballHeading = 2.56;
constexpr double kRoarTime = 2.2;
constexpr double kGrowbackTime = 1.2;
constexpr double kShakeTime = 0.4;
// Shared by the "break" animation and crumble(), which divides by it; with a different count there
// the thorns would not end fully sunk.
constexpr int kBreakFrames = 7;

// The radius swings by the wobble share around r, once for each lobe: 118 with 0.09 runs from
// about 107 to 129.
std::vector<eng::Vec2> blob(double r, int n, double wobble, int lobes) {
    std::vector<eng::Vec2> pts;
    for (int i = 0; i < n; ++i) {
        double a = 2.0 * eng::PI * i / n;
        double rr = r * (1.0 + wobble * std::sin(a * lobes));
        pts.push_back({rr * std::cos(a), rr * std::sin(a)});
    }
    return pts;
}

// A crown of thorns: long points between short ones.
std::vector<eng::Vec2> crown(double inner, double outer, int points) {
    std::vector<eng::Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Half a point's width for each vertex, so points * 2 of them close the circle; 14 points
        // make 28 vertices, the even ones on the outer radius.
        double a = eng::PI * i / points;
        double r = (i % 2 == 0) ? outer : inner;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

std::shared_ptr<eng::SpriteFrames> spikeFrames() {
    static std::shared_ptr<eng::SpriteFrames> f = [] {
        auto frames = std::make_shared<eng::SpriteFrames>();
        frames->add_animation("default", 6.0, true);
        frames->add_frame("default", "");
        frames->add_animation("break", 14.0, false);
        for (int i = 0; i < kBreakFrames; ++i) frames->add_frame("break", "");
        return frames;
    }();
    return f;
}

// The one switch for the spike area and the hitbox: 1, 1 turns an area on and 0, 0 turns it off
// while the node and its signal stay in place.
void setArea(eng::CollisionObject2D* a, uint32_t layer, uint32_t mask) {
    if (!a) return;
    a->set_collision_layer(layer);
    a->set_collision_mask(mask);
}

// Both contact handlers go through this filter, so an area whose owner is not the player gives
// null and has no effect.
game::PlayerApi* playerOf(eng::Area2D* area) {
    eng::Node* who = game::ownerOf(area);
    if (!who || who->get_class() != "Player") return nullptr;
    return game::api<game::PlayerApi>(who);
}

void setWounds(eng::Node2D* n, double wounds) {
    if (n && n->material) n->material->set("numberOfWounds", wounds);
}

}  // namespace

Deredido::Deredido() : eng::Node2D("boss") {
    buildBody();
    buildAnimations();
}

// The first list has to match the names callMethod answers. In the second, "torches" and
// "arenaAnimations" are looked up under the parent by roar() and die().
BossNeeds Deredido::needs() {
    return {{"fin", "stopMusic", "shakeCameraDeath", "specialMove"}, {"boss", "room", "torches", "arenaAnimations"}};
}

void Deredido::buildBody() {
    body_ = make_child<eng::Node2D>("body");
    body_->material = std::make_shared<eng::Material>();
    auto* flesh = body_->make_child<eng::Polygon2D>("flesh");
    flesh->polygon = blob(118.0, 40, 0.09, 5);
    flesh->color = {0.2f, 0.07f, 0.08f, 1.0f};
    auto* folds = body_->make_child<eng::Polygon2D>("folds");
    folds->polygon = blob(92.0, 36, 0.14, 7);
    folds->color = {0.29f, 0.1f, 0.11f, 1.0f};

    spikes_ = make_child<eng::AnimatedSprite>("spikes");
    spikes_->frames = spikeFrames();
    spikes_->set_animation("default");
    thorns_ = spikes_->make_child<eng::Polygon2D>("thorns");
    thorns_->polygon = crown(70.0, 104.0, 14);
    thorns_->color = {0.72f, 0.66f, 0.58f, 1.0f};
    // Deadly from the first step: the fight expects the crown standing.
    spikeArea_ = spikes_->make_child<eng::Area2D>("area");
    spikeArea_->add_shape(eng::Shape2D::circle(96.0));
    setArea(spikeArea_, 1, 1);
    spikeArea_->area_entered.connect([this](eng::Area2D* a) { spikeEntered(a); }, this);

    head_ = make_child<eng::Node2D>("head");
    // A material of its own rather than the body's, because _ready gives the two different seeds.
    head_->material = std::make_shared<eng::Material>();
    auto* skull = head_->make_child<eng::Polygon2D>("skull");
    skull->polygon = blob(66.0, 32, 0.06, 3);
    skull->color = {0.36f, 0.12f, 0.13f, 1.0f};
    auto* eyes = head_->make_child<eng::Node2D>("eyes");
    for (int i = 0; i < EYES; ++i) {
        auto e = std::make_unique<BossEye>();
        e->set_name(i == 0 ? "eye" : "eye" + std::to_string(i + 1));
        // A ring of eyes, each looking out from the head.
        const double a = 2.0 * eng::PI * i / EYES;
        e->set_position({40.0 * std::cos(a), 40.0 * std::sin(a)});
        // With the head's sway and breathe()'s eyeball rotation added, the sum is angle + (a -
        // PI/2 - 2.56) + (2.56 - angle) = a - PI/2, so the sway cancels out and the gaze holds its
        // direction.
        e->set_rotation(a - eng::PI / 2.0 - kEyeballHeading);
        // The list keeps a plain pointer, taken before the move; the node tree owns the eye.
        eyes_.push_back(e.get());
        eyes->add_child(std::move(e));
    }

    // Off until the spikes break.
    hitbox_ = make_child<eng::Area2D>("hitbox");
    hitbox_->add_shape(eng::Shape2D::circle(84.0));
    setArea(hitbox_, 0, 0);
    hitbox_->area_entered.connect([this](eng::Area2D* a) { hitboxEntered(a); }, this);

    auto* spawns = make_child<eng::Node2D>("spawns");
    const char* names[TENTACLES] = {"tentacle", "tentacle2", "tentacle3", "tentacle5", "tentacle6"};
    for (int i = 0; i < TENTACLES; ++i) {
        auto t = game::services().makeObject(kTentacleKind);
        auto* t2 = dynamic_cast<eng::Node2D*>(t.get());
        // An object that is no Node2D is dropped, so the list can be shorter than TENTACLES.
        // childDied therefore compares with the list's size and not with the constant.
        if (!t2) continue;
        t->set_name(names[i]);
        // Rooted around the body, reaching out toward the walls.
        const double a = -eng::PI / 2.0 + 2.0 * eng::PI * (i + 0.5) / TENTACLES;
        // The half step leaves a gap straight above the body: with five tentacles the first sits
        // at -90 + 36 = -54 degrees and the third at 90, straight below.
        t2->set_position({150.0 * std::cos(a), 150.0 * std::sin(a)});
        t2->set_rotation(a - eng::PI / 2.0);
        spawns->add_child(std::move(t));
        tentacles_.push_back(t2);
    }

    deathSound_ = make_child<eng::AudioPlayer>("sound");
    deathSound_->set_stream("Assets/Sounds/bossdeath.wav");
    dialogue_ = make_child<dlg_view::DialogueView>();
    dialogue_->set_name("dialogue");
}

// The tracks move the head, the spikes and the body by position or scale, while breathe() sets
// rotations and the head's scale. No property is written by both, so these animations can run
// while the boss breathes.
void Deredido::buildAnimations() {
    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    // The roar: the head rears back and swells.
    eng::Animation& r = anim_->add_animation("roar", kRoarTime);
    r.add_vec2_track([this](eng::Vec2 p) { head_->set_position(p); },
                     {{0.0, {0, 0}}, {0.3, {0, -14}}, {1.6, {0, -10}}, {kRoarTime, {0, 0}}});
    // The crown pushes back out of the flesh.
    eng::Animation& g = anim_->add_animation("growback", kGrowbackTime);
    g.add_vec2_track([this](eng::Vec2 s) { spikes_->set_scale(s); },
                     {{0.0, {0, 0}}, {kGrowbackTime * 0.8, {1.12, 1.12}}, {kGrowbackTime, {1, 1}}});
    // A flinch.
    eng::Animation& s = anim_->add_animation("shake", kShakeTime);
    s.add_vec2_track([this](eng::Vec2 p) { body_->set_position(p); },
                     {{0.0, {0, 0}}, {0.05, {6, 0}}, {0.15, {-6, 2}}, {0.25, {4, -2}}, {kShakeTime, {0, 0}}});
    anim_->animation_finished.connect([this](const std::string& n) { animationFinished(n); }, this);
}

// ---- entering the scene ------------------------------------------------------------------------------

void Deredido::_ready() {
    game::Services& s = game::services();
    // A stream of its own: the fight's eye draws leave the game's order alone.
    rng_.seed(s.ticksMsec());
    setWounds(body_, 0.0);
    setWounds(head_, 0.0);
    if (body_->material) body_->material->set("seed", rng_.randf_range(1.0, 50.0));
    if (head_->material) head_->material->set("seed", rng_.randf_range(1.0, 50.0));
    for (eng::Node2D* t : tentacles_)
        if (t->material) {
            t->material->set("numberOfWounds", 0.0);
            t->material->set("seed", rng_.randf_range(0.0, 50.0));
        }
    enterFight();
}

// Puts player, camera, level and overlay into their state for the arena, then either skips or
// starts the intro. The services are checked one by one, so a missing one only loses its own part.
void Deredido::enterFight() {
    game::Services& s = game::services();
    game::PlayerApi* p = s.player();
    game::CameraApi* cam = s.camera();
    if (p) {
        p->arenaLight(LIGHT_REACH, LIGHT_BOOST);
        p->stopSlowDrain();
    }
    if (cam) {
        cam->resetCam();
        cam->setCenterCamera(true);
    }
    if (auto* l = s.level()) l->bossHoldsRoom();
    for (BossEye* e : eyes_) {
        // The eyes start shut with their cones off, so nothing is seen before the first eye turn.
        e->close();
        if (auto* poly = e->vision()->polygon()) poly->color.r = 9.0f;
    }
    for (eng::Node2D* t : tentacles_)
        if (auto* m = game::api<game::MonsterApi>(t)) m->stopPatroling();
    if (auto* l = s.level()) l->setThemeVars(0);
    game::OverlayApi* o = s.overlay();
    if (p) p->resetSanity(100.0);
    if (o) o->setSpectralShown(false);
    if (auto* pn = dynamic_cast<eng::Node2D*>(s.getPlayer())) pn->set_global_position({START_X, START_Y});

    state::GameState& g = s.game();
    // A player who has seen the intro before is unfrozen at once and gets the fight's zoom of 2
    // without a pan.
    if (g.sawDeredido) {
        if (auto* l = s.level()) l->releaseStart();
        if (p) {
            p->forceUnfreeze(true);
            p->slowDrainSanity(false);
        }
        // Moves the clock out of the intro window, so that _physics_process goes straight to the
        // fight.
        introAnimTime_ = IDLE;
        if (cam) {
            cam->setDefaultZoom(2.0);
            cam->setZoom(2.0);
            cam->setSmoothing(false);
        }
    } else {
        dialogue_->loadFromFile("bosses");
        dialogue_->loadChapter("deredido");
        introAnimTime_ = 0.0;
        if (o)
            if (auto* d = o->dustLayer()) d->setPaused(true);
        if (p) p->freezeInput();
        if (cam) {
            cam->setAnimating(true);
            cam->setZoom(1.0);
        }
    }
    // Runs after both branches, since each sets its own zoom and the player's vision has to match
    // it.
    if (p) p->scaleVision(cam ? cam->currentZoom() : 1.0);
}

// ---- every step ------------------------------------------------------------------------------------

void Deredido::_physics_process(double delta) {
    game::Services& s = game::services();
    // The wave, the camera and the crumbling come before the test for death, because they have to
    // go on afterwards: die() itself plays "break", and without crumble() those thorns would never
    // sink.
    roar_wave::keep(get_parent(), this);
    if (game::CameraApi* cam = s.camera()) {
        cam->setCenterCamera(true);
        cam->setDoNotZoom(true);
    }
    crumble();
    if (dead_) return;
    breathe();
    if (eng::withinWindow(introAnimTime_, INTRO_END)) {
        introStep(delta);
        return;
    }
    fightStep(delta);
}

void Deredido::crumble() {
    // The break sinks and fades the thorns frame by frame; they stay down until
    // the crown grows back and plays "default" again.
    const double broken =
        spikes_->get_animation() == "break" ? double(spikes_->get_frame() + 1) / kBreakFrames : 0.0;
    // On the first of the seven frames broken is 1/7, giving a scale of about 0.94 and an alpha of
    // about 0.88; on the last it is 1, giving 0.6 and 0.15. With another animation it is 0 and the
    // thorns stand whole.
    const double s = 1.0 - 0.4 * broken;
    thorns_->set_scale({s, s});
    thorns_->modulate.a = float(1.0 - 0.85 * broken);
}

void Deredido::breathe() {
    const double t = double(game::services().ticksMsec());
    // One sine drives both motions, with a period of about 3.1 seconds. The tilt reaches 0.05
    // radians and the head's size changes by a fifteenth either way.
    const double angle = std::sin(t / 500.0) / 20.0;
    const double swell = 1.0 + std::sin(t / 500.0) / 15.0;
    head_->set_rotation(angle);
    spikes_->set_rotation(angle);
    body_->set_rotation(angle);
    head_->set_scale({swell, swell});
    // The eyeballs keep their heading and size while the head heaves.
    for (BossEye* e : eyes_) {
        e->eyeball()->set_rotation(kEyeballHeading - angle);
        e->eyeball()->set_scale({1.0 / swell, 1.0 / swell});
    }
}

// ---- the intro ---------------------------------------------------------------------------------------

void Deredido::introStep(double delta) {
    game::Services& s = game::services();
    game::OverlayApi* o = s.overlay();
    game::CameraApi* cam = s.camera();
    game::PlayerApi* p = s.player();
    if (o) o->setSpectralShown(false);
    if (cam) cam->setAnimating(true);
    introAnimTime_ += delta;
    const double t = introAnimTime_;
    // The end is tested first, so the closing step restores input, camera and dust and starts the
    // dialogue instead of falling into the zoom branch.
    if (eng::timeReached(t, INTRO_END)) {
        // Remembered in the game state, so the next enterFight takes the short way in.
        s.game().sawDeredido = true;
        if (o) o->hideBanner();
        if (p) p->unfreezeInput();
        if (cam) {
            cam->setAnimating(false);
            cam->setZoom(2.0);
        }
        if (o)
            if (auto* d = o->dustLayer()) d->setPaused(false);
        showDialogue();
        if (p) p->scaleVision(2.0);
    } else if (eng::timePast(t, 1.0) && eng::withinWindow(t, 5.0)) {
        // The pan from the player's feet up to the boss.
        if (cam) cam->moveTo({192.0, 900.0 - 120.0 * (t - 1.0)});
    } else if (eng::timePast(t, 6.0)) {
        // This branch runs on each step up to the end of the intro, so the flag keeps the roar,
        // the banner and the sound to a single time.
        if (!introRoar_) {
            introRoar_ = true;
            for (BossEye* e : eyes_) e->openNoVision();
            roar();
            if (o) o->showBanner(DISPLAY_NAME);
            s.playSound("boom");
        }
        // Zooms from 1 to 2 within half a second: 1.5 at t = 6.25, then held at 2 from 6.5 on.
        const double zoom = std::min(2.0, 1.0 + (t - 6.0) / 0.5);
        if (cam) cam->setZoom(zoom);
        if (p) p->scaleVision(zoom);
    }
}

void Deredido::showDialogue() {
    if (game::PlayerApi* p = game::services().player()) p->dashBack(false);
    dialogue_->portrait = kPortrait;
    dialogue_->talk();
}

void Deredido::doneSpeaking() {
    // The intro opened the eyes without cones; they are shut here so that the eye turns begin from
    // closed eyes.
    EyeTurns::closeAll(eyes_);
    if (game::PlayerApi* p = game::services().player()) p->stopSlowDrain();
}

// ---- the fight ------------------------------------------------------------------------------------------

void Deredido::fightStep(double delta) {
    game::Services& s = game::services();
    // Tested before the frozen-player return below, so the boss dies even while the player is
    // frozen.
    if (hp_ <= 0.0 && !dead_) die();
    // reset() ends with a roar, and the regrowth waits until that animation is over. The tentacles
    // can be hit again from here on, but the spikes turn deadly only when "growback" finishes.
    if (!anim_->is_playing() && resetting_) {
        resetting_ = false;
        eyeOpenTime_ = IDLE;  // a fresh eye turn at once
        spikes_->show();
        anim_->play("growback");
        s.playSound("sheath");
        spikes_->play("default");
        for (eng::Node2D* t : tentacles_) setTentacleArea(t, true);
    }
    game::PlayerApi* p = s.player();
    // A frozen player stops the clocks below as well, so neither the exposure nor an eye turn runs
    // out during a freeze.
    if (dead_ || resetting_ || (p && p->is_frozen())) return;
    if (game::CameraApi* cam = s.camera()) {
        cam->setDefaultZoom(2.0);
        cam->setZoom(2.0);
    }
    maxEyes_ = EyeTurns::eyesFor(hp_);
    // Counts on from IDLE too, which does no harm, since both tests below demand a value under
    // IDLE. Only childDied brings it back to 0.
    lastChildDied_ += delta;
    if (!spikesGone_ && eng::timePast(lastChildDied_, BREAK_DELAY) && lastChildDied_ < IDLE) {
        // The spikes go off before the hitbox goes on, so touching the exposed boss hurts it
        // instead of killing the player.
        setArea(spikeArea_, 0, 0);
        spikes_->play("break");
        roar();
        setArea(hitbox_, 1, 1);
        spikesGone_ = true;
    }
    // Ends the exposure; reset() puts the clock back to IDLE, so this fires once for each window.
    if (eng::timePast(lastChildDied_, rebirthTime) && lastChildDied_ < IDLE) reset();
    if (eng::timePast(eyeOpenTime_, eyeOpenMaxTime)) {
        eyeOpenTime_ = 0.0;
        doingSpecial_ = EyeTurns::turn(eyes_, hp_, maxHP, maxEyes_, rng_);
    }
    eyeOpenTime_ += delta;
}

// Each reported death costs the boss one hit point, and enough of them together start the clock
// that breaks the spikes. The test against IDLE keeps a late report from starting a running clock
// again.
void Deredido::childDied(eng::Node* /*monster*/) {
    hit(1.0);
    spawnDead_ += 1;
    // Counted up, not matched: a death reported twice must not skip the window.
    if (spawnDead_ >= int(tentacles_.size()) && lastChildDied_ >= IDLE) lastChildDied_ = 0.0;
}

// Goes to all eyes; those not watching a dash return at once.
void Deredido::dashDone() {
    for (BossEye* e : eyes_) e->dashDone();
}

// Starts the next round: eyes shut, tentacles revived but not yet open to hits, counters cleared.
// The hitbox stays on through the roar and the regrowth, until animationFinished swaps it for the
// spikes.
void Deredido::reset() {
    EyeTurns::closeAll(eyes_);
    resetting_ = true;
    for (eng::Node2D* t : tentacles_) {
        if (auto* m = game::api<game::MonsterApi>(t)) m->rebirth();
        if (auto* b = game::splatterOf(t)) b->reset();
        setTentacleArea(t, false);
    }
    lastChildDied_ = IDLE;
    // Both go back together: a leftover count would open the next window too early, and a leftover
    // spikesGone_ would keep the crown from breaking again.
    spawnDead_ = 0;
    spikesGone_ = false;
    spikes_->hide();
    // Matches the first key of "growback", so the crown doesn't flash up at full size when it is
    // shown again.
    spikes_->set_scale({0.0, 0.0});
    roar();
}

void Deredido::roar() {
    game::Services& s = game::services();
    anim_->play("roar");
    s.playSound("longscream", 1.0, 0.75);
    if (game::CameraApi* cam = s.camera()) cam->shake(2.0, 30.0, 30.0);
    // Only starts the wave; _physics_process keeps it going on each step.
    roar_wave::start(get_parent(), this);
    if (eng::Node* level = get_parent())
        if (eng::Node* torches = level->get_node("torches"))
            for (const auto& t : torches->children())
                if (auto* torch = game::api<game::TorchApi>(t.get())) torch->megaFlame();
}

void Deredido::hit(double dmg) {
    hp_ -= dmg;
    game::services().playSound("monsterscream");
    // Losing half the hit points gives 35 wounds, unless WOUNDS_MAX is lower.
    const double wounds = std::min(WOUNDS_MAX, (maxHP - hp_) / maxHP * 70.0);
    setWounds(body_, wounds);
    setWounds(head_, wounds);
    // The killing strike gets no flinch; the next fight step calls die(), which stops the player
    // anyway.
    if (hp_ > 0.0) {
        anim_->play("shake");
        // Double speed runs the 0.4 second flinch in 0.2. animationFinished sets it back to 1, so
        // that later animations keep their length.
        anim_->playback_speed = 2.0;
        // Green and blue fall by 1/255 for each hit point lost; at 10 hit points they stand at
        // 135/255, about 0.53, which leaves a red tint.
        const float gb = float((125.0 + hp_) / 255.0);
        modulate = {1.0f, gb, gb, 1.0f};
    }
}

void Deredido::die() {
    game::Services& s = game::services();
    // Set first, because from here on animationFinished returns early and can't arm the spikes
    // again.
    dead_ = true;
    resetting_ = false;  // no regrowth after the killing strike
    EyeTurns::closeAll(eyes_);
    stopMusic();
    if (game::PlayerApi* p = s.player()) {
        p->slowDrainSanity(false);
        p->doNothingOnKill(true);
        p->noMovement(true);
        p->hideUI(true);
    }
    deathSound_->play(DEATH_SOUND_FROM);
    anim_->clear_queue();
    anim_->stop(true);
    if (auto* l = s.level()) l->bossDefeated();
    spikes_->play("break");
    // Both areas go off, so the dying boss neither kills the player nor takes more hits.
    setArea(spikeArea_, 0, 0);
    setArea(hitbox_, 0, 0);
    for (eng::Node2D* t : tentacles_) {
        // Only tentacles still alive are killed, so one that died earlier doesn't die a second
        // time.
        if (auto* m = game::api<game::MonsterApi>(t); m && !m->dead()) m->die(game::Kill::by(this));
        setTentacleArea(t, false);
    }
    // The arena's own closing: the long shake and the last flash.
    if (eng::Node* level = get_parent())
        if (auto* a = dynamic_cast<eng::AnimationPlayer*>(level->get_node("arenaAnimations"))) a->play("bossDeath");
}

void Deredido::animationFinished(const std::string& name) {
    if (dead_) return;
    anim_->playback_speed = 1.0;
    // The end of the regrowth is the one place that makes the crown deadly again, and it closes
    // the hitbox in the same step.
    if (name == "growback") {
        setArea(spikeArea_, 1, 1);
        setArea(hitbox_, 0, 0);
    }
}

// Any touch by the player is fatal, whatever his health, as long as the spike area is on.
void Deredido::spikeEntered(eng::Area2D* area) {
    if (game::PlayerApi* p = playerOf(area)) p->die(game::Kill::by(this).exploding());
}

void Deredido::hitboxEntered(eng::Area2D* area) {
    game::PlayerApi* p = playerOf(area);
    if (!p) return;
    game::Services& s = game::services();
    p->showHitMark();
    if (auto* l = s.level()) l->slightPause();
    p->resetTimeSinceLastHit();
    if (game::CameraApi* cam = s.camera()) cam->shake(0.5, 30.0, 20.0);
    if (game::OverlayApi* o = s.overlay()) o->showGlitch();
    s.playSound("gore");
    // Comes after the feedback and only subtracts; if it brings the hit points to zero, the death
    // follows in fightStep and not inside this signal.
    hit(HITBOX_DAMAGE);
}

// Asks for layer and mask both at 1, the pair setArea writes when it turns an area on.
bool Deredido::spikesDeadly() const { return spikeArea_->collision_layer() == 1 && spikeArea_->collision_mask() == 1; }
bool Deredido::hitboxOn() const { return hitbox_->collision_layer() == 1 && hitbox_->collision_mask() == 1; }

void Deredido::setTentacleArea(eng::Node2D* tentacle, bool on) {
    // The monster's own hit area: switched on its layers, not freed.
    if (auto* m = game::api<game::MonsterApi>(tentacle)) m->hitAreaOn(on);
}

// ---- animation entry points -------------------------------------------------------------------------

void Deredido::callMethod(const std::string& name) {
    // Names outside these four are ignored without an error.
    if (name == "fin") fin();
    else if (name == "stopMusic") stopMusic();
    else if (name == "shakeCameraDeath") shakeCameraDeath();
    else if (name == "specialMove") specialMove();
}

// Declares the victory to the level, which die() does not do; die() only reports the boss as
// defeated.
void Deredido::fin() {
    game::Services& s = game::services();
    if (game::OverlayApi* o = s.overlay()) o->flash();
    if (auto* l = s.level()) l->victory();
}

void Deredido::stopMusic() {
    if (auto* l = game::services().level())
        if (eng::AudioPlayer* m = l->music()) m->stop();
}

void Deredido::shakeCameraDeath() {
    if (game::CameraApi* cam = game::services().camera()) cam->shake(4.0, 30.0, 30.0);
}

}  // namespace bosses
