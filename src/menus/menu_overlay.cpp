#include "menus/menu_overlay.hpp"

#include <algorithm>
#include <cmath>

#include "engine/exact_clock.hpp"
#include "engine/node2d.hpp"
#include "engine/scene_tree.hpp"
#include "menus/menu_calls.hpp"

namespace menus {

const char* const kScoreHiddenParts[8] = {"hourglass", "sanity",      "sanityLabel", "sanityRed",
                                          "Joystick",  "spectralBtn", "sanityOuter", "fps"};

namespace {

// The dots screen: black, with three embers in the middle.
// The embers show only on the way out: fading in over a screen, they would
// lie across its middle rows.
class DotsScreen : public eng::Node2D {
public:
    DotsScreen() : eng::Node2D("dots") {}
    bool embers = true;
    void draw(eng::DrawList& list) override {
        double w = viewWidth(), h = viewHeight();
        list.rect({-8, -8, w + 16, h + 16}, {0, 0, 0, 1});
        if (!embers) return;
        for (int i = -1; i <= 1; ++i)
            list.circle({w / 2 + i * 22.0, h / 2}, 4.0, {0.55f, 0.6f, 0.52f, 1});
    }
};

}  // namespace

bool MenuOverlay::embersShown() const {
    auto* d = dynamic_cast<const DotsScreen*>(get_node("dots"));
    return d && d->visible && d->embers;
}

MenuOverlay::MenuOverlay() : eng::CanvasLayer("static", 30) {
    set_pause_mode(eng::PauseMode::Process);
    for (const char* n : kScoreHiddenParts) make_child<eng::Node2D>(n);
    auto* dots = make_child<DotsScreen>();
    dots->visible = false;
}

void MenuOverlay::showDots(bool mute) {
    mute_ = mute;
    dotsShowing = true;
    dotsHiding = false;
    elapsed_ = 0.0;
    busStart_ = masterDb();
    if (auto* d = dynamic_cast<DotsScreen*>(get_node("dots"))) {
        d->visible = true;
        d->embers = true;
        d->modulate.a = 0.0f;
    }
}

void MenuOverlay::hideDots() {
    dotsHiding = true;
    dotsShowing = false;
    elapsed_ = 0.0;
    busStart_ = masterDb();
    if (auto* d = dynamic_cast<DotsScreen*>(get_node("dots"))) {
        d->visible = true;
        d->embers = false;
        d->modulate.a = 1.0f;
    }
}

bool MenuOverlay::setPartVisible(const std::string& part, bool on) {
    auto* n = get_node_as<eng::Node2D>(part);
    if (!n) return false;
    n->visible = on;
    return true;
}

bool MenuOverlay::partVisible(const std::string& part) const {
    auto* n = get_node_as<eng::Node2D>(part);
    return n && n->visible;
}

double MenuOverlay::dotsAlpha() const {
    auto* d = get_node_as<eng::Node2D>("dots");
    return d && d->visible ? d->modulate.a : 0.0;
}

void MenuOverlay::_physics_process(double delta) {
    if (!dotsShowing && !dotsHiding) return;
    // The fades run in real time, whatever slows the game.
    double real = get_tree() ? get_tree()->unscaled_delta() : delta;
    if (real <= 0.0) real = delta;
    elapsed_ += real;
    bool over = eng::timeReached(elapsed_, DOTS_TIME);
    // The bus and the dots follow the time since the start, so that the
    // last step lands on the whole 40 dB and the whole cover.
    double e = over ? DOTS_TIME : elapsed_;
    double t = std::clamp(e / DOTS_TIME, 0.0, 1.0);
    auto* d = get_node_as<eng::Node2D>("dots");
    if (dotsShowing) {
        if (mute_) setMasterDb(std::clamp(busStart_ - BUS_FADE_DB * e, -100.0, 0.0));
        if (d) d->modulate.a = float(t);
    } else {
        setMasterDb(std::clamp(busStart_ + BUS_FADE_DB * e, -100.0, 0.0));
        if (d) d->modulate.a = float(1.0 - t);
    }
    if (!over) return;
    eng::Node* owner = get_parent();
    if (dotsShowing) {
        dotsShowing = false;
        mute_ = true;
        if (auto* l = dynamic_cast<DotsListener*>(owner)) l->dotsShown();
    } else {
        dotsHiding = false;
        if (d) d->visible = false;
        if (auto* l = dynamic_cast<DotsListener*>(owner)) l->dotsHidden();
    }
}

}  // namespace menus
