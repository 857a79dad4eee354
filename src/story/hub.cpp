/*
 * Sets up the home town for the current chapter and decides where the player goes when he leaves
 * it. enter() places the mother, the player and the crowd from the game state and freezes input
 * until step() finds the overlay's dots gone. The exit area works once doorOpen_ is set, the
 * bedroom area sets goingtoBedroom_, and both call leavePolled(); leaveNow() reads that flag to
 * choose the destination. A bedroom visit is bridged through the game state: leaveNow() stores the
 * talkers' done flags and the pointer, and the next enter() applies and clears them.
 */
#include "story/hub.hpp"

#include <algorithm>

#include "engine/animation_player.hpp"
#include "engine/area.hpp"
#include "engine/audio_player.hpp"
#include "engine/exact_clock.hpp"
#include "engine/polygon_node.hpp"
#include "engine/scene_tree.hpp"
#include "engine/timer.hpp"
#include "engine/view_scaler.hpp"
#include "game/camera_api.hpp"
#include "game/dialogue_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "game/monster_api.hpp"

namespace story {

namespace {

// "soldier", "soldier2", ...: the first of a group goes without its number,
// unless the group is numbered from its first ("sittingNPC1").
std::vector<std::string> numbered(const std::string& base, int from, int to, bool firstNumbered = false) {
    // Both ends are included: "soldier" from 1 to 3 gives soldier, soldier2 and soldier3, while 3
    // to 4 gives soldier3 and soldier4.
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(i == 1 && !firstNumbered ? base : base + std::to_string(i));
    return out;
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The mother and the caretaker, by their scene names.
constexpr const char* kMother = "mother";
constexpr const char* kCaretaker = "caretakerNPC";

}  // namespace

HubCrowd hubCrowd(const std::string& chapter) {
    std::string c = chapter;
    // Only these three names lose their last digit, so finalartifact2 is looked up as
    // finalartifact. afterboss2 has a crowd of its own; stripping every trailing 2 would turn it
    // into "afterboss" and match nothing below.
    if (c == "foundartifact2" || c == "afterslaughter2" || c == "finalartifact2") c.pop_back();
    const auto soldier = [](int a, int b) { return numbered("soldier", a, b); };
    const auto sitting = [](int a, int b) { return numbered("sittingNPC", a, b, true); };
    // The first list is who gets freed, the second who gets shown. Here soldier to soldier9 all go
    // and nobody is revealed.
    if (c == "foundartifact") return {soldier(1, 9), {}};
    if (c == "afterboss1") return {join({{"sittingNPC2"}, soldier(3, 4), soldier(6, 9)}), {"soldier5"}};
    if (c == "afterboss2")
        return {join({{"walkingNPC", "sittingNPC1", "sittingNPC2", "soldier3"}, soldier(7, 9)}), soldier(4, 6)};
    if (c == "afterslaughter")
        return {join({{"walkingNPC", "walkingNPC2"}, sitting(1, 3), {"standingNPC", "soldier9"}}), soldier(3, 8)};
    if (c == "finalartifact")
        return {join({{"walkingNPC", "walkingNPC2"}, sitting(1, 3), {"standingNPC", "standingNPC3"}}), soldier(3, 9)};
    if (c == "mothertransform")
        return {join({numbered("walkingNPC", 1, 3), sitting(1, 3), numbered("standingNPC", 1, 3), soldier(3, 9)}),
                {"soldier", "soldier2"}};
    return {};
}

Hub::Hub() : StoryScene("hublevel") {
    // These nodes are mostly used later without a null check, so a new unchecked lookup belongs in
    // this list. The fog, the rescued prisoners and the crowd are left out because their lookups
    // are checked.
    for (const char* n : {"Player", kMother, kCaretaker, "bedroom", "caretaker", "comingOut", "doorGlow",
                          "doorEffect", "lights", "music", "gasmask", "timer", "anim", "exit"})
        requireNode(n);
    addMethod("highPitch", [this] { highPitch(); });
}

eng::Node2D* Hub::player() const { return get_node_as<eng::Node2D>("Player"); }

void Hub::enter() {
    game::Services& s = game::services();
    state::GameState& g = s.game();
    // Must come before getChapter() below, so that a game without a chapter is staged as the
    // default one.
    s.setChapterIfEmpty(DEFAULT_CHAPTER);
    if (overlay()) {
        hideSanityDisplay();
        overlay()->hideDots();
    }
    if (!g.rescuedPrisoner1)
        if (eng::Node* p = get_node("prisonerHub1")) p->queue_free();
    if (!g.rescuedPrisoner2)
        if (eng::Node* p = get_node("prisonerHub2")) p->queue_free();
    // Set before saveSoon(), so the save requested here already names the hub.
    g.lastLoadedScene = SCENE_NAME;
    saveSoon();
    auto* walker = game::api<game::HubPlayerApi>(get_node("Player"));
    if (walker) {
        // Input stays frozen until step() ends the entering phase.
        walker->freezeInput();
        tintPlayerLight(2.5, 2.5, 2.5);
    }
    get_node_as<eng::Node2D>("bedroom")->visible = false;
    get_node_as<eng::Node2D>("caretaker")->visible = false;
    auto* mother = get_node_as<eng::Node2D>(kMother);
    // The usual place; the greeting branch below moves her 13 units along y, from -400.6 to
    // -387.6.
    mother->set_position(MOTHER_AT);

    const std::string chapter = s.getChapter();
    // Coming from the bedroom is tested first and wins over the chapter, so a return during
    // foundartifact doesn't replay the opening zoom and one during afterboss1 doesn't repeat the
    // mother's greeting.
    if (g.comingFromBedroom) {
        auto* out = get_node_as<eng::Node2D>("comingOut");
        player()->set_global_position(out->get_global_position());
        player()->set_rotation(eng::deg2rad(COMING_OUT_ROTATION));
        const std::pair<const char*, bool> talkers[] = {{kMother, g.motherDoneTalking},
                                                        {kCaretaker, g.caretakerDoneTalking}};
        for (const auto& [name, done] : talkers) {
            eng::Node* n = get_node(name);
            // setDone() gets the flag either way, but the chapter is marked as done only for a
            // talker who had finished.
            if (auto* sc = game::api<game::SceneController>(n)) sc->setDone(done);
            if (auto* t = game::api<game::TalkerApi>(n); t && done) t->setDoneChapter(chapter);
        }
        // The flags serve one return only; left set, they would carry over to a later visit.
        g.motherDoneTalking = g.caretakerDoneTalking = false;
        // doorOpen_ belongs to this Hub object and starts false, so the door has to be opened
        // again here. It happens without the camera shake.
        if (chapter == "afterboss1") openTheDoor(false);
        if (!g.pointer.empty()) point(g.pointer);
        g.pointer.clear();
    } else if (chapter == "foundartifact") {
        // A value above zero is what starts the opening zoom in step().
        cameraZoom_ = OPENING_ZOOM;
        if (game::OverlayApi* o = overlay()) o->setJoystickShown(false);
    } else if (chapter == "afterboss1" || chapter == "afterboss2" || chapter == "mothertransform") {
        if (auto* t = game::api<game::TalkerApi>(mother)) t->hello();
        mother->set_position(MOTHER_GREETS_AT);
        player()->set_global_position(PLAYER_GREETED_AT);
    }
    setCrowd(chapter);

    get_node_as<eng::Area2D>("exit")->body_entered.connect([this](eng::Node* b) { throughDoor(b); }, this);
    get_node_as<eng::Area2D>("bedroom")->body_entered.connect([this](eng::Node* b) { toBedroom(b); }, this);
    auto* timer = get_node_as<eng::Timer>("timer");
    // One start() in presetBlade() must give one burst of souls, not a repeating one.
    timer->one_shot = true;
    timer->timeout.connect([this] {
        // The count is passed twice because maxSouls defaults to 10 and would cut the 50 souls
        // down to 10.
        if (eng::Node2D* p = player()) addSouls(PRESENT_SOULS, p->get_global_position(), PRESENT_SOULS);
    }, this);
}

void Hub::setCrowd(const std::string& chapter) {
    const HubCrowd crowd = hubCrowd(chapter);
    // Names not found in the scene are skipped, here and in the loop below.
    for (const std::string& n : crowd.removed)
        if (eng::Node* node = get_node(n)) node->queue_free();
    for (const std::string& n : crowd.shown)
        if (auto* node = get_node_as<eng::Node2D>(n)) node->visible = true;
}

// ---- what the characters ask ----------------------------------------------------------------------

bool Hub::callTag(const std::string& tag) {
    // Returns true only for the two tags handled here; any other tag is reported back as not
    // handled.
    if (tag == "transformation") get_node_as<eng::AnimationPlayer>("anim")->play("transform");
    else if (tag == "present") presetBlade();
    else return false;
    return true;
}

void Hub::openTheDoor(bool shake) {
    // This flag is what throughDoor() checks; the glow and the effect only show it.
    doorOpen_ = true;
    get_node_as<eng::Node2D>("doorGlow")->visible = true;
    get_node_as<eng::Node2D>("doorEffect")->visible = true;
    if (shake)
        if (game::CameraApi* c = game::services().camera()) c->shake(2.5, 40, 10);
}

void Hub::openDoor() { openTheDoor(true); }

void Hub::end(double /*extraDelay*/, bool /*mute*/) { leavePolled(false); }

void Hub::doneSpeaking() { get_node_as<eng::AudioPlayer>("gasmask")->stop(); }

// He breathes through the gas mask while someone talks to him.
void Hub::helloPressed() { get_node_as<eng::AudioPlayer>("gasmask")->play(); }

void Hub::presetBlade() {
    // The souls come when this timer runs out, so the blade and the mother's touch animation are
    // started ahead of them.
    get_node_as<eng::Timer>("timer")->start();
    if (auto* p = game::api<game::HubPlayerApi>(get_node("Player"))) p->callTag("extend");
    if (auto* a = get_node_as<eng::AnimationPlayer>("mother/AnimationPlayer")) a->play("touch");
}

void Hub::highPitch() {
    auto* music = get_node_as<eng::AudioPlayer>("music");
    // Replaces the stream on the scene's music player, so this sound takes the place of the music
    // instead of mixing with it.
    music->set_stream("Assets/Sounds/highpitch2.wav");
    music->set_volume_db(5.0);
    music->play();
}

void Hub::addSouls(int count, eng::Vec2 location, int maxSouls, eng::Vec2 soulScale) {
    game::Services& s = game::services();
    const eng::Vec2 mother = get_node_as<eng::Node2D>(kMother)->get_global_position();
    // The smaller number wins: a count of 30 with the default maximum makes 10 souls, and a count
    // of zero makes none.
    for (int i = 0; i < std::min(count, maxSouls); ++i) {
        eng::Node2D* soul = s.createPooled(state::PoolKind::Soul, this);
        // Without a soul from the pool the rest of the burst is dropped; those already made keep
        // flying.
        if (!soul) return;
        soul->set_name("soul");
        soul->set_position(location);
        soul->set_scale(soulScale);
        if (auto* api = game::api<game::SoulApi>(soul)) {
            // Reset comes first, so the sound setting and the target are applied to a soul in its
            // starting state.
            api->reset();
            api->playSound(false);
            api->seek(mother);
        }
    }
}

// ---- leaving -----------------------------------------------------------------------------------------

void Hub::throughDoor(eng::Node* body) {
    // Other bodies can enter the area too, and the player passes only once openTheDoor() has run.
    if (!body || body->get_class() != "Player" || !doorOpen_) return;
    leavePolled(false);
}

void Hub::toBedroom(eng::Node* body) {
    // The exiting() check keeps a departure already under way from being redirected: setting
    // goingtoBedroom_ then would make leaveNow() go to the bedroom instead.
    if (!body || body->get_class() != "Player" || exiting() || winScreen() != IDLE) return;
    goingtoBedroom_ = true;
    leavePolled(false);
}

void Hub::leaveNow() {
    // The ordinary way out belongs to the base class; only the bedroom trip needs state carried
    // over.
    if (!goingtoBedroom_) {
        StoryScene::leaveNow();
        return;
    }
    state::GameState& g = game::services().game();
    auto doneOf = [this](const char* name) {
        auto* sc = game::api<game::SceneController>(get_node(name));
        return sc && sc->done();
    };
    // Read from the live talkers before the scene changes; a node without a SceneController counts
    // as not done.
    g.motherDoneTalking = doneOf(kMother);
    g.caretakerDoneTalking = doneOf(kCaretaker);
    // Both shown: the bed is where the story goes next.
    if (get_node_as<eng::Node2D>("caretaker")->visible) g.pointer = "caretaker";
    if (get_node_as<eng::Node2D>("bedroom")->visible) g.pointer = "bedroom";
    changeScene("bedroom");
}

// ---- every step ----------------------------------------------------------------------------------------

void Hub::step(double delta) {
    game::Services& s = game::services();
    auto* fog = get_node_as<eng::Polygon2D>("Fog");
    game::CameraApi* cam = s.camera();
    const double zoom = cam ? cam->currentZoom() : 1.0;
    // Rebuilt each step because the zoom can change: for a view 1000 wide the fog is 2000 at zoom
    // 1 and 4000 at zoom 2. followFog() must get this same size.
    const eng::Vec2 fogSize = eng::view_scaler().view_size_f() * (2.0 * zoom);
    if (fog) fog->polygon = {{0, 0}, {fogSize.x, 0}, fogSize, {0, fogSize.y}};
    swayLight(*get_node_as<eng::Node2D>("lights"), LIGHT_BASE, double(s.ticksMsec()));

    game::OverlayApi* o = overlay();
    // Runs once, on the first step where an overlay exists and its dots are no longer hiding.
    if (entering_ && o && !o->dotsHiding()) {
        entering_ = false;
        auto* motherTalker = game::api<game::TalkerApi>(get_node(kMother));
        // If the mother's box is already open, as it may be after the greeting in enter(), input
        // stays frozen here.
        if (auto* p = game::api<game::HubPlayerApi>(get_node("Player")); p && !(motherTalker && motherTalker->boxShown()))
            p->unfreezeInput();
        s.game().comingFromBedroom = false;
    }
    if (fog) followFog(*fog, player()->get_global_position(), fogSize);

    // Counts from 10 down to 2, so the opening lasts 8 seconds; zero means no zoom is running.
    if (cameraZoom_ > 0.0) {
        cameraZoom_ -= delta;
        if (!eng::timeUp(cameraZoom_ - 2.0)) {
            // The fog fades in as the zoom falls: 0 at the start, 0.5 with 6 left on the counter,
            // 1 at the end.
            if (fog) fog->modulate.a = float((OPENING_ZOOM - cameraZoom_) / 8.0);
            if (o) {
                // Repeated on every step of the opening, so the joystick and the bubble stay
                // hidden even if something shows them meanwhile.
                o->setJoystickShown(false);
                if (eng::Node2D* bubble = o->levelPart(game::LevelPart::Hello)) bubble->visible = false;
            }
            // Maps the counter onto the zoom: 10 gives 2.0, 6 gives 1.5 and 2 gives 1.0.
            const double z = std::clamp((cameraZoom_ - 2.0) / 8.0 + 1.0, 1.0, 2.0);
            if (cam) {
                cam->setDefaultZoom(z);
                cam->setZoom(z);
            }
        } else {
            // Zero keeps this block from running again, and the exact end values are set because
            // the last step rarely lands on 2.
            cameraZoom_ = 0.0;
            if (o) o->setJoystickShown(true);
            if (fog) fog->modulate.a = 1.0f;
            if (cam) {
                cam->setDefaultZoom(1.0);
                cam->setZoom(1.0);
            }
        }
    }
}

}  // namespace story
