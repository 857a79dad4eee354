/*
 * Lets a floor letter be read repeatedly, either through the overlay or by tapping its own button.
 * Placement flags are stored first and take effect in _ready; approached then offers the note if
 * it is active or always active. hello() does the reading, and doneSpeaking hands the note back to
 * the overlay for another round.
 */
#include "characters/note.hpp"

#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/scene_tree.hpp"
#include "game/overlay_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "levelgen/generated_level.hpp"

namespace characters {

namespace {
// Measured from the "read" node, which sits 30 above the origin: on an unscaled note a tap at the
// origin is 30 away and misses.
constexpr double kButtonRadius = 24;  // px around the note
}

Note::Note() : SpeakerBase("note") {
    npcID = "notes";
    addBodyAnimations({"default", "open"}, "note", {"open"});
    body_->play("default");
    auto* btn = make_child<eng::Node2D>("read");
    btn->set_position({0, -30});
    readBtn_ = btn;
}

void Note::_ready() {
    dlg_view::DialogueView* v = view();
    v->loadFromFile("notes");
    v->loadChapter(game::services().getChapter());
    v->usesDedicatedTalkButton = true;
    v->setPortrait(PORTRAIT);
    if (!dontDeactivate_) readBtn_->visible = false;
    // Activation must follow the hiding above: with "activated" and "alwaysActive" both set, the
    // button ends up visible.
    if (activateOnEntry_) activate();
}

void Note::applyPlacement(const gen::PlacedObject& o) {
    dontDeactivate_ = o.flag("dontDeactivate");
    alwaysActive_ = o.flag("alwaysActive");
    activateOnEntry_ = o.flag("activated");
    body_->set_rotation(o.num("bodyRotation", 0.0));
}

void Note::activate() {
    active = true;
    readBtn_->visible = alwaysActive_;
}

void Note::reset() {
    active = false;
    // "dontDeactivate" protects only the button; active is cleared regardless.
    if (!dontDeactivate_) readBtn_->visible = alwaysActive_;
}

void Note::approached() {
    if (!active && !alwaysActive_) return;
    if (auto* ov = game::services().overlay()) ov->hello(this);
}

void Note::hello() {
    dlg_view::DialogueView* v = view();
    // Reloading at each reading picks up the current chapter and starts it over.
    v->loadFromFile("notes");
    v->loadChapter(game::services().getChapter());
    playBody("open");
    v->setUp(true);
    v->talk();
    readBtn_->visible = false;
}

void Note::doneSpeaking() {
    readBtn_->visible = false;
    if (auto* ov = game::services().overlay()) ov->hello(this);
}

bool Note::takeTag(const Tag& t) {
    if (t.command != "end") return false;
    if (auto* sc = game::api<game::SceneController>(game::services().getLevel())) sc->end();
    return true;
}

void Note::_input(const eng::InputEvent& e) {
    // The note's own read button: a tap on it reads.
    eng::Node2D* b = readBtn_.get();
    if (!b || !b->is_visible_in_tree() || !e.is_press() || !get_tree()) return;
    // The tap arrives in view coordinates, so it is converted before being compared with the
    // button's world position.
    const eng::Vec2 world = eng::view_to_world(get_tree(), e.position);
    if ((world - b->get_global_position()).length() <= kButtonRadius) hello();
}

}  // namespace characters
