/*
 * Runs the bedroom as a small state machine held in interactionMode_. Walking into a spot sets the
 * mode and shows the button, a press acts on the mode, and for sleep and darts it starts a fade
 * whose black point calls midBlack to swap what is on screen. When the sleep animation ends,
 * sleepEnded either starts the fade back or leaves for the dream. Darts take a second path: _input
 * measures a swipe, throwAt stores the aim and asks the player to throw, and dartThrown casts the
 * ray, scores it and flies the sprite. The mode has to survive from the press to the black point,
 * since midBlack reads it again there.
 */
#include "story/bedroom.hpp"

#include <cmath>

#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/label.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/tween.hpp"
#include "game/dialogue_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace story {

namespace {
// The button answers taps this far from its centre (view px).
constexpr eng::Vec2 kButtonHalf{80, 28};
}  // namespace

const Bedroom::Spot Bedroom::kSpots[] = {
    {"dartboardSpot", "DARTS", "PLAY"},   {"bedSpot", "SLEEP", "SLEEP"},    {"toiletSpot", "TOLIET", "FLUSH"},
    {"deskSpot", "LETTERS", "INSPECT"},   {"bathSpot", "BATH", "BATHE"},
};

// Tests run from the narrowest band outwards and the first match wins, so their order matters. The
// bounds are exclusive: x 207 gives 20, x 206 falls through to 10, and x 220 gives 5 at y 1005 but
// 0 at y 1010.
int dartScore(eng::Vec2 hit) {
    if (hit.x > 206 && hit.x < 208) return 20;
    if (hit.x > 196 && hit.x < 218) return 10;
    if (hit.y < 1010) return 5;
    return 0;
}

Bedroom::Bedroom() : StoryScene("level") {
    for (const char* n : {"static", "Player", "music", "camera", "light", "sleepingPlayer", "sleepingPlayer2",
                          "ui/interact", "ui/interact/caption", "ui/interact/hint", "dartPos", "backdrop/darts",
                          "flush", "blade", "anim", "sleepAnim", "exit"})
        requireNode(n);
    for (const Spot& s : kSpots) requireNode(s.area);
    addMethod("midBlack", [this] { midBlack(); });
    tween_ = make_child<eng::Tween>("tween");
    // The tween advances with the physics steps, like the rest of the throw.
    tween_->process_callback = eng::ProcessCallback::Physics;
}

void Bedroom::enter() {
    hideButton();
    hideSanityDisplay();
    for (const char* n : {"sleepingPlayer", "sleepingPlayer2"}) get_node_as<eng::Node2D>(n)->visible = false;
    get_node_as<eng::AnimationPlayer>("sleepAnim")->stop();
    tintPlayerLight(1.5, 1.5, 1.5);
    if (game::OverlayApi* o = overlay()) o->hideDots();
    get_node_as<eng::Camera2D>("camera")->make_current();

    for (const Spot& s : kSpots) {
        auto* area = get_node_as<eng::Area2D>(s.area);
        // Points into the static table, so it stays valid for as long as the connections do.
        const Spot* spot = &s;
        area->body_entered.connect([this, spot](eng::Node* b) { spotEntered(*spot, b); }, this);
        area->body_exited.connect([this, spot](eng::Node* b) { spotLeft(*spot, b); }, this);
    }
    get_node_as<eng::Area2D>("exit")->body_entered.connect([this](eng::Node* b) {
        if (b && b->get_class() == "Player") end();
    }, this);
    get_node_as<eng::AnimationPlayer>("sleepAnim")->animation_finished.connect(
        [this](const std::string& a) { sleepEnded(a); }, this);

    // The blade waits here after the second arena, and speaks first.
    if (game::services().getChapter() == "afterboss2") {
        eng::Node* blade = get_node("blade");
        if (auto* sc = game::api<game::SceneController>(blade)) sc->setDone(true);
        if (auto* t = game::api<game::TalkerApi>(blade)) {
            t->setDoneChapter("afterboss2");
            t->hello();
        }
    }
}

