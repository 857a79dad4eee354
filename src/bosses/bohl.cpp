/*
 * Runs one boss fight as a set of states stepped by _physics_process(): a timed intro, then
 * fighting, hiding in the arena's holes and a rampage off the walls, until the hit points run out.
 * The scene file brings the nodes and animations; its method keys reach call_method(), which opens
 * and closes the spells in which the blades kill, and the end of an animation moves the fight on
 * through animationEnded(). active_, pinballIntro_, pinball_, reverse_ and dead_ are the state
 * these share, and together they pick what a step does. gateDone() and doneSpeaking() end the wait
 * before the fight.
 */
#include "bosses/bohl.hpp"

#include <cmath>

#include "dialogue_view/dialogue_view.hpp"
#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/draw_list.hpp"
#include "engine/exact_clock.hpp"
#include "engine/audio_player.hpp"
#include "engine/log.hpp"
#include "game/camera_api.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace bosses {

using namespace bohl;

namespace {

constexpr eng::Vec2 PLAYER_START{185.45, 990.884};
// The intro's sweep runs up the room's middle, so both walls stay in view.
constexpr double CAMERA_X = 192.0;
// The arena's bright light on the player's cone.
constexpr double LIGHT_REACH = 600.0, LIGHT_BOOST = 1.5;
// Passed to play() along with the "walk" animation; how far the body really moves comes from
// followStep().
constexpr double WALK_SPEED = 7.0;
// At 10 degrees a second between -50 and 50 degrees, one sweep of the tongue takes 10 seconds.
constexpr double TONGUE_RATE_DEG = 10.0;
constexpr double TONGUE_REACH_DEG = 50.0;
constexpr int HOLES = 6;

// The player and camera are looked up afresh on each call instead of being kept, so callers must
// check for null every time.
game::PlayerApi* player() { return game::api<game::PlayerApi>(game::services().getPlayer()); }
game::CameraApi* camera() { return game::api<game::CameraApi>(game::services().getCamera()); }
eng::Node2D* playerNode() { return dynamic_cast<eng::Node2D*>(game::services().getPlayer()); }

// Sets the default and the current zoom together, so that the two never disagree after a call.
void zoom(double z) {
    if (auto* c = camera()) {
        c->setDefaultZoom(z);
        c->setZoom(z);
    }
}

void rescaleVision(double z) {
    if (auto* p = player()) p->scaleVision(z);
}

}  // namespace

Bohl::Bohl() : eng::KinematicBody2D("boss"), rng_(1) {
    // Walls stop its rampage; nothing else meets its body.
    set_collision_layer(0);
    set_collision_mask(game::layer::WALLS);
    // The file must go in before the lookups below, since they search for the nodes it makes. The
    // boss passes itself twice: as the node to fill and as the one that answers the method keys.
    if (!eng::load_scene_file(SCENE, *this, *this)) eng::log_line("--- BOSS: " + std::string(SCENE) + " did not load ---");
    auto player = [this](const char* name) {
        auto* p = dynamic_cast<eng::AnimationPlayer*>(get_node(name));
        return p ? p : make_child<eng::AnimationPlayer>(name);
    };
    // These three are never null afterwards: a player the file did not bring is made empty under
    // the same name. The rest of the code relies on this and uses them without checks, unlike the
    // areas below, which are connected only if found.
    anim_ = player("anim");
    motion_ = player("motion");
    attack_ = player("attackPlayer");
    make_child<dlg_view::DialogueView>();
    anim_->animation_finished.connect([this](const std::string& n) { animationEnded(n); }, this);
    attack_->animation_finished.connect([this](const std::string& n) { attackEnded(n); }, this);
    if (auto* hit = dynamic_cast<eng::Area2D*>(get_node("hitArea")))
        hit->area_entered.connect([this](eng::Area2D* a) { bodyTouched(a); }, this);
    if (auto* b = dynamic_cast<eng::Area2D*>(get_node("bladeArea")))
        b->area_entered.connect([this](eng::Area2D* a) { bladeTouched(a, false); }, this);
    if (auto* b = dynamic_cast<eng::Area2D*>(get_node("bladeAreaLeft")))
        b->area_entered.connect([this](eng::Area2D* a) { bladeTouched(a, true); }, this);
}

