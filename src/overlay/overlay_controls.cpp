// The overlay's talk bubble, talk, leave and choice buttons, the choice
// portrait's show and hide, the item, action, throw, cancel, drop and
// spectral buttons and the aim bar.
#include <algorithm>
#include <cmath>

#include "engine/animation_player.hpp"
#include "engine/camera.hpp"
#include "engine/label.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "game/dialogue_api.hpp"
#include "game/level_api.hpp"
#include "game/player_api.hpp"
#include "game/scene_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "game/trap_api.hpp"
#include "outline/button_outline.hpp"
#include "overlay/dot_wipe.hpp"
#include "overlay/glitch_layer.hpp"
#include "overlay/overlay.hpp"
#include "overlay/overlay_button.hpp"
#include "overlay/screen_rect.hpp"

namespace overlay {

namespace {
game::LevelApi* level() { return game::services().level(); }
game::PlayerApi* player() { return game::services().player(); }
// A speaker that is no TalkerApi counts as having no box open.
bool boxShown(eng::Node* speaker) {
    auto* t = game::api<game::TalkerApi>(speaker);
    return t && t->boxShown();
}
}  // namespace

// ---- talk bubble -------------------------------------------------------------------------------------

void Overlay::hello(eng::Node* npc) {
    if (!npc) return;
    eng::Node* cur = currentNPC_.get();
    // A newcomer cannot take the bubble from an NPC whose box is open. Otherwise the displaced NPC
    // is kept as a fallback, one deep: after hello(A) and hello(B), B is current and A waits in
    // lastCurrentNPC_.
    if (cur && cur != npc && boxShown(cur)) return;
    if (cur && cur != npc) lastCurrentNPC_ = cur;
    currentNPC_ = npc;
    part2d("hello")->visible = true;
}

void Overlay::goodbye(eng::Node* npc) {
    if (!npc) return;
    if (currentNPC_.get() == npc) {
        currentNPC_.reset();
        part2d("hello")->visible = false;
        eng::Node* last = lastCurrentNPC_.get();
        // currentNPC_ is already empty here, so hello(last) passes its checks and shows the bubble
        // again. With A waiting behind B, goodbye(B) hands the bubble back to A; a later
        // goodbye(A) finds A in both places and clears both.
        if (last && last != npc) hello(last);
        else lastCurrentNPC_.reset();
    }
    // The NPC that leaves may be the waiting one; without this the bubble could return to someone
    // who has said goodbye.
    if (lastCurrentNPC_.get() == npc) lastCurrentNPC_.reset();
}

void Overlay::helloPressed() {
    game::services().playSound("beep-down");
    if (game::PlayerApi* p = player()) p->freezeInput();
    if (auto* t = game::api<game::TalkerApi>(currentNPC_)) t->hello();
    // currentNPC_ is kept, so only the bubble goes and goodbye still recognises the NPC. The story
    // scene is told last, when both buttons are already hidden.
    setShown("hello", false);
    setShown("spectralBtn", false);
    if (auto* s = game::api<game::StorySceneApi>(root())) s->helloPressed();
}

// ---- talk, leave and choice buttons ------------------------------------------------------------------

void Overlay::talkPressed() {
    auto* h = dialogueView();
    // While an action line waits for its owner the button still shows as the
    // box slides out; a press then would talk past the line the owner resumes.
    if (!h || h->actionQueued()) return;
    // The outlines of the three lines are reset before the dialogue moves on; a line that is not
    // in the tree is skipped.
    for (int i = 1; i <= 3; ++i)
        if (auto* o = get_node_as<outline::ButtonOutline>("talk/line" + std::to_string(i))) o->resetActionButton();
    h->stopThrob();
    h->talk(true);
}

void Overlay::exitTalkPressed() {
    part2d("talk")->visible = false;
    game::services().playSound("beep-down");
    exitDialogue();
}

void Overlay::exitDialogue() {
    if (auto* h = dialogueView()) h->exit();
}

void Overlay::choicePressed(int n) {
    // The first valid press sets `choosing`, and further presses are ignored while it stays set,
    // so two quick taps cannot start two choice animations. n picks among choose1 to choose3.
    if (choosing || n < 1 || n > 3) return;
    choosing = true;
    game::services().playSound("beep-down");
    choiceAnim_->play("choose" + std::to_string(n));
}

// ---- choice portrait -------------------------------------------------------------------------------------

void Overlay::showBanner(const std::string& text) {
    if (auto* m = dynamic_cast<eng::Label*>(part("msg"))) {
        m->set_text(text);
        m->visible = true;
    }
    // Queued like msgOut in hideBanner, so a show followed at once by a hide keeps its order.
    if (anim_) anim_->queue("msgIn");
}

void Overlay::hideBanner() {
    if (anim_) anim_->queue("msgOut");
}

// Acts only on a change of visibility. Hiding has three cases: during talkIntro the portrait
// vanishes at once and the outro starts, behind another running animation the outro is queued, and
// with nothing running it plays directly. This method clears the flag itself only in the first
// case.
void Overlay::setPortraitVisibility(bool on) {
    eng::Node2D* p = part2d("portrait");
    if (!on && p->visible) {
        if (portraitAnim_->current_animation() == "talkIntro") {
            p->visible = false;
            portraitAnim_->play("talkOutro");
        } else if (portraitAnim_->is_playing()) {
            portraitAnim_->queue("talkOutro");
        } else {
            portraitAnim_->play("talkOutro");
        }
    } else if (on && !p->visible) {
        p->visible = true;
        // The portrait and the first two choices start from their hidden x so the intro begins
        // from a known place; their y is kept.
        p->set_position({ControlsLayout::PORTRAIT_HIDDEN_X, p->get_position().y});
        part2d("choice1")->set_position({ControlsLayout::CHOICE_HIDDEN_X, part2d("choice1")->get_position().y});
        part2d("choice2")->set_position({ControlsLayout::CHOICE_HIDDEN_X, part2d("choice2")->get_position().y});
        // Drops a talkOutro still queued from an earlier hide, which would otherwise follow the
        // intro and send the portrait away again.
        portraitAnim_->clear_queue();
        portraitAnim_->play("talkIntro");
    }
}

// ---- item, action and spectral buttons ------------------------------------------------------------

void Overlay::itemPressed() {
    game::PlayerApi* p = player();
    // A spectral player cannot use items. With no player the level is still asked.
    if (p && p->is_spectral()) return;
    if (game::LevelApi* l = level()) l->useItem();
}
void Overlay::actionPressed() {
    if (game::LevelApi* l = level()) l->actionButton();
}
void Overlay::throwPressed() {
    if (game::LevelApi* l = level()) l->throwItem();
}
void Overlay::cancelPressed() {
    if (game::LevelApi* l = level()) l->exitAimMode();
}
void Overlay::dropPressed() {
    if (game::LevelApi* l = level()) l->dropItem();
}
void Overlay::spectralPressed() {
    if (game::PlayerApi* p = player()) p->enterSpectralMode();
}

// ---- aim bar -----------------------------------------------------------------------------------------------

void Overlay::aimerDown() {
    aimBtnDown_ = true;
    game::LevelApi* l = level();
    // The aimer is looked up anew for each press and release, so no turret pointer is held between
    // them. With no level or turret the knob and bar still change.
    if (auto* t = l ? game::api<game::TurretApi>(l->getAimer()) : nullptr) t->activate();
    part2d("aimer/aimerBtn")->set_position({AIM_KNOB_REST_X, part2d("aimer/aimerBtn")->get_position().y});
    if (auto* bar = get_node_as<eng::Sprite>("aimer/bar")) bar->texture = "Assets/UI/ui_aimbar_bar_press.png";
}

void Overlay::aimerUp() {
    aimBtnDown_ = false;
    game::LevelApi* l = level();
    if (auto* t = l ? game::api<game::TurretApi>(l->getAimer()) : nullptr) t->unactivate();
    // The knob goes back to its rest x on release as well as on press, so a drag starts from the
    // same place each time.
    part2d("aimer/aimerBtn")->set_position({AIM_KNOB_REST_X, part2d("aimer/aimerBtn")->get_position().y});
    if (auto* bar = get_node_as<eng::Sprite>("aimer/bar")) bar->texture = "Assets/UI/ui_aimbar_bar.png";
}

void Overlay::enterAimerMode() {
    setShown("Joystick", false);
    setShown("spectralBtn", false);
    setShown("aimer", true);
}

void Overlay::exitAimerModer() {
    // Cleared here too, so leaving the mode with a finger still on the knob does not leave it
    // marked as down.
    aimBtnDown_ = false;
    setShown("Joystick", true);
    game::PlayerApi* p = player();
    // The spectral button comes back unless the player is already spectral; with no player it is
    // shown.
    setShown("spectralBtn", !(p && p->is_spectral()));
    setShown("aimer", false);
}

// ---- every step ------------------------------------------------------------------------------------------

// ---- restart ---------------------------------------------------------------------------------------------

void Overlay::reset() {
    remarks_.reset();
    for (const char* n : {"aimer", "actionButton", "hello", "talk"}) part2d(n)->visible = false;
    effects_.reset();
    // Hidden through the flag alone, without the outro that setPortraitVisibility(false) would
    // start.
    part2d("portrait")->visible = false;
}

}  // namespace overlay