// ---- the button and its spots ---------------------------------------------------------------------

void Bedroom::showButton(const std::string& caption, bool hint) {
    get_node_as<eng::Node2D>("ui/interact")->visible = true;
    get_node_as<eng::Label>("ui/interact/caption")->set_text(caption);
    get_node_as<eng::Node2D>("ui/interact/hint")->visible = hint;
}

void Bedroom::hideButton() {
    get_node_as<eng::Node2D>("ui/interact")->visible = false;
    get_node_as<eng::Node2D>("ui/interact/hint")->visible = false;
}

void Bedroom::spotEntered(const Spot& s, eng::Node* body) {
    if (!body || body->get_class() != "Player" || dreaming_) return;
    // During darts the button means STOP; another spot must not take it over.
    if (interactionMode_ == "CANCELDARTS") return;
    interactionMode_ = s.mode;
    showButton(s.caption, false);
}

void Bedroom::spotLeft(const Spot& s, eng::Node* body) {
    if (!body || body->get_class() != "Player" || dreaming_) return;
    // A game of darts goes on until "STOP", wherever he stands.
    if (interactionMode_ == "CANCELDARTS" && std::string(s.mode) == "DARTS") return;
    // He may have entered a second spot before leaving this one. Going from the bed to the bath,
    // the mode is already BATH when the bed reports him gone, and BATH keeps its button.
    if (interactionMode_ != s.mode) return;
    interactionMode_.clear();
    hideButton();
}

void Bedroom::playFade() { get_node_as<eng::AnimationPlayer>("anim")->play("fade"); }

// DARTS and SLEEP do nothing here but start the fade; midBlack does the work under the same mode.
// The flush leaves its button up, so it can be pressed again at once.
void Bedroom::interactPressed() {
    const std::string& m = interactionMode_;
    if (m.empty()) return;
    if (m == "DARTS" || m == "SLEEP") {
        hideButton();
        playFade();
    } else if (m == "TOLIET") {
        get_node_as<eng::AudioPlayer>("flush")->play();
    } else if (m == "LETTERS") {
        hideButton();
        game::services().playerSpeak("Looking over these ramblings, I'm starting to question my own sanity...", 0.1);
    } else if (m == "BATH") {
        hideButton();
        game::services().playerSpeak("No, not right now...", 0.1);
    } else if (m == "CANCELDARTS") {
        hideButton();
        playFade();
        // Cleared at the press rather than at black, so swipes during the fade throw nothing.
        playingDarts_ = false;
    }
}

// ---- the fade's black point and sleep ----------------------------------------------------------------

void Bedroom::setPlayerShown(bool on) { get_node_as<eng::Node2D>("Player")->visible = on; }

void Bedroom::setJoystickShown(bool on) {
    if (game::OverlayApi* o = overlay()) o->setJoystickShown(on);
}

void Bedroom::midBlack() {
    const std::string m = interactionMode_;
    if (m == "SLEEP") {
        get_node_as<eng::AnimationPlayer>("sleepAnim")->play("sleep");
        setPlayerShown(false);
        setJoystickShown(false);
    } else if (m == "SLEEPDONE") {
        // step takes the visibility of these two as "asleep", so hiding them also sends the camera
        // back to its waking place.
        get_node_as<eng::Node2D>("sleepingPlayer")->visible = false;
        get_node_as<eng::Node2D>("sleepingPlayer2")->visible = false;
        setPlayerShown(true);
        setJoystickShown(true);
    } else if (m == "DARTS") {
        setJoystickShown(false);
        auto* p = get_node_as<eng::Node2D>("Player");
        p->set_global_position(get_node_as<eng::Node2D>("dartPos")->get_global_position());
        p->set_rotation(eng::PI / 2.0);
        showButton("STOP", true);
        get_node_as<eng::Node2D>("backdrop/darts")->visible = false;
        // Set after the swap so that the next press means STOP. The mode then stays until that
        // press, because spotEntered and spotLeft both leave it alone.
        interactionMode_ = "CANCELDARTS";
        playingDarts_ = true;
    } else if (m == "CANCELDARTS") {
        // The list holds references, not ownership: a dart that is already gone reads as null and
        // is skipped.
        for (auto& d : darts_)
            if (eng::Sprite* s = d.get()) s->queue_free();
        darts_.clear();
        setJoystickShown(true);
        get_node_as<eng::Node2D>("backdrop/darts")->visible = true;
        interactionMode_.clear();
    }
}