// ---- the scene file's keys ----------------------------------------------------------------

bool Bohl::answers_method(const std::string& n) const {
    // "roar" and "die" are answered although call_method() ignores them. A name added here needs
    // its own branch there, or its key will do nothing.
    for (const char* m : {"swing", "swingLeft", "swingRight", "spinSwing", "endSwing", "endSwingLeft",
                          "endSwingRight", "showBoss", "roar", "die"})
        if (n == m) return true;
    return false;
}

// The three flags are read by bladeTouched(): swinging_ makes both blades deadly, the other two
// just their own side. "spinSwing" raises the same flag as "swing" but without the sound, and
// "endSwing" lowers it for both.
void Bohl::call_method(const std::string& n) {
    if (n == "swing" || n == "swingLeft" || n == "swingRight") {
        game::services().playSound("sword1");
        (n == "swing" ? swinging_ : n == "swingLeft" ? swingingLeft_ : swingingRight_) = true;
    } else if (n == "spinSwing") {
        swinging_ = true;
    } else if (n == "endSwing") {
        swinging_ = false;
    } else if (n == "endSwingLeft") {
        swingingLeft_ = false;
    } else if (n == "endSwingRight") {
        swingingRight_ = false;
    } else if (n == "showBoss") {
        showBoss();
    }
    // "roar" and "die" do nothing: it dies only through its hit points.
}

std::vector<std::string> Bohl::required_nodes() const { return {"body", "pinball", "chase", "hitArea", "bladeArea", "bladeAreaLeft", "anim", "motion", "attackPlayer"}; }

// ---- entering the arena ------------------------------------------------------------------

std::vector<eng::Vec2> Bohl::holes() const {
    // Missing markers are skipped, so an index into the result is not a marker number: without
    // "spawn2", index 2 holds "spawn3". The list may be shorter than HOLES or empty, and callers
    // must handle that.
    std::vector<eng::Vec2> out;
    eng::Node* level = game::services().getLevel();
    for (int i = 0; level && i < HOLES; ++i)
        if (auto* m = dynamic_cast<eng::Node2D*>(level->get_node("spawn" + std::to_string(i))))
            out.push_back(m->get_global_position());
    return out;
}

