/*
 * Runs a memory scene. enter starts the props and connects their animation signals, step moves
 * what needs a clock, and callTag and switchedPersona let the dialogue steer the action. Props are
 * looked up by node path when needed, and the optional ones are tested for null. The end of the
 * struggle animation calls end, which raises the dots, and dotsShown then changes the scene. exit
 * takes the same path but sets exitingGame_ first, which sends dotsShown to the main menu.
 */
#include "story/vision.hpp"

#include <algorithm>

#include "engine/animated_sprite.hpp"
#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "engine/exact_clock.hpp"
#include "game/dialogue_api.hpp"
#include "game/overlay_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "game/ambience_api.hpp"

namespace story {

namespace {
constexpr const char* kBullies[] = {"bully1", "bully2", "bully3"};

std::string carName(int i) { return "cars/car" + std::to_string(i); }
std::string dropName(int i) { return "drop" + std::to_string(i); }
eng::Rng& scenery() { return game::services().rng(game::Stream::Cosmetic); }
}  // namespace

// The base class is built before chapter_, so chapter is still whole when "level" is appended and
// is moved from only afterwards. The camera and the backdrop are required because later code uses
// them without a null test.
Vision::Vision(std::string chapter) : StoryScene(chapter + "level"), chapter_(std::move(chapter)) {
    for (const char* n : {"static", "personaNPC", "camera", "msg", "msg/backdrop", "msg/text"}) requireNode(n);
}

eng::AnimatedSprite* Vision::sprite(const std::string& path) const { return get_node_as<eng::AnimatedSprite>(path); }

void Vision::enter() {
    game::Services& s = game::services();
    s.setChapterIfEmpty(chapter_);
    hideSanityDisplay();
    if (game::OverlayApi* o = overlay()) {
        o->setJoystickShown(false);
        if (eng::Node2D* pause = o->playerPart(game::PlayerPart::PauseButton)) pause->visible = true;
    }
    get_node_as<eng::Node2D>("msg/backdrop")->visible = false;
    if (auto* narrator = game::api<game::TalkerApi>(get_node("personaNPC"))) narrator->hello();
    if (game::OverlayApi* o = overlay()) o->hideDots();

    if (auto* heart = get_node_as<eng::AudioPlayer>("heartbeat")) heart->stop();
    if (auto* people = sprite("people/struggle")) people->play("struggleLoop");
    for (const char* n : {"ceo", "kid", "bully1", "bully2", "bully3"})
        if (auto* who = sprite(n)) who->play("default");
    if (auto* rain = game::api<game::RainApi>(get_node("rain"))) {
        // It rains for the whole memory.
        rain->time_to_be_active(RAIN_SECONDS);
        rain->time_to_be_inactive(0.0);
        rain->start();
        rain->activate();
    }

    if (get_node("cars")) {
        inActiveCars_.clear();
        for (int i = 1; i <= CARS; ++i)
            if (get_node(carName(i))) inActiveCars_.push_back(i);
    }
    if (auto* ceo = sprite("ceo")) {
        ceo->animation_finished.connect([this] { ceoFinished(); }, this);
        ceo->frame_changed.connect([this] { ceoFrame(); }, this);
    }
    for (const char* b : kBullies) {
        if (auto* bully = sprite(b)) {
            eng::NodeRef<eng::AnimatedSprite> ref(bully);
            bully->animation_finished.connect([ref] {
                eng::AnimatedSprite* who = ref.get();
                if (who && who->get_animation() == "mock") who->play("default");
            }, this);
        }
    }
    // Drop 0 is the clock for the whole set: each of its frame changes makes rollDrops look at
    // every drop, so without that node none is rolled.
    if (auto* drop = sprite(dropName(0))) drop->frame_changed.connect([this] { rollDrops(); }, this);
    if (auto* struggle = get_node_as<eng::AnimationPlayer>("struggle")) {
        struggle->animation_finished.connect([this](const std::string& a) {
            if (a == "struggle") end();
        }, this);
    }
}

// ---- the narrator's cues ---------------------------------------------------------------------------

bool Vision::callTag(const std::string& tag) {
    auto* struggle = get_node_as<eng::AnimationPlayer>("struggle");
    if (tag == "guncock") {
        if (auto* a = get_node_as<eng::AudioPlayer>("guncock")) a->play();
    } else if (tag == "struggle") {
        // The target is where the camera already stands, so step changes the zoom without panning;
        // execute3 gives a fixed point and pans there as well.
        zoomIn_ = get_node_as<eng::Node2D>("camera")->get_position();
        if (struggle) struggle->play("struggle");
        if (auto* a = get_node_as<eng::AudioPlayer>("womanStruggle")) a->stop();
    } else if (tag == "execute1" || tag == "execute2") {
        if (struggle) struggle->play(tag);
    } else if (tag == "execute3") {
        zoomIn_ = EXECUTE3_AT;
        if (struggle) struggle->play(tag);
    } else {
        return false;
    }
    return true;
}

// Mocking starts only from default. The handler connected in enter plays default again when mock
// finishes, which readies the bully for his next line.
void Vision::switchedPersona(const std::string& persona) {
    for (const char* b : kBullies) {
        if (persona != b) continue;
        // A bully already mocking carries on with it.
        if (auto* bully = sprite(b); bully && bully->get_animation() == "default") bully->play("mock");
    }
}

void Vision::end(double /*extraDelay*/, bool /*mute*/) {
    if (game::OverlayApi* o = overlay()) o->showDots();
}

void Vision::exit() {
    // Set before the dots are raised, so that dotsShown sees it however soon it is called. It also
    // keeps the glitches in step going until the scene is left.
    exitingGame_ = true;
    if (game::OverlayApi* o = overlay()) o->showDots();
}

void Vision::dotsShown() {
    if (exitingGame_) {
        leaveToMainMenu();
        return;
    }
    // Back to the level that opened the memory: the pointer stays, and its
    // intro plays the return.
    game::Services& s = game::services();
    s.game().comingBackFromBladeback = true;
    changeScene(s.nextLevel());
}

// ---- the living scenery ------------------------------------------------------------------------------

void Vision::ceoFinished() {
    // Drink and point are both followed by default, so the two never come back to back.
    eng::AnimatedSprite* ceo = sprite("ceo");
    if (ceo->get_animation() != "default") {
        ceo->play("default");
        ceo->set_frame(0);
        return;
    }
    // From default the draw gives about 66% default, 19% drink and 15% point; r = 0.7 picks drink.
    double r = scenery().randf();
    const char* next = r < 0.66 ? "default" : r < 0.85 ? "drink" : "point";
    ceo->play(next);
    ceo->set_frame(0);
}

void Vision::ceoFrame() {
    eng::AnimatedSprite* ceo = sprite("ceo");
    if (ceo->get_animation() != "drink") return;
    if (ceo->get_frame() == 1) game::services().playSound("smokeinhale", -5.0);
    if (ceo->get_frame() == 11) game::services().playSound("smokeexhale");
}

void Vision::placeSmoke() {
    eng::AnimatedSprite* ceo = sprite("ceo");
    auto* smoke = get_node_as<eng::Node2D>("ceo/ribbonSmoke");
    if (!ceo || !smoke) return;
    eng::Vec2 at{8, -15};
    // Frames 8 and 33 use the midpoint between the usual offset (8, -15) and the drinking one (12,
    // -10), so the smoke shifts in two small jumps instead of one.
    if (ceo->get_animation() == "drink") {
        const int f = ceo->get_frame();
        if (f >= 9 && f <= 32) at = {12, -10};
        else if (f == 8 || f == 33) at = {10, -12.5};
    }
    smoke->set_position(at);
}

void Vision::rollDrops() {
    eng::Rng& rng = scenery();
    for (int i = 0; i < DROPS; ++i) {
        eng::AnimatedSprite* drop = sprite(dropName(i));
        if (!drop) continue;
        // A drop is rolled when its fall has reached frame 15, or at each call while it is paused;
        // one in mid-fall is left alone. With odds of 0.999 to pause, a paused drop falls about
        // once in 1000 rolls.
        const bool fallen = drop->get_animation() == "default" && drop->get_frame() == 15;
        if (!fallen && drop->get_animation() != "pause") continue;
        if (rng.randf() < DROP_PAUSE_ODDS) {
            drop->play("pause");
            drop->set_frame(0);
        } else {
            double s = rng.randf_range(0.5, 1.0);
            drop->set_scale({s, s});
            drop->play("default");
            drop->set_frame(0);
        }
    }
}

void Vision::stepCars(double delta) {
    timeSinceLastCar_ += delta;
    // The first car is due after the initial 1 s, later ones after 3 to 10 s. The gap is drawn
    // anew even if no car is idle, so that turn is simply skipped.
    if (eng::timeReached(timeSinceLastCar_, timeUntilNextCar_)) {
        timeSinceLastCar_ = 0.0;
        eng::Rng& rng = scenery();
        timeUntilNextCar_ = rng.randf_range(CAR_GAP_MIN, CAR_GAP_MAX);
        if (!inActiveCars_.empty()) {
            size_t pick = rng.randi_below(int64_t(inActiveCars_.size()));
            activeCars_.push_back(inActiveCars_[pick]);
            inActiveCars_.erase(inActiveCars_.begin() + long(pick));
        }
    }
    // Finished cars are gathered first and moved to the idle list after the loop, since erasing
    // from activeCars_ inside it would break the iteration.
    std::vector<int> parked;
    for (int i : activeCars_) {
        auto* car = get_node_as<eng::Node2D>(carName(i));
        if (!car) {
            parked.push_back(i);
            continue;
        }
        // Cars 1 to 5 drive right and 6 to 10 left. Either way is 464 px at 50 px/s, so a crossing
        // takes about 9.3 s.
        const bool right = i <= CARS / 2;
        car->set_position({car->get_position().x + (right ? CAR_SPEED : -CAR_SPEED) * delta, car->get_position().y});
        if (right && car->get_position().x > RIGHT_END) {
            car->set_position(RIGHT_LANE_START);
            parked.push_back(i);
        } else if (!right && car->get_position().x < LEFT_END) {
            car->set_position(LEFT_LANE_START);
            parked.push_back(i);
        }
        // A car just sent back stands at x -24 or 440, outside the road's bounds, so this line
        // also hides it.
        car->visible = car->get_position().x > ROAD_LEFT && car->get_position().x < ROAD_RIGHT;
    }
    for (int i : parked) {
        activeCars_.erase(std::find(activeCars_.begin(), activeCars_.end(), i));
        inActiveCars_.push_back(i);
    }
}

void Vision::step(double delta) {
    timeAlive_ += delta;
    if (zoomIn_) {
        auto* cam = get_node_as<eng::Camera2D>("camera");
        const double k = ZOOM_RATE * delta;
        // Each step closes a share k of the remaining gap, so the move slows near its target. At
        // 1/60 s, k is 1/120 and a zoom of 1 becomes about 0.9967.
        const double z = cam->get_zoom().x + (ZOOM_TARGET - cam->get_zoom().x) * k;
        cam->set_zoom({z, z});
        cam->set_position(cam->get_position() + (*zoomIn_ - cam->get_position()) * k);
    }
    // The modulo on the millisecond clock lets through roughly one step in ten, so the glitches
    // come at irregular moments.
    if ((eng::withinWindow(timeAlive_, OPENING_GLITCHES) || exitingGame_) && game::services().ticksMsec() % 10 == 0)
        if (game::OverlayApi* o = overlay()) o->showGlitch(true);
    if (get_node("cars")) stepCars(delta);
    placeSmoke();
}

}  // namespace story
