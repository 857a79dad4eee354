/*
 * Runs the cult's hub and stages it by chapter: a busy market, a cleared hall, or the waking
 * scene. enter sets the common state first and then lets the chapter override it. Sleeping passes
 * through interactionMode_: a press sets SLEEP and starts a fade, midBlack swaps the player for
 * the sleeper, and the end of the sleep animation picks SLEEPDONE or NEXTSCENE for a second fade
 * that ends in midBlack again. The waking scene is driven by dialogue tags instead, with
 * sleeperFinished chaining one animation to the next.
 */
#include "story/cult_hub.hpp"

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "engine/collision_shape.hpp"
#include "engine/input.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tween.hpp"
#include "game/dialogue_api.hpp"
#include "game/level_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace story {

namespace {
constexpr const char* kGates[] = {"container/end", "container/end2"};
// Freed with the market.
constexpr const char* kMarketPeople[] = {"container/shopper", "container/shopper2", "merchant1", "merchant2",
                                         "merchant3", "merchant4", "merchant5", "merchant6", "grandmother",
                                         "storykid1", "storykid2"};
// Hidden with the market, and the mats under them stop blocking.
constexpr const char* kKneelers[] = {"pray1", "pray2", "pray3", "pray4", "pray5", "sleeper1", "sleeper2"};
// Names under "walls/". They differ from the list above for the sleepers: the mat of "sleeper1" is
// "sleep1".
constexpr const char* kMats[] = {"pray1", "pray2", "pray3", "pray4", "pray5", "sleep1", "sleep2"};

// The sleeper's head as he lies, and where it turns as he stands.
constexpr double kHeadLyingDeg = -1.4, kHeadStandingDeg = -41.0;
// stageWakeUp places the head at the lying pose and the tween in sleeperFinished starts from it,
// so both must use these same values or the head would jump.
constexpr eng::Vec2 kHeadLying{-1.581, -3.791}, kHeadStanding{-5.38, -1.574};
constexpr eng::Vec2 kExecuteShift{-8, 0};

// Degrees to radians: 90 gives about 1.571.
double rad(double deg) { return deg * eng::PI / 180.0; }
}  // namespace

CultHub::CultHub() : StoryScene("culthublevel") {
    for (const char* n : {"static", "Player", "Player/camera", "Fog", "music", "anim", "shoppers", "npc",
                          "sleepingPlayer", "sleepingPlayer/head", "ui/interact", "bedroom", "sleepSpot",
                          "container/end", "container/end2", "overlay"})
        requireNode(n);
    // Registered under these strings so they can be called by name; a renamed string has to change
    // at its callers too.
    addMethod("midBlack", [this] { midBlack(); });
    addMethod("killCultist", [this] { killCultist(); });
    addMethod("clearHub", [this] { clearHub(); });
    make_child<eng::Tween>("tween");
}

eng::AnimatedSprite* CultHub::sleeper() const { return get_node_as<eng::AnimatedSprite>("sleepingPlayer"); }

// The overlay and the player each have their own switch for the joystick, so both are set
// together.
void CultHub::setJoystickShown(bool on) {
    if (game::OverlayApi* o = overlay()) o->setJoystickShown(on);
    if (auto* p = game::api<game::HubPlayerApi>(get_node("Player"))) p->showJoystick(on);
}

void CultHub::showInteract(bool on) {
    get_node_as<eng::Node2D>("ui/interact")->visible = on;
}

void CultHub::enter() {
    game::Services& s = game::services();
    saveSoon();
    s.setChapterIfEmpty("afterboss1");
    get_node_as<eng::AnimationPlayer>("shoppers")->play("shop", SHOP_SPEED);
    tintPlayerLight(2.0, 2.0, 3.0);
    if (game::OverlayApi* o = overlay()) o->hideDots();
    hideSanityDisplay();
    setJoystickShown(true);
    get_node_as<eng::Node2D>("Fog")->visible = true;
    // Gates are reset before the chapter is looked at, because "beforeslaughter" opens one of them
    // below.
    for (const char* g : kGates) {
        auto* gate = game::api<game::EndGateApi>(get_node(g));
        if (!gate) continue;
        gate->reset();
        gate->setWallTexture(GATE_TEXTURE);
    }
    auto* npc = get_node_as<eng::Node2D>("npc");
    npc->set_position({79, 210});
    npc->set_rotation(rad(-99));
    eng::AnimatedSprite* sleeping = sleeper();
    sleeping->visible = false;
    get_node_as<eng::Node2D>("sleepingPlayer/head")->visible = false;

    // A chapter not named here, such as the "afterboss1" set above when none was, keeps the market
    // as it is.
    const std::string chapter = s.getChapter();
    if (chapter == "beforeslaughter") {
        npc->visible = false;
        // Hiding him does not take him out of the player's way, so he is also moved far off the
        // map.
        npc->set_position({-3000, -3000});
        if (auto* gate = game::api<game::EndGateApi>(get_node("container/end"))) gate->openImmediately();
        clearHub();
    } else if (chapter == "wakeup") {
        stageWakeUp();
    } else if (chapter == "mothertruth") {
        clearHub();
    }

    auto* spot = get_node_as<eng::Area2D>("sleepSpot");
    spot->body_entered.connect([this](eng::Node* b) {
        if (b && b->get_class() == game::kind::Player) showInteract(true);
    }, this);
    spot->body_exited.connect([this](eng::Node* b) {
        if (b && b->get_class() == game::kind::Player) showInteract(false);
    }, this);
    // This also hears the ends of "idle", "stand" and "execute2"; sleeperFinished has no branch
    // for them, so each chain stops there.
    sleeping->animation_finished.connect([this] { sleeperFinished(); }, this);
}

