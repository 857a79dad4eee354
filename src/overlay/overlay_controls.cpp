// The overlay's talk bubble, talk, leave and choice buttons, the choice
// portrait, the item, action, throw, cancel, drop and spectral buttons, the
// aim bar, the joystick's place and the layout for the view size.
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
bool boxShown(eng::Node* speaker) {
    auto* box = speaker ? speaker->get_node_as<eng::Node2D>("dialogue/box") : nullptr;
    return box && box->visible;
}
}  // namespace

// ---- layout --------------------------------------------------------------------------------------------

OverlayLayout Overlay::layoutFor(eng::Vec2 v, bool right) {
    OverlayLayout L;
    const double w = v.x, h = v.y;
    L.margin = h / w > 1.97 ? 50.0 : 0.0;
    const double m = L.margin;
    L.joystick = right ? eng::Vec2{w - 116, h - 187 - m} : eng::Vec2{20, h - 187 - m};
    L.spectral = right ? eng::Vec2{w - 70, h - 260 - m} : eng::Vec2{25, h - 260 - m};
    L.pause = {w - 48, 14};
    L.sanity = {14, 14};
    // The item slot sits on the thumb's other side, the drop button under it.
    L.item = right ? eng::Vec2{20, h - 160 - m} : eng::Vec2{w - 110, h - 160 - m};
    L.drop = L.item + eng::Vec2{0, 52};
    L.action = {w / 2 - 58, h - 150 - m};
    L.throwBtn = {w / 2 - 50, h - 205 - m};
    L.cancel = {w / 2 - 50, h - 100 - m};
    L.aimer = {w / 2 - 115, h - 120 - m};
    L.talk = {w / 2, h - 95 - m};
    L.exitTalk = {w - 120, 60};
    L.hello = {w / 2 - 28, h / 2 - 120};
    L.pausePanel = {w / 2 - 160, std::max(0.0, h / 2 - 270)};
    L.msg = {0, h * 0.3};
    L.combo = {w / 2 - 80, 110};
    L.doorLocked = {w / 2 - 60, h - 260 - m};
    L.choice1 = {CHOICE_REST_X, h - 225};
    L.choice2 = {CHOICE_REST_X, h - 170};
    L.choice3 = {CHOICE_REST_X, h - 115};
    L.portraitRestX = PORTRAIT_REST_X;
    L.portraitRestY = h - 235;
    return L;
}

void Overlay::applyLayout() {
    eng::Vec2 v = viewSize();
    bool right = game::services().game().joystickSide == "right";
    laidOutFor_ = v;
    laidOutRight_ = right;
    OverlayLayout L = layoutFor(v, right);
    auto put = [this](const char* n, eng::Vec2 p) {
        if (auto* x = part2d(n)) x->position = p;
    };
    put("pause", L.pause);
    put("item", L.item);
    put("itemButtonLine", L.item);
    put("drop", L.drop);
    put("actionButton", L.action);
    put("actionButtonLine", L.action);
    put("throw", L.throwBtn);
    put("cancel", L.cancel);
    put("cancelButtonLine", L.cancel);
    put("aimer", L.aimer);
    put("talk", L.talk);
    put("exitTalk", L.exitTalk);
    put("pausePanel", L.pausePanel);
    put("msg", L.msg);
    put("doorlocked", L.doorLocked);
    put("comboLbl", L.combo);
    put("combo", L.combo + eng::Vec2{0, 24});
    put("sanityOuter", L.sanity + eng::Vec2{-4, -4});
    put("sanityRed", L.sanity + eng::Vec2{0, 72});
    put("sanity", L.sanity + eng::Vec2{0, 72});
    put("sanityLabel", L.sanity + eng::Vec2{18, 26});
    put("hourglass", L.sanity + eng::Vec2{24, 2});
    put("eye", L.sanity + eng::Vec2{80, 20});
    put("fps", {6, v.y - 20});
    if (!part2d("hello")->visible || !currentNPC_) put("hello", L.hello);
    for (int i = 1; i <= 3; ++i) {
        auto* c = part2d("choice" + std::to_string(i));
        c->position.y = (i == 1 ? L.choice1 : i == 2 ? L.choice2 : L.choice3).y;
        if (i == 3 || (talkInSteps_ <= 0 && talkOutSteps_ <= 0)) c->position.x = L.choice1.x;
    }
    if (auto* msg = dynamic_cast<eng::Label*>(part("msg"))) msg->set_size({v.x, 60});
    for (const char* n : {"dim", "deathScreen", "victoryScreen", "flash"})
        if (auto* r = dynamic_cast<ScreenRect*>(part(n))) r->rect = {0, 0, v.x, v.y};
    for (const char* n : {"deathScreen/vozozid", "deathScreen/zavazad", "victoryScreen/conquered"})
        if (auto* l = dynamic_cast<eng::Label*>(part(n))) {
            l->position.y = v.y * 0.42 + (std::string(n) == "deathScreen/zavazad" ? 56 : 0);
            l->set_size({v.x, l->get_size().y});
        }
    if (auto* d = dynamic_cast<DotWipe*>(part("dots"))) d->size = v;
    if (auto* k = dynamic_cast<GlitchLayer*>(part("kill"))) k->size = v;
    resetJoystick();
}

