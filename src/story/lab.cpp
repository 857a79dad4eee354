/*
 * Plays the flashback chapters in the lab, each with its own staging, opening line and way out.
 * enter() resets the scene and stage() arranges it for chapter_; step() then counts start_ up to
 * startIn_ and calls begin(), which starts the talk or the animation. From there tags and named
 * methods move the scene on. Leaving is a countdown in exitIn_, set by doneSpeaking(), end() or
 * exit(), which step() runs down through dots, glitches and the bedroom reveal to the next story
 * step or the main menu.
 */
#include "story/lab.hpp"

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "engine/exact_clock.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "game/camera_api.hpp"
#include "game/dialogue_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace story {

namespace {
double rad(double deg) { return deg * eng::PI / 180.0; }

// One node's staging: its name, its position and its rotation in degrees, which place() converts
// to radians.
struct Pose {
    const char* who;
    eng::Vec2 at;
    double deg;
};
}  // namespace

Lab::Lab() : StoryScene("lablevel") {
    for (const char* n : {"static", "Player", "Player/camera", "doctor", "doctor2", "mate", "soldier", "bed", "bed2",
                          "mateWithSword", "destroyed", "bedroom", "bedroom2", "ambient", "heart", "anim"})
        requireNode(n);
    for (int i = 1; i <= 8; ++i) requireNode("prisoner" + std::to_string(i));
    addMethod("maleDoctorHello", [this] { maleDoctorHello(); });
    addMethod("mateHello", [this] { mateHello(); });
    addMethod("flashFB4", [this] { flashFB4(); });
    addMethod("flashFB5", [this] { flashFB5(); });
    addMethod("flashFB52", [this] { flashFB52(); });
}

// Null without an overlay, so callers have to check it.
eng::Node2D* Lab::portrait() const {
    game::OverlayApi* o = overlay();
    return o ? o->levelPart(game::LevelPart::Portrait) : nullptr;
}

// The lookup isn't checked, so the name must be one the constructor requires.
void Lab::setShown(const char* name, bool on) { get_node_as<eng::Node2D>(name)->visible = on; }

void Lab::playBody(const char* who, const std::string& anim) {
    eng::Node* n = get_node(who);
    // A staged talker plays the animation on its body; a plain animated sprite plays it directly.
    // Any other node is left alone.
    if (auto* staged = game::api<game::StagedTalkerApi>(n)) staged->playBodyAnimation(anim);
    else if (auto* sprite = dynamic_cast<eng::AnimatedSprite*>(n)) sprite->play(anim);
}

void Lab::hello(const char* who) {
    if (auto* t = game::api<game::TalkerApi>(get_node(who))) t->hello();
}

void Lab::glitch() {
    if (game::OverlayApi* o = overlay()) o->showGlitch(true);
}

void Lab::enter() {
    game::Services& s = game::services();
    saveSoon();
    if (game::OverlayApi* o = overlay()) o->hideDots();
    if (eng::SceneTree* t = get_tree()) t->set_paused(false);
    s.setChapterIfEmpty("flashback5");
    s.game().queueDreamSequence = false;

    setShown("destroyed", false);
    hideSanityDisplay();
    if (game::OverlayApi* o = overlay()) o->setJoystickShown(false);
    auto* bed = get_node_as<eng::Node2D>("bed");
    bed->set_position({113, 528});
    bed->visible = true;
    setShown("bed2", false);
    setShown("mateWithSword", false);

    // Strapped down: no walking, no joystick, and the view stays put.
    if (auto* p = game::api<game::HubPlayerApi>(get_node("Player"))) {
        p->canMove(false);
        p->showJoystick(false);
    }
    if (eng::Camera2D* cam = playerCamera()) cam->set_smoothing_enabled(false);
    if (eng::Node2D* p = portrait()) {
        // Hidden by alpha; begin() brings it up to 1 for flashback3 only.
        p->modulate.a = 0.0f;
        if (auto* sprite = dynamic_cast<eng::Sprite*>(p)) sprite->texture = PORTRAIT;
    }
    // Kept for the whole scene, so begin(), doneSpeaking() and revealBedroom() go by the chapter
    // that was staged.
    chapter_ = s.getChapter();
    stage(chapter_);
}