void CultHub::stageWakeUp() {
    // Tells step not to treat the visible sleeper as a sleeping player, which lets the music rise
    // from the -15 dB set next.
    wakeUp_ = true;
    get_node_as<eng::AudioPlayer>("music")->set_volume_db(-15.0);
    auto* head = get_node_as<eng::Node2D>("sleepingPlayer/head");
    head->set_rotation(rad(kHeadLyingDeg));
    head->set_position(kHeadLying);
    eng::AnimatedSprite* sleeping = sleeper();
    auto* player = get_node_as<eng::Node2D>("Player");
    player->visible = false;
    // The camera is a child of the player, so the hidden player is moved onto the sleeper to bring
    // the view there.
    player->set_global_position(sleeping->get_global_position());
    // He lies there until the cultist is done with him.
    if (auto* p = game::api<game::HubPlayerApi>(player)) p->canMove(false);
    sleeping->visible = true;
    sleeping->play("idle");
    sleeping->set_frame(0);
    setJoystickShown(false);
    auto* npc = get_node_as<eng::Node2D>("npc");
    npc->set_rotation(rad(-142));
    npc->set_position({240, 194});
    if (auto* t = game::api<game::TalkerApi>(npc)) t->hello();
    auto* button = get_node_as<eng::Node2D>("ui/interact");
    // Made transparent rather than hidden, because showInteract still switches visibility when he
    // enters or leaves the sleeping spot. interactDisabled_ is what refuses the taps.
    button->modulate.a = 0.0f;
    interactDisabled_ = true;
    get_node_as<eng::Node2D>("overlay")->modulate.a = 1.0f;
    clearHub();
}

// Runs from enter for some chapters and can also be called by name, so it may run twice in one
// visit. A node stays findable until its queued deletion happens, hence the test for that as well.
void CultHub::clearHub() {
    for (const char* n : {"chants", "market"})
        if (auto* a = get_node_as<eng::AudioPlayer>(n)) a->stop();
    // Each is looked up first: a chapter may already have freed it, or the
    // scene never had it.
    for (const char* n : kMarketPeople)
        if (eng::Node* who = get_node(n); who && !who->is_queued_for_deletion()) who->queue_free();
    for (const char* n : kKneelers)
        if (auto* who = get_node_as<eng::Node2D>(n)) who->visible = false;
    // Hiding a kneeler leaves the collision shape working, so the mats are switched off
    // separately.
    for (const char* n : kMats)
        if (auto* mat = get_node_as<eng::CollisionShape2D>(std::string("walls/") + n)) mat->set_disabled(true);
}

// ---- talk and tags ---------------------------------------------------------------------------------

bool CultHub::callTag(const std::string& tag) {
    if (tag == "fadeout") {
        get_node_as<eng::AnimationPlayer>("anim")->play("fadeout");
    } else if (tag == "getup") {
        sleeper()->play("getup");
    } else if (tag == "execute") {
        sleeper()->play("execute");
        get_node_as<eng::AnimationPlayer>("anim")->play("execute");
    } else {
        return false;
    }
    return true;
}

void CultHub::killCultist() {
    auto* npc = get_node_as<eng::Node2D>("npc");
    if (auto* staged = game::api<game::StagedTalkerApi>(npc)) {
        staged->playBodyAnimation("die");
        staged->markDead();
    }
    // Adds a quarter turn to whatever angle he has: from the -142 degrees of the waking scene he
    // ends at -52. A second call would turn him again.
    npc->set_rotation(npc->get_rotation() + rad(90));
}

void CultHub::end(double /*extraDelay*/, bool /*mute*/) { leavePolled(false); }

void CultHub::exit() { leavePolled(true); }

void CultHub::stopPlayer() {
    if (auto* p = game::api<game::HubPlayerApi>(get_node("Player"))) p->canMove(false);
}

