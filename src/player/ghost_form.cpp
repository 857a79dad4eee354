/*
 * Keeps the state that decides whether the player can be seen and switches sprites, lights and
 * buttons to match. The ghost change has two halves: enter only starts the animation, and finish,
 * called when that has ended, makes him a ghost; exit takes it back. Ghost form, smoke and timed
 * invisibility share the one flag `invisible_`, so code that clears it has to consider the other
 * causes.
 */
#include "player/ghost_form.hpp"

#include <cmath>
#include <string>

#include "engine/animated_sprite.hpp"
#include "engine/audio_player.hpp"
#include "engine/collision_shape.hpp"
#include "engine/exact_clock.hpp"
#include "engine/label.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "game/level_api.hpp"
#include "game/services.hpp"
#include "player/joystick.hpp"
#include "player/line_trail.hpp"
#include "player/player.hpp"
#include "player/player_rig.hpp"
#include "player/reach.hpp"
#include "sight/vision.hpp"

namespace player {

bool GhostForm::invisibleForAWhile() const { return !eng::timeUp(invisibilityCounter_) && invisible_; }

void GhostForm::enter() {
    // `spectral_` is set only in finish, so the animation's name is tested too; without it a
    // second call during the change would start it over.
    if (spectral_ || rig_.body()->get_animation() == "spectral") return;
    rig_.body()->set_frame(0);
    rig_.head()->hide();
    rig_.body()->play("spectral");
    game::services().playSound("transform");
    if (Joystick* j = rig_.joystick()) j->hide();
    rig_.showUi(game::PlayerPart::SpectralButton, false);
}

void GhostForm::finish() {
    // If he died during the animation the change is dropped here, with `spectral_` still false.
    if (player_.is_dead()) return;
    rig_.audio()->stop();
    if (auto* o = reach::overlay(rig_.level())) o->shortGreenFlash();
    becomeNothing();
    if (Joystick* j = rig_.joystick()) j->show();
    // A ghost has the body shape on; exit turns it off again.
    rig_.bodyShape()->set_disabled(false);
    spectral_ = true;
    player_.set_global_position(PlayerRig::at(rig_.scentPointer()));
    rig_.ghostSprite()->set_scale({rig_.ghostSprite()->get_scale().x, 1.0});
    rig_.ghostSprite()->offset.y = 0.0;
    rig_.spriteContainer()->hide();
    rig_.spectralContainer()->show();
}

void GhostForm::exit(bool resetAnim, bool force) {
    if (resetAnim) rig_.body()->play("default");
    if (spectral_) game::services().playSound("ghostsigh");
    // A plain exit on someone who is no ghost at most resets the animation. `force` also brings
    // back the sprites, light and visibility then, but without the sigh.
    if (spectral_ || force) {
        becomeSomething();
        spectral_ = false;
        // The shape goes off at the end of the step, not under a contact report.
        eng::NodeRef<eng::CollisionShape2D> shape(rig_.bodyShape());
        // The deferred call holds a reference, not a pointer, so a shape freed before it runs is
        // found to be null and left alone.
        if (eng::SceneTree* t = player_.get_tree()) {
            t->call_deferred([shape] {
                if (auto* s = shape.get()) s->set_disabled(true);
            });
        } else {
            rig_.bodyShape()->set_disabled(true);
        }
    }
}

void GhostForm::becomeNothing() {
    rig_.showUi(game::PlayerPart::SpectralButton, false);
    rig_.showUi(game::PlayerPart::ItemButton, false);
    rig_.spriteContainer()->hide();
    if (game::LevelApi* lv = rig_.level()) {
        // With the vision switched off below, floor and decorations take the level's light colour,
        // or white when it names none. becomeSomething sets them back to white.
        eng::Color c = lv->getLightColor().value_or(eng::Color{1.0f, 1.0f, 1.0f, 1.0f});
        if (eng::Node2D* f = rig_.floorMap()) f->modulate = c;
        if (auto* d = lv->decos()) d->modulate = c;
    }
    rig_.vision()->deactivate();
    invisible_ = true;
    rig_.aimLine()->hide();
    rig_.aimLineBeyond()->hide();
}

void GhostForm::becomeSomething() {
    if (PlayerRig::playerLightOn()) PlayerRig::switchOn(rig_.vision());
    if (game::LevelApi* lv = rig_.level()) {
        if (eng::Node2D* f = rig_.floorMap()) f->modulate = {1.0f, 1.0f, 1.0f, 1.0f};
        if (auto* d = lv->decos()) d->modulate = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    invisible_ = false;
    rig_.spriteContainer()->show();
    rig_.spectralContainer()->hide();
    rig_.aimLine()->show();
    rig_.aimLineBeyond()->show();
}

void GhostForm::inSmoke() {
    ++inSmokeCount_;
    invisible_ = true;
}

void GhostForm::outSmoke() {
    --inSmokeCount_;
    // Smoke clouds can overlap, so they are counted: leaving one of two takes the count from 2 to
    // 1 and he stays unseen. At 0 he shows only if he is no ghost and the timed invisibility has
    // run out.
    if (inSmokeCount_ <= 0 && !spectral_ && eng::timeUp(invisibilityCounter_)) invisible_ = false;
}

void GhostForm::becomeInvisible(double seconds) {
    invisible_ = true;
    invisibilityCounter_ = seconds;
}

void GhostForm::endInvisibility() {
    // A ghost stays unseen when the timed invisibility ends.
    if (!spectral_) invisible_ = false;
}

void GhostForm::enterPassedDoor() {
    if (eng::Node* door = door_.get()) {
        reach::enterDoor(door, &player_);
        // Forgotten once entered, so a later landing does not enter the same door again.
        door_.reset();
    }
}

void GhostForm::step(double delta) {
    // Runs before the return below, so time passes even without an eye. The counter may go below
    // zero, and reaching zero does not clear `invisible_` by itself.
    invisibilityCounter_ -= delta;
    eng::Node2D* eye = rig_.ui(game::PlayerPart::Eye);
    if (!eye) return;
    bool bodyShown = rig_.spriteContainer()->visible || rig_.spectralContainer()->visible;
    eye->visible = !player_.is_dead() && (invisible_ || player_.is_corrupted()) && bodyShown;
    if (auto* l = dynamic_cast<eng::Label*>(rig_.ui(game::PlayerPart::EyeLabel))) {
        // The seconds left, raised to the next whole one: 5 for 4.0 left plus drift is 4.
        l->visible = !eng::timeUp(invisibilityCounter_);
        if (l->visible) l->set_text(std::to_string(int(std::ceil(invisibilityCounter_ - eng::kTimeTolerance))));
    }
}

// `spectral_` and the skill are not touched here; ghost form ends through exit.
void GhostForm::resetLife() {
    door_.reset();
    invisibilityCounter_ = 0.0;
    inSmokeCount_ = 0;
    invisible_ = false;
}

}  // namespace player