void Bohl::_ready() {
    eng::Node* levelNode = game::services().getLevel();
    auto* level = game::api<game::LevelApi>(levelNode);
    state::GameState& g = game::services().game();
    flames_.bind(levelNode);
    for (const char* blade : {"body/rightUpper5/mid/foot/blade", "body/leftUpper5/mid/foot/blade"})
        if (auto* b = dynamic_cast<eng::Node2D*>(get_node(blade))) b->visible = false;
    if (level) level->bossHoldsRoom();
    // The boss's own stream, seeded from the clock as the fight wants.
    rng_.seed(game::services().ticksMsec());
    if (auto* body = dynamic_cast<eng::Node2D*>(get_node("body"))) {
        // hit() writes the wounds only where a material exists, so a body without one gets it
        // here.
        if (!body->material) body->material = std::make_shared<eng::Material>();
        body->material->set("numberOfWounds", 0.0);
        body->material->set("seed", rng_.randf_range(1.0, 50.0));
    }
    active_ = false;
    if (auto* p = player()) {
        if (auto* pn = playerNode()) pn->set_global_position(PLAYER_START);
        p->resetSanity(100.0);
        p->stopSlowDrain();
        p->arenaLight(LIGHT_REACH, LIGHT_BOOST);
    }
    zoom(2.0);
    if (auto* c = camera()) c->setSmoothing(false);
    rescaleVision(2.0);
    if (level) level->releaseStart();
    rng_.seed(game::services().ticksMsec() + 1);
    // fight() starts an attack only while this player's current animation is "idle", so it has to
    // be put there before the first one.
    attack_->play("idle");
    talking_ = true;
    auto* view = dynamic_cast<dlg_view::DialogueView*>(get_node("dialogue"));
    // The flag is raised on entry, not at the end of the intro, so while the game state keeps it,
    // the next visit takes the short branch even if this intro was cut off. The first visit holds
    // the start again, after the release above, and leaves talking_ set until doneSpeaking().
    if (!g.sawBohl) {
        g.sawBohl = true;
        if (view) {
            view->loadFromFile("bosses");
            view->loadChapter("bohl");
        }
        if (level) level->holdStart();
        if (level && level->startGate()) {
            level->startGate()->syncPlayer(false);
            level->startGate()->setShakeCamera(false);
        }
        if (level && level->overlay() && level->overlay()->dustLayer()) level->overlay()->dustLayer()->setPaused(true);
        if (auto* c = camera()) c->setAnimating(true);
        zoom(1.0);
    } else {
        // Sets the intro clock to SKIP_INTRO instead of letting it run, and clears talking_ so
        // that gateDone() activates the boss without waiting for any dialogue.
        introAnimTime_ = SKIP_INTRO;
        talking_ = false;
        if (auto* p = player()) p->forceUnfreeze(true);
        if (level) level->releaseStart();
        rescaleVision(2.0);
    }
}

// During a first meeting the gate alone does not start the fight; talking_ is still set and
// doneSpeaking() activates the boss instead.
void Bohl::gateDone() {
    if (!talking_) activate();
}

void Bohl::doneSpeaking() {
    talking_ = false;
    if (auto* view = dynamic_cast<dlg_view::DialogueView*>(get_node("dialogue"))) view->setPortrait("");
    activate();
}

// Restarts the spawn wait as well as freeing a place, so a killed minion is not replaced at once.
void Bohl::childDied(eng::Node*) {
    sinceLastSpawn_ = 0.0;
    --monsterCount_;
}

// ---- every step ------------------------------------------------------------------------------

void Bohl::_physics_process(double delta) {
    if (auto* c = camera()) {
        c->setCenterCamera(true);
        c->setDoNotZoom(true);
    }
    if (!dead_) {
        if (auto* tongue = dynamic_cast<eng::Node2D*>(get_node("body/jaw/tongue"))) {
            double deg = eng::rad2deg(tongue->get_rotation()) + (tongueGoingLeft_ ? -1.0 : 1.0) * TONGUE_RATE_DEG * delta;
            // The angle is clamped as well as turned back, so a long step cannot carry it past the
            // limit. The comma joins both assignments under the one condition.
            if (deg <= -TONGUE_REACH_DEG) deg = -TONGUE_REACH_DEG, tongueGoingLeft_ = false;
            if (deg >= TONGUE_REACH_DEG) deg = TONGUE_REACH_DEG, tongueGoingLeft_ = true;
            tongue->set_rotation(eng::deg2rad(deg));
        }
    }
    // While the intro runs, nothing below this happens: no timers, flames, attacks or minions. The
    // tongue above keeps moving.
    if (eng::withinWindow(introAnimTime_, INTRO_END)) {
        intro(delta);
        return;
    }
    // The fight's clocks stand still while the boss is inactive, so that time does not count
    // towards the next attack, hiding or minion.
    if (active_) {
        for (double* t : {&sinceLastSpawn_, &timeBetweenIgnites_, &timeSinceLastHide_, &timeSinceRotLeft_,
                          &timeSinceRotRight_, &timeSinceAttack_})
            *t += delta;
    }
    if (!dead_) zoom(2.0);
    if (eng::timePast(timeBetweenIgnites_, IGNITE_EVERY) && !dead_) {
        timeBetweenIgnites_ = 0.0;
        igniteMode_ = flames_.ignite(hp_, rng_);
    }
    // Waiting until anim_ is free keeps a timed hide from cutting off "hit", "rise" or the
    // "pinball" lead-in. fight() can also call hide(), and does so without this check.
    if (eng::timePast(timeSinceLastHide_, HIDE_EVERY) && !anim_->is_playing() && !pinball_) hide();
    // While pinballIntro_ is set, none of the three branches runs, so the "laugh" that hit()
    // started on motion_ is not replaced by "walk" or "idle" before the rampage begins.
    if (pinball_ && active_)
        rampage(delta);
    else if (active_ && !pinball_ && !pinballIntro_)
        fight(delta);
    else if (!talking_ && !pinball_ && !pinballIntro_)
        idle();
    sendMinions();
}