void Lab::stage(const std::string& chapter) {
    auto place = [this](std::initializer_list<Pose> poses) {
        for (const Pose& p : poses) {
            auto* n = get_node_as<eng::Node2D>(p.who);
            n->set_position(p.at);
            n->set_rotation(rad(p.deg));
        }
    };
    auto hidePrisoners = [this](std::initializer_list<int> which) {
        // The constructor requires prisoner1 to prisoner8, so only numbers from 1 to 8 are valid
        // here.
        for (int i : which) setShown(("prisoner" + std::to_string(i)).c_str(), false);
    };
    auto defaultsOff = [this] {
        for (const char* d : {"doctor", "doctor2"})
            if (auto* staged = game::api<game::StagedTalkerApi>(get_node(d))) staged->setDefaultToDefault(false);
    };
    if (chapter == "flashback1") {
        // Here the end of the talk is the end of the scene. flashback4 and flashback5 set this
        // flag later, in callTag() and flashFB52(), because their talk is followed by more action.
        exitWhenDoneSpeaking_ = true;
        playBody("doctor", "default");
        playBody("doctor2", "default");
        playBody("bed", "default");
        place({{"doctor", {169, 350}, -141}, {"doctor2", {115, 320}, -145}});
    } else if (chapter == "flashback2") {
        defaultsOff();
        playBody("doctor2", "write");
        playBody("doctor", "bladeWalk");
        playBody("bed", "struggle");
        place({{"doctor2", {183.67, 457.25}, -87.4}, {"doctor", {310.38, 562.88}, -188.5}});
        // Prisoners 1, 3, 4 and 5 stay in view.
        hidePrisoners({2, 6, 7, 8});
    } else if (chapter == "flashback3") {
        exitWhenDoneSpeaking_ = true;
        // Replaces the usual delay before step() calls begin().
        startIn_ = START_IN_LONG;
        playBody("bed", "default");
        hidePrisoners({1, 2, 3, 5, 6, 7, 8});
        for (const char* n : {"doctor", "doctor2", "soldier"}) setShown(n, false);
    } else if (chapter == "flashback4" || chapter == "flashback5") {
        const bool last = chapter == "flashback5";
        if (auto* mate = game::api<game::StagedTalkerApi>(get_node("mate"))) {
            // The mate's own body is hidden while the bed plays mateIdle in flashback4 or
            // playerIdle in flashback5.
            mate->setBodyVisible(false);
            if (last) mate->setUsesDedicatedTalkButton(false);
        }
        playBody("bed", last ? "playerIdle" : "mateIdle");
        defaultsOff();
        if (last) hidePrisoners({1, 2, 3, 4, 5, 6, 7, 8});
        else hidePrisoners({1, 2, 3, 5, 6, 7, 8});
        playBody("doctor2", "write");
        playBody("doctor", "bladeWalk");
        place({{"doctor2", {281, 479}, -35}, {"doctor", {310.38, 562.88}, -188.5}});
    }
}

void Lab::begin() {
    // Stops the opening phase in step(), so begin() runs once.
    started_ = true;
    if (chapter_ == "flashback1") {
        hello("doctor2");
    } else if (chapter_ == "flashback2") {
        get_node_as<eng::AnimationPlayer>("anim")->play("flashback2");
    } else if (chapter_ == "flashback3") {
        if (eng::Node2D* p = portrait()) p->modulate.a = 1.0f;
        hello("mate");
    } else if (chapter_ == "flashback4" || chapter_ == "flashback5") {
        hello("doctor");
    }
}

// ---- talk and tags ---------------------------------------------------------------------------------

bool Lab::callTag(const std::string& tag) {
    // Each accepted tag is also the name of the animation it plays, so a new tag needs an
    // animation of the same name.
    if (tag != "flashback2-2" && tag != "flashback4" && tag != "flashback5" && tag != "flashback4-2") return false;
    // The talk after this last part of flashback4 leads out of the scene.
    if (tag == "flashback4-2") exitWhenDoneSpeaking_ = true;
    get_node_as<eng::AnimationPlayer>("anim")->play(tag);
    return true;
}

void Lab::doneSpeaking() {
    // Talk that ends before the flag is set changes nothing. Once it is set, each call starts the
    // countdown afresh.
    if (exitWhenDoneSpeaking_) exitIn_ = chapter_ == "flashback3" ? LONG_END_TIME : END_TIME;
}

