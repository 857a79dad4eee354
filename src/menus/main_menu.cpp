/*
 * Builds the whole menu as one node tree with its animations, then shows and hides panels as
 * buttons are pressed. The string target is the state that matters: while it is empty the handlers
 * accept presses, and a final choice fills it and calls playExit. That starts the exit fade and
 * the covering overlay, whose presence makes leaving() true. When the cover ends, dotsShown, or
 * failing that the check in _physics_process, calls openTarget, which changes the scene once.
 * Handlers find panels and buttons by the names given in build, so the two must stay in step.
 */
#include "menus/main_menu.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>

#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/exact_clock.hpp"
#include "engine/files.hpp"
#include "engine/input.hpp"
#include "engine/label.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"
#include "engine/rng.hpp"
#include "engine/scene_tree.hpp"
#include "engine/sprite.hpp"
#include "engine/view_scaler.hpp"
#include "game/services.hpp"
#include "menus/menu_button.hpp"
#include "menus/menu_calls.hpp"
#include "menus/screen_overlay.hpp"
#include "menus/stone_backdrop.hpp"
#include "state/story_progress.hpp"
#include "state/story_road.hpp"
#include "state/tables.hpp"

namespace menus {

namespace {

// The menu is laid out in this fixed frame; layoutFor then shifts the frame to the middle of the
// real view.
constexpr double kW = eng::kBaseViewSize.x, kH = eng::kBaseViewSize.y;
const eng::Color kWhite{1, 1, 1, 1};
// White with no alpha, so a colour track from here to kWhite fades without tinting on the way.
const eng::Color kClear{1, 1, 1, 0};

// The lit haze over the lower part of the screen, tinted by its material.
class FogVeil : public eng::Node2D {
public:
    FogVeil() : eng::Node2D("fog") { material = std::make_shared<eng::Material>(); }
    void draw(eng::DrawList& list) override {
        const eng::Material& m = *material;
        float r = float(m.get_double("red")), g = float(m.get_double("green")), b = float(m.get_double("blue"));
        float ir = float(m.get_double("innerRed")), ig = float(m.get_double("innerGreen"));
        float ib = float(m.get_double("innerBlue"));
        double w = viewWidth(), h = viewHeight();
        eng::Color edge{r, g, b, 0.0f}, low{r, g, b, 0.55f}, inner{ir, ig, ib, 0.16f};
        // The upper two corners have no alpha and the lower two 0.55, so the haze thickens from
        // 35% of the height down to the bottom edge.
        list.colored_polygon({{0, h * 0.35}, {w, h * 0.35}, {w, h}, {0, h}}, {edge, edge, low, low});
        // A pale pool of light where the buttons stand.
        std::vector<eng::Vec2> ring;
        std::vector<eng::Color> cols;
        ring.push_back({w / 2, h * 0.7});
        // The loop includes i = 32, which repeats the angle of i = 0 and closes the ring. After
        // the centre come 33 rim points, on an ellipse that reaches past both sides of the view
        // and spans 48% to 92% of its height.
        for (int i = 0; i <= 32; ++i) {
            double a = eng::TAU * i / 32;
            ring.push_back({w / 2 + std::cos(a) * w * 0.62, h * 0.7 + std::sin(a) * h * 0.22});
        }
        list.fan(ring, inner, {ir, ig, ib, 0.0f});
    }
};

// Film grain: specks that jump to a new offset every few frames.
class Grain : public eng::Node2D {
public:
    Grain() : eng::Node2D("grain") {
        material = std::make_shared<eng::Material>();
        // The fixed seed gives the same specks on every run; only the offsets in the material move
        // them.
        eng::Rng r(0x6a41u);
        // Each speck holds x and y as fractions of the view, then a strength that draw turns into
        // an alpha between 0.05 and 0.15.
        for (auto& s : specks_) s = {r.randf(), r.randf(), r.randf()};
    }
    void draw(eng::DrawList& list) override {
        double w = viewWidth(), h = viewHeight();
        double ox = material->get_double("randx"), oy = material->get_double("randy");
        for (const auto& s : specks_) {
            // The remainder wraps a speck round the view: 0.9 with an offset of 0.3 gives 1.2 and
            // lands at 0.2 of the width. Offsets must not be negative, since fmod keeps the sign
            // and the speck would fall outside.
            double x = std::fmod(s[0] + ox, 1.0) * w, y = std::fmod(s[1] + oy, 1.0) * h;
            float a = float(0.05 + 0.1 * s[2]);
            list.rect({x, y, 1.5, 1.5}, {0.85f, 0.9f, 0.85f, a});
        }
    }

private:
    std::array<std::array<double, 3>, 220> specks_{};
};

// A full-view sheet of one colour (the lightning flash).
class Sheet : public eng::Node2D {
public:
    Sheet(std::string name, eng::Color c) : eng::Node2D(std::move(name)), colour(c) {}
    eng::Color colour;
    // Reaches 8 pixels past each edge of the view.
    void draw(eng::DrawList& list) override { list.rect({-8, -8, viewWidth() + 16, viewHeight() + 16}, colour); }
};

// The studio card: its name and the line under it, in the base view.
constexpr double kStudioY = 360.0, kPresentsY = 418.0;

eng::Label* addLabel(eng::Node* parent, const std::string& name, const std::string& text, eng::Rect2 box, int size,
                     eng::Color colour, bool bold = false) {
    auto* l = parent->make_child<eng::Label>(name);
    l->set_position(box.position);
    l->set_size(box.size);
    l->set_align(eng::Label::Align::Center);
    l->set_valign(eng::Label::VAlign::Center);
    l->set_autowrap(true);
    l->set_font_size(size);
    l->set_face(bold ? eng::FontFace::Bold : eng::FontFace::Regular);
    l->set_color(colour);
    l->set_text(text);
    return l;
}

MenuButton* addButton(eng::Node* parent, const std::string& name, eng::Rect2 r, const std::string& caption,
                      int size = 22) {
    auto* b = parent->make_child<MenuButton>(name, r, caption, size);
    return b;
}

void setAlpha(eng::Node2D* n, double a) {
    // Writes only the alpha, so a tint already in modulate survives the fades.
    if (n) n->modulate.a = float(a);
}

}  // namespace

// ---- the debug field -------------------------------------------------------------------

TextField::TextField(std::string name, eng::Rect2 r) : eng::Node2D(std::move(name)), rect(r) {}

void TextField::_input(const eng::InputEvent& e) {
    // The visibility test keeps the field from taking keys while the debug panel is hidden.
    if (!e.is_key() || !e.pressed || !is_visible_in_tree()) return;
    const std::string& k = e.key_name;
    if (k == "Backspace") {
        if (!text.empty()) text.pop_back();
    } else if (k.size() == 1 && (std::isdigit(static_cast<unsigned char>(k[0])) || k[0] == '-')) {
        // A digit beyond maxLength is dropped but still marked as handled below, as is Backspace
        // on an empty field. Keys the field has no use for return early and stay available to
        // others.
        if (text.size() < maxLength) text += k;
    } else {
        return;
    }
    if (get_tree()) get_tree()->set_input_as_handled();
}

void TextField::draw(eng::DrawList& list) {
    list.rect(rect, {0.02f, 0.03f, 0.02f, 0.9f});
    list.rect_outline(rect, {0.6f, 0.7f, 0.6f, 1}, 1.5);
    list.text(text.empty() ? std::string("entry #") : text, rect.position + eng::Vec2{10, 8}, 20,
              text.empty() ? eng::Color{0.4f, 0.45f, 0.4f, 1} : eng::Color{0.9f, 1, 0.9f, 1});
}

// ---- the menu ------------------------------------------------------------------------------

MainMenu::MainMenu() : eng::Node2D("mainmenu") { build(); }

void MainMenu::build() {
    canvas_ = make_child<eng::CanvasLayer>("canvas", 1);
    bg_ = canvas_->make_child<StoneBackdrop>("bg", kW, BACKGROUND_HEIGHT);
    fog_ = canvas_->make_child<FogVeil>();
    content_ = canvas_->make_child<eng::Node2D>("content");

    auto* stage = content_->make_child<eng::Node2D>("stage");
    logo_ = stage->make_child<eng::Sprite>("logo");
    logo_->set_position({kW / 2, 190});
    // Stays hidden until _physics_process has looked for the first picture on disk; the title
    // label covers the case where there is none.
    logo_->visible = false;
    title_ = addLabel(stage, "title", "CLING", {0, 120, kW, 110}, 76, {0.86f, 0.95f, 0.84f, 1}, true);
    addLabel(stage, "tagline", "never let go of the wall", {0, 228, kW, 30}, 16, {0.55f, 0.66f, 0.55f, 1});

    const double bx = 88, bw = 240, bh = 54;
    auto* main = content_->make_child<eng::Node2D>("main");
    addButton(main, "continue", {bx, 450, bw, bh}, "CONTINUE")->pressed.connect([this] { onContinue(); }, this);
    addButton(main, "newgame", {bx, 522, bw, bh}, "NEW GAME")->pressed.connect([this] { onNewGame(); }, this);
    auto* arcade = addButton(main, "arcade", {bx, 594, bw, bh}, "ARCADE");
    arcade->label()->set_face(eng::FontFace::Regular);
    arcade->pressed.connect([this] { onArcade(); }, this);

    auto* prompt = addLabel(content_, "prompt", "Begin a new story?\nThe one you carry will be lost.",
                            {40, 380, kW - 80, 70}, 20, {0.86f, 0.92f, 0.84f, 1});
    prompt->visible = false;
    auto* fresh = content_->make_child<eng::Node2D>("new");
    fresh->visible = false;
    addButton(fresh, "Yes", {bx, 480, bw, bh}, "YES")->pressed.connect([this] { onYes(); }, this);
    addButton(fresh, "No", {bx, 552, bw, bh}, "NO")->pressed.connect([this] { onNo(); }, this);

    auto* biomes = content_->make_child<eng::Node2D>("biomes");
    biomes->visible = false;
    addLabel(biomes, "heading", "WHERE TO?", {0, 300, kW, 40}, 22, {0.7f, 0.8f, 0.7f, 1}, true);
    struct B {
        const char* name;
        const char* caption;
    };
    const B kBiomes[] = {{"Area1", "THE TUNNELS"}, {"Area2", "THE LIBRARY"}, {"Area3", "THE FOREST"},
                         {"Area4", "THE NUKE"},    {"DEBUGJungle", "THE RUINS"}};
    double y = 350;
    for (const B& b : kBiomes) {
        // The number is copied into the handler, so the press does not depend on the table, which
        // is gone once build returns.
        int biome = biomeOfButton(b.name);
        addButton(biomes, b.name, {bx, y, bw, 50}, b.caption, 20)->pressed.connect([this, biome] { onBiome(biome); },
                                                                                  this);
        // A step of 62 leaves 12 between buttons 50 high. The five stand at 350, 412, 474, 536 and
        // 598, y ends at 660, and the back button goes to 668.
        y += 62;
    }
    addButton(biomes, "back", {bx + 50, y + 8, bw - 100, 44}, "BACK", 18)->pressed.connect([this] { onBack(); }, this);

    auto* debug = content_->make_child<eng::Node2D>("debug");
    debug->visible = false;
    addLabel(debug, "heading", "JUMP TO STORY ENTRY", {0, 390, kW, 40}, 18, {0.7f, 0.8f, 0.7f, 1}, true);
    field_ = debug->make_child<TextField>("field", eng::Rect2{bx, 440, bw, 40});
    addButton(debug, "DEBUGJump", {bx, 500, bw, bh}, "JUMP")->pressed.connect([this] { onDebugJump(); }, this);
    auto* debug2 = addButton(content_, "debug2", {kW - 96, 16, 80, 34}, "DEBUG", 14);
    debug2->visible = false;
    debug2->pressed.connect([this] { onDebug(); }, this);

    auto* studio = addLabel(canvas_, "studio", "LOW LANTERN", {0, kStudioY, kW, 60}, 34, {0.9f, 0.85f, 0.7f, 1}, true);
    // Just under the name, in the name's own frame.
    addLabel(studio, "presents", "presents", {0, kPresentsY - kStudioY, kW, 30}, 16, {0.6f, 0.58f, 0.5f, 1});
    studio->modulate.a = 0;
    grain_ = canvas_->make_child<Grain>();
    auto* flash = canvas_->make_child<Sheet>("flash", eng::Color{0.85f, 0.95f, 1.0f, 1});
    flash->modulate.a = 0;

    music_ = make_child<eng::AudioPlayer>("music");
    music_->set_stream("Assets/Sounds/menumusic.ogg", eng::ClipKind::Music);
    music_->set_loop(true);
    click_ = make_child<eng::AudioPlayer>("click");
    click_->set_stream("Assets/Sounds/click.wav");

    // The animations.
    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    // Runs the animations on the physics step, the same one that drives the menu's grain and logo
    // timers.
    anim_->process_callback = eng::ProcessCallback::Physics;
    eng::Node2D* mainPanel = main;
    eng::Node2D* stageN = stage;
    eng::Node2D* bgN = bg_;
    eng::Node2D* fogN = fog_;
    // The inner function holds the node pointer by value, because the tracks go on calling it long
    // after build has returned.
    auto alphaOf = [](eng::Node2D* n) { return [n](double a) { setAlpha(n, a); }; };

    eng::Animation& st = anim_->add_animation("studio", 2.4);
    st.add_track(alphaOf(studio), {{0.0, 0.0}, {0.6, 1.0}, {1.8, 1.0}, {2.4, 0.0}}, false, studio);
    // These single-key tracks hold the title, wall, fog and main buttons at zero alpha while the
    // studio card fades in, stays from 0.6 to 1.8 s and fades out.
    st.add_track(alphaOf(stageN), {{0.0, 0.0}}, true, stageN);
    st.add_track(alphaOf(bgN), {{0.0, 0.0}}, true, bgN);
    st.add_track(alphaOf(fogN), {{0.0, 0.0}}, true, fogN);
    st.add_color_track([mainPanel](eng::Color c) { mainPanel->modulate = c; }, {{0.0, kClear}}, true, mainPanel);

    eng::Animation& sa = anim_->add_animation("start", 1.8);
    // Every track starts from the zero that "studio" left, so nothing jumps between the two. The
    // wall is full at 0.8 s, the fog at 1.0, the title at 1.1, and the buttons come last, from 0.9
    // to 1.8.
    sa.add_track(alphaOf(bgN), {{0.0, 0.0}, {0.8, 1.0}}, false, bgN);
    sa.add_track(alphaOf(fogN), {{0.0, 0.0}, {1.0, 1.0}}, false, fogN);
    sa.add_track(alphaOf(stageN), {{0.0, 0.0}, {0.3, 0.0}, {1.1, 1.0}}, false, stageN);
    sa.add_color_track([mainPanel](eng::Color c) { mainPanel->modulate = c; },
                       {{0.0, kClear}, {0.9, kClear}, {1.8, kWhite}}, false, mainPanel);

    eng::Animation& li = anim_->add_animation("lightning", 0.9);
    // Two strokes: a sharp one of 0.6 at 0.05 s, then a weaker one of 0.3 that dies away slowly.
    li.add_track(alphaOf(flash), {{0.0, 0.0}, {0.05, 0.6}, {0.18, 0.0}, {0.3, 0.3}, {0.9, 0.0}}, false, flash);
    li.add_method_key(0.05, [this] { thunder(); }, -1, this);

    // The title and the buttons fade while the dots close over the wall.
    eng::Node2D* contentN = content_;
    eng::Animation& ex = anim_->add_animation("exit", 1.0);
    // The wall and the fog hang from the canvas and not from content_, so this fade leaves them
    // showing.
    ex.add_track(alphaOf(contentN), {{0.0, 1.0}, {1.0, 0.0}}, false, contentN);

    anim_->animation_finished.connect([this](const std::string& a) { onAnimationFinished(a); }, this);
}

void MainMenu::_ready() {
    state::GameState& g = game::services().game();
    // A fresh start: no dashes to replay, the menu's mode.
    game::services().clearDashHistory();
    g.mode = state::Mode::MainMenu;
    if (MenuButton* d = button("debug2")) d->visible = g.debug;
    // Black behind everything.
    g.defaultBGColor = {0, 0, 0, 1};
    eng::set_clear_color({0, 0, 0, 1});
    // The save record and the story it points into.
    loadGame(this);
    loadScript(this);
    // The record decides: sound off mutes the bus, sound on lets it be heard.
    setMasterMute(!g.soundMode);
    // Continue needs a story begun; arcade a biome seen.
    if (g.fresh || g.scriptPointer == 0) button("continue")->visible = false;
    if (g.seenAreas.empty()) button("arcade")->visible = false;
    // A tree paused by the last scene runs again; the studio card and the music start.
    if (get_tree()) get_tree()->set_paused(false);
    anim_->play("studio");
    music_->play();
    // The fog's green glow.
    eng::Material& fm = *fog_->material;
    fm.set("multiply", 0.0);
    fm.set("red", 0.0);
    fm.set("green", 0.1);
    fm.set("blue", 0.0);
    fm.set("innerGreen", 0.5);
    fm.set("innerBlue", 0.25);
    fm.set("innerRed", 0.0);
    // Laid out for the window as it is.
    window_resize();
    eng::log_line("--- MAIN MENU ---");
}

void MainMenu::_physics_process(double delta) {
    // The sound fades in after the last scene's fade-out, until the way
    // out fades it again: both at once would hold the bus where it is.
    if (!leaving()) stepMasterDb(BUS_FADE_IN_DB * delta);
    // An overlay that ends its cover without telling still lets the menu go.
    if (leaving() && !screenCovering(overlay_)) openTarget();

    grainTimer += delta;
    // At 0.08 s this gives at most 12.5 jumps a second. The timer restarts from zero, so any
    // overshoot is dropped, not carried over.
    if (eng::timePast(grainTimer, frame_switch_time)) {
        eng::Rng& r = game::services().rng(game::Stream::Cosmetic);
        // Drawn from zero upwards, as the wrap in Grain::draw needs.
        grain_->material->set("randx", r.randf_range(0.0, grain_bounce));
        grain_->material->set("randy", r.randf_range(0.0, grain_bounce));
        grainTimer = 0.0;
    }

    // timeSinceLogoFrame starts at 1.0, so the first picture appears on the first step after
    // logoAnimates is set. The counter runs from 1 to 40 and stops at 41, leaving the last picture
    // up.
    if (logoAnimates && logoFrame <= LOGO_FRAMES && eng::timePast(timeSinceLogoFrame, LOGO_FRAME_TIME)) {
        logo_->set_texture(logoTexture(logoFrame));
        if (!logoFileChecked_) {
            // Without the logo pictures the drawn title stands in for them.
            logoFileChecked_ = true;
            logo_->visible = eng::files::exists(eng::files::resolve(logo_->texture));
            title_->visible = !logo_->visible;
        }
        if (title_->visible) title_->modulate.a = float(double(logoFrame) / LOGO_FRAMES);
        ++logoFrame;
        timeSinceLogoFrame = 0.0;
    }
    timeSinceLogoFrame += delta;

    eng::Vec2 view{viewWidth(), viewHeight()};
    // Comparing with the size last laid out catches a changed window without relying on an event.
    if (!(view == laidOutFor_)) window_resize();
}

std::string MainMenu::logoTexture(int frame) {
    // The three zeros are fixed and the number is not padded, so frame 7 ends in "0007.png" and
    // frame 12 in "00012.png". The picture files must be named to match.
    return "Assets/UI/logo_anim/logo_animation_000" + std::to_string(frame) + ".png";
}

// The result is both looked up in seenAreas and stored as the theme, so these numbers must agree
// with the ones the game records. No button stands for 4.
int MainMenu::biomeOfButton(const std::string& name) {
    if (name == "Area1") return 0;
    if (name == "Area2") return 1;
    if (name == "Area3") return 2;
    if (name == "Area4") return 3;
    if (name == "DEBUGJungle") return 5;
    return -1;
}

// Changes only the state it is given and writes nothing to disk; onYes saves afterwards. Some
// fields the helper resets are set again here, so their values do not hang on it alone.
void MainMenu::resetForNewGame(state::GameState& g) {
    state::resetStoryForNewGame(g);  // pointer, chapter, level counter, game seed
    g.firstDeath = false;
    g.firstDeathFinished = false;
    g.gameSeed.reset();
    g.mode = state::Mode::Story;
    g.currentLevel = 0;
    g.scriptPointer = 0;
    g.chapter.clear();
    g.sawDeredido = g.sawZivhos = g.sawBohl = g.sawMother = false;
    g.currentPlayTime = 0.0;
    g.hasSpectralSkill = false;
    g.rescuedPrisoner1 = g.rescuedPrisoner2 = false;
    g.seenPlayerMessages.clear();
    g.loyalToBlade = true;
    g.did5HitCombo = false;
    g.cultistsSlaughtered = 0;
}

// Skips leading blanks, takes one sign and reads digits up to the first other character. "-5"
// gives -5, "12-3" gives 12, and both "--5" and an empty field give 0.
long long MainMenu::parseWholeNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
    long long v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        int d = text[i] - '0';
        // Tested before multiplying, since signed overflow is undefined. With v at
        // 922337203685477580, a 7 still fits and gives exactly LLONG_MAX, while an 8 makes the
        // limit one smaller and v is capped. The capped value can still be negated.
        if (v > (LLONG_MAX - d) / 10) {
            v = LLONG_MAX;
            break;
        }
        v = v * 10 + d;
    }
    return negative ? -v : v;
}

