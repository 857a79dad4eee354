/*
 * Supplies what the speakers share: a body sprite, an approach area, a dialogue view and the
 * handling of dialogue tags. Overlaps with the player become approached() and departed(). A tag
 * string goes through callTag and Tag::split to the subclass's takeTag, which may delegate to
 * characterTag. Text held back by a tag continues when the countdown in _physics_process reaches
 * unqueueAction, so an override of that method has to call this one.
 */
#include "characters/speaker_base.hpp"

#include <algorithm>
#include <cmath>

#include "engine/collision_shape.hpp"
#include "engine/draw_list.hpp"
#include "engine/shape.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace characters {

// Splits at the first two colons only: "think:2:who-is-there" gives "think", "2" and
// "who-is-there", and further colons stay in value2. A tag without a colon is all command.
Tag Tag::split(const std::string& tag) {
    Tag t;
    size_t a = tag.find(':');
    t.command = tag.substr(0, a);
    if (a == std::string::npos) return t;
    size_t b = tag.find(':', a + 1);
    t.value = tag.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    if (b != std::string::npos) t.value2 = tag.substr(b + 1);
    return t;
}

double Tag::number(double fallback) const {
    try {
        size_t used = 0;
        double v = std::stod(value, &used);
        // std::stod ignores trailing text, so "1.5s" reads as 1.5. Empty, non-numeric or
        // out-of-range text throws and ends in the fallback, as do "inf" and "nan" through
        // isfinite.
        return std::isfinite(v) && used > 0 ? v : fallback;
    } catch (...) {
        return fallback;
    }
}

SpeakerBase::SpeakerBase(std::string name, double approachRadius) : eng::Node2D(std::move(name)) {
    body_ = make_child<eng::AnimatedSprite>("body");
    auto* a = make_child<eng::Area2D>("approach");
    a->add_shape(eng::Shape2D::circle(approachRadius));
    a->set_collision_layer(0);
    a->set_collision_mask(APPROACH_MASK);
    a->area_entered.connect([this](eng::Area2D* o) { playerEntered(o ? o->get_owner() : nullptr); }, this);
    a->area_exited.connect([this](eng::Area2D* o) { playerLeft(o ? o->get_owner() : nullptr); }, this);
    area_ = a;
    view_ = make_child<dlg_view::DialogueView>();
}

void SpeakerBase::addBodyAnimations(std::initializer_list<const char*> names, const std::string& folder,
                                    std::initializer_list<const char*> once) {
    eng::AnimatedSprite* b = body_.get();
    if (!b->frames) b->frames = std::make_shared<eng::SpriteFrames>();
    for (const char* n : names) {
        bool loops = true;
        // Compared as strings, since equal literals need not share an address. A name found in
        // once stops looping and gets 8 frames instead of 2.
        for (const char* o : once) loops = loops && std::string(o) != n;
        b->frames->add_animation(n, 6.0, loops);
        // Drawn stand-ins: the engine draws a labelled box for a missing frame.
        for (int f = 0; f < (loops ? 2 : 8); ++f)
            b->frames->add_frame(n, "Assets/NPCs/" + folder + "/" + n + "_" + std::to_string(f) + ".png");
    }
}

void SpeakerBase::unqueueAction(bool) {
    dlg_view::DialogueView* v = view();
    if (!v || !v->actionQueued()) return;
    // Cleared before talk(), so that an action queued during that call is not wiped out.
    v->setActionQueued(false);
    v->talk();
}

std::optional<eng::Vec2> SpeakerBase::centerPoint() const {
    if (auto* c = get_node_as<eng::Node2D>("center")) return c->get_global_position();
    return std::nullopt;
}

void SpeakerBase::inLight() {
    lastLit_ = game::services().ticksMsec();
    everLit_ = true;
}

bool SpeakerBase::litRecently() const {
    // everLit_ keeps the initial lastLit_ from passing for a real hit early in the clock.
    return everLit_ && game::services().ticksMsec() - lastLit_ <= LIT_WITHIN_MS;
}

void SpeakerBase::easeLightTint() {
    // Closer means brighter when lit: at 300 or beyond k is 1 and the aim 0.7, at 200 it is 1.5
    // and 1.05, at 150 or nearer 2 and 1.4. The inner max prevents a division by zero.
    const double k = std::clamp(300.0 / std::max(1.0, distanceToPlayer()), 1.0, 2.0);
    const float aim = litRecently() ? float(0.7 * k) : 0.5f;
    // Each step closes a fifth of the gap: from 1.0 towards 0.5 gives 0.9, then 0.82. Alpha is
    // left alone.
    modulate.r += (aim - modulate.r) / 5;
    modulate.g += (aim - modulate.g) / 5;
    modulate.b += (aim - modulate.b) / 5;
}

