/*
 * Takes the player from one level to the next. _ready clears old levels from the root, opens the
 * scene loader and starts the replay, and _process polls the loader until it can move an instance
 * into level. From then on addLevel can be reached by the button, by the replay's callback or by
 * the clock in _process. It moves the level out and stops processing, so a later call finds
 * nothing to add. A failed load sets failed, which turns _process into a watch on the overlay
 * until backToMenu runs.
 */
#include "menus/loading_screen.hpp"

#include <cmath>
#include <vector>

#include "engine/audio_player.hpp"
#include "engine/canvas_layer.hpp"
#include "engine/exact_clock.hpp"
#include "engine/label.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"
#include "engine/scene_tree.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "menus/menu_button.hpp"
#include "menus/menu_calls.hpp"
#include "menus/screen_overlay.hpp"

namespace menus {

namespace {

// Eight embers circling while the level loads, over the word.
class LoadingMark : public eng::Node2D {
public:
    LoadingMark() : eng::Node2D("loadingAnim") {
        auto* l = make_child<eng::Label>("Label");
        l->set_position({-100, 34});
        l->set_size({200, 24});
        l->set_align(eng::Label::Align::Center);
        l->set_font_size(16);
        l->set_color({0.6f, 0.68f, 0.6f, 1});
        l->set_text("LOADING");
    }
    double t = 0.0;
    void _process(double delta) override { t += delta; }
    void draw(eng::DrawList& list) override {
        for (int i = 0; i < 8; ++i) {
            double a = eng::TAU * i / 8 + t * 3.0;
            // The fraction climbs from 0 towards 1 and drops back, so the brightness chases round
            // the ring: at t = 0 ember 0 has 0.25 and ember 4 has 0.25 + 0.75 * 0.5 = 0.625.
            float glow = float(0.25 + 0.75 * std::fmod(double(i) / 8 + t * 0.9, 1.0));
            list.circle({std::cos(a) * 16, std::sin(a) * 16}, 3.0, {0.75f, 0.9f, 0.75f, glow});
        }
    }
};

}  // namespace

LoadingScreen::LoadingScreen() : eng::Node2D("loading") {
    canvas_ = make_child<eng::CanvasLayer>("canvas", 1);
    std::unique_ptr<eng::Node> r = game::services().makeObject("Scenes/dashHistory");
    // Both pointers only borrow from r and are taken before the move below hands the node to the
    // canvas. If either is null, r frees the node when the constructor ends, so neither may be
    // kept.
    replayNode_ = dynamic_cast<eng::Node2D*>(r.get());
    replay_ = game::api<game::DashReplayApi>(r.get());
    if (replayNode_ && replay_) {
        replayNode_->set_name("dashHistory");
        canvas_->add_child(std::move(r));
    } else {
        replayNode_ = nullptr;
        replay_ = nullptr;
    }
    continue_ = canvas_->make_child<MenuButton>("continue", eng::Rect2{-100, -28, 200, 56}, "CONTINUE");
    continue_->visible = false;
    continue_->pressed.connect([this] { addLevel(); }, this);
    anim_ = canvas_->make_child<LoadingMark>();
    if (replay_)
        replay_->onDone([ref = eng::NodeRef<LoadingScreen>(this)] {
            if (LoadingScreen* s = ref.get()) s->dashHistoryDone();
        });
}

void LoadingScreen::_ready() {
    eng::log_line("**** LOADING *****");
    busVolume = masterDb();
    game::services().game().defaultBGColor = {0, 0, 0, 1};
    eng::set_clear_color({0, 0, 0, 1});

    if (eng::SceneTree* tree = get_tree()) {
        // Collected first: a free outside a step is applied at once.
        std::vector<eng::NodeRef<eng::Node>> leftovers;
        for (const auto& c : tree->root()->children())
            if (c.get() != this && c->get_name().find("level") != std::string::npos) leftovers.emplace_back(c.get());
        for (auto& r : leftovers)
            if (eng::Node* n = r.get()) n->queue_free();
    }

    double w = viewWidth(), h = viewHeight();
    continue_->set_position({w / 2, h - 110});
    anim_->set_position({w / 2, h / 2});

    loader = eng::SceneLoader::load_interactive(levelScene);
    level.reset();
    set_process(true);

    // The replay reads the history of the level just left.
    if (replay_) {
        replay_->setHistory(game::services().game().dashHistory);
        replay_->fit();
    }
    eng::log_line("***** END LOADING READY *****");
    if (replay_) replay_->start();
}

void LoadingScreen::_process(double delta) {
    if (failed) {
        // An overlay that ends its cover without telling still lets the screen go.
        if (!screenCovering(overlay_)) backToMenu();
        return;
    }
    if (continue_->visible) {
        double t = get_tree() ? double(get_tree()->get_ticks_msec()) : 0.0;
        double s = 1.0 + std::sin(t / 300.0) / 15.0;
        continue_->set_scale({s, s});
    }
    // Counts loading time too, so a level whose load outlasts LATEST_ADD is added on the frame
    // after it is instanced.
    loadingTime += delta;

    if (loader) {
        eng::LoadStatus st = loader->poll();
        if (st == eng::LoadStatus::Done) {
            level = loader->instance();
            loader.reset();
            if (!level) fail("the scene \"" + levelScene + "\" gave no level");
        } else if (st == eng::LoadStatus::Error) {
            fail(loader->error());
        }
        // A new instance waits for the next frame, and after fail none of the steps below may run.
        return;
    }
    if (level && loadingTime > 0.0 && eng::withinWindow(loadingTime, LATEST_ADD)) {
        anim_->visible = false;
        if (replay_ && !replay_->done()) {
            continue_->visible = true;
        } else if (!continue_->visible) {
            // The replay is already over, so there is nothing to wait for: 100 + 1 = 101 puts the
            // clock past the limit, and the next frame takes the branch below to addLevel.
            loadingTime = LATEST_ADD + 1.0;
        }
    } else if (level && eng::timePast(loadingTime, LATEST_ADD)) {
        addLevel();
    }
}

void LoadingScreen::dashHistoryDone() {
    // With the button hidden the level was not waiting on the replay; _process sees done() for
    // itself once the level is ready.
    if (continue_->visible) addLevel();
}

void LoadingScreen::addLevel() {
    if (!level) return;
    eng::log_line("ADDING LEVEL");
    setMasterDb(busVolume);
    continue_->visible = false;
    if (replay_) {
        replayNode_->visible = false;
        replay_->stopSound();
    }
    game::services().clearDashHistory();
    canvas_->visible = false;
    // Taken before the move empties level, so that addedLevel can still refer to the node the tree
    // now owns.
    eng::Node* raw = level.get();
    if (eng::SceneTree* tree = get_tree())
        tree->root()->add_child(std::move(level));
    else
        add_child(std::move(level));
    addedLevel = eng::NodeRef<eng::Node>(raw);
    loadingTime = 0.0;
    level.reset();
    set_process(false);
    eng::log_line("FINISHED ADDING LEVEL");
}

// The text comes by value because a caller passes the loader's own error, and the loader is
// destroyed before the text is logged.
void LoadingScreen::fail(std::string why) {
    // Waiting for a scene that cannot load would hold the player here for
    // good: say why and go back to the menu, covered as every scene is left.
    failed = true;
    loader.reset();
    level.reset();
    eng::log_error("--- THE LEVEL COULD NOT BE LOADED (" + why + "): BACK TO THE MAIN MENU ---");
    if (!overlay_) overlay_ = addTransitionOverlay(this);
    coverScreen(overlay_, true);
}

void LoadingScreen::dotsShown() {
    if (failed) backToMenu();
}

void LoadingScreen::backToMenu() {
    // dotsShown and the check in _process can both arrive here; the scene changes once.
    if (wentBack_) return;
    wentBack_ = true;
    set_process(false);
    if (eng::SceneTree* tree = get_tree()) tree->change_scene("mainmenu");
}

}  // namespace menus