// Looks under content_ and gives null if the name is missing or belongs to something other than a
// button. Most handlers use the result without a test, so a rename in build has to be made there
// too.
MenuButton* MainMenu::button(const std::string& name) const {
    return dynamic_cast<MenuButton*>(content_->find_child(name, true));
}

eng::Node2D* MainMenu::part(const std::string& name) const {
    // The content is searched first, so its node wins if the canvas has another of the same name.
    if (auto* n = dynamic_cast<eng::Node2D*>(content_->find_child(name, true))) return n;
    return dynamic_cast<eng::Node2D*>(canvas_->find_child(name, true));
}

// The caller must have set target already, because openTarget does nothing while it is empty.
void MainMenu::playExit() {
    anim_->play("exit");
    // Every way out of the menu goes through the covering transition.
    if (!overlay_) overlay_ = addTransitionOverlay(this);
    coverScreen(overlay_, true);
}

void MainMenu::dotsShown() { openTarget(); }

void MainMenu::openTarget() {
    if (opened_ || target.empty()) return;
    // Set before the change is tried, so a later physics step or a late dotsShown cannot ask for
    // the scene a second time, even when the change was refused.
    opened_ = true;
    canvas_->visible = false;
    if (get_tree() && !get_tree()->change_scene(target))
        eng::log_error("--- SCENE \"" + target + "\" COULD NOT BE OPENED ---");
}