void Overlay::resetJoystick() {
    state::GameState& g = game::services().game();
    if (g.joystickMode != "alwaysOn") return;
    OverlayLayout L = layoutFor(viewSize(), g.joystickSide == "right");
    if (auto* j = part2d("Joystick")) j->position = L.joystick;
    if (auto* s = part2d("spectralBtn")) s->position = L.spectral;
}

// ---- talk bubble -------------------------------------------------------------------------------------

void Overlay::hello(eng::Node* npc) {
    if (!npc) return;
    eng::Node* cur = currentNPC_.get();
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
        if (last && last != npc) hello(last);
        else lastCurrentNPC_.reset();
    }
    if (lastCurrentNPC_.get() == npc) lastCurrentNPC_.reset();
}

void Overlay::helloPressed() {
    game::services().playSound("beep-down");
    if (game::PlayerApi* p = player()) p->freezeInput();
    if (auto* t = game::api<game::TalkerApi>(currentNPC_)) t->hello();
    setShown("hello", false);
    setShown("spectralBtn", false);
    if (auto* s = game::api<game::StorySceneApi>(root())) s->helloPressed();
}

// ---- talk, leave and choice buttons ------------------------------------------------------------------

void Overlay::talkPressed() {
    auto* h = game::api<game::DialogueViewApi>(dialogueHandler_);
    // While an action line waits for its owner the button still shows as the
    // box slides out; a press then would talk past the line the owner resumes.
    if (!h || h->actionQueued()) return;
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
    if (auto* h = game::api<game::DialogueViewApi>(dialogueHandler_)) h->exit();
}

void Overlay::choicePressed(int n) {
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
    if (anim_) anim_->queue("msgIn");
}

void Overlay::hideBanner() {
    if (anim_) anim_->queue("msgOut");
}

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
        p->position.x = PORTRAIT_HIDDEN_X;
        part2d("choice1")->position.x = CHOICE_HIDDEN_X;
        part2d("choice2")->position.x = CHOICE_HIDDEN_X;
        portraitAnim_->clear_queue();
        portraitAnim_->play("talkIntro");
    }
}

void Overlay::talkIn() {
    talkInSteps_ = int(std::lround(TALK_IN_TIME * STEPS_PER_SECOND));
    part2d("portrait")->position.x = PORTRAIT_HIDDEN_X;
    for (const char* n : {"choice1", "choice2"}) {
        part2d(n)->position.x = CHOICE_TUCKED_X;
        part2d(n)->visible = false;
    }
    if (talkOutSteps_ > 0) talkOutSteps_ = 0;
    talkInTime = TALK_IN_TIME;
}

void Overlay::talkOut() {
    int out = int(std::lround(TALK_OUT_TIME * STEPS_PER_SECOND));
    // Both slides asked for: the longer one wins.
    if (talkInSteps_ > out) return;
    talkInSteps_ = 0;
    talkInTime = 0.0;
    talkOutSteps_ = out;
    talkOutTime = TALK_OUT_TIME;
}

