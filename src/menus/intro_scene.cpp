/*
 * Runs the intro as a chain of timers and callbacks. _ready loads the chapter and starts the start
 * timer, whose timeout begins the talk; the end of the talk reaches doneSpeaking, which starts the
 * end timer, and its timeout covers the screen until dotsShown opens the story scene. The
 * constructor picks one of two talkers by the kind of overlay it gets, so exactly one of dialogue_
 * and view_ is set, and the other methods branch on that. The flags leaving_ and opened_ make the
 * exit happen once.
 */
#include "menus/intro_scene.hpp"

#include <algorithm>
#include <cmath>

#include "dialogue/dialogue_file.hpp"
#include "dialogue_view/dialogue_view.hpp"
#include "engine/files.hpp"
#include "engine/input.hpp"
#include "engine/label.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"
#include "engine/scene_tree.hpp"
#include "engine/timer.hpp"
#include "engine/view_scaler.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "menus/menu_calls.hpp"
#include "menus/menu_overlay.hpp"
#include "menus/screen_overlay.hpp"
#include "menus/stone_backdrop.hpp"
#include "state/global.hpp"
#include "state/story_road.hpp"

namespace menus {

namespace {

constexpr double kW = eng::kBaseViewSize.x, kH = eng::kBaseViewSize.y;
constexpr double kWallH = 900.0, kWallY = -37.0;  // the stone wall behind the figure

// The text box: a dark slab with a thin pale rim.
class TalkBox : public eng::Node2D {
public:
    TalkBox() : eng::Node2D("box") {}
    eng::Rect2 rect{20, 560, kW - 40, 170};
    void draw(eng::DrawList& list) override {
        list.rect(rect, {0.01f, 0.015f, 0.01f, 0.92f});
        list.rect_outline(rect, {0.45f, 0.52f, 0.45f, 1}, 1.5);
    }
};

// The mark that a whole line waits for a tap.
class MoreMark : public eng::Node2D {
public:
    MoreMark() : eng::Node2D("more") {}
    double t = 0.0;
    void _process(double delta) override { t += delta; }
    void draw(eng::DrawList& list) override {
        // Bobs two pixels up and down, one full swing in about 1.26 seconds (2 pi / 5).
        double dy = std::sin(t * 5.0) * 2.0;
        list.polygon({{kW - 48, 706 + dy}, {kW - 36, 706 + dy}, {kW - 42, 714 + dy}}, {0.75f, 0.85f, 0.75f, 1});
    }
};

// A figure pressed to the wall at the left edge: two pale eyes in the dark.
class Figure : public eng::Node2D {
public:
    Figure() : eng::Node2D("figure") {}
    double t = 0.0;
    void _process(double delta) override { t += delta; }
    void draw(eng::DrawList& list) override {
        list.rect({0, 0, 26, kH}, {0.05f, 0.06f, 0.05f, 1});
        list.circle({40, 300}, 11.0, {0.02f, 0.02f, 0.02f, 1});
        // The eyes dim to a tenth for the first 0.12 seconds of every 4, including the very start.
        float blink = std::fmod(t, 4.0) < 0.12 ? 0.1f : 1.0f;
        list.circle({36, 297}, 1.8, {0.8f, 0.95f, 0.8f, blink});
        list.circle({44, 297}, 1.8, {0.8f, 0.95f, 0.8f, blink});
    }
};

}  // namespace

// ---- the talk ------------------------------------------------------------------------------

IntroDialogue::IntroDialogue() : eng::CanvasLayer("dialogue", 20) {
    box_ = make_child<TalkBox>();
    box_->visible = false;
    text_ = box_->make_child<eng::Label>("text");
    text_->set_position({40, 578});
    text_->set_size({kW - 80, 130});
    text_->set_autowrap(true);
    text_->set_font_size(20);
    text_->set_line_spacing(4);
    text_->set_color({0.86f, 0.93f, 0.84f, 1});
    more_ = box_->make_child<MoreMark>();
    more_->visible = false;
}

// Just remembers the name and resets the talk; the file is read in loadChapter, so this must be
// called first.
void IntroDialogue::loadFromFile(const std::string& file) {
    file_ = file;
    lines_.clear();
    index_ = -1;
    talking_ = finished_ = false;
}

void IntroDialogue::loadChapter(const std::string& chapter) {
    lines_.clear();
    index_ = -1;
    talking_ = finished_ = false;
    dlg::Dialogue d;
    std::string dir = eng::files::asset_path("text");
    if (!d.loadFromFile(dir, file_)) eng::log_error("--- DIALOGUE FILE \"" + file_ + "\" NOT FOUND IN " + dir + " ---");
    const dlg::Chapter* c = d.chapter(chapter);
    if (!c) {
        eng::log_error("--- DIALOGUE \"" + file_ + "\" HAS NO CHAPTER \"" + chapter + "\" ---");
        // Leaves lines_ empty, which talk() treats as a chapter already over, so a missing text
        // does not hold up the intro.
        return;
    }
    // Keeps the Npc entries that still have visible text. An empty line would otherwise show as a
    // blank box that waits for its hold time.
    for (const dlg::Entry& e : *c) {
        if (e.type != dlg::Entry::Type::Npc) continue;
        std::string line = dlg::visibleText(e.text);
        if (!line.empty()) lines_.push_back(line);
    }
}

// One entry point for the start timer, taps and the hold timeout. The first call opens the box, a
// call while a line is being typed completes it, and a call on a whole line moves to the next or
// ends the talk. After the end it does nothing until a load resets finished_.
void IntroDialogue::talk() {
    if (finished_) return;
    if (!talking_) {
        talking_ = true;
        index_ = 0;
        if (lines_.empty()) {
            endTalk();
            return;
        }
        box_->visible = true;
        showLine();
        return;
    }
    if (!lineWhole()) {
        shown_ = double(lines_[size_t(index_)].size());
        text_->set_visible_characters(-1);
        return;
    }
    ++index_;
    if (index_ >= int(lines_.size())) {
        endTalk();
        return;
    }
    showLine();
}

void IntroDialogue::showLine() {
    shown_ = 0.0;
    hold_ = 0.0;
    text_->set_text(lines_[size_t(index_)]);
    text_->set_visible_characters(0);
    more_->visible = false;
}

bool IntroDialogue::lineWhole() const {
    if (index_ < 0 || index_ >= int(lines_.size())) return true;
    // A negative count means the whole text is shown, which is how talk() and _physics_process
    // mark a completed line.
    return text_->get_visible_characters() < 0 || text_->get_visible_characters() >= text_->get_total_character_count();
}

std::string IntroDialogue::shownText() const {
    if (!talking_ || index_ < 0 || index_ >= int(lines_.size())) return {};
    return text_->get_text();
}

// The state is settled before the owner is told, so doneSpeaking already sees finished() as true.
// If the parent is not a SceneController, nobody is notified.
void IntroDialogue::endTalk() {
    talking_ = false;
    finished_ = true;
    box_->visible = false;
    game::services().resetZoom();
    if (auto* owner = game::api<game::SceneController>(get_parent())) owner->doneSpeaking();
}

void IntroDialogue::_input(const eng::InputEvent& e) {
    // Releases are ignored, so one tap counts once. The press is marked handled before talk()
    // runs, since that call may end the talk.
    if (!talking_ || !e.is_press()) return;
    if (get_tree()) get_tree()->set_input_as_handled();
    talk();
}

void IntroDialogue::_physics_process(double delta) {
    if (!talking_ || index_ < 0 || index_ >= int(lines_.size())) return;
    if (!lineWhole()) {
        // shown_ is a double because a step adds less than one character: at 60 steps a second, 38
        // / 60 is about 0.63, so the first letter appears on the second step.
        shown_ += CHARS_PER_SECOND * delta;
        int total = text_->get_total_character_count();
        int n = std::min(total, int(shown_));
        text_->set_visible_characters(n >= total ? -1 : n);
        return;
    }
    more_->visible = true;
    hold_ += delta;
    // A line of 40 bytes holds for 1.6 + 0.025 * 40 = 2.6 seconds. The line is whole here, so
    // talk() advances it.
    if (hold_ >= HOLD_TIME + HOLD_PER_CHAR * double(lines_[size_t(index_)].size())) talk();
}

// ---- the scene -----------------------------------------------------------------------------

IntroScene::IntroScene() : eng::Node2D("introlevel") {
    back_ = make_child<eng::CanvasLayer>("back", -1);
    auto* wall = back_->make_child<StoneBackdrop>("wall", kW, kWallH);
    wall->set_position({0, kWallY});
    wall->modulate = {0.45f, 0.45f, 0.45f, 1};
    wall_ = wall;
    back_->make_child<Figure>();
    // No meter, joystick or pause in the dark: only the talk.
    overlayNode_ = addTransitionOverlay(this);
    // A null result means the overlay is not the menus' own. The overlay has to be added before
    // the talker is chosen, because this cast decides which one is made.
    overlay_ = dynamic_cast<MenuOverlay*>(overlayNode_);
    if (overlay_)
        dialogue_ = make_child<IntroDialogue>();
    else
        view_ = make_child<dlg_view::DialogueView>();
    start_ = make_child<eng::Timer>("startTimer");
    start_->wait_time = START_DELAY;
    start_->one_shot = true;
    start_->process_callback = eng::ProcessCallback::Physics;
    start_->timeout.connect([this] { startTimer_timeout(); }, this);
    end_ = make_child<eng::Timer>("endTimer");
    end_->wait_time = END_DELAY;
    end_->one_shot = true;
    end_->process_callback = eng::ProcessCallback::Physics;
    end_->timeout.connect([this] { endTimer_timeout(); }, this);
}

void IntroScene::_ready() {
    eng::set_clear_color({0, 0, 0, 1});
    game::services().game().defaultBGColor = {0, 0, 0, 1};
    if (view_) {
        view_->loadFromFile("player");
        view_->loadChapter("intro");
    } else {
        dialogue_->loadFromFile("player");
        dialogue_->loadChapter("intro");
    }
    uncoverScreen(overlayNode_);
    // Also records the size in laidOutFor_, so _process lays out again only after the view
    // changes.
    layoutFor(viewWidth(), viewHeight());
    start_->start();
}

// Serves the dialogue view alone; with the plain talk view_ is null and IntroDialogue takes the
// presses itself.
void IntroScene::_input(const eng::InputEvent& e) {
    // A tap anywhere moves the game's dialogue view on, as its button does.
    if (!view_ || !view_->talking() || !e.is_press()) return;
    if (get_tree()) get_tree()->set_input_as_handled();
    view_->talk(true);
}

void IntroScene::window_resize() { layoutFor(viewWidth(), viewHeight()); }

void IntroScene::_process(double) {
    eng::Vec2 view{viewWidth(), viewHeight()};
    if (!(view == laidOutFor_)) window_resize();
    // An overlay that ends its cover without telling still lets the intro go.
    if (leaving_ && !screenCovering(overlayNode_)) dotsShown();
}

void IntroScene::layoutFor(double w, double h) {
    laidOutFor_ = {w, h};
    // The figure and the talk keep the base view's layout, centred in a
    // wider or taller view; the wall grows to fill it.
    eng::Vec2 centred{std::round((w - kW) / 2.0), std::round((h - kH) / 2.0)};
    back_->offset = centred;
    if (dialogue_) dialogue_->offset = centred;
    // Never below 1, so the wall is not shrunk in a small view. Shifting by half the growth keeps
    // its centre in place: at s = 2 the top goes from -37 to -37 - 450 = -487, and the middle
    // stays at 413.
    double s = std::max(1.0, std::max(w / kW, h / kWallH));
    wall_->set_scale({s, s});
    wall_->set_position({(kW - kW * s) / 2.0, kWallY + (kWallH - kWallH * s) / 2.0});
}

void IntroScene::startTimer_timeout() {
    if (view_)
        view_->talk();
    else
        dialogue_->talk();
}

void IntroScene::doneSpeaking() {
    // Once on the way out, a late end of talk must not start the timer again.
    if (!leaving_) end_->start();
}

void IntroScene::endTimer_timeout() {
    if (leaving_) return;
    // Set before the cover starts, because dotsShown ignores calls while leaving_ is false, even
    // one made from within coverScreen.
    leaving_ = true;
    coverScreen(overlayNode_, true);
}

// May be reached both from the overlay and from the check in _process; opened_ lets just the first
// call through, so the story scene is opened once.
void IntroScene::dotsShown() {
    if (!leaving_ || opened_) return;
    opened_ = true;
    state::openStoryScene(get_tree(), game::services().game(), game::services().tables());
}

}  // namespace menus