void Bohl::intro(double delta) {
    introAnimTime_ += delta;
    const double t = introAnimTime_;
    auto* level = game::api<game::LevelApi>(game::services().getLevel());
    game::CameraApi* cam = camera();
    // Undoes what _ready() set for the intro: the camera's animating mode, the paused dust and the
    // wide zoom.
    if (eng::timeReached(t, INTRO_END)) {
        game::services().game().sawBohl = true;
        if (cam) cam->setAnimating(false);
        if (level && level->overlay() && level->overlay()->dustLayer())
            level->overlay()->dustLayer()->setPaused(false);
        zoom(2.0);
        rescaleVision(2.0);
        return;
    }
    // The stages are one chain, and introRoar_ and showDiag_ let theirs run just once. From 5 to 7
    // seconds, after the laugh has started, no branch applies and the camera simply rests at the
    // end of its sweep.
    if (eng::timePast(t, 1.0) && eng::withinWindow(t, 5.0)) {
        // The gate's opening pulls the camera in; the sweep shows the whole room.
        zoom(1.0);
        rescaleVision(1.0);
        if (cam) cam->moveTo({CAMERA_X, 1000.0 - 220.0 * (t - 1.0)});
    } else if (eng::timePast(t, 5.0) && !introRoar_) {
        introRoar_ = true;
        showName();
        game::services().playSound("laugh");
        anim_->play("laugh");
        motion_->play("laugh");
        if (cam) cam->shake(0.5, 30, 20);
    } else if (eng::timePast(t, 7.0) && !showDiag_) {
        showDiag_ = true;
        showDialogue();
        hideName();
    } else if (eng::timePast(t, 7.0)) {
        // Zooms in evenly from 1.0 at 7 seconds, through 1.5 at 8.5, to 2.0 at 10. The player's
        // vision is scaled by the same number to stay in step with the camera.
        zoom(1.0 + (t - 7.0) / 3.0);
        rescaleVision(1.0 + (t - 7.0) / 3.0);
    }
    if (cam) {
        if (eng::timePast(t, 1.0)) {
            if (eng::timePast(t, 3.0)) cam->setSmoothing(false);
            // The time is capped at 5 seconds, which ends the sweep: y is 1000 at 1 second, 560 at
            // 3 and 120 from 5 on.
            cam->animateTo({CAMERA_X, 1000.0 - 220.0 * (std::min(t, 5.0) - 1.0)});
        } else {
            cam->animateTo({185, 990});
        }
    }
}

void Bohl::showName() {
    auto* level = game::api<game::LevelApi>(game::services().getLevel());
    if (level && level->overlay()) level->overlay()->showBanner(DISPLAY_NAME);
    game::services().playSound("boom");
}

void Bohl::hideName() {
    auto* level = game::api<game::LevelApi>(game::services().getLevel());
    if (level && level->overlay()) level->overlay()->hideBanner();
}

void Bohl::showDialogue() {
    if (auto* p = player()) p->dashBack(false);
    if (auto* view = dynamic_cast<dlg_view::DialogueView*>(get_node("dialogue"))) view->talk();
}

