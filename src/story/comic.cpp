/*
 * Plays a comic chapter page by page. chapter_ and page_ together form a name such as
 * "firstdeath-2", which is both the page's node and its animation, so a page needs both under that
 * name. A tap on continue jumps to the next skip mark or, past the last one, fades out; the end of
 * that fade turns the page. After the last page an ending shows its credits first, then the
 * overlay's dots close the scene and dotsShown settles the story state and leaves.
 */
#include "story/comic.hpp"

#include <cmath>

#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "engine/input.hpp"
#include "engine/scene_tree.hpp"
#include "game/overlay_api.hpp"
#include "game/services.hpp"

namespace story {

namespace {
// The continue button answers taps within this reach of its centre (view px).
constexpr double kButtonReach = 44.0;
}  // namespace

// Marks must be listed in rising order, since continuePressed takes the first one beyond the
// current position. A page without marks gets an empty list, and a tap there goes straight to the
// page's end.
std::vector<double> comicSkipPoints(const std::string& chapter, int page) {
    if (chapter == "firstdeath") {
        if (page == 1) return {1.5, 7.9};
        if (page == 2) return {4.0};
        if (page == 3) return {3.0, 7.0};
    } else if (chapter == "evilend") {
        if (page == 2) return {1.0};
    } else if (chapter == "goodend") {
        if (page == 2) return {2.0, 4.0};
        if (page == 3) return {2.0};
    }
    return {};
}

Comic::Comic() : StoryScene("comiclevel") {
    for (const char* n : {"static", "camera", "cover", "anim", "introPlayer", "fade", "goodend2", "screen/continue",
                          "screen/credits"})
        requireNode(n);
    addMethod("glitch", [this] {
        if (game::OverlayApi* o = overlay()) o->showGlitch(true);
    });
}

bool Comic::pageAnimPlaying() const {
    auto* anim = get_node_as<eng::AnimationPlayer>("anim");
    return anim->is_playing();
}

void Comic::enter() {
    game::Services& s = game::services();
    introd_ = INTRO_STEPS;
    // Pages are read, not walked: no joystick over them.
    if (game::OverlayApi* o = overlay()) {
        o->setSpectralShown(false);
        o->setActionLineShown(false);
        o->hidePause();
        o->setJoystickShown(false);
    }
    hideSanityDisplay();
    if (game::OverlayApi* o = overlay()) o->hideDots();
    auto* cover = get_node_as<eng::Node2D>("cover");
    cover->visible = true;
    get_node_as<eng::Node2D>("camera")->set_position({0, 0});

    // Not all chapters need four pages; a name with no node is skipped.
    for (const char* c : {"firstdeath", "evilend", "goodend"})
        for (int p = 1; p <= 4; ++p)
            if (auto* n = get_node_as<eng::Node2D>(std::string(c) + "-" + std::to_string(p))) n->visible = false;

    state::GameState& g = s.game();
    if (g.firstDeath && !g.firstDeathFinished) {
        chapter_ = "firstdeath";
    } else {
        s.setChapterIfEmpty(g.loyalToBlade ? "evilend" : "goodend");
        // Read back rather than taken from the choice above, so a chapter that was already set is
        // the one that plays.
        chapter_ = s.getChapter();
        // A quit during the ending comes back to it, not to the fight before.
        saveSoon();
    }
    if (auto* music = get_node_as<eng::AudioPlayer>(chapter_)) music->play();

    page_ = 1;
    if (auto* p = get_node_as<eng::Node2D>(pageName(1))) p->visible = true;
    cover->modulate.a = 1.0f;
    get_node_as<eng::AnimationPlayer>("anim")->play(pageName(1));
    get_node_as<eng::Node2D>("screen/continue")->visible = false;
    setUpPage();

    auto* anim = get_node_as<eng::AnimationPlayer>("anim");
    // The end of a page's own animation turns nothing; it just lets the button pulse until the
    // tap.
    anim->animation_finished.connect([this](const std::string& a) {
        if (a == "fadeOut") fadeOutEnded();
    }, this);
    auto* intro = get_node_as<eng::AnimationPlayer>("introPlayer");
    intro->animation_finished.connect([this](const std::string& a) {
        if (a != "intro") return;
        // Until the intro ends the button is hidden, and _input refuses a hidden button, so the
        // first page cannot be skipped before then.
        auto* b = get_node_as<eng::Node2D>("screen/continue");
        b->visible = true;
        b->modulate.a = 1.0f;
    }, this);
}

// Works from page_, so it has to run after page_ changes. Candle groups are looked for exactly two
// levels below the page, by the name "candles".
void Comic::setUpPage() {
    skipPoints_ = comicSkipPoints(chapter_, page_);
    candles_.clear();
    auto* p = get_node(pageName(page_));
    if (!p) return;
    for (const auto& c : p->children())
        for (const auto& g : c->children())
            if (g->name() == "candles")
                if (auto* n = dynamic_cast<eng::Node2D*>(g.get())) candles_.emplace_back(n);
}

void Comic::step(double delta) {
    auto* credits = get_node_as<eng::Node2D>("screen/credits");
    // Alpha rises by the step's seconds, so the credits take about one second to appear in full.
    credits->modulate.a = sawCredits_ ? float(std::min(1.0, double(credits->modulate.a) + delta)) : 0.0f;
    get_node_as<eng::Node2D>("camera")->set_position({0, 0});

    auto* anim = get_node_as<eng::AnimationPlayer>("anim");
    // Counts down once, from 10 to 0, and fires on the tenth step. At 0 the first test fails, so
    // it does not fire again.
    if (introd_ > 0 && --introd_ == 0) {
        get_node_as<eng::AnimationPlayer>("introPlayer")->play("intro");
        // Carries on where it is while it runs; starts over only once it has ended.
        anim->play(pageName(page_));
    }

    auto* button = get_node_as<eng::Node2D>("screen/continue");
    uint64_t t = game::services().ticksMsec();
    if (!anim->is_playing()) {
        // lasttime_ stops moving when the animation does, so the sine starts from 0 and the button
        // grows from its normal size without a jump. It peaks at 1.25 and pulses about every 1.6
        // seconds.
        double s = 1.0 + std::abs(std::sin(double(t - lasttime_) / 500.0)) / 4.0;
        button->set_scale({s, s});
    } else {
        lasttime_ = t;
        button->set_scale({1.0, 1.0});
    }

    eng::Rng& rng = game::services().rng(game::Stream::Cosmetic);
    for (auto& g : candles_) {
        eng::Node2D* group = g.get();
        if (!group) continue;
        for (const auto& c : group->children()) {
            auto* flame = dynamic_cast<eng::Node2D*>(c.get());
            if (!flame) continue;
            double a = flame->modulate.a;
            // Alpha climbs by 0.005 a step until its hundredths digit is 9, then jumps at random:
            // from 0.52 it creeps up to about 0.59 and flickers. Full alpha needs its own test,
            // because 100 % 10 is 0 and it would climb past 1.
            if (a == 1.0) flame->modulate.a = float(rng.randf_range(0.5, 0.9));
            else if (int(a * 100.0) % 10 == 9) flame->modulate.a = float(rng.randf_range(0.5, 0.9));
            else flame->modulate.a = float(a + 0.005);
        }
    }
}

void Comic::continuePressed() {
    if (leaving_) return;
    auto* anim = get_node_as<eng::AnimationPlayer>("anim");
    // While "fadeOut" runs, the position belongs to the fade and not to the page, so the marks do
    // not apply.
    if (anim->is_playing() && anim->current_animation() != "fadeOut") {
        double p = anim->get_current_animation_position();
        // On page 1 of "firstdeath", a tap at 3.0 seconds passes over 1.5 and seeks to 7.9; the
        // next tap finds no mark left and ends the page.
        for (double mark : skipPoints_)
            if (mark > p) {
                anim->seek(mark, true);
                return;
            }
    }
    reachPageEnd();
}

void Comic::reachPageEnd() {
    auto* anim = get_node_as<eng::AnimationPlayer>("anim");
    if (get_node(pageName(page_ + 1))) {
        // A second tap during the fade must not restart it.
        if (anim->current_animation() != "fadeOut") anim->play("fadeOut");
        return;
    }
    // In an ending the first tap on the last page brings up the credits and the next one leaves;
    // the first death has no credits.
    if (chapter_ == "firstdeath" || sawCredits_) {
        game::OverlayApi* o = overlay();
        if (o && !o->dotsShowing()) {
            o->showDots();
            leaving_ = true;
        }
        get_node_as<eng::Node2D>("screen/continue")->visible = false;
        return;
    }
    sawCredits_ = true;
}

void Comic::fadeOutEnded() {
    get_node_as<eng::AnimationPlayer>("fade")->play("fadeIn");
    // The old page has to be hidden before page_ moves on, as its name is built from page_.
    if (auto* p = get_node_as<eng::Node2D>(pageName(page_))) p->visible = false;
    ++page_;
    setUpPage();
    if (auto* p = get_node_as<eng::Node2D>(pageName(page_))) p->visible = true;
    if (pageName(page_) == "goodend-4")
        if (auto* s = get_node_as<eng::AudioPlayer>("goodend2")) s->play();
    get_node_as<eng::AnimationPlayer>("anim")->play(pageName(page_));
}

void Comic::dotsShown() {
    game::Services& s = game::services();
    state::GameState& g = s.game();
    // Kept in a local because the next line changes the flag it is built from.
    bool firstDeath = g.firstDeath && !g.firstDeathFinished;
    if (firstDeath) g.firstDeathFinished = true;
    else s.incScriptPointer();
    if (chapter_ == "firstdeath") {
        // The pointer did not move: the entry where the player died opens again.
        changeScene(s.nextLevel());
        return;
    }
    // Set before the save, so that the saved story stands at its first entry.
    g.scriptPointer = 0;
    s.save();
    leaveToMainMenu();
}

void Comic::_input(const eng::InputEvent& e) {
    if (!e.is_press()) return;
    auto* b = get_node_as<eng::Node2D>("screen/continue");
    if (!b || !b->is_visible_in_tree()) return;
    if ((e.position - b->get_position()).length() > kButtonReach) return;
    continuePressed();
    if (eng::SceneTree* t = get_tree()) t->set_input_as_handled();
}

}  // namespace story