// ---- buttons -------------------------------------------------------------------------------

void MainMenu::onContinue() {
    // Once any choice has filled target, presses that arrive during the exit fade are ignored. The
    // other handlers open with the same test.
    if (!choosing()) return;
    state::GameState& g = game::services().game();
    // The record is read again before the scene is worked out, because builtStoryScene picks it
    // from this state.
    loadGame(this);
    game::services().playBoom();
    music_->stop();
    g.mode = state::Mode::Story;
    target = state::builtStoryScene(g, game::services().tables());
    button("newgame")->retire();
    button("arcade")->retire();
    playExit();
}

void MainMenu::onNewGame() {
    if (!choosing()) return;
    click_->play();
    // With no story begun there is nothing to lose, so the prompt is skipped and the game starts
    // as if YES had been pressed.
    if (game::services().game().fresh) {
        onYes();
        button("arcade")->retire();
        return;
    }
    part("main")->visible = false;
    part("new")->visible = true;
    // The prompt text is a sibling of the "new" panel, not its child, so it has to be shown and
    // hidden separately.
    part("prompt")->visible = true;
}

void MainMenu::onYes() {
    if (!choosing()) return;
    state::GameState& g = game::services().game();
    game::services().playBoom();
    music_->stop();
    button("No")->retire();
    resetForNewGame(g);
    // Saved after the reset and before leaving, so the record already holds the new story when the
    // intro opens. From here the old one is gone.
    saveGame(this);
    target = "intro";
    playExit();
}