void Bohl::walk() { motion_->play("walk", WALK_SPEED); }
void Bohl::idle() { motion_->play("idle", 1.0); }

void Bohl::fight(double delta) {
    eng::Node2D* pn = playerNode();
    if (!pn) return;
    const eng::Vec2 me = get_global_position(), him = pn->get_global_position();
    // Testing for "idle" keeps a new attack from cutting off a running one. The timer keeps
    // growing meanwhile, so an overdue attack starts as soon as attackEnded() has brought "idle"
    // back.
    if (eng::timePast(timeSinceAttack_, attackInterval(hp_)) && attack_->current_animation() == "idle") {
        timeSinceAttack_ = 0.0;
        attack_->play(rng_.randi_below(2) == 0 ? "attack2" : "spinAttack");
    }
    // Goes underground to come up nearer the player when the two stand on different sides of the
    // middle. The comparison alone would count a body exactly on MIDDLE_X as right of it, so the
    // two extra tests rule that case out. The wait keeps it from hiding again straight after a
    // hide.
    if (eng::timePast(timeSinceLastHide_, SIDE_CHANGE_AFTER) && ((me.x < MIDDLE_X) != (him.x < MIDDLE_X)) &&
        me.x != MIDDLE_X && him.x != MIDDLE_X) {
        hide();
        return;
    }
    // faceStep() works on copies of the two turn timers and only reports which to restart; the
    // restart itself has to happen here.
    Turn turn = faceStep(get_rotation(), me, him, timeSinceRotLeft_, timeSinceRotRight_, delta);
    set_rotation(turn.rotation);
    if (turn.resetLeft) timeSinceRotLeft_ = 0.0;
    if (turn.resetRight) timeSinceRotRight_ = 0.0;
    if (turn.turned) walk();
    // The boss follows the player along y alone; its x changes through hide(), showBoss() or the
    // rampage. reverse_, set by a hit, is handed in and lasts until the next "hide" ends.
    Follow f = followStep(me.y, him.y, reverse_, delta);
    if (f.hide) {
        hide();
        return;
    }
    if (f.moved) {
        walk();
        set_position({get_position().x, get_position().y + f.dy});
    }
    // Idle only when it neither turned nor moved, or it would replace the "walk" just started.
    if (!f.moved && !turn.turned) idle();
}

void Bohl::attackEnded(const std::string& name) {
    // In the lead-in to the rampage attack_ is playing "laugh" and must stay on it;
    // animationEnded() returns it to "idle" when "pinball" ends.
    if ((name == "attack2" || name == "spinAttack") && !pinballIntro_) attack_->play("idle", 1.0);
}

// ---- hiding, rising and the rampage -----------------------------------------------------

void Bohl::hide() {
    // Starts a chain that animationEnded() carries on: "hide" ends, the body moves to another hole
    // and plays "rise", and the end of "rise" activates it again. The clock restarts here so that
    // each way of hiding delays the next one.
    timeSinceLastHide_ = 0.0;
    deactivate();
    anim_->play("hide");
}

void Bohl::showBoss() {
    // Rises at one of the holes the arena has, whichever they are.
    std::vector<eng::Vec2> h = holes();
    if (h.empty()) return;
    set_global_position(h[rng_.randi_below(int64_t(h.size()))]);
    set_rotation(rng_.randi_below(2) == 0 ? 0.0 : eng::PI);
    anim_->play("rise");
}

