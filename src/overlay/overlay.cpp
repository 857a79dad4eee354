/*
 * Builds the in-level overlay as a tree of named child nodes, then runs the pause menu, the
 * animations and the per-step updates on it. Construction makes the parts first, then the
 * animation players, then the tracks, which hold plain pointers to the parts; _ready() later puts
 * the stored options into the captions. Button signals lead to the press handlers, and an option's
 * handler flips its field in the shared GameState, rewrites the caption and saves. Whether the
 * game is paused is read from the scene tree each time, so no second copy can disagree with it.
 * Parts are mostly found by path at the time of the call, so renaming a node means changing its
 * path strings too.
 */
#include "overlay/overlay.hpp"

#include <cmath>

#include "engine/animation_player.hpp"
#include "engine/audio.hpp"
#include "engine/input.hpp"
#include "engine/label.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/view_scaler.hpp"
#include "game/dialogue_api.hpp"
#include "game/kinds.hpp"
#include "game/level_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "outline/button_outline.hpp"
#include "overlay/confetti.hpp"
#include "overlay/dot_wipe.hpp"
#include "overlay/glitch_layer.hpp"
#include "overlay/overlay_button.hpp"
#include "overlay/remark_box.hpp"
#include "overlay/screen_rect.hpp"

namespace overlay {

namespace {

constexpr double kW = eng::ViewScaler::kBaseWidth, kH = eng::ViewScaler::kBaseHeight;
const eng::Color kGreen{0.0f, 1.0f, 0.5f, 1.0f};
const eng::Color kWhite{1, 1, 1, 1};
// Multiplied into a button's colour, this doubles green and blue and leaves red alone; kWhite is
// the neutral value that takes the tint off again.
const eng::Color kPressTint{1, 2, 2, 1};

// Centres the text both ways in its box; a caller that wants another alignment changes it on the
// returned label, as the fps counter does. The parent owns the label, so the pointer is only
// borrowed.
eng::Label* makeLabel(eng::Node* parent, const std::string& name, const std::string& text, eng::Vec2 at,
                      eng::Vec2 size, int fontSize, eng::Color c = {0.8f, 1.0f, 0.88f, 1.0f}) {
    auto* l = parent->make_child<eng::Label>(name);
    l->set_position(at);
    l->set_size(size);
    l->set_align(eng::Label::Align::Center);
    l->set_valign(eng::Label::VAlign::Center);
    l->set_font_size(fontSize);
    l->set_face(eng::FontFace::Bold);
    l->set_color(c);
    l->set_text(text);
    return l;
}

// The markers run around r grown by 3, so the line stays clear of the button's edge. Here
// ownerDependent is true for outlines made as children of their button (the talk lines, the panel
// rows) and false for those that hang beside it under the overlay, such as "itemButtonLine".
outline::ButtonOutline* outlineFor(eng::Node* parent, const std::string& name, eng::Rect2 r, bool ownerDependent) {
    auto* o = parent->make_child<outline::ButtonOutline>(name);
    o->setMarkers(outline::ButtonOutline::aroundRect(r.grow(3.0), 13));
    o->setGlowIndexes({0, 6, 9});
    o->ownerDependent = ownerDependent;
    return o;
}

// A fade of a node's alpha from a to b over len seconds.
void fadeTrack(eng::Animation& a, eng::Node2D* n, double from, double to, double len, double at = 0.0) {
    // The start time shifts both keys: at = 1.0 with len = 0.6 gives keys at 1.0 s and 1.6 s. Only
    // alpha is written, so a colour set in the other channels of modulate survives the fade.
    a.add_track([n](double v) { n->modulate.a = float(v); }, {{at, from}, {at + len, to}}, false, n);
}

}  // namespace

namespace {
constexpr const char* kScreenDustKind = "Scenes/screendust";
}  // namespace

// The parts are made here and not in _ready(), so they can be looked up as soon as the object
// exists. The pause mode is essential: the panel's fade, its buttons and _physics_process() all
// have to work while the tree they paused stands still.
Overlay::Overlay() : eng::CanvasLayer("static", 10) {
    set_pause_mode(eng::PauseMode::Process);
    build();
}

// The children in drawing order, then the animations that move them.
void Overlay::build() {
    // A later child draws over an earlier one, so moving a step changes what covers what. The
    // animate steps dereference the players from makeAnimationPlayers() and capture raw pointers
    // to parts, panel_ among them, so they must stay behind both.
    buildDust();
    buildPlayerControls();
    buildTalkControls();
    buildVoice();
    buildSanityMeter();
    buildTexts();
    buildScreens();
    buildEffects();
    buildPause();
    makeAnimationPlayers();
    animatePause();
    animateFlashesAndChoices();
    animateTexts();
    animatePortrait();
    // Comes last because it hands over finished nodes and flashAnim_, which is null until
    // makeAnimationPlayers() has run.
    effects_.attach({get_node_as<DotWipe>("dots"), get_node_as<GlitchLayer>("kill"), get_node_as<ScreenRect>("flash"),
                     get_node_as<Confetti>("confetti"), flashAnim_});
}

void Overlay::buildDust() {
    // The screen dust drifts behind the controls; a plain node stands in
    // where that kind is not registered (tests of the overlay alone).
    std::unique_ptr<eng::Node> dust;
    if (game::hasKind(kScreenDustKind)) dust = game::makeKind(kScreenDustKind);
    // Also catches a registered kind whose maker returns nothing, so there is a node to name and
    // add in either case.
    if (!dust) dust = std::make_unique<eng::Node2D>();
    dust->set_name("dust");
    add_child(std::move(dust));
}

void Overlay::buildPlayerControls() {
    // Player controls.
    auto* joy = make_child<ScreenRect>("Joystick", eng::Rect2{0, 0, 100, 100}, eng::Color{1, 1, 1, 0.12f});
    joy->frame = {1, 1, 1, 0.3f};
    auto* spectral = make_child<OverlayButton>("spectralBtn", eng::Rect2{0, 0, 48, 48}, "", "");
    spectral->round = true;
    spectral->edge = {0.5f, 0.8f, 1.0f, 0.9f};
    spectral->visible = false;
    // The highlight reaches 10 px past the 48 px button on each side (48 + 2 * 10 = 68). Its fill
    // has zero alpha, so only the frame is seen.
    auto* hl = spectral->make_child<ScreenRect>("highlight", eng::Rect2{-10, -10, 68, 68}, eng::Color{0.5f, 0.8f, 1, 0.0f});
    hl->frame = {0.5f, 0.9f, 1.0f, 0.9f};
    hl->visible = false;
    spectral->pressed.connect([this] { spectralPressed(); }, this);

    auto* item = make_child<OverlayButton>("item", eng::Rect2{0, 0, 90, 44}, "", "Label", 12);
    item->visible = false;
    item->caption()->set_position({40, 0});  // beside the item's picture
    item->caption()->set_size({48, 44});
    auto* count = makeLabel(item, "count", "", {66, -10}, {28, 18}, 12, kGreen);
    count->visible = false;
    item->pressed.connect([this] { itemPressed(); }, this);
    outlineFor(this, "itemButtonLine", {0, 0, 90, 44}, false);
    auto* drop = make_child<OverlayButton>("drop", eng::Rect2{0, 0, 90, 26}, "DROP", "label", 11);
    drop->visible = false;
    drop->pressed.connect([this] { dropPressed(); }, this);

    auto* action = make_child<OverlayButton>("actionButton", eng::Rect2{0, 0, 116, 40}, "OPEN", "label", 15);
    action->visible = false;
    action->pressed.connect([this] { actionPressed(); }, this);
    outlineFor(this, "actionButtonLine", {0, 0, 116, 40}, false);
    auto* thr = make_child<OverlayButton>("throw", eng::Rect2{0, 0, 100, 40}, "THROW", "label", 15);
    thr->visible = false;
    thr->pressed.connect([this] { throwPressed(); }, this);
    auto* cancel = make_child<OverlayButton>("cancel", eng::Rect2{0, 0, 100, 32}, "CANCEL", "label", 12);
    cancel->visible = false;
    cancel->edge = {1.0f, 0.3f, 0.3f, 0.6f};
    cancel->pressed.connect([this] { cancelPressed(); }, this);
    outlineFor(this, "cancelButtonLine", {0, 0, 100, 32}, false);

    auto* aimer = make_child<ScreenRect>("aimer", eng::Rect2{0, 0, 230, 16}, eng::Color{0.05f, 0.08f, 0.06f, 0.85f});
    aimer->frame = kGreen;
    aimer->visible = false;
    auto* bar = aimer->make_child<eng::Sprite>("bar", "Assets/UI/ui_aimbar_bar.png");
    bar->visible = false;  // its texture names the bar's state; the frame above draws it
    auto* knob = aimer->make_child<OverlayButton>("aimerBtn", eng::Rect2{-4, -10, 32, 36}, "", "");
    // Only x moves to the rest position; y keeps the value the button was made with.
    knob->set_position({AIM_KNOB_REST_X, knob->get_position().y});
    knob->down.connect([this] { aimerDown(); }, this);
    knob->up.connect([this] { aimerUp(); }, this);
}

void Overlay::buildTalkControls() {
    // Talk controls.
    auto* bubble = make_child<OverlayButton>("hello", eng::Rect2{0, 0, 56, 34}, ".", "label", 18);
    bubble->visible = false;
    bubble->pressed.connect([this] { helloPressed(); }, this);
    // The rect is centred on the node's origin (-45 to 45 and -25 to 25), so the button's position
    // is its middle. It reaches 5 px further on each side than the 80 by 40 image, which makes the
    // pressable area a little larger than the drawn one.
    auto* talk = make_child<OverlayButton>("talk", eng::Rect2{-45, -25, 90, 50}, "", "");
    talk->visible = false;
    // The button draws no face of its own: with fill and edge clear, the "image" child and the
    // outlines are what the player sees.
    talk->fill.a = 0.0f;
    talk->edge.a = 0.0f;
    auto* img = talk->make_child<ScreenRect>("image", eng::Rect2{-40, -20, 80, 40}, eng::Color{0.03f, 0.06f, 0.04f, 0.9f});
    img->frame = kGreen;
    makeLabel(img, "label", "TALK", {-40, -20}, {80, 40}, 16);
    for (int i = 1; i <= 3; ++i) outlineFor(talk, "line" + std::to_string(i), {-40, -20, 80, 40}, true);
    talk->pressed.connect([this] { talkPressed(); }, this);
    auto* exitTalk = make_child<OverlayButton>("exitTalk", eng::Rect2{0, 0, 100, 30}, "LEAVE", "label", 12);
    exitTalk->visible = false;
    exitTalk->pressed.connect([this] { exitTalkPressed(); }, this);
    auto* portrait = make_child<eng::Sprite>("portrait", "Assets/Portraits/player_choice.png");
    portrait->centered = false;
    // A material made for this sprite alone, so parameters set on it reach no other sprite.
    portrait->material = std::make_shared<eng::Material>();
    portrait->material->set("enable_shift", 0.0);
    portrait->visible = false;
    for (int i = 1; i <= 3; ++i) {
        auto* c = make_child<OverlayButton>("choice" + std::to_string(i), eng::Rect2{0, 0, 300, 44}, "", "label", 13);
        c->caption()->set_align(eng::Label::Align::Left);
        c->caption()->set_position({c->caption()->get_position().x + 10, c->caption()->get_position().y});
        c->visible = false;
        // The slot is captured by value and counts from 1, matching the node names "choice1" to
        // "choice3". The dialogue view counts from 0; the change is made where the choice
        // animation ends.
        c->pressed.connect([this, i] { choicePressed(i); }, this);
    }
}

void Overlay::buildVoice() {
    // The overlay's own voice: the registered dialogue view when there is
    // one, else the plain remark box.
    std::unique_ptr<eng::Node> view = game::hasKind("Scenes/dialogue") ? game::makeKind("Scenes/dialogue") : nullptr;
    // Either branch leaves a child called "dialogue", which is the name remarksView() asks for.
    // Only the plain box is given a callback here that sets done.
    if (view) {
        view->set_name("dialogue");
        add_child(std::move(view));
    } else {
        auto* box = make_child<RemarkBox>("dialogue");
        box->onDone = [this] { done = true; };
    }
}

void Overlay::buildSanityMeter() {
    // Sanity meter (the player sizes and fills it).
    // The frame is drawn; a texture the player gives it (corruption) shows over it.
    auto* outer = make_child<eng::Sprite>("sanityOuter", "");
    outer->centered = false;
    auto* frame = outer->make_child<ScreenRect>("frame", eng::Rect2{0, 0, 24, 80}, eng::Color{0, 0, 0, 0.5f});
    frame->frame = {0.6f, 0.7f, 0.65f, 1};
    // Both bars reach up from their origin (y -72 to 0), so scaling one in y keeps its foot in
    // place: at 0.5 it spans -36 to 0. The red one is the lagging bar and is made first, so the
    // green bar covers it and red shows only where green has shrunk below it.
    make_child<ScreenRect>("sanityRed", eng::Rect2{0, -72, 16, 72}, eng::Color{0.8f, 0.08f, 0.08f, 1});
    make_child<ScreenRect>("sanity", eng::Rect2{0, -72, 16, 72}, eng::Color{0.1f, 0.95f, 0.45f, 1});
    makeLabel(this, "sanityLabel", "100", {0, 0}, {40, 20}, 14);
    auto* glass = make_child<ScreenRect>("hourglass", eng::Rect2{0, 0, 14, 22}, eng::Color{0.1f, 0.08f, 0.03f, 0.8f});
    glass->frame = {0.9f, 0.75f, 0.3f, 1};
    // Inset by 2 px on each side of the 14 by 22 glass, which leaves 10 by 18. As a child it is
    // hidden together with the glass.
    glass->make_child<ScreenRect>("sand", eng::Rect2{2, 2, 10, 18}, eng::Color{0.9f, 0.75f, 0.3f, 1});
    auto* eye = make_child<eng::Sprite>("eye", "Assets/UI/eye.png");
    eye->visible = false;
    makeLabel(eye, "label", "", {-20, 16}, {40, 16}, 12);
}

void Overlay::buildTexts() {
    // Texts.
    auto* msg = makeLabel(this, "msg", "", {0, 0}, {kW, 60}, 30, kGreen);
    msg->visible = false;
    auto* comboLbl = makeLabel(this, "comboLbl", "COMBO", {0, 0}, {160, 24}, 16, kGreen);
    comboLbl->visible = false;
    auto* combo = makeLabel(this, "combo", "", {0, 0}, {160, 50}, 40, kGreen);
    combo->visible = false;
    auto* locked = makeLabel(this, "doorlocked", "LOCKED", {0, 0}, {120, 30}, 16, {1.0f, 0.3f, 0.3f, 1});
    locked->visible = false;
}

void Overlay::buildScreens() {
    // Screens.
    auto* death = make_child<ScreenRect>("deathScreen", eng::Rect2{0, 0, kW, kH}, eng::Color{0.35f, 0.0f, 0.02f, 0.55f});
    death->visible = false;
    // The two texts are hidden separately from their screen, so showing "deathScreen" brings up
    // the red tint alone until each label is shown too. The second starts 56 px below the first, 6
    // px clear of its 50 px box.
    makeLabel(death, "vozozid", "YOU DIED", {0, kH * 0.42}, {kW, 50}, 34, {1.0f, 0.2f, 0.2f, 1})->visible = false;
    makeLabel(death, "zavazad", "TAP TO RISE AGAIN", {0, kH * 0.42 + 56}, {kW, 30}, 16)->visible = false;
    auto* victory = make_child<ScreenRect>("victoryScreen", eng::Rect2{0, 0, kW, kH}, eng::Color{0, 0, 0, 1});
    victory->visible = false;
    // Hidden twice over: whoever shows this screen has to set visible and also raise the alpha
    // from zero.
    victory->modulate.a = 0.0f;
    makeLabel(victory, "conquered", "CONQUERED", {0, kH * 0.45}, {kW, 50}, 36, kGreen)->visible = false;
}

void Overlay::buildEffects() {
    // Effects.
    auto* flash = make_child<ScreenRect>("flash", eng::Rect2{0, 0, kW, kH}, kWhite);
    flash->modulate.a = 0.0f;
    flash->visible = false;
    auto* msg2 = makeLabel(flash, "msg2", "", {0, kH * 0.4}, {kW, 60}, 34, kGreen);
    msg2->visible = false;
    make_child<Confetti>("confetti");
    auto* faces = make_child<eng::Sprite>("faces", "Assets/Effects/faces/faces_1.png");
    faces->visible = false;
    make_child<GlitchLayer>("kill");
    auto* fps = makeLabel(this, "fps", "60", {6, 0}, {60, 18}, 11);
    fps->set_align(eng::Label::Align::Left);
    fps->visible = false;
}

void Overlay::buildPause() {
    // Pause.
    auto* dim = make_child<ScreenRect>("dim", eng::Rect2{0, 0, kW, kH}, eng::Color{0, 0, 0, 0.6f});
    dim->visible = false;
    panel_ = make_child<ScreenRect>("pausePanel", eng::Rect2{0, 0, 320, 540}, eng::Color{0.02f, 0.03f, 0.03f, 0.94f});
    static_cast<ScreenRect*>(panel_)->frame = kGreen;
    // The closed panel is invisible, fully transparent and scaled to nothing. pausePressed()
    // restores the scale, the "pause" animation raises the alpha, and _physics_process() keeps
    // visible in line with that alpha.
    panel_->visible = false;
    panel_->modulate.a = 0.0f;
    panel_->set_scale({0, 0});
    makeLabel(panel_, "title", "PAUSED", {0, 18}, {320, 40}, 26, kGreen);
    struct Row {
        const char* name;
        const char* caption;
        void (Overlay::*press)();
    };
    // The order here is the order on the panel, and each name becomes part of a path such as
    // "pausePanel/restart" that the handlers use. A null handler makes a row that shows its
    // caption but is connected to nothing.
    const Row rows[] = {{"resume", "RESUME", &Overlay::resumePressed},
                        {"soundMode", "SOUND: ON", &Overlay::soundModePressed},
                        {"lightMode", "PLAYER LIGHT: ON", &Overlay::lightModePressed},
                        {"invertMode", "DASH CONTROL: NORMAL", &Overlay::invertModePressed},
                        {"joystickmode", "JOYSTICK: RIGHT", &Overlay::joystickModePressed},
                        {"lightquality", "LIGHT QUALITY: FULL", nullptr},
                        {"restart", "RESTART", &Overlay::restartPressed},
                        {"exit", "ABANDON THE DESCENT", &Overlay::exitPressed},
                        {"next", "SKIP LEVEL", &Overlay::nextPressed}};
    // Rows are 40 px high and 50 px apart, so row n (from 0) sits at 72 + 50 * n; "restart", row
    // 6, is at 372.
    double y = 72;
    for (const Row& r : rows) {
        auto* b = panel_->make_child<OverlayButton>(r.name, eng::Rect2{0, 0, 260, 40}, r.caption, "label", 14);
        b->set_position({30, y});
        y += 50;
        outlineFor(b, "UI", {0, 0, 260, 40}, true);
        if (r.press) {
            // The member pointer is copied because rows is a local array that is gone long before
            // a button is pressed.
            auto fn = r.press;
            b->pressed.connect([this, fn] { (this->*fn)(); }, this);
        }
    }
    auto* debug = makeLabel(panel_, "debug", "", {10, 500}, {300, 16}, 11);
    debug->visible = false;
    auto* playTime = makeLabel(panel_, "playTime", "0h 0m 0s", {10, 518}, {300, 16}, 11);
    playTime->visible = false;
    // Made after "dim" and the panel so that it draws above both and can still be used to resume.
    auto* pause = make_child<OverlayButton>("pause", eng::Rect2{0, 0, 34, 34}, "II", "label", 14);
    pause->pressed.connect([this] { pausePressed(); }, this);
    pause->make_child<eng::Sprite>("texture", "Assets/UI/pause.png")->visible = false;

    // The last drawn part to be made, so the wipe covers everything else in the overlay, the pause
    // panel included.
    make_child<DotWipe>("dots");
}

void Overlay::makeAnimationPlayers() {
    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    pauseAnim_ = make_child<eng::AnimationPlayer>("PauseAnimationPlayer");
    portraitAnim_ = make_child<eng::AnimationPlayer>("PortraitAnimationPlayer");
    // Flashes and choices play on players of their own, so that a flash never
    // cuts a choice (or a message fade) short.
    flashAnim_ = make_child<eng::AnimationPlayer>("FlashAnimationPlayer");
    choiceAnim_ = make_child<eng::AnimationPlayer>("ChoiceAnimationPlayer");
    // Runs the animations on the physics step, the same clock that drives the effects, the
    // controls and the button feedback in _physics_process().
    for (auto* a : {anim_, pauseAnim_, portraitAnim_, flashAnim_, choiceAnim_})
        a->process_callback = eng::ProcessCallback::Physics;
}

void Overlay::animatePause() {
    fadeTrack(pauseAnim_->add_animation("pause", 0.25), panel_, 0.0, 1.0, 0.25);
    fadeTrack(pauseAnim_->add_animation("unpause", 0.25), panel_, 1.0, 0.0, 0.25);
    // Only the end of "unpause" matters here: when the game pauses, pausePressed() has already
    // called pauseFinished() before the fade starts. The scale drops to zero only now, because
    // doing it earlier would swallow the fade-out.
    pauseAnim_->animation_finished.connect([this](const std::string& name) {
        if (name != "unpause") return;
        pauseFinished();
        panel_->set_scale({0, 0});
    }, this);
}

void Overlay::animateFlashesAndChoices() {
    eng::Node2D* msg2 = part2d("flash/msg2");
    eng::Node2D* flash = part2d("flash");
    fadeTrack(flashAnim_->add_animation("flash", 0.5), flash, 0.9, 0.0, 0.5);
    {
        // The flash has faded by 0.8 s, and the text fades from 1.0 s to 1.6 s. The method key
        // sits on the last moment, so the label is hidden only after its alpha has reached zero.
        eng::Animation& a = flashAnim_->add_animation("instantflash", 1.6);
        fadeTrack(a, flash, 1.0, 0.0, 0.8);
        fadeTrack(a, msg2, 1.0, 0.0, 0.6, 1.0);
        a.add_method_key(1.6, [msg2] { msg2->visible = false; }, -1, msg2);
    }
    fadeTrack(flashAnim_->add_animation("longflash", 2.5), flash, 1.0, 0.0, 2.5);
    for (int i = 1; i <= 3; ++i) {
        eng::Animation& a = choiceAnim_->add_animation("choose" + std::to_string(i), 0.3);
        eng::Node2D* c = part2d("choice" + std::to_string(i));
        // A short swell: 6 percent larger at 0.1 s, back to normal size at 0.3 s, while the press
        // tint fades over the whole length.
        a.add_vec2_track([c](eng::Vec2 s) { c->set_scale(s); }, {{0.0, {1, 1}}, {0.1, {1.06, 1.06}}, {0.3, {1, 1}}}, false, c);
        a.add_color_track([c](eng::Color k) { c->self_modulate = k; }, {{0.0, kPressTint}, {0.3, kWhite}}, false, c);
    }
    choiceAnim_->animation_finished.connect([this](const std::string& name) {
        // Accepts exactly "choose" plus one character. That last digit becomes a zero-based index,
        // so "choose2" gives '2' - '1' = 1.
        if (name.rfind("choose", 0) != 0 || name.size() != 7) return;
        // Cleared before choose() is called, so anything the dialogue view does in response
        // already finds the choice settled.
        choosing = false;
        // The choice is delivered when the animation ends, 0.3 s after it starts. The view is
        // fetched at that moment and checked, since the one set by dialogueHandler() may be absent
        // by then.
        if (auto* h = dialogueView()) h->choose(name[6] - '1');
    }, this);
}

void Overlay::animateTexts() {
    eng::Node2D* msg = part2d("msg");
    // A banner shown in another colour turns green again for the next message. Waiting until the
    // fade-out has ended keeps the change of colour out of sight.
    anim_->animation_finished.connect([this](const std::string& name) {
        if (name == "msgOut") {
            if (auto* m = dynamic_cast<eng::Label*>(part("msg"))) m->set_color(kGreen);
        }
    }, this);
    fadeTrack(anim_->add_animation("msgIn", 0.5), msg, 0.0, 1.0, 0.5);
    {
        eng::Animation& a = anim_->add_animation("msgOut", 0.8);
        fadeTrack(a, msg, 1.0, 0.0, 0.8);
        a.add_method_key(0.8, [msg] { msg->visible = false; }, -1, msg);
    }
    {
        eng::Animation& a = anim_->add_animation("sanityGlow", 0.4);
        eng::Node2D* s = part2d("sanity");
        // Starts at double brightness and settles to neutral; pure white at the end leaves no tint
        // behind on the bar.
        a.add_color_track([s](eng::Color k) { s->modulate = k; }, {{0.0, {2, 2, 2, 1}}, {0.4, kWhite}}, false, s);
    }
    {
        eng::Animation& a = anim_->add_animation("sanityPtsOut", 0.6);
        eng::Node2D* s = part2d("sanityLabel");
        a.add_vec2_track([s](eng::Vec2 v) { s->set_scale(v); }, {{0.0, {1.4, 1.4}}, {0.6, {1, 1}}}, false, s);
    }
}

void Overlay::animatePortrait() {
    eng::Node2D* portrait = part2d("portrait");
    {
        // The portrait's fades carry its slides, and the in-slide brings the
        // choice buttons out with it.
        eng::Animation& a = portraitAnim_->add_animation("talkIntro", 0.4);
        fadeTrack(a, portrait, 0.0, 1.0, 0.4);
        // The slide is started by a key at time zero, so playing "talkIntro" is enough to get both
        // the fade and the slide; "talkOutro" works the same way with talkOut().
        a.add_method_key(0.0, [this] { talkIn(); }, -1, portrait);
        eng::Animation& b = portraitAnim_->add_animation("talkOutro", 0.3);
        fadeTrack(b, portrait, 1.0, 0.0, 0.3);
        b.add_method_key(0.0, [this] { talkOut(); }, -1, portrait);
        b.add_method_key(0.3, [portrait] { portrait->visible = false; }, -1, portrait);
    }
}

// Prefers the level that the services know of and falls back to the overlay's parent when there is
// none, so the result is null only if both are missing.
eng::Node* Overlay::root() const {
    eng::Node* r = game::services().getLevel();
    return r ? r : get_parent();
}

void Overlay::setShown(const std::string& path, bool on) {
    if (eng::Node2D* n = part2d(path)) n->visible = on;
}

eng::Node* Overlay::part(const std::string& path) { return get_node(path); }

void Overlay::glowSanity() {
    // The glow shares its player with the message fades. It is queued and not played at once,
    // because cutting "msgOut" short would skip the key that hides the message. A glow that is
    // already running is not queued again.
    if (auto* ap = get_node_as<eng::AnimationPlayer>("AnimationPlayer"))
        if (ap->current_animation() != "sanityGlow") ap->queue("sanityGlow");
}

bool Overlay::portraitShown() const {
    eng::Node2D* n = part2d("portrait");
    return n && n->visible;
}

bool Overlay::itemShown() const {
    eng::Node2D* n = part2d("item");
    return n && n->visible;
}

bool Overlay::actionShown() const {
    eng::Node2D* n = part2d("actionButton");
    return n && n->visible;
}

// Slots count from 1 and are not range-checked: a slot such as 4 names no node, and the call then
// does nothing. The two setters below behave the same way.
void Overlay::setChoiceShown(int slot, bool on) { setShown("choice" + std::to_string(slot), on); }

void Overlay::setChoiceText(int slot, const std::string& text) {
    if (auto* l = get_node_as<eng::Label>("choice" + std::to_string(slot) + "/label")) l->set_text(text);
}

void Overlay::setChoiceColour(int slot, eng::Color colour) {
    if (auto* l = get_node_as<eng::Label>("choice" + std::to_string(slot) + "/label")) l->set_color(colour);
}

// The bars, label and frame are siblings, not children of one meter node, so each has to be named.
// For the five sanity parts the hiding lasts until pauseFinished() next sets them.
void Overlay::hideMeters() {
    for (const char* n : {"hourglass", "sanity", "sanityLabel", "sanityRed", "Joystick", "spectralBtn", "sanityOuter", "fps"})
        setShown(n, false);
}

void Overlay::hideSanity() {
    for (const char* n : {"sanity", "sanityOuter", "hourglass", "sanityRed", "sanityLabel"}) setShown(n, false);
}

game::DustLayerApi* Overlay::dustLayer() { return game::api<game::DustLayerApi>(get_node("dust")); }

// Two different views: this one is whatever was handed to dialogueHandler() and receives the
// player's choices, while remarksView() is the overlay's own "dialogue" child.
game::DialogueViewApi* Overlay::dialogueView() const { return game::api<game::DialogueViewApi>(dialogueHandler_); }
game::DialogueViewApi* Overlay::remarksView() { return game::api<game::DialogueViewApi>(get_node("dialogue")); }
eng::Node2D* Overlay::part2d(const std::string& path) const { return get_node_as<eng::Node2D>(path); }
OverlayButton* Overlay::button(const std::string& path) const { return get_node_as<OverlayButton>(path); }

eng::Node2D* Overlay::playerPart(game::PlayerPart which) const {
    using P = game::PlayerPart;
    // There is no default case, so a compiler can warn when a new PlayerPart lacks one; such a
    // value falls through to the null below. A part that is not in the tree also comes back as
    // null.
    switch (which) {
        case P::SanityBar: return part2d("sanity");
        case P::SanityLagBar: return part2d("sanityRed");
        case P::SanityLabel: return part2d("sanityLabel");
        case P::SanityFrame: return part2d("sanityOuter");
        case P::Eye: return part2d("eye");
        case P::EyeLabel: return part2d("eye/Label");
        case P::Hourglass: return part2d("hourglass");
        case P::HourglassSand: return part2d("hourglass/sand");
        case P::SpectralButton: return part2d("spectralBtn");
        case P::ItemButton: return part2d("item");
        case P::ThrowButton: return part2d("throw");
        case P::Aimer: return part2d("aimer");
        case P::AimerKnob: return part2d("aimer/aimerBtn");
        case P::CancelButton: return part2d("cancel");
        case P::HelloButton: return part2d("hello");
        case P::PauseButton: return part2d("pause");
    }
    return nullptr;
}

void Overlay::updateCameraPos(eng::Vec2 pos) {
    if (game::DustLayerApi* d = dustLayer()) d->updateCameraPos(pos);
}

void Overlay::setCaption(const std::string& path, const std::string& text) {
    // Tries the path as a button first and as a bare label second; a path that is neither is
    // ignored.
    if (auto* b = button(path)) b->setCaption(text);
    else if (auto* l = dynamic_cast<eng::Label*>(part(path))) l->set_text(text);
}

eng::Vec2 Overlay::viewSize() const { return eng::view_scaler().view_size_f(); }

void Overlay::_ready() {
    state::GameState& g = game::services().game();
    part2d("portrait")->visible = false;
    // The captions given in buildPause() are only defaults; these lines replace them with the
    // stored options. The press handlers repeat the same wording, so a changed text has to be
    // changed in both places.
    setCaption("pausePanel/joystickmode", g.joystickSide == "right" ? "JOYSTICK: RIGHT" : "JOYSTICK: LEFT");
    setCaption("pausePanel/soundMode", g.soundMode ? "SOUND: ON" : "SOUND: OFF");
    setCaption("pausePanel/invertMode", g.invertControls ? "DASH CONTROL: INVERTED" : "DASH CONTROL: NORMAL");
    setCaption("pausePanel/lightMode", g.playerLight ? "PLAYER LIGHT: ON" : "PLAYER LIGHT: OFF");
    part2d("fps")->visible = false;
    // The level skip, the debug line and the play time are shown only when the debug flag is set.
    for (const char* n : {"pausePanel/debug", "pausePanel/next", "pausePanel/playTime"}) part2d(n)->visible = g.debug;
    controls_.apply();
}

// ---- pause menu ------------------------------------------------------------------------------------

void Overlay::pausePressed() {
    // Toggles the pause, with a different order each way. On pausing, pauseFinished() runs at once
    // so that the panel is visible while it fades in. On resuming it waits for the end of
    // "unpause", because it would hide the panel before the fade-out. The game itself already runs
    // during that 0.25 s.
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    tree->set_paused(!tree->is_paused());
    if (tree->is_paused()) {
        panel_->set_scale({1, 1});
        pauseFinished();
        pauseAnim_->play("pause");
        game::services().playSound("pause");
    } else {
        pauseAnim_->play("unpause");
        game::services().playSound("beep-down");
    }
}

// Brings the parts in line with the tree's pause flag, read afresh here, so the same function
// serves both the start of a pause and the end of a resume.
void Overlay::pauseFinished() {
    eng::SceneTree* tree = get_tree();
    bool paused = tree && tree->is_paused();
    if (auto* b = button("actionButton")) b->disabled = paused;
    if (auto* b = button("item")) b->disabled = paused;
    part2d("dim")->visible = paused;
    panel_->visible = paused;
    auto* lvl = game::api<game::LevelApi>(game::services().getLevel());
    // The sanity parts follow this rule and not their earlier state: they are shown after a resume
    // if the root is a level that reports gameplay, and otherwise hidden.
    bool meter = !paused && lvl && lvl->isGameplay();
    for (const char* n : {"sanity", "sanityLabel", "sanityOuter", "hourglass", "sanityRed"})
        if (auto* p = part2d(n)) p->visible = meter;
    eng::Node2D* joy = part2d("Joystick");
    eng::Node2D* spectral = part2d("spectralBtn");
    eng::Node2D* aimer = part2d("aimer");
    if (paused) {
        // Unlike the meter, these three return to whatever they were: a spectral button that was
        // hidden when the game paused stays hidden on resume. The state must be stored before the
        // loop below hides them, or it would be false for all three.
        joystickVisible = joy && joy->visible;
        spectralVisible = spectral && spectral->visible;
        aimerVisible = aimer && aimer->visible;
        for (eng::Node2D* n : {joy, spectral, aimer})
            if (n) n->visible = false;
    } else {
        if (joy) joy->visible = joystickVisible;
        if (spectral) spectral->visible = spectralVisible;
        if (aimer) aimer->visible = aimerVisible;
    }
    // A banner on screen at this moment is dropped, both on pausing and on resuming.
    part2d("msg")->visible = false;
    // Takes off any press tint left on these rows, so the panel opens with neutral colours. This
    // is also what clears the tint from "resume".
    for (const char* n : {"exit", "next", "joystickmode", "restart", "resume"})
        if (auto* b = part2d(std::string("pausePanel/") + n)) b->self_modulate = kWhite;
    if (auto* t = get_node_as<eng::Sprite>("pause/texture")) t->texture = paused ? "Assets/UI/unpause.png" : "Assets/UI/pause.png";
    setCaption("pause", paused ? ">" : "II");
}

// One clock serves all the rows, so pressing a second one restarts it and holds the first one's
// tint as long as the new one. A null button leaves the clock untouched.
void Overlay::modButton(eng::Node2D* b) {
    if (!b) return;
    b->self_modulate = kPressTint;
    buttonChangeSteps_ = 0;
    if (auto* o = b->get_node_as<outline::ButtonOutline>("UI")) o->press();
}

void Overlay::stepPanelButtons() {
    if (buttonChangeSteps_ < 0) return;
    ++buttonChangeSteps_;
    // The clock starts at 0 and is raised before this test, so the tint stays through 15 steps and
    // the 16th takes it off. The clock then goes to -1, which skips the work until the next press.
    if (buttonChangeSteps_ <= BUTTON_FEEDBACK_STEPS) return;
    for (const char* n : {"exit", "next", "joystickmode", "invertMode", "lightMode", "restart", "resume", "soundMode"})
        if (auto* b = part2d(std::string("pausePanel/") + n)) b->self_modulate = kWhite;
    buttonChangeSteps_ = -1;
}

void Overlay::save() { game::services().save(); }

namespace {
// Guards the menu handlers. The panel stays visible for a moment while it fades out, but the tree
// is already running, so a press in that time is ignored. An overlay outside a tree counts as not
// paused.
bool paused(const eng::Node* n) { return n->get_tree() && n->get_tree()->is_paused(); }
}  // namespace

void Overlay::soundModePressed() {
    if (!paused(this)) return;
    state::GameState& g = game::services().game();
    g.soundMode = !g.soundMode;
    setCaption("pausePanel/soundMode", g.soundMode ? "SOUND: ON" : "SOUND: OFF");
    // Mute is the opposite of the option, and it is set after the flip, so what is heard, shown
    // and saved all agree.
    eng::Audio::get().mixer().set_bus_mute(0, !g.soundMode);
    save();
    modButton(part2d("pausePanel/soundMode"));
}

void Overlay::lightModePressed() {
    if (!paused(this)) return;
    modButton(part2d("pausePanel/lightMode"));
    state::GameState& g = game::services().game();
    g.playerLight = !g.playerLight;
    // There may be no player in the scene; the option is still changed, shown and saved.
    game::PlayerApi* p = game::services().player();
    if (!g.playerLight) {
        if (p) p->turnOffLight();
        setCaption("pausePanel/lightMode", "PLAYER LIGHT: OFF");
    } else {
        if (p) p->turnOnLight();
        setCaption("pausePanel/lightMode", "PLAYER LIGHT: ON");
    }
    save();
    game::services().playSound("beep-down");
}

void Overlay::invertModePressed() {
    if (!paused(this)) return;
    modButton(part2d("pausePanel/invertMode"));
    state::GameState& g = game::services().game();
    g.invertControls = !g.invertControls;
    setCaption("pausePanel/invertMode", g.invertControls ? "DASH CONTROL: INVERTED" : "DASH CONTROL: NORMAL");
    save();
    game::services().playSound("beep-down");
}

void Overlay::joystickModePressed() {
    if (!paused(this)) return;
    modButton(part2d("pausePanel/joystickmode"));
    state::GameState& g = game::services().game();
    // Any value other than "right" turns into "right", so the result is one of the two known
    // sides. The change comes before resetJoystick() and save(), so both run with the new side.
    g.joystickSide = g.joystickSide == "right" ? "left" : "right";
    setCaption("pausePanel/joystickmode", g.joystickSide == "right" ? "JOYSTICK: RIGHT" : "JOYSTICK: LEFT");
    if (game::PlayerApi* p = game::services().player()) p->resetJoystick();
    // Moved to its new side, it shows again when the game resumes.
    if (eng::Node2D* j = part2d("Joystick")) {
        joystickVisible = j->visible;
        j->visible = false;
    }
    save();
    game::services().playSound("beep-down");
}

void Overlay::restartPressed() {
    if (!paused(this)) return;
    modButton(part2d("pausePanel/restart"));
    game::services().playSound("beep-down");
    eng::SceneTree* tree = get_tree();
    // The pause flag belongs to the tree and not to the level, so it is cleared before the scene
    // is loaded again.
    tree->set_paused(false);
    // The reload frees this overlay with its root: both wait for the end of
    // the frame, after this press has been handled.
    eng::NodeRef<eng::Node> r(game::services().getLevel());
    // The callback captures the tree and a node reference but not this overlay, which may be freed
    // by the time it runs. The reference is checked because the level may have gone before the
    // call comes round.
    tree->call_deferred([tree, r] {
        if (eng::Node* n = r.get()) n->queue_free();
        tree->reload_current_scene();
    });
}

void Overlay::exitPressed() {
    if (!paused(this)) return;
    modButton(part2d("pausePanel/exit"));
    game::services().playSound("beep-down");
    auto* ctl = game::api<game::SceneController>(game::services().getLevel());
    // A root that cannot lead away keeps the panel, so the player is never
    // left in a paused game without it.
    if (!ctl || !ctl->answersExit()) return;
    panel_->visible = false;
    // Hiding the panel is not enough, since _physics_process() sets visible from the alpha on each
    // step; with the alpha left at 1 the panel would come back.
    panel_->modulate.a = 0.0f;
    part2d("dim")->visible = false;
    ctl->exit();
}

void Overlay::resumePressed() {
    if (!paused(this)) return;
    // Tinted directly, without modButton() and its clock: pauseFinished() removes the tint when
    // the panel has faded out.
    if (auto* b = part2d("pausePanel/resume")) b->self_modulate = kPressTint;
    pausePressed();
}

void Overlay::nextPressed() {
    if (!paused(this)) return;
    modButton(part2d("pausePanel/next"));
    game::services().playSound("beep-down");
    if (auto* ctl = game::api<game::SceneController>(game::services().getLevel())) ctl->end();
}

std::string Overlay::playTimeText(double seconds) {
    // Fractions are cut and anything not above zero counts as 0. For 3725.9 the whole seconds are
    // 3725: 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, giving "1h 2m 5s".
    long long s = seconds > 0.0 ? (long long)std::floor(seconds) : 0;
    return std::to_string(s / 3600) + "h " + std::to_string((s / 60) % 60) + "m " + std::to_string(s % 60) + "s";
}

void Overlay::_input(const eng::InputEvent& e) {
    // Repeats from a held key are dropped, otherwise holding Escape would switch the pause on and
    // off over and over.
    if (!e.is_key() || !e.pressed || e.echo) return;
    if (e.key_name != "Escape" && !e.is_action("ui_cancel")) return;
    // The key is the pause button: where the button is hidden (a cut-scene,
    // the death screen) the key does nothing either.
    eng::Node2D* b = part2d("pause");
    if (!b || !b->is_visible_in_tree()) return;
    // Marked as handled so that the same key press does not go on to another node as well.
    if (get_tree()) get_tree()->set_input_as_handled();
    pausePressed();
}

void Overlay::stepFps() {
    state::GameState& g = game::services().game();
    uint64_t now = game::services().ticksMsec();
    ++fpsSampleSteps_;
    // Starts the window on the first call, and again if the clock has gone backwards: the values
    // are unsigned, so the subtraction below would otherwise wrap round to a huge span.
    if (fpsSampleMsec_ == 0 || now < fpsSampleMsec_) fpsSampleMsec_ = now;
    if (now - fpsSampleMsec_ >= 1000) {
        // Divides by the time that really passed, which may exceed one second: 90 steps in 1500 ms
        // give 90 * 1000 / 1500 = 60. What is counted is physics steps, not drawn frames.
        g.avgFPS = double(fpsSampleSteps_) * 1000.0 / double(now - fpsSampleMsec_);
        fpsSampleMsec_ = now;
        fpsSampleSteps_ = 0;
        if (auto* l = dynamic_cast<eng::Label*>(part("fps"))) l->set_text(std::to_string(int(std::lround(g.avgFPS))));
    }
}

void Overlay::_physics_process(double delta) {
    controls_.follow();
    // Hides the panel whenever it is fully transparent, so nothing unseen can be pressed. The
    // exact comparison works because the fade-out ends on a key of exactly 0.0.
    panel_->visible = panel_->modulate.a != 0.0f;
    if (auto* l = dynamic_cast<eng::Label*>(part("pausePanel/playTime")))
        l->set_text(playTimeText(game::services().game().currentPlayTime));
    // This counter and the button feedback advance by one per call and ignore delta, so this
    // function must run once per physics step; 15 feedback steps are 0.25 s only at 60 steps a
    // second.
    stepFps();
    stepPanelButtons();
    effects_.step(delta);
    controls_.step();
    remarks_.step();
}

void registerKinds() {
    // The maker returns a new overlay, owned by the caller, each time the kind is made. This has
    // to run before anything asks for "Scenes/static" by name.
    game::registerKind("Scenes/static", [] { return std::make_unique<Overlay>(); });
}

}  // namespace overlay
