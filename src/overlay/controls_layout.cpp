/*
 * Places the overlay's named child nodes from a layout computed out of view size and joystick
 * side, and moves some of them every step. follow runs apply when either input differs from the
 * last layout; step handles the parts in motion: talk bubble, talk button, button outlines,
 * joystick and the sliding portrait. Slides run on two step counters that talkIn and talkOut set
 * and stepPortrait counts down, and apply reads the same counters so as not to disturb a slide
 * under way. Nodes are looked up by name at each use.
 */
#include "overlay/controls_layout.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/camera.hpp"
#include "engine/label.hpp"
#include "engine/node2d.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/view_scaler.hpp"
#include "game/dialogue_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "outline/button_outline.hpp"
#include "overlay/dot_wipe.hpp"
#include "overlay/glitch_layer.hpp"
#include "overlay/screen_rect.hpp"

namespace overlay {

namespace {
eng::Vec2 viewSize() { return eng::view_scaler().view_size_f(); }
}  // namespace

eng::Node2D* ControlsLayout::part2d(std::string_view path) const { return parts_.get_node_as<eng::Node2D>(path); }

void ControlsLayout::follow() {
    // laidOutFor_ starts at {-1, -1}, a size no view has, so the first call lays everything out.
    if (viewSize() != laidOutFor_ || (game::services().game().joystickSide == "right") != laidOutRight_) apply();
}

void ControlsLayout::step() {
    stepControls();
    // The time step is a fixed 1/60 s to match the step counters, so step must run once per fixed
    // step; calling it more often speeds up the slides.
    stepPortrait(1.0 / STEPS_PER_SECOND);
}

OverlayLayout ControlsLayout::layoutFor(eng::Vec2 v, bool right) {
    OverlayLayout L;
    const double w = v.x, h = v.y;
    // A 400 x 800 view gives 2.0 and lifts the bottom controls by 50 px; 450 x 800 gives 1.78 and
    // no lift.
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

void ControlsLayout::apply() {
    eng::Vec2 v = viewSize();
    bool right = game::services().game().joystickSide == "right";
    laidOutFor_ = v;
    laidOutRight_ = right;
    OverlayLayout L = layoutFor(v, right);
    auto put = [this](const char* n, eng::Vec2 p) {
        if (auto* x = part2d(n)) x->set_position(p);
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
    // While the bubble shows for a character, stepControls places it from the camera; moving it to
    // L.hello here would make it jump.
    if (!part2d("hello")->visible || !currentNPC_()) put("hello", L.hello);
    for (int i = 1; i <= 3; ++i) {
        auto* c = part2d("choice" + std::to_string(i));
        // Only y comes from the layout at first, because x may belong to a running slide. choice3
        // takes no part in the slides, so its x is set every time.
        c->set_position({c->get_position().x, (i == 1 ? L.choice1 : i == 2 ? L.choice2 : L.choice3).y});
        if (i == 3 || (talkInSteps_ <= 0 && talkOutSteps_ <= 0)) c->set_position({L.choice1.x, c->get_position().y});
    }
    if (auto* msg = dynamic_cast<eng::Label*>(parts_.get_node("msg"))) msg->set_size({v.x, 60});
    for (const char* n : {"dim", "deathScreen", "victoryScreen", "flash"})
        if (auto* r = dynamic_cast<ScreenRect*>(parts_.get_node(n))) r->rect = {0, 0, v.x, v.y};
    for (const char* n : {"deathScreen/vozozid", "deathScreen/zavazad", "victoryScreen/conquered"})
        if (auto* l = dynamic_cast<eng::Label*>(parts_.get_node(n))) {
            // x is kept and y follows the view height: at 800 px the titles sit at 336, and
            // zavazad 56 px lower at 392.
            l->set_position({l->get_position().x, v.y * 0.42 + (std::string(n) == "deathScreen/zavazad" ? 56 : 0)});
            l->set_size({v.x, l->get_size().y});
        }
    if (auto* d = dynamic_cast<DotWipe*>(parts_.get_node("dots"))) d->size = v;
    if (auto* k = dynamic_cast<GlitchLayer*>(parts_.get_node("kill"))) k->size = v;
    resetJoystick();
}

void ControlsLayout::resetJoystick() {
    state::GameState& g = game::services().game();
    // In any other mode both nodes stay where they are. In alwaysOn mode stepControls calls this
    // every step while the joystick shows, so a move made elsewhere does not last.
    if (g.joystickMode != "alwaysOn") return;
    OverlayLayout L = layoutFor(viewSize(), g.joystickSide == "right");
    if (auto* j = part2d("Joystick")) j->set_position(L.joystick);
    if (auto* s = part2d("spectralBtn")) s->set_position(L.spectral);
}


void ControlsLayout::talkIn() {
    // 0.6 s at 60 steps a second makes 36 steps.
    talkInSteps_ = int(std::lround(TALK_IN_TIME * STEPS_PER_SECOND));
    part2d("portrait")->set_position({PORTRAIT_HIDDEN_X, part2d("portrait")->get_position().y});
    for (const char* n : {"choice1", "choice2"}) {
        part2d(n)->set_position({CHOICE_TUCKED_X, part2d(n)->get_position().y});
        part2d(n)->visible = false;
    }
    // stepPortrait tests the slide-out counter first, so a leftover count would run ahead of the
    // slide-in and end by hiding the portrait.
    if (talkOutSteps_ > 0) talkOutSteps_ = 0;
    talkInTime_ = TALK_IN_TIME;
}

void ControlsLayout::talkOut() {
    // This comes to 12 steps, so the call is dropped until 24 of the slide-in's 36 steps have run.
    // After that the slide-in is abandoned and everything moves back from where it stands.
    int out = int(std::lround(TALK_OUT_TIME * STEPS_PER_SECOND));
    // Both slides asked for: the longer one wins.
    if (talkInSteps_ > out) return;
    talkInSteps_ = 0;
    talkInTime_ = 0.0;
    talkOutSteps_ = out;
    talkOutTime_ = TALK_OUT_TIME;
}

void ControlsLayout::stepPortrait(double dt) {
    auto* p = parts_.get_node_as<eng::Sprite>("portrait");
    eng::Node2D* c1 = part2d("choice1");
    eng::Node2D* c2 = part2d("choice2");
    const double h = viewSize().y;
    const double t = double(game::services().ticksMsec());
    // About 16.7 px a step, so the 12 steps of a slide-out cover 200 px: the portrait goes from
    // -34 to -234 and the choices from 48 to -152, which are the spots set at the end.
    const double move = SLIDE_SPEED * dt;
    if (talkOutSteps_ > 0) {
        p->set_position({std::clamp(p->get_position().x - move, PORTRAIT_HIDDEN_X, PORTRAIT_REST_X), p->get_position().y});
        for (eng::Node2D* c : {c1, c2}) c->set_position({std::clamp(c->get_position().x - move, CHOICE_HIDDEN_X, CHOICE_REST_X), c->get_position().y});
        if (--talkOutSteps_ <= 0) {
            p->visible = false;
            p->set_position({PORTRAIT_HIDDEN_X, p->get_position().y});
            c2->set_position({CHOICE_TUCKED_X, c2->get_position().y});
            c1->set_position({CHOICE_TUCKED_X, c1->get_position().y});
        }
        talkOutTime_ = double(std::max(0, talkOutSteps_)) / STEPS_PER_SECOND;
    } else if (talkInSteps_ > 0) {
        --talkInSteps_;
        // The first 23 of the 36 steps only wait. Movement starts when the count reaches 12 and
        // gets 13 steps for a distance that 12 cover; the clamps stop the overshoot.
        if (talkInSteps_ <= int(std::lround(0.2 * STEPS_PER_SECOND))) {
            c1->visible = true;
            auto* l2 = c2->get_node_as<eng::Label>("label");
            // The second choice appears only if its label has text, so an empty answer never shows
            // as a button.
            if (l2 && !l2->get_text().empty()) c2->visible = true;
            p->set_position({std::clamp(p->get_position().x + move, PORTRAIT_HIDDEN_X, PORTRAIT_REST_X), p->get_position().y});
            for (eng::Node2D* c : {c1, c2}) c->set_position({std::clamp(c->get_position().x + move, CHOICE_HIDDEN_X, CHOICE_REST_X), c->get_position().y});
        }
        if (talkInSteps_ <= 0) {
            p->set_position({PORTRAIT_REST_X, p->get_position().y});
            c2->set_position({CHOICE_REST_X, c2->get_position().y});
            c1->set_position({CHOICE_REST_X, c1->get_position().y});
        }
        talkInTime_ = double(talkInSteps_) / STEPS_PER_SECOND;
    }
    // A hidden portrait ends the step here, which also keeps the choices tucked after a slide-out:
    // the code below would pull them back to their rest spot.
    if (!p->visible) return;
    // The height breathes between 0.98 and 1.00 of full size, and the rotation below sways by
    // 0.025 degrees either way.
    p->set_scale({p->get_scale().x, 0.99 + std::sin(t / 500.0) / 100.0});
    p->set_rotation(eng::deg2rad(std::sin(t / 1000.0) / 40.0));
    if (talkInSteps_ <= 0 && talkOutSteps_ <= 0) {
        p->set_position({PORTRAIT_REST_X, h - 235});
        c2->set_position({CHOICE_REST_X, c2->get_position().y});
        c1->set_position({CHOICE_REST_X, c1->get_position().y});
    } else {
        // During a slide the portrait is lowered by the height the breathing takes off: at scale
        // 0.98 a 300 px texture moves down 6 px.
        p->set_position({p->get_position().x, h - 235 + (1.0 - p->get_scale().y) * p->get_texture_size().y});
    }
}


// The talk button stands under the box it advances, clear of its left end
// where the view's own button sits: a tall box reaches down over the place
// the layout gives it.
void ControlsLayout::placeTalk(eng::Node2D* talk) {
    const eng::Vec2 v = viewSize();
    eng::Vec2 at = layoutFor(v, laidOutRight_).talk;
    auto* view = view_();
    // With no view or no box on screen the button keeps its layout spot, which is its centre and
    // not its corner.
    if (std::optional<eng::Rect2> box = view ? view->boxOnScreen() : std::nullopt) {
        const eng::Rect2 here{at - TALK_HALF, TALK_HALF * 2.0};
        if (here.intersects(box->grow(TALK_GAP))) {
            at.x = std::max(at.x, box->position.x + TALK_HALF.x + TALK_CLEAR_LEFT);
            // In a 450 x 800 view the button's centre is at y 705; a box ending at 700 pushes it
            // to 700 + 25 + 6 = 731. The outer min keeps its lower edge 1 px inside the view, even
            // if it then overlaps a very tall box.
            at.y = std::min(std::max(at.y, box->end().y + TALK_HALF.y + TALK_GAP), v.y - TALK_HALF.y - 1.0);
        }
    }
    talk->set_position(at);
}

void ControlsLayout::stepControls() {
    const double t = double(game::services().ticksMsec());
    eng::Node2D* bubble = part2d("hello");
    auto* own = game::api<game::DialogueViewApi>(parts_.get_node("dialogue"));
    bool voicing = own && own->boxShown();
    // Hidden by scale, and below by alpha, so that the visible flag stays as others set it; apply
    // and the block below both read that flag.
    bubble->set_scale(voicing ? eng::Vec2{0, 0} : eng::Vec2{1, 1});
    if (bubble->visible) {
        game::PlayerApi* p = game::services().player();
        bool dashing = p && p->is_dashing();
        bubble->modulate.a = (dashing || part2d("actionButton")->visible) ? 0.0f : 1.0f;
        if (++helloSteps_ >= HELLO_DOTS_STEPS) {
            helloSteps_ = 0;
            if (auto* l = bubble->get_node_as<eng::Label>("label")) {
                const std::string& s = l->get_text();
                // Only these three texts cycle; a label holding anything else is left alone.
                if (s == ".") l->set_text("..");
                else if (s == "..") l->set_text("...");
                else if (s == "...") l->set_text(".");
            }
        }
        if (auto* npc = dynamic_cast<eng::Node2D*>(currentNPC_())) {
            eng::Vec2 world = game::centerOf(*npc);
            eng::Camera2D* cam = parts_.get_tree() ? eng::Camera2D::get_current(parts_.get_tree()) : nullptr;
            // Without a camera the world position is used as the screen position.
            eng::Vec2 screen = cam ? cam->world_to_screen(world, viewSize()) : world;
            bubble->set_position(screen - eng::Vec2{88, 90});
        }
    }
    eng::Node2D* talk = part2d("talk");
    // Done even while the button is hidden, so that it is already in place when it appears.
    placeTalk(talk);
    if (talk->visible) {
        double k = std::abs(std::sin(t / 700.0)) / 5.0;
        if (auto* img = part2d("talk/image")) img->set_scale({0.6 + k, 1.0 + k});
    }
    // Outlines are separate nodes from their buttons, so visibility and position are copied across
    // every step; a pair with either node absent is skipped.
    auto trace = [this](const char* line, const char* btn) {
        auto* o = parts_.get_node_as<outline::ButtonOutline>(line);
        eng::Node2D* b = part2d(btn);
        if (!o || !b) return;
        o->setActionShown(b->visible);
        o->set_position(b->get_position());
    };
    trace("actionButtonLine", "actionButton");
    trace("itemButtonLine", "item");
    trace("cancelButtonLine", "cancel");
    if (auto* j = part2d("Joystick"); j && j->visible) resetJoystick();
    auto* hl = part2d("spectralBtn/highlight");
    if (hl) {
        bool tutorial = game::services().getChapter() == "specterTutorial";
        hl->visible = tutorial;
        if (tutorial) {
            // The scale pulses between 2 / 3.8, about 0.53, and 4 / 3.8, about 1.05, while the
            // highlight turns one radian a second.
            double s = (std::sin(t / 320.0) + 3.0) / 3.8;
            hl->set_scale({s, s});
            hl->set_rotation(hl->get_rotation() + 1.0 / STEPS_PER_SECOND);
        }
    }
}

}  // namespace overlay