void Bohl::animationEnded(const std::string& name) {
    if (name == "hide") {
        reverse_ = false;
        // Comes up at the hole nearest the player, or nearest itself if there is no player. With
        // no holes it rises where it is.
        eng::Node2D* pn = playerNode();
        std::vector<eng::Vec2> h = holes();
        if (auto i = nearestHole(h, pn ? pn->get_global_position() : get_global_position()))
            set_global_position(h[size_t(*i)]);
        anim_->play("rise");
    } else if (name == "rise") {
        activate();
    } else if (name == "pinball") {
        // The rampage proper begins here, not in hit(). pinball_ takes over from pinballIntro_ in
        // the same call, so there is no step between them in which the boss could fight or be
        // hurt.
        pinball_ = true;
        for (const char* s : {"squish", "rumble"})
            if (auto* a = dynamic_cast<eng::AudioPlayer*>(get_node(s))) a->play();
        pinballIntro_ = false;
        pinballingFor_ = 0.0;
        set_rotation(get_rotation() + eng::PI / 4.0);
        attack_->play("idle", 1.0);
    }
}

void Bohl::rampage(double delta) {
    if (eng::timePast(timeSincePinballShake_, PINBALL_SHAKE_EVERY)) {
        timeSincePinballShake_ = 0.0;
        if (auto* c = camera()) c->shake(0.1, 30, 20);
    }
    timeSincePinballShake_ += delta;
    pinballingFor_ += delta;
    eng::Vec2 ahead{0, 1};
    // "chase" is a child, so it swings round with the body: the way from the body to it is the
    // heading, and changing the rotation steers the run. Without that node the boss runs along
    // positive y.
    if (auto* chase = dynamic_cast<eng::Node2D*>(get_node("chase")))
        ahead = (chase->get_global_position() - get_global_position()).normalized();
    move_and_slide(ahead * PINBALL_SPEED, {}, 4, delta);
    // The slide count belongs to the move just made, so this has to follow it. Each step that
    // meets a wall adds a random turn of up to 1.5 radians, about 86 degrees, always in the same
    // direction.
    if (get_slide_count() > 0) set_rotation(get_rotation() + rng_.randf_range(0.0, 1.5));
    // PINBALL_LEAST is a minimum, not a length: after it, the run goes on until the body passes
    // within PINBALL_HOLE_REACH of a hole.
    if (eng::timePast(pinballingFor_, PINBALL_LEAST)) {
        std::vector<eng::Vec2> h = holes();
        auto i = nearestHole(h, get_global_position());
        if (i && h[size_t(*i)].distance_to(get_global_position()) < PINBALL_HOLE_REACH) {
            hide();
            pinball_ = false;
            for (const char* s : {"squish", "rumble"})
                if (auto* a = dynamic_cast<eng::AudioPlayer*>(get_node(s))) a->stop();
            if (auto* look = dynamic_cast<eng::Node2D*>(get_node("pinball"))) look->visible = false;
            if (auto* body = dynamic_cast<eng::Node2D*>(get_node("body"))) body->visible = true;
        }
    }
}

// ---- minions -------------------------------------------------------------------------------

void Bohl::sendMinions() {
    // reverse_ confines spawning to the time between a hit and the end of the next "hide".
    if (!(eng::timePast(sinceLastSpawn_, SPAWN_WAIT) && monsterCount_ < minionsAllowed(hp_) && !dead_ && reverse_)) return;
    rng_.seed(game::services().ticksMsec());
    sinceLastSpawn_ = 0.0;
    ++monsterCount_;
    eng::Node* levelNode = game::services().getLevel();
    auto* level = game::api<game::LevelApi>(levelNode);
    std::vector<eng::Vec2> h = holes();
    auto nearest = nearestHole(h, get_global_position());
    // The loop below redraws until it gets a hole other than the boss's nearest, so with a single
    // hole it would never end.
    if (!level || !level->container() || h.size() < 2 || !nearest) return;
    int pick = *nearest;
    while (pick == *nearest) pick = int(rng_.randi_below(int64_t(h.size())));
    std::unique_ptr<eng::Node> m = game::services().makeObject("Scenes/monsters/SmallFlyGuy");
    auto* body = dynamic_cast<eng::Node2D*>(m.get());
    if (!body) return;
    m->set_name("flyer");
    // The position is local to the container: a hole at (300, 200) with the container at (100, 50)
    // gives (200, 150). This holds for a container that is neither turned nor scaled.
    body->set_position(h[size_t(pick)] - level->container()->get_global_position());
    body->set_rotation(rng_.randf_range(0.0, 2.0 * eng::PI));
    if (auto* mon = game::api<game::MonsterApi>(m.get())) mon->patrolRandomly();
    // add_child() takes ownership and leaves m empty, so from here on the minion is reached
    // through the returned pointer. It is also kept in monsters_, which death() goes through.
    eng::Node* made = level->container()->add_child(std::move(m));
    monsters_.emplace_back(made);
    if (auto* mon = game::api<game::MonsterApi>(made)) {
        mon->activate();
        mon->rise();
    }
}