void Overlay::stepPortrait(double dt) {
    auto* p = get_node_as<eng::Sprite>("portrait");
    eng::Node2D* c1 = part2d("choice1");
    eng::Node2D* c2 = part2d("choice2");
    const double h = viewSize().y;
    const double t = double(game::services().ticksMsec());
    const double move = SLIDE_SPEED * dt;
    if (talkOutSteps_ > 0) {
        p->position.x = std::clamp(p->position.x - move, PORTRAIT_HIDDEN_X, PORTRAIT_REST_X);
        for (eng::Node2D* c : {c1, c2}) c->position.x = std::clamp(c->position.x - move, CHOICE_HIDDEN_X, CHOICE_REST_X);
        if (--talkOutSteps_ <= 0) {
            p->visible = false;
            p->position.x = PORTRAIT_HIDDEN_X;
            c1->position.x = c2->position.x = CHOICE_TUCKED_X;
        }
        talkOutTime = double(std::max(0, talkOutSteps_)) / STEPS_PER_SECOND;
    } else if (talkInSteps_ > 0) {
        --talkInSteps_;
        if (talkInSteps_ <= int(std::lround(0.2 * STEPS_PER_SECOND))) {
            c1->visible = true;
            auto* l2 = c2->get_node_as<eng::Label>("label");
            if (l2 && !l2->get_text().empty()) c2->visible = true;
            p->position.x = std::clamp(p->position.x + move, PORTRAIT_HIDDEN_X, PORTRAIT_REST_X);
            for (eng::Node2D* c : {c1, c2}) c->position.x = std::clamp(c->position.x + move, CHOICE_HIDDEN_X, CHOICE_REST_X);
        }
        if (talkInSteps_ <= 0) {
            p->position.x = PORTRAIT_REST_X;
            c1->position.x = c2->position.x = CHOICE_REST_X;
        }
        talkInTime = double(talkInSteps_) / STEPS_PER_SECOND;
    }
    if (!p->visible) return;
    p->scale.y = 0.99 + std::sin(t / 500.0) / 100.0;
    p->rotation = eng::deg2rad(std::sin(t / 1000.0) / 40.0);
    if (talkInSteps_ <= 0 && talkOutSteps_ <= 0) {
        p->position = {PORTRAIT_REST_X, h - 235};
        c1->position.x = c2->position.x = CHOICE_REST_X;
    } else {
        p->position.y = h - 235 + (1.0 - p->scale.y) * p->get_texture_size().y;
    }
}

// ---- item, action and spectral buttons ------------------------------------------------------------

void Overlay::itemPressed() {
    game::PlayerApi* p = player();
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
    if (auto* t = l ? game::api<game::TurretApi>(l->getAimer()) : nullptr) t->activate();
    part2d("aimer/aimerBtn")->position.x = AIM_KNOB_REST_X;
    if (auto* bar = get_node_as<eng::Sprite>("aimer/bar")) bar->texture = "Assets/UI/ui_aimbar_bar_press.png";
}

void Overlay::aimerUp() {
    aimBtnDown_ = false;
    game::LevelApi* l = level();
    if (auto* t = l ? game::api<game::TurretApi>(l->getAimer()) : nullptr) t->unactivate();
    part2d("aimer/aimerBtn")->position.x = AIM_KNOB_REST_X;
    if (auto* bar = get_node_as<eng::Sprite>("aimer/bar")) bar->texture = "Assets/UI/ui_aimbar_bar.png";
}

void Overlay::enterAimerMode() {
    setShown("Joystick", false);
    setShown("spectralBtn", false);
    setShown("aimer", true);
}

void Overlay::exitAimerModer() {
    aimBtnDown_ = false;
    setShown("Joystick", true);
    game::PlayerApi* p = player();
    setShown("spectralBtn", !(p && p->is_spectral()));
    setShown("aimer", false);
}

// ---- every step ------------------------------------------------------------------------------------------