void Bedroom::sleepEnded(const std::string& anim) {
    if (anim != "sleep") return;
    state::GameState& g = game::services().game();
    if (g.queueDreamSequence) {
        // The dream is spent on this sleep; the next one is a plain night.
        g.queueDreamSequence = false;
        interactionMode_ = "NEXTSCENE";
        // Makes leaveNow advance the story, and shuts out spotEntered and spotLeft so that no
        // button appears during the countdown.
        dreaming_ = true;
        leaveByCountdown(false);
        return;
    }
    playFade();
    // Read by midBlack when this second fade turns black. spotLeft does not clear it, as it
    // matches no spot's mode; it lasts until he enters a spot again.
    interactionMode_ = "SLEEPDONE";
}

// ---- leaving -------------------------------------------------------------------------------------------

void Bedroom::end(double /*extraDelay*/, bool /*mute*/) {
    // Touching the door again while already leaving must not start a second countdown.
    if (exiting() || winScreen() != IDLE) return;
    game::services().game().comingFromBedroom = true;
    if (auto* p = game::api<game::HubPlayerApi>(get_node("Player"))) p->freezeInput();
    leaveByCountdown(false);
}

void Bedroom::exit() { leaveByCountdown(true); }

// The order decides: a dream wins over quitting, and the hub is what remains when neither applies.
void Bedroom::leaveNow() {
    if (dreaming_) advanceStory();
    else if (exitingGame()) leaveToMainMenu();
    else changeScene("hub");
}

// ---- darts -------------------------------------------------------------------------------------------------

size_t Bedroom::dartsOnBoard() const {
    size_t n = 0;
    // Adds 1 for each reference that still has its sprite.
    for (const auto& d : darts_) n += d.get() != nullptr;
    return n;
}

// Index 0 is the oldest dart. Null means either past the end or already freed.
eng::Sprite* Bedroom::dart(size_t i) const { return i < darts_.size() ? darts_[i].get() : nullptr; }

void Bedroom::_input(const eng::InputEvent& e) {
    if (!e.is_press_or_release()) return;
    auto* button = get_node_as<eng::Node2D>("ui/interact");
    if (e.is_press() && button->visible) {
        eng::Vec2 d = e.position - button->get_position();
        // A box test around the centre: a button at (400, 300) answers x 320 to 480 and y 272 to
        // 328. It comes before the swipe code, so a tap on STOP never begins a throw.
        if (std::abs(d.x) <= kButtonHalf.x && std::abs(d.y) <= kButtonHalf.y) {
            interactPressed();
            if (eng::SceneTree* t = get_tree()) t->set_input_as_handled();
            return;
        }
    }
    if (!playingDarts_) return;
    if (e.is_press()) {
        // step adds to this timer, so a value above zero at release proves that at least one step
        // has passed since the press.
        swipeTimer_ = 0.0;
        swipeStart_ = swipeCurrent_ = e.position;
        return;
    }
    // The press may have landed before the game of darts began; its release is then ignored.
    if (!swipeStart_) return;
    // A press and release inside one step is a tap, not a throw.
    if (swipeTimer_ > 0.0) {
        swipeCurrent_ = e.position;
        auto* p = get_node_as<eng::Node2D>("Player");
        // The swipe's length in view pixels is added to his world position. With him at (200,
        // 1100), a swipe from (300, 400) to (310, 350) aims at (210, 1050).
        throwAt(p->get_global_position() + (*swipeCurrent_ - *swipeStart_));
    }
    swipeStart_.reset();
}