// ---- damage and death ----------------------------------------------------------------------

bool Bohl::playerTouch(eng::Node* who) const {
    eng::Node* owner = game::ownerOf(who);
    return owner && owner->get_class() == game::kind::Player;
}

// A blade kills only inside a spell opened by the animation's method keys. Touching a resting
// blade does nothing.
void Bohl::bladeTouched(eng::Node* who, bool left) {
    if (!active_ || !playerTouch(who)) return;
    if (!(swinging_ || (left ? swingingLeft_ : swingingRight_))) return;
    if (auto* p = player()) p->die(game::Kill{true, false, this, false, false, true});
}

void Bohl::bodyTouched(eng::Node* who) {
    if (!active_ || !playerTouch(who)) return;
    game::PlayerApi* p = player();
    // The same touch has opposite results: during the rampage it kills the player, otherwise it
    // costs the boss one hit point.
    if (pinball_) {
        if (p) p->die(game::Kill{true, false, this, false, false, true});
        return;
    }
    if (p) p->showHitMark();
    if (auto* level = game::api<game::LevelApi>(game::services().getLevel())) {
        if (level->overlay()) level->overlay()->showGlitch();
        level->slightPause();
    }
    if (p) p->resetTimeSinceLastHit();
    if (auto* c = camera()) c->shake(0.5, 30, 20);
    game::services().playSound("gore");
    hit(1.0);
}

void Bohl::hit(double dmg) {
    // The boss cannot be hurt from the hit that opens the rampage until the rampage is over.
    if (pinball_ || pinballIntro_) return;
    hp_ -= dmg;
    if (auto* body = dynamic_cast<eng::Node2D*>(get_node("body")); body && body->material)
        body->material->set("numberOfWounds", (MAXHP - hp_) / MAXHP * 50.0);
    if (opensRampage(hp_)) {
        anim_->play("pinball");
        motion_->play("laugh");
        attack_->play("laugh");
        game::services().playSound("laugh");
        pinballIntro_ = true;
    } else {
        reverse_ = true;
        anim_->play("hit");
    }
    game::PlayerApi* p = player();
    // The last blow counts only while the player is alive. Otherwise the hit ends with the scream
    // and the level is not told of a defeat.
    if (hp_ <= 0.0 && p && !p->is_dead()) {
        death();
        return;
    }
    game::services().playSound("monsterscream");
}

void Bohl::death() {
    // dead_ stops the tongue, the flames, the forced zoom and new minions; clearing active_ stops
    // the fight, its clocks and further touches.
    dead_ = true;
    active_ = false;
    attack_->play("idle");
    motion_->play("idle");
    for (const auto& ref : monsters_) {
        eng::Node* m = ref.get();
        // A minion may be gone already, in which case its reference gives null. Those left are
        // halted and hidden, not removed.
        if (!m) continue;
        if (auto* mon = game::api<game::MonsterApi>(m)) {
            mon->stopPatroling();
            mon->deactivate();
        }
        if (auto* n = dynamic_cast<eng::Node2D*>(m)) n->visible = false;
    }
    if (auto* level = game::api<game::LevelApi>(game::services().getLevel())) level->bossDefeated();
}

}  // namespace bosses