// The talk button stands under the box it advances, clear of its left end
// where the view's own button sits: a tall box reaches down over the place
// the layout gives it.
void Overlay::placeTalk(eng::Node2D* talk) {
    const eng::Vec2 v = viewSize();
    eng::Vec2 at = layoutFor(v, laidOutRight_).talk;
    auto* view = game::api<game::DialogueViewApi>(dialogueHandler_.get());
    if (std::optional<eng::Rect2> box = view ? view->boxOnScreen() : std::nullopt) {
        const eng::Rect2 here{at - TALK_HALF, TALK_HALF * 2.0};
        if (here.intersects(box->grow(TALK_GAP))) {
            at.x = std::max(at.x, box->position.x + TALK_HALF.x + TALK_CLEAR_LEFT);
            at.y = std::min(std::max(at.y, box->end().y + TALK_HALF.y + TALK_GAP), v.y - TALK_HALF.y - 1.0);
        }
    }
    talk->position = at;
}

void Overlay::stepControls() {
    const double t = double(game::services().ticksMsec());
    eng::Node2D* bubble = part2d("hello");
    auto* own = get_node_as<eng::Node2D>("dialogue/box");
    bool voicing = own && own->visible;
    bubble->scale = voicing ? eng::Vec2{0, 0} : eng::Vec2{1, 1};
    if (bubble->visible) {
        game::PlayerApi* p = player();
        bool dashing = p && p->is_dashing();
        bubble->modulate.a = (dashing || part2d("actionButton")->visible) ? 0.0f : 1.0f;
        if (++helloSteps_ >= HELLO_DOTS_STEPS) {
            helloSteps_ = 0;
            if (auto* l = bubble->get_node_as<eng::Label>("label")) {
                const std::string& s = l->get_text();
                if (s == ".") l->set_text("..");
                else if (s == "..") l->set_text("...");
                else if (s == "...") l->set_text(".");
            }
        }
        if (auto* npc = dynamic_cast<eng::Node2D*>(currentNPC_.get())) {
            auto* center = npc->get_node_as<eng::Node2D>("center");
            eng::Vec2 world = (center ? center : npc)->get_global_position();
            eng::Camera2D* cam = get_tree() ? eng::Camera2D::get_current(get_tree()) : nullptr;
            eng::Vec2 screen = cam ? cam->world_to_screen(world, viewSize()) : world;
            bubble->position = screen - eng::Vec2{88, 90};
        }
    }
    eng::Node2D* talk = part2d("talk");
    placeTalk(talk);
    if (talk->visible) {
        double k = std::abs(std::sin(t / 700.0)) / 5.0;
        if (auto* img = part2d("talk/image")) img->scale = {0.6 + k, 1.0 + k};
    }
    auto follow = [this](const char* line, const char* btn) {
        auto* o = get_node_as<outline::ButtonOutline>(line);
        eng::Node2D* b = part2d(btn);
        if (!o || !b) return;
        o->setActionShown(b->visible);
        o->position = b->position;
    };
    follow("actionButtonLine", "actionButton");
    follow("itemButtonLine", "item");
    follow("cancelButtonLine", "cancel");
    if (auto* j = part2d("Joystick"); j && j->visible) resetJoystick();
    auto* hl = part2d("spectralBtn/highlight");
    if (hl) {
        bool tutorial = game::services().getChapter() == "specterTutorial";
        hl->visible = tutorial;
        if (tutorial) {
            double s = (std::sin(t / 320.0) + 3.0) / 3.8;
            hl->scale = {s, s};
            hl->rotation += 1.0 / STEPS_PER_SECOND;
        }
    }
}

// ---- restart ---------------------------------------------------------------------------------------------

void Overlay::reset() {
    remarks_.reset();
    for (const char* n : {"aimer", "actionButton", "hello", "talk"}) part2d(n)->visible = false;
    comboSteps_ = -1;
    hideComboIn = -1.0;
    part2d("combo")->visible = false;
    part2d("comboLbl")->visible = false;
    flash_->self_modulate = {1, 1, 1, 0};
    faceFade = 0.0;
    part2d("flash/msg2")->visible = false;
    part2d("portrait")->visible = false;
}

}  // namespace overlay