void Bedroom::throwAt(eng::Vec2 aim) {
    throwAimed_ = aim;
    if (auto* p = game::api<game::HubPlayerApi>(get_node("Player"))) p->throwDart();
}

void Bedroom::dartThrown() {
    if (!throwAimed_) return;
    const eng::Vec2 a = *throwAimed_;
    auto* player = get_node_as<eng::Node2D>("Player");
    const eng::Vec2 p = player->get_global_position();
    // Stretches the aim so the ray runs well past it. From (200, 1100) through (210, 1050) the
    // target is (410, 50), so a short swipe reaches the board as well as a long one.
    const eng::Vec2 target = a + (a - p) * THROW_REACH;
    eng::PhysicsWorld* world = eng::PhysicsWorld::of_node(this);
    if (!world) return;
    eng::RayHit hit = world->intersect_ray(p, target, BOARD_MASK);
    if (!hit || hit.point.y <= BOARD_TOP) return;

    const eng::Vec2 landing{hit.point.x, hit.point.y - DART_LIFT};
    auto* hand = game::api<game::HubPlayerApi>(player);
    auto dart = std::make_unique<eng::Sprite>("dart", "Assets/Maps/bedroom/dart.png");
    eng::Sprite* d = dart.get();
    d->set_position(hand ? hand->dartHand() : p);
    d->set_rotation(0.0);
    d->z_index = 3;
    add_child(std::move(dart));
    // The dart can be freed in mid-flight, by STOP or by newer throws; the setter then finds null
    // and does nothing.
    eng::NodeRef<eng::Sprite> ref(d);
    tween_->interpolate_vec2([ref](eng::Vec2 v) { if (eng::Sprite* s = ref.get()) s->set_position(v); }, d->get_position(),
                             landing, DART_FLIGHT, eng::Trans::Linear, eng::Ease::InOut, 0.0, d, "position");
    tween_->start();
    game::services().playSound("dart");
    // Scored where the ray struck, not at the raised landing point: outside the two inner bands a
    // hit at y 1015 gives 0, while its landing at y 1004 would give 5.
    if (game::OverlayApi* o = overlay()) o->incCombo(dartScore(hit.point), "POINTS");

    darts_.push_back(ref);
    // The oldest goes first, so a fourth throw removes the first dart.
    while (darts_.size() > MAX_DARTS) {
        if (eng::Sprite* old = darts_.front().get()) old->queue_free();
        darts_.erase(darts_.begin());
    }
}

// ---- every step ----------------------------------------------------------------------------------------------

void Bedroom::step(double delta) {
    const bool asleep = get_node_as<eng::Node2D>("sleepingPlayer")->visible ||
                        get_node_as<eng::Node2D>("sleepingPlayer2")->visible;
    auto* camera = get_node_as<eng::Camera2D>("camera");
    duckForSleep(get_node_as<eng::AudioPlayer>("music"), camera, asleep, delta);
    const eng::Vec2 to = asleep ? CAMERA_ASLEEP : CAMERA_AWAKE;
    // Covers a share of the remaining distance, so it starts fast and slows down. At 60 steps a
    // second the share is 0.005: of the 90 px in x between the two rests, the first step moves
    // 0.45.
    camera->set_position(camera->get_position() + (to - camera->get_position()) * (CAMERA_EASE * delta));

    auto* lamp = get_node_as<eng::Node2D>("light");
    // The sine adds at most 0.125 either way, so the height scale swings between 0.475 and 0.725,
    // once in about 3.1 seconds. The width is kept.
    lamp->set_scale({lamp->get_scale().x, 0.6 + std::sin(double(game::services().ticksMsec()) / 500.0) / 8.0});

    swipeTimer_ += delta;
}

}  // namespace story
