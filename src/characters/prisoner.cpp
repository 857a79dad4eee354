/*
 * Runs a caged speaker whose fate depends on the story chapter. A dash into the break area goes
 * through breakEntered to breakReaction, which thanks the player or bursts; finishing the talk can
 * also arm a burst through doneSpeaking. Both routes meet in explode(), which either calls
 * burstNow directly or starts a countdown that _physics_process runs down. burstNow acts once, and
 * release() then adds whatever explosionSpawn names. The flags broken and exploded keep these
 * paths from repeating each other.
 */
#include "characters/prisoner.hpp"

#include <algorithm>
#include <cmath>

#include "engine/shape.hpp"
#include "game/camera_api.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "game/effect_api.hpp"
#include "levelgen/generated_level.hpp"

namespace characters {

Prisoner::Prisoner() : SpeakerBase("npc", GATE_REACH_RADIUS) {
    npcID = "prisoners";
    std::initializer_list<const char*> anims = {"default0", "default1", "default2", "talk0", "talk1", "talk2"};
    addBodyAnimations(anims, "Prisoners", {"talk0", "talk1", "talk2"});
    auto* head = make_child<eng::AnimatedSprite>("head");
    // The head shares the body's frame set, so addBodyAnimations must have created it before this
    // line.
    head->frames = body_->frames;
    head_ = head;
    auto* cage = make_child<eng::AnimatedSprite>("cage");
    cage->frames = std::make_shared<eng::SpriteFrames>();
    for (const char* n : {"default", "broken"}) {
        cage->frames->add_animation(n, 5.0, false);
        cage->frames->add_frame(n, std::string("Assets/NPCs/Prisoners/cage_") + n + ".png");
    }
    cage->play("default");
    cage->make_child<eng::Node2D>("shadow");
    cage->make_child<eng::Area2D>("occlud");
    cage_ = cage;
    auto* br = make_child<eng::Area2D>("break");
    br->add_shape(eng::Shape2D::circle(BREAK_RADIUS));
    // On layer 0 with a mask, the area notices the player without being noticed itself.
    br->set_collision_layer(0);
    br->set_collision_mask(APPROACH_MASK);
    br->area_entered.connect([this](eng::Area2D* a) { breakEntered(a ? a->get_owner() : nullptr); }, this);
    break_ = br;
    auto* burst = make_child<eng::AnimatedSprite>("explode");
    burst->frames = std::make_shared<eng::SpriteFrames>();
    burst->frames->add_animation("default", 20.0, false);
    for (int f = 0; f < 8; ++f) burst->frames->add_frame("default", "Assets/NPCs/Prisoners/burst_" + std::to_string(f) + ".png");
    burst->visible = false;
    explode_ = burst;
    body_->animation_finished.connect(
        [this] {
            eng::AnimatedSprite* b = body();
            if (b->get_animation().find("default") == std::string::npos)
                b->play("default" + std::to_string(prisonerType));
        },
        this);
}

void Prisoner::applyPlacement(const gen::PlacedObject& o) {
    // Only stored here; _ready turns the cage, so placement has to come first.
    cageRotation = o.num("cageRotation", 0.0);
    setFreezes(o.flag("freezes"));
}

void Prisoner::_ready() {
    game::Services& s = game::services();
    prisonerType = s.game().scriptPointer % 3;
    if (auto n = s.propReal(state::Key::prisonerNumber)) prisonerType = int(*n);
    // The clamp keeps the type a valid index into PORTRAITS, whichever source it came from. A
    // scriptPointer of 7 gives 1, one of -4 gives remainder -1 and so 0, and a property of 5 gives
    // 2.
    prisonerType = std::clamp(prisonerType, 0, 2);
    cage_->set_rotation(cageRotation);
    body_->play("default" + std::to_string(prisonerType));
    head_->play("default" + std::to_string(prisonerType));
    view()->setPortrait(PORTRAITS[prisonerType]);
    view()->loadFromFile("prisoners");
    view()->loadChapter(s.getChapter());
}

bool Prisoner::resumes(const Tag& t) const {
    return t.command == "possessed" || t.command == "unpossessed" || t.command == "zoom" || t.command == "think";
}

bool Prisoner::takeTag(const Tag& t) {
    // "zoom" and "think" do something before the text resumes; "possessed" and "unpossessed" are
    // merely accepted and resumed. Other commands return false.
    if (t.command == "zoom") game::services().zoomTo(get_global_position());
    else if (t.command == "think") think(t);
    if (!resumes(t)) return false;
    resumeSoon();
    return true;
}

void Prisoner::approached() {
    // Leaving and coming back does not restart the talk, freeze the player again or shift the
    // camera again.
    if (approachedOnce) return;
    approachedOnce = true;
    game::Services& s = game::services();
    view()->talk();
    s.zoomTo(get_global_position());
    if (game::PlayerApi* p = playerApi()) p->freezeInput();
    if (auto* cam = s.camera()) cam->startShifting();
}

// Moves the area to DEAD_LAYER instead of clearing its layers, and accepts null, which the
// dynamic_cast callers can pass.
void Prisoner::turnAreaOff(eng::Area2D* a) {
    if (!a) return;
    a->set_collision_layer(DEAD_LAYER);
    a->set_collision_mask(DEAD_LAYER);
    game::services().setMonitorable(a, false);
}

void Prisoner::breakEntered(eng::Node* owner) {
    if (broken || !owner || owner->get_name() != "Player") return;
    game::PlayerApi* p = game::api<game::PlayerApi>(owner);
    // Tested at the moment of entry, so a player who walks in and dashes afterwards does not break
    // the cage until entering again.
    if (!p || !p->is_dashing()) return;
    game::Services& s = game::services();
    broken = true;
    // May burst at once, in which case the body is already hidden when the lines below raise its
    // z_index.
    breakReaction();
    if (eng::Node2D* b = view()->box()) b->visible = true;
    view()->setUp(true);
    cage_->play("broken");
    if (auto* sh = dynamic_cast<eng::Node2D*>(cage_->get_node("shadow"))) sh->visible = false;
    body_->z_index = 10;
    head_->z_index = 10;
    turnAreaOff(break_.get());
    turnAreaOff(dynamic_cast<eng::Area2D*>(cage_->get_node("occlud")));
    p->showHitFlash(true);
    if (game::LevelApi* lvl = s.level()) lvl->slightPause();
    p->resetTimeSinceLastHit();
    if (auto* cam = s.camera()) cam->shake(0.5, 30, 20);
    if (auto* ov = s.overlay()) ov->showGlitch(false);
    s.playSound("breakbox");
}

void Prisoner::rescue(const char* first, const char* second) {
    dlg_view::DialogueView* v = view();
    v->reset();
    v->setUp(true);
    v->say(first);
    v->say(second);
    v->talk();
}

// Picks the outcome of a break by chapter. The two thanking chapters each set their own rescue
// flag, the two bursting ones call explode() without a delay, so the burst finishes inside this
// call. In other chapters the cage just opens.
void Prisoner::breakReaction() {
    game::Services& s = game::services();
    const std::string c = s.getChapter();
    if (c == "intro") {
        rescue("%Thank you... I... Where am I?%", "%+Why was I locked here?+%");
        s.game().rescuedPrisoner1 = true;
    } else if (c == "visionTutorial") {
        rescue("Your kindness is unwelcome in this *place.*",
               "There is no mercy in the shadows, only *shame and regret.*");
        s.game().rescuedPrisoner2 = true;
    } else if (c == "boss1questbegin") {
        explode("screamer");
    } else if (c == "caretakerclue") {
        explode();
    }
}

void Prisoner::doneSpeaking() {
    // A burst or hidePrisoner has hidden the body by now, so a talk ending late arms nothing.
    if (!body_->visible) return;
    const std::string c = game::services().getChapter();
    // In this chapter two bursts can compete: the talk's end arms one for 420 steps, and a dash at
    // step 100 bursts immediately. When the countdown runs out, burstNow sees exploded and
    // returns.
    if (c == "caretakerclue") explode("", false, CLUE_BURST_STEPS);
    else if (c == "boss2questbegin") explode("egg", false, BURST_DELAY_STEPS);
    else if (c == "boss2doorunlocked" || c == "motherbegin") explode("mist", false, BURST_DELAY_STEPS);
    else if (c == "bohlbegin") explode("items", false, BURST_DELAY_STEPS);
    else if (c == "bohlcontinue") explode("explosion", true);
    else if (c == "mothernearend") explode("", false, BURST_DELAY_STEPS);
    if (auto* cam = game::services().camera()) cam->stopShifting();
}

void Prisoner::explode(const std::string& spawn, bool flash, int delaySteps) {
    // A delay of zero or more takes precedence over the flash. A later call replaces both the
    // pending spawn and its countdown.
    if (delaySteps >= 0) {
        explosionSpawn = spawn;
        // At least 1, because the countdown only runs on positive values: a delay of 0 bursts on
        // the next physics step, a delay of 30 on the thirtieth.
        burstSteps_ = std::max(1, delaySteps);
        return;
    }
    if (flash) {
        explosionSpawn = spawn;
        flashing_ = true;
        burstSteps_ = FLASH_STEPS;
        return;
    }
    explosionSpawn = spawn;
    burstNow();
}

void Prisoner::burstNow() {
    if (exploded) return;  // a burst that comes due after an earlier one is void
    exploded = true;
    game::Services& s = game::services();
    explode_->visible = true;
    explode_->play("default");
    explode_->set_frame(0);
    for (const char* snd : {"breakbox", "splatgore", "yell_01"}) s.playSound(snd);
    broken = true;
    if (eng::Node2D* b = view()->box()) b->visible = true;
    view()->setUp(true);
    cage_->play("broken");
    if (auto* sh = dynamic_cast<eng::Node2D*>(cage_->get_node("shadow"))) sh->visible = false;
    cage_->z_index = 0;
    cage_->z_as_relative = false;
    body_->visible = false;
    head_->visible = false;
    turnAreaOff(break_.get());
    // The approach area goes too, so the remains cannot be approached.
    turnAreaOff(area_.get());
    turnAreaOff(dynamic_cast<eng::Area2D*>(cage_->get_node("occlud")));
    if (auto* cam = s.camera()) cam->shake(0.5, 30, 20);
    // An empty name means a burst that leaves nothing behind.
    if (!explosionSpawn.empty()) release(explosionSpawn);
}

void Prisoner::release(const std::string& spawn) {
    game::Services& s = game::services();
    game::LevelApi* lvl = s.level();
    eng::Node* container = lvl ? lvl->container() : nullptr;
    if (spawn == "screamer" || spawn == "egg") {
        const bool screamer = spawn == "screamer";
        std::unique_ptr<eng::Node> made = s.makeObject(screamer ? "Scenes/monsters/Screamer" : "Scenes/egg");
        // Without a container the object is dropped here, destroyed by its unique_ptr.
        if (!made || !container) return;
        made->set_name(screamer ? "monster" : "item");
        if (auto* n2 = dynamic_cast<eng::Node2D*>(made.get())) {
            n2->set_global_position(get_global_position());
            n2->z_index = screamer ? 15 : 90;
        }
        auto* m = game::api<game::MonsterApi>(made.get());
        if (m) {
            m->callRemoveMonster(false);
            if (screamer) m->doNothingOnKill(true);
        }
        // add_child takes ownership and empties made, so the plain pointer is saved first for
        // destroyOnReset.
        eng::Node* raw = made.get();
        container->add_child(std::move(made));
        // The screamer is activated only after it has joined the container.
        if (m && screamer) m->activate();
        destroyOnReset = raw;
    } else if (spawn == "mist") {
        // The cloud comes from a pool and is not recorded in destroyOnReset, so reset() leaves it
        // alone.
        eng::Node2D* gas = s.createPooled(state::PoolKind::Gas, get_parent());
        if (!gas) return;
        gas->set_name("gas");
        gas->set_global_position(get_global_position());
        if (auto* cloud = game::api<game::CloudApi>(gas)) {
            cloud->player(s.getPlayer());
            cloud->start();
        }
    } else if (spawn == "explosion") {
        if (lvl) lvl->explode(get_global_position());
    }
}

// Removes only the released screamer or egg. broken and exploded stay set, so a burst prisoner
// does not come back.
void Prisoner::reset() {
    if (eng::Node* n = destroyOnReset.get()) n->queue_free();
    destroyOnReset.reset();
}

void Prisoner::hidePrisoner() {
    if (eng::Node2D* b = view()->box()) b->visible = false;
    // An unbroken prisoner loses its dialogue box but stays visible and approachable.
    if (!broken) return;
    body_->visible = false;
    head_->visible = false;
    if (eng::Area2D* a = area_.get()) {
        a->set_collision_layer(0);
        a->set_collision_mask(0);
        a->set_monitoring(false);
    }
}

void Prisoner::_physics_process(double delta) {
    SpeakerBase::_physics_process(delta);
    game::Services& s = game::services();
    // The countdown ends at 0 and is set back to -1, the value for nothing pending.
    if (burstSteps_ > 0 && --burstSteps_ == 0) {
        burstSteps_ = -1;
        flashing_ = false;
        burstNow();
    }
    // Puts the broken cage beneath the body and head, which breakEntered raised to 10.
    if (broken) cage_->z_index = -5;
    if (s.hasLight(this)) {
        easeLightTint();
    } else {
        // Without a light the tint is set to full directly instead of easing towards it.
        modulate = eng::Color{1, 1, 1, 1};
    }
    s.setRimLight(litRecently(), this, body(), 5, 0.3);
    if (eng::Node2D* p = playerNode()) {
        // The body stops turning after the first approach, while the head goes on following the
        // player.
        if (!approachedOnce) faceAwayArt(body());
        head_->look_at(p->get_global_position());
        // The angle is wrapped into one full turn and then held between 90 and 270 degrees, so the
        // head cannot twist all the way round. With the node unrotated, 30 becomes 90, 200 stays,
        // and -30 wraps to 330 and becomes 270.
        double rel = head_->get_rotation() - get_rotation();
        while (rel < 0) rel += eng::TAU;
        while (rel >= eng::TAU) rel -= eng::TAU;
        head_->set_rotation(get_rotation() + std::clamp(rel, eng::PI / 2, 3 * eng::PI / 2));
    }
    eng::Node2D* box = view()->box();
    // Checking the body as well keeps a burst prisoner from fidgeting, since burstNow shows the
    // box but hides the body.
    if (box && box->visible && body_->visible) {
        if (++talkIdleSteps_ >= talkIdleWait_) {
            talkIdleSteps_ = 0;
            talkIdleWait_ = int(s.rng(game::Stream::Cosmetic).randi_below(TALK_IDLE_SPAN_STEPS));
            body_->play("talk" + std::to_string(prisonerType));
        }
    }
}

}  // namespace characters