// ---- sleeping ------------------------------------------------------------------------------------------

void CultHub::interactPressed() {
    auto* button = get_node_as<eng::Node2D>("ui/interact");
    if (interactDisabled_ || !button->visible) return;
    // Set before the fade starts, since midBlack decides by it. Hiding the button then blocks a
    // second press, as this method refuses a hidden one.
    interactionMode_ = "SLEEP";
    get_node_as<eng::AnimationPlayer>("anim")->play("fade");
    button->visible = false;
}

void CultHub::midBlack() {
    auto* player = get_node_as<eng::Node2D>("Player");
    auto* walker = game::api<game::HubPlayerApi>(player);
    eng::AnimatedSprite* sleeping = sleeper();
    if (interactionMode_ == "SLEEP") {
        player->visible = false;
        if (walker) walker->canMove(false);
        sleeping->visible = true;
        // "default" is the sleep itself; its end brings sleeperFinished, which chooses how the
        // night goes on.
        sleeping->play("default");
        sleeping->set_frame(0);
        setJoystickShown(false);
        hidePointer("bedroom");
    } else if (interactionMode_ == "SLEEPDONE") {
        // The button stays hidden after waking. It returns when he steps into the sleeping spot
        // again.
        player->visible = true;
        if (walker) walker->canMove(true);
        sleeping->visible = false;
        setJoystickShown(true);
    } else if (interactionMode_ == "NEXTSCENE") {
        // The screen is black: straight into the dream, no covering.
        if (!leadIntoDream()) advanceStory();
    }
}

void CultHub::sleeperFinished() {
    eng::AnimatedSprite* sleeping = sleeper();
    const std::string a = sleeping->get_animation();
    if (a == "default") {
        interactionMode_ = game::services().game().queueDreamSequence ? "NEXTSCENE" : "SLEEPDONE";
        auto* anim = get_node_as<eng::AnimationPlayer>("anim");
        // Rewound first, because playing an animation that is still running carries on from where
        // it is, and this fade has to pass its black point again.
        anim->seek(0.0, true);
        anim->play("fade");
    } else if (a == "getup") {
        // The rise has three parts, "getup", "getup2" and "stand". The head is a node of its own
        // and shows from the last part on, turning for one second while it moves for two.
        sleeping->play("getup2");
    } else if (a == "getup2") {
        auto* head = get_node_as<eng::Node2D>("sleepingPlayer/head");
        head->visible = true;
        sleeping->play("stand");
        auto* tween = get_node_as<eng::Tween>("tween");
        // The tween holds a checked reference, so a head freed before it ends is skipped.
        eng::NodeRef<eng::Node2D> ref(head);
        tween->interpolate([ref](double v) { if (auto* h = ref.get()) h->set_rotation(v); }, rad(kHeadLyingDeg),
                           rad(kHeadStandingDeg), 1.0);
        tween->interpolate_vec2([ref](eng::Vec2 v) { if (auto* h = ref.get()) h->set_position(v); }, kHeadLying,
                                kHeadStanding, 2.0);
        tween->start();
    } else if (a == "execute") {
        sleeping->play("execute2");
        // Moves the drawing 8 px to the left for "execute2"; the node's own position does not
        // change.
        sleeping->offset = kExecuteShift;
    }
}

void CultHub::_input(const eng::InputEvent& e) {
    if (!e.is_press()) return;
    auto* b = get_node_as<eng::Node2D>("ui/interact");
    // A hidden or disabled button must let the press through unhandled, so these tests come before
    // the distance check.
    if (!b || !b->is_visible_in_tree() || interactDisabled_) return;
    if ((e.position - b->get_position()).length() > BUTTON_REACH) return;
    interactPressed();
    if (eng::SceneTree* t = get_tree()) t->set_input_as_handled();
}

// ---- every step ----------------------------------------------------------------------------------------

void CultHub::step(double delta) {
    auto* player = get_node_as<eng::Node2D>("Player");
    // In "wakeup" he lies there from the start, and the music comes up.
    const bool asleep = sleeper()->visible && !wakeUp_;
    duckForSleep(get_node_as<eng::AudioPlayer>("music"), playerCamera(), asleep, delta);
    // Both lights get the same clock reading and the same base, so they sway together.
    const double t = double(game::services().ticksMsec());
    for (const char* l : {"backdrop/light1", "backdrop/light2"})
        if (auto* light = get_node_as<eng::Node2D>(l)) swayLight(*light, LIGHT_BASE, t);
    // Follows the player's body even while it is hidden. In the waking scene that body lies on the
    // sleeper, so the fog is centred there too.
    followFog(*get_node_as<eng::Node2D>("Fog"), player->get_global_position(), fogSize);
}

}  // namespace story