void MainMenu::onNo() {
    if (!choosing()) return;
    click_->play();
    part("new")->visible = false;
    part("prompt")->visible = false;
    part("debug")->visible = false;
    part("main")->visible = true;
}

void MainMenu::onArcade() {
    if (!choosing()) return;
    click_->play();
    button("debug2")->visible = false;
    part("main")->visible = false;
    part("biomes")->visible = true;
    const std::vector<int>& seen = game::services().game().seenAreas;
    for (const char* n : {"Area1", "Area2", "Area3", "Area4", "DEBUGJungle"}) {
        int biome = biomeOfButton(n);
        // Only biomes already seen are offered: with 0 and 5 in seenAreas, THE TUNNELS and THE
        // RUINS show. The buttons keep their places, so gaps can appear between them.
        button(n)->visible = std::find(seen.begin(), seen.end(), biome) != seen.end();
    }
}

void MainMenu::onBiome(int biome) {
    if (!choosing()) return;
    state::GameState& g = game::services().game();
    g.theme = biome;
    for (const char* n : {"Area1", "Area2", "Area3", "Area4", "DEBUGJungle"}) {
        if (biomeOfButton(n) == biome) continue;
        MenuButton* b = button(n);
        // The biomes not chosen are disabled as well as made transparent, since zero alpha alone
        // does not change the disabled flag. The chosen one stays visible during the exit.
        b->disabled = true;
        b->modulate.a = 0.0f;
    }
    button("back")->disabled = true;
    game::services().playBoom();
    music_->stop();
    // Drops a seed kept from an earlier run before the loading screen is opened.
    g.currentSeed.reset();
    g.mode = state::Mode::Arcade;
    target = "loading";
    playExit();
}