void Lab::end(double /*extraDelay*/, bool /*mute*/) {
    // The pause is lifted because leaving depends on step() counting exitIn_ down.
    if (eng::SceneTree* t = get_tree()) t->set_paused(false);
    exitIn_ = END_TIME;
}

void Lab::exit() {
    if (eng::SceneTree* t = get_tree()) t->set_paused(false);
    // Makes step() skip the bedroom reveal and go to the main menu when the countdown ends.
    toMenu_ = true;
    exitIn_ = MENU_TIME;
}

void Lab::maleDoctorHello() { hello("doctor"); }

void Lab::mateHello() { hello("mate"); }

void Lab::flashAndShake(double shakeSeconds) {
    playBody("doctor", "default");
    glitch();
    if (game::OverlayApi* o = overlay()) o->longgreenflash();
    if (auto* cam = game::services().camera()) cam->shake(shakeSeconds, 40, 10);
}

void Lab::flashFB4() { flashAndShake(2.5); }

void Lab::flashFB5() {
    flashAndShake(3.5);
    // As long as the shake, so step() keeps glitches coming until the camera settles.
    glitchFor_ = 3.5;
}

void Lab::flashFB52() {
    if (game::OverlayApi* o = overlay()) o->longgreenflash();
    for (const char* n : {"soldier", "doctor", "doctor2", "bed"}) setShown(n, false);
    setShown("destroyed", true);
    get_node_as<eng::AnimationPlayer>("anim")->play("destruction");
    hello("doctor2");
    // Set once the closing line has begun, so that its end starts the way out.
    exitWhenDoneSpeaking_ = true;
}

void Lab::revealBedroom() {
    // step() checks this on every later step, so the flash, the boom and the heartbeat happen
    // once.
    revealed_ = true;
    get_node_as<eng::AudioPlayer>("ambient")->stop();
    if (game::OverlayApi* o = overlay()) o->longblackflash();
    // flashback2 and flashback5 show bedroom2; the other chapters show bedroom.
    const bool second = chapter_ == "flashback2" || chapter_ == "flashback5";
    setShown(second ? "bedroom2" : "bedroom", true);
    game::services().playSound("boom");
    get_node_as<eng::AudioPlayer>("heart")->play();
}

// ---- every step ----------------------------------------------------------------------------------------

void Lab::step(double delta) {
    if (glitchFor_ > 0.0) {
        glitchFor_ -= delta;
        // The burst, the opening and the exit share lastGlitch_, so a glitch from one delays the
        // next from the others.
        if (eng::timePast(lastGlitch_, BURST_GLITCH_EVERY)) {
            lastGlitch_ = 0.0;
            glitch();
        }
    }
    lastGlitch_ += delta;

    if (!started_) {
        // Repeated until begin(), so smoothing switched on elsewhere during the opening doesn't
        // last.
        if (eng::Camera2D* cam = playerCamera()) cam->set_smoothing_enabled(false);
        start_ += delta;
        if (eng::withinWindow(start_, OPENING_GLITCHES) && eng::timePast(lastGlitch_, GLITCH_EVERY)) {
            lastGlitch_ = 0.0;
            glitch();
        }
        if (eng::timeReached(start_, startIn_)) begin();
    }

    // Zero or less means no exit is pending, and the rest of the step is skipped.
    if (eng::timeUp(exitIn_)) return;
    exitIn_ -= delta;
    // The dots go up when COVER_AT seconds are left, once per scene, so they cover the change that
    // follows.
    if (!showedDots_ && eng::timeUp(exitIn_ - COVER_AT)) {
        showedDots_ = true;
        if (game::OverlayApi* o = overlay()) o->showDots();
    }
    // On the way to the menu this branch is never taken, so glitches can go on to the end.
    // Otherwise they stop at the reveal.
    if (eng::timeUp(exitIn_ - REVEAL_AT) && !toMenu_) {
        if (!revealed_) revealBedroom();
    } else if (eng::timeUp(exitIn_ - END_TIME) && eng::timePast(lastGlitch_, GLITCH_EVERY)) {
        // A countdown started above END_TIME runs without these glitches until it has come down to
        // that value.
        lastGlitch_ = 0.0;
        glitch();
    }
    if (eng::timeUp(exitIn_)) {
        // Cleared before leaving, so a further step returns early above and doesn't leave a second
        // time.
        exitIn_ = 0.0;
        toMenu_ ? leaveToMainMenu() : advanceStory();
    }
}

}  // namespace story
