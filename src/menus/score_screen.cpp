/*
 * Builds the score screen, settles the result at once and then only plays it out. _ready computes
 * the targets, compares them with the high score and saves, before a single number has counted up.
 * The overlay's fades drive the rest: dotsHidden starts the count in _physics_process, onContinue
 * starts the closing fade, and dotsShown changes the scene. The layout is made for a base view and
 * moved or scaled whenever the view's size differs from the last one laid out.
 */
#include "menus/score_screen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animation_player.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/exact_clock.hpp"
#include "engine/label.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"
#include "engine/scene_tree.hpp"
#include "engine/timer.hpp"
#include "engine/view_scaler.hpp"
#include "game/services.hpp"
#include "menus/menu_button.hpp"
#include "menus/menu_calls.hpp"
#include "menus/screen_overlay.hpp"
#include "menus/stone_backdrop.hpp"

namespace menus {

namespace {

constexpr double kW = 416.0;
const eng::Color kText{0.86f, 0.93f, 0.84f, 1};
const eng::Color kCaption{0.55f, 0.64f, 0.55f, 1};
const eng::Color kHigh{0.0f, 1.0f, 0.58f, 1};
const eng::Color kLow{1.0f, 0.0f, 0.0f, 1};

int64_t wholeTowardZero(double v) {
    // Converting NaN or an infinity to an integer is undefined, so those count as 0.
    if (!std::isfinite(v)) return 0;
    return int64_t(std::trunc(v));
}

eng::Label* addLabel(eng::Node* parent, const std::string& name, const std::string& text, eng::Rect2 box, int size,
                     eng::Color c, eng::Label::Align align, bool bold = false) {
    auto* l = parent->make_child<eng::Label>(name);
    l->set_position(box.position);
    l->set_size(box.size);
    l->set_align(align);
    l->set_valign(eng::Label::VAlign::Center);
    l->set_font_size(size);
    l->set_face(bold ? eng::FontFace::Bold : eng::FontFace::Regular);
    l->set_color(c);
    l->set_text(text);
    return l;
}

// The lit frame of the pressed continue button.
class Highlight : public eng::Node2D {
public:
    explicit Highlight(eng::Rect2 r) : eng::Node2D("highlight"), rect(r) {}
    eng::Rect2 rect;
    void draw(eng::DrawList& list) override {
        list.rect(rect, {0.25f, 0.5f, 0.32f, 0.9f});
        list.rect_outline(rect, {0.8f, 1.0f, 0.85f, 1}, 3.0);
    }
};

// A thin rule across the table.
class Rule : public eng::Node2D {
public:
    explicit Rule(double y) : eng::Node2D("rule"), y_(y) {}
    void draw(eng::DrawList& list) override { list.line({60, y_}, {kW - 60, y_}, {0.35f, 0.42f, 0.35f, 1}, 1.5); }

private:
    double y_;
};

}  // namespace

LevelScores scoresFor(double levelTime, double comboCount, double endingSanity) {
    LevelScores s;
    s.time = std::max<int64_t>(0, wholeTowardZero(300.0 - levelTime));
    s.combo = std::max<int64_t>(0, wholeTowardZero(comboCount)) * 70;
    s.sanity = std::max<int64_t>(0, wholeTowardZero(endingSanity));
    return s;
}

// Never passes the target, since each step is smaller than the gap or closes it exactly. From 0 to
// 210 the values run 100, 200, then 201 up to 210: twelve steps. A value at or above the target
// stays as it is.
int64_t countStep(int64_t value, int64_t target) {
    int64_t gap = target - value;
    if (gap <= 0) return value;
    if (gap > 100) return value + 100;
    if (gap > 10) return value + 10;
    return value + 1;
}

ScoreScreen::ScoreScreen() : eng::Node2D("score") {
    canvas_ = make_child<eng::CanvasLayer>("canvas", 1);
    wall_ = canvas_->make_child<StoneBackdrop>("bg", kW, WALL_HEIGHT);
    wall_->set_position({0, WALL_Y});
    wall_->modulate = {0.4f, 0.4f, 0.4f, 1};
    // What stands on the wall, laid out for the base view and centred in the real one.
    content_ = canvas_->make_child<eng::Node2D>("content");

    using A = eng::Label::Align;
    addLabel(content_, "heading", "LEVEL CLEARED", {0, 110, kW, 60}, 34, kText, A::Center, true);
    const char* rows[3][2] = {{"TIME", "time"}, {"COMBOS", "combo"}, {"SANITY", "sanity"}};
    double y = 250;
    for (auto& r : rows) {
        addLabel(content_, std::string(r[1]) + "Caption", r[0], {60, y, 150, 40}, 22, kCaption, A::Left);
        addLabel(content_, r[1], "0", {206, y, 150, 40}, 26, kText, A::Right, true);
        y += 60;
    }
    content_->add_child(std::make_unique<Rule>(y + 6));
    addLabel(content_, "totalCaption", "TOTAL", {60, y + 26, 150, 50}, 24, kCaption, A::Left, true);
    auto* pivot = content_->make_child<eng::Node2D>("totalPivot");
    // The total sits on a pivot at its box's centre so that the animation scales it about its
    // middle. The pivot's x of 281 less 75 puts the box's left edge at 206, in line with the
    // numbers above.
    pivot->set_position({281, y + 51});
    addLabel(pivot, "score", "0", {-75, -25, 150, 50}, 34, kText, A::Right, true);
    addLabel(content_, "highScoreCaption", "BEST", {60, y + 96, 150, 40}, 20, kCaption, A::Left);
    addLabel(content_, "highScore", "0", {206, y + 96, 150, 40}, 22, kText, A::Right);

    eng::Rect2 br{-110, -30, 220, 60};
    continue_ = content_->make_child<MenuButton>("continue", br, "CONTINUE");
    continue_->set_position({kW / 2, 700});
    highlight_ = continue_->make_child<Highlight>(br);
    highlight_->visible = false;
    // Lifts the caption over the highlight, which is a later child of the same button.
    continue_->label()->z_index = 1;
    continue_->pressed.connect([this] { onContinue(); }, this);

    highlightTimer_ = make_child<eng::Timer>("highlightTimer");
    highlightTimer_->wait_time = HIGHLIGHT_TIME;
    highlightTimer_->one_shot = true;
    highlightTimer_->process_callback = eng::ProcessCallback::Physics;
    highlightTimer_->timeout.connect([this] { highlightTimer_timeout(); }, this);

    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    anim_->process_callback = eng::ProcessCallback::Physics;
    eng::Animation& total = anim_->add_animation("total", 0.8);
    total.add_vec2_track([pivot](eng::Vec2 s) { pivot->set_scale(s); },
                         {{0.0, {1.0, 1.0}}, {0.12, {1.4, 1.4}}, {0.8, {1.0, 1.0}}}, false, pivot);
    total.add_method_key(0.1, [this] { boom(); }, -1, this);
    anim_->animation_finished.connect([this](const std::string& a) { onAnimationFinished(a); }, this);

    overlayNode_ = add_child(makeScreenOverlay());
    overlay_ = dynamic_cast<MenuOverlay*>(overlayNode_);
}

// Searches below the canvas at any depth, as "score" hangs under the pivot. An unknown name gives
// null, and the callers here use the result unchecked, so the names must match those given in the
// constructor.
eng::Label* ScoreScreen::label(const std::string& name) const {
    return dynamic_cast<eng::Label*>(canvas_->find_child(name, true));
}

void ScoreScreen::_ready() {
    layoutFor(eng::view_scaler().view_size_f().x, eng::view_scaler().view_size_f().y);
    state::GameState& g = game::services().game();
    if (get_tree()) get_tree()->set_paused(false);
    eng::set_clear_color({0, 0, 0, 1});
    hideScreenMeters(overlayNode_);
    hideScreenPause(overlayNode_);
    uncoverScreen(overlayNode_);

    // Taken before loadGame, so the scores come from the level just played whatever the load does
    // to the running state.
    targets = scoresFor(g.levelTime, double(g.comboCount), g.endingSanity);

    loadGame(this);
    g.currentSeed.reset();

    int64_t total = targets.total();
    // Equalling the high score also counts as a new one and gets the green colour.
    newHighScore = total >= g.highScore;
    if (newHighScore) g.highScore = total;
    label("score")->set_color(newHighScore ? kHigh : kLow);
    label("highScore")->set_text(std::to_string(g.highScore));
    saveGame(this);
    refreshLabels();
    eng::log_line("--- SCORE " + std::to_string(targets.time) + " + " + std::to_string(targets.combo) + " + " +
                  std::to_string(targets.sanity) + " = " + std::to_string(total) + " ---");
}

void ScoreScreen::refreshLabels() {
    label("time")->set_text(std::to_string(shown[0]));
    label("combo")->set_text(std::to_string(shown[1]));
    label("sanity")->set_text(std::to_string(shown[2]));
}

// The wall fills the view, scaled up where the view is wider or taller than
// it; the scores stand in the middle, as the main menu's do.
void ScoreScreen::layoutFor(double w, double h) {
    laidOutFor_ = {w, h};
    content_->set_position({std::round((w - kW) / 2.0), std::round((h - eng::kBaseViewSize.y) / 2.0)});
    const double s = std::max({1.0, w / kW, h / WALL_HEIGHT});
    wall_->set_scale({s, s});
    // Shifts the scaled wall back so that it grows about its centre. In a view 520 wide the scale
    // is 1.25 if the height asks for no more: the content starts at 52, the shift is -52, and the
    // wall runs from 0 to 520.
    wall_->set_position(content_->get_position() + eng::Vec2{kW / 2.0 * (1.0 - s), WALL_Y + WALL_HEIGHT / 2.0 * (1.0 - s)});
}

void ScoreScreen::_physics_process(double delta) {
    const eng::Vec2 view = eng::view_scaler().view_size_f();
    if (view != laidOutFor_) layoutFor(view.x, view.y);
    if (!counting) return;
    const int64_t target[3] = {targets.time, targets.combo, targets.sanity};
    // Exactly 0.0 means a step is due, which also makes the first counted tick step at once. The
    // loop stops after one row, so the rows count in turn.
    if (stepTimer == 0.0) {
        for (int i = 0; i < 3; ++i) {
            if (shown[i] >= target[i]) continue;
            shown[i] = countStep(shown[i], target[i]);
            ++beeps;
            game::services().playSound("beep", BEEP_DB);
            refreshLabels();
            label("score")->set_text(std::to_string(shownTotal()));
            break;
        }
    }
    bool all = shown[0] >= target[0] && shown[1] >= target[1] && shown[2] >= target[2];
    // totalShown lets the animation start only once; with all targets at 0 it starts on the first
    // counted tick.
    if (all && !totalShown) {
        totalShown = true;
        label("score")->set_text(std::to_string(shownTotal()));
        anim_->play("total");
    }
    stepTimer += delta;
    // Set to zero, not reduced by STEP_TIME, because the test above needs exact equality.
    if (eng::timePast(stepTimer, STEP_TIME)) stepTimer = 0.0;
}

// Pressing continue during the opening fade makes MenuOverlay drop that fade, so this is not
// called and the count never starts; _ready has already dealt with the high score.
void ScoreScreen::dotsHidden() { counting = true; }

void ScoreScreen::dotsShown() {
    if (get_tree() && !get_tree()->change_scene("loading")) eng::log_error("--- SCENE \"loading\" COULD NOT BE OPENED ---");
}

void ScoreScreen::boom() { game::services().playSound("boom"); }

void ScoreScreen::onContinue() {
    // screenCovering turns false when the fade ends, so leaving is what bars a second press for
    // good.
    if (screenCovering(overlayNode_) || leaving) return;
    leaving = true;
    highlight_->visible = true;
    // The highlight takes the picture's place; once its timer hides it, only the caption is left
    // for the rest of the fade.
    continue_->picture = false;
    game::services().playSound("lever");
    coverScreen(overlayNode_, true);
    highlightTimer_->start();
}

void ScoreScreen::highlightTimer_timeout() { highlight_->visible = false; }

void ScoreScreen::onAnimationFinished(const std::string&) { game::services().playSound("boom", -20.0); }

}  // namespace menus
