/*
 * Builds a standing speaker whose first approach starts its dialogue and whose death runs partly
 * through animation frames. The constructor assembles body and marker and wires the signals,
 * applyPlacement stores the freeze flag that approached reads, and _ready loads the text and the
 * opening pose. After that each physics step turns, fidgets and tints the figure until dead is
 * set, either by die() or by a frame of "caretakerdeath".
 */
#include "characters/cultist.hpp"

#include <algorithm>

#include "game/camera_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "game/effect_api.hpp"
#include "levelgen/generated_level.hpp"

namespace characters {

Cultist::Cultist(std::string file) : SpeakerBase("npc", GATE_REACH_RADIUS) {
    npcID = std::move(file);
    // Names in the second list play once and get frames 0 to 7. The loop below extends the two
    // deaths to frame 29, because frameEvent waits for frames 15 and 27.
    addBodyAnimations({"default", "talk", "plead", "die", "caretakerdeath", "gift"}, "cultist",
                      {"talk", "die", "caretakerdeath", "gift"});
    // The death animations are long enough to carry their frame events.
    for (const char* longer : {"die", "caretakerdeath"})
        for (int f = 8; f < 30; ++f)
            body_->frames->add_frame(longer, "Assets/NPCs/cultist/" + std::string(longer) + "_" + std::to_string(f) + ".png");
    body_->play("default");
    auto* m = body_->make_child<eng::Node2D>("marker");
    m->visible = false;
    make_child<eng::Node2D>("artifact");
    body_->frame_changed.connect([this] { frameEvent(); }, this);
    body_->animation_finished.connect(
        [this] {
            // Dead and pleading figures keep their pose; others fall back to "default" after a
            // one-shot animation.
            if (dead || pleading) return;
            if (body_->get_animation().find("default") == std::string::npos) body_->play("default");
        },
        this);
}

void Cultist::applyPlacement(const gen::PlacedObject& o) { setFreezes(o.flag("freezes")); }

void Cultist::frameEvent() {
    game::Services& s = game::services();
    const std::string& a = body_->get_animation();
    const int f = body_->get_frame();
    if (a == "die" && f == 27) s.playSound("thud");
    // This death bypasses die(): it sets dead, so a later die() returns early and adds nothing to
    // the slaughter count.
    if (a == "caretakerdeath" && f == 2) {
        s.playSound("cough");
        dead = true;
    }
    if (a == "caretakerdeath" && f == 15) s.playSound("thud");
    if (a == "gift" && f == 6) {
        if (eng::Node2D* m = marker()) m->visible = true;
        s.playSound("artifact");
    }
}

void Cultist::_ready() {
    game::Services& s = game::services();
    // The blood spray is the world's kind; a plain point stands in without it.
    std::unique_ptr<eng::Node> splat = s.makeObject("Scenes/splatter");
    // The cast fails for a null object as well as for a wrong type, so add_child gets a real node
    // either way, and die() can find it by name.
    if (!dynamic_cast<eng::Node2D*>(splat.get())) splat = std::make_unique<eng::Node2D>();
    splat->set_name("splatter");
    add_child(std::move(splat));
    view()->loadFromFile(npcID);
    const std::string c = s.getChapter();
    view()->loadChapter(c);
    if (c == "cultdeadend") {
        body_->play("plead");
        pleading = true;
    }
    // Without pivoting, the figure is aimed once here and then keeps that angle.
    if (!pivotToPlayer) faceAwayArt(body());
}

void Cultist::_physics_process(double delta) {
    SpeakerBase::_physics_process(delta);
    if (dead) return;
    game::Services& s = game::services();
    if (pivotToPlayer) faceAwayArt(body());
    eng::Node2D* box = view()->box();
    // The counter stands last in the test, so it advances only while the box is visible and nobody
    // pleads. The first wait is 180 steps, later ones are drawn below 960.
    if (box && box->visible && !pleading && ++talkIdleSteps_ >= talkIdleWait_) {
        talkIdleSteps_ = 0;
        talkIdleWait_ = int(s.rng(game::Stream::Cosmetic).randi_below(TALK_IDLE_SPAN_STEPS));
        playBody("talk");
    }
    if (s.hasLight(this)) {
        easeLightTint();
    }
}

void Cultist::approached() {
    if (approachedOnce) return;
    approachedOnce = true;
    game::Services& s = game::services();
    view()->talk();
    s.zoomTo(get_global_position());
    if (freezes()) {
        if (game::PlayerApi* p = playerApi()) p->freezeInput();
    }
    if (auto* cam = s.camera()) cam->startShifting();
}

bool Cultist::takeTag(const Tag& t) { return characterTag(t, true); }

void Cultist::doneSpeaking() {
    if (auto* cam = game::services().camera()) cam->stopShifting();
}

void Cultist::die() {
    if (dead) return;  // one death counts once
    game::Services& s = game::services();
    dead = true;
    // Physics steps stop easing the tint once dead is set, so it is put back to full here or the
    // corpse would keep its last shade.
    modulate = eng::Color{1, 1, 1, 1};
    if (eng::Area2D* a = area_.get()) {
        a->set_monitoring(false);
        a->set_collision_layer(0);
        a->set_collision_mask(0);
    }
    body_->z_index = -5;
    body_->z_as_relative = false;
    auto* splatter = dynamic_cast<eng::Node2D*>(get_node("splatter"));
    if (splatter) {
    splatter->z_index = -105;
    splatter->z_as_relative = false;
    faceAwayArt(splatter);
    if (auto* spray = game::api<game::SplatterApi>(splatter)) spray->splatter();
    }
    body_->play("die");
    // The quarter turn lasts because _physics_process returns before faceAwayArt for the dead.
    body_->set_rotation(body_->get_rotation() + eng::PI / 2);
    s.playSound("gore");
    s.playSound("malescream");
    s.game().cultistsSlaughtered += 1;
}

void Cultist::hidePrisoner() {
    // dead stays unset, so hiding is not counted as a killing.
    body_->visible = false;
    if (eng::Area2D* a = area_.get()) {
        a->set_monitoring(false);
        a->set_collision_layer(0);
        a->set_collision_mask(0);
    }
}

}  // namespace characters