void MainMenu::onBack() {
    if (!choosing()) return;
    click_->play();
    part("biomes")->visible = false;
    part("main")->visible = true;
    // onArcade hid this button for the biome choice; it comes back only if the debug switch is on.
    button("debug2")->visible = game::services().game().debug;
}

void MainMenu::onDebug() {
    if (!choosing()) return;
    eng::Node2D* debug = part("debug");
    // The same button opens and closes the panel, and closing leads back to the main buttons
    // whichever panel was open before.
    if (debug->visible) {
        debug->visible = false;
        part("main")->visible = true;
        return;
    }
    part("main")->visible = false;
    part("new")->visible = false;
    part("biomes")->visible = false;
    debug->visible = game::services().game().debug;
    eng::log_line("*******");
}

void MainMenu::onDebugJump() {
    if (!choosing()) return;
    state::GameState& g = game::services().game();
    const state::Tables& t = game::services().tables();
    long long n = parseWholeNumber(field_->text);
    // Held within the story, so no lookup ever reads before its first entry.
    long long last = std::max<long long>(0, (long long)t.scripts.size() - 1);
    g.mode = state::Mode::Story;
    // With 50 entries, "-3" becomes 0 and "999999999" becomes 49. An empty script table makes the
    // upper bound 0, so the range given to clamp stays valid. The narrowing to int comes after the
    // clamp.
    g.scriptPointer = int(std::clamp<long long>(n, 0, last));
    // A jump treats the first death as already over, unlike a new game, which clears both flags.
    g.firstDeath = true;
    g.firstDeathFinished = true;
    target = state::builtStoryScene(g, t);
    playExit();
}