void SpeakerBase::playerEntered(eng::Node* owner) {
    if (!owner || owner->get_name() != "Player") return;
    // Counts overlapping player areas, so two areas entering and leaving cause one approached()
    // and one departed().
    if (++playerAreas_ == 1) approached();
}

void SpeakerBase::playerLeft(eng::Node* owner) {
    if (!owner || owner->get_name() != "Player" || playerAreas_ == 0) return;
    if (--playerAreas_ == 0) departed();
}

void SpeakerBase::_physics_process(double) {
    if (resumeSteps_ > 0 && --resumeSteps_ == 0) unqueueAction();
}

eng::Node2D* SpeakerBase::marker() const { return dynamic_cast<eng::Node2D*>(get_node("body/marker")); }

bool SpeakerBase::callTag(const std::string& tag) { return takeTag(Tag::split(tag)); }

void SpeakerBase::passToScene(eng::Node* root, const Tag& t) {
    auto* sc = game::api<game::SceneController>(root);
    // The tag is reported as unknown only when a scene controller exists and refuses it.
    if (sc && !sc->callTag(t.value)) view()->unknownTag("scene:" + t.value);
}

bool SpeakerBase::characterTagResumes(const Tag& t) const {
    // "anim" is missing on purpose of effect: it plays the same animation as "animScene", but only
    // the latter resumes the text.
    static const char* const kResume[] = {"think",      "animScene",    "wait",    "scene", "marker",
                                          "hidemarker", "hideportrait", "chapter", "sound"};
    for (const char* r : kResume)
        if (t.command == r) return true;
    return false;
}

bool SpeakerBase::characterTag(const Tag& t, bool markerMoves) {
    game::Services& s = game::services();
    eng::Node* root = s.getLevel();
    const std::string& c = t.command;
    if (c == "think") {
        think(t);
    } else if (c == "anim" || c == "animScene") {
        playBody(t.value);
    } else if (c == "end") {
        if (auto* sc = game::api<game::SceneController>(root)) sc->end();
    } else if (c == "wait") {
        resumeAfter(t.number());
        // Returns early so that resumeSoon() is not called on top of the timed resume.
        return true;
    } else if (c == "scene") {
        passToScene(root, t);
    } else if (c == "marker") {
        if (eng::Node2D* m = marker()) {
            if (markerMoves) m->set_position({10, 46});
            m->visible = true;
        }
        // The sound plays even for a speaker that has no marker node.
        s.playSound("artifact");
    } else if (c == "hidemarker") {
        if (eng::Node2D* m = marker()) m->visible = false;
    } else if (c == "hideportrait") {
        view()->hidePortraitNow();
    } else if (c == "chapter") {
        s.game().chapter = t.value;
    } else if (c == "sound") {
        s.playSound(t.value);
    } else {
        // False hands an unrecognised command back to the caller.
        return false;
    }
    if (characterTagResumes(t)) resumeSoon();
    return true;
}

void SpeakerBase::think(const Tag& t) {
    if (t.value2.empty()) return;  // nothing to say
    std::string line = t.value2;
    // Hyphens stand for spaces in the tag, so a spoken line cannot contain a real one.
    std::replace(line.begin(), line.end(), '-', ' ');
    game::services().playerSpeak(line, std::max(0.0, t.number()));
}

void SpeakerBase::faceAwayArt(eng::Node2D* part) const {
    eng::Node2D* p = playerNode();
    if (!part || !p) return;
    part->look_at(p->get_global_position());
    // The extra half turn is for art drawn facing opposite to the direction look_at aims.
    part->set_rotation(part->get_rotation() + eng::PI);
}

bool SpeakerBase::playBody(const std::string& anim) const {
    eng::AnimatedSprite* b = body();
    if (!b || !b->frames || !b->frames->has_animation(anim)) return false;
    b->play(anim);
    // Rewinds explicitly, so asking for the animation already playing starts it over.
    b->set_frame(0);
    return true;
}

game::PlayerApi* SpeakerBase::playerApi() const { return game::services().player(); }

eng::Node2D* SpeakerBase::playerNode() const { return dynamic_cast<eng::Node2D*>(game::services().getPlayer()); }

double SpeakerBase::distanceToPlayer() const {
    eng::Node2D* p = playerNode();
    // With no player the distance is huge, which easeLightTint clamps to its dimmest lit value.
    return p ? (p->get_global_position() - get_global_position()).length() : 1e9;
}

void SpeakerBase::draw(eng::DrawList& list) {
    // The figure's stand-in under its sprite: a hooded round shape.
    list.circle({0, 0}, 14, standInColour());
    list.circle({0, -9}, 6, {0.1f, 0.1f, 0.1f, 1.0f});
}

}  // namespace characters