void MainMenu::onAnimationFinished(const std::string& a) {
    // Each opening animation starts the next, and the logo pictures begin together with "start".
    // The ends of "lightning" and "exit" need no action; the scene change waits for the overlay
    // instead.
    if (a == "studio") {
        anim_->play("start");
        logoAnimates = true;
    } else if (a == "start") {
        anim_->play("lightning");
    }
}

// ---- layout --------------------------------------------------------------------------------

void MainMenu::window_resize() { layoutFor(viewWidth(), viewHeight()); }

void MainMenu::layoutFor(double w, double h) {
    // Stored first, so the check in _physics_process stays quiet until the view changes again.
    laidOutFor_ = {w, h};
    if (w > kW) {
        double s = w / kW;
        bg_->set_scale({s, s});
        // Scaling by width also makes the wall taller, and the overhang is split evenly. A view
        // half as wide again as the base and 1000 high gives s = 1.5, a wall of 1350 and y =
        // -(1350 - 1000) / 2 = -175.
        bg_->set_position({0.0, -(BACKGROUND_HEIGHT * s - h) / 2.0});
    } else {
        bg_->set_scale({1.0, 1.0});
        bg_->set_position({0.0, -(BACKGROUND_HEIGHT - h) / 2.0});
    }
    // Rounded to whole pixels. In a view smaller than the base the offset is negative and the
    // frame overhangs equally on both sides.
    content_->set_position({std::round((w - kW) / 2.0), std::round((h - kH) / 2.0)});
    // The studio card hangs from the canvas, so it does not follow content_ and must be moved by
    // the same offset. Its "presents" line is a child and comes along.
    if (auto* studio = canvas_->get_node_as<eng::Node2D>("studio"))
        studio->set_position(content_->get_position() + eng::Vec2{0.0, kStudioY});
}

}  // namespace menus
