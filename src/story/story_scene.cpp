/*
 * Runs the frame that the story scenes share: _ready() hands over to the subclass's enter(), and
 * each physics step does the pending save, then the leaves, then the subclass's step().
 * leavePolled() and leaveByCountdown() only record a leave; stepLeaves() carries it out later
 * through leaveNow(). Scene changes asked for here end in changeScene(), whose leaveDone_ latch
 * accepts one request in the root's lifetime, so rival exits cannot both take effect.
 */
#include "story/story_scene.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "engine/camera.hpp"
#include "engine/exact_clock.hpp"
#include "engine/log.hpp"
#include "engine/polygon_node.hpp"
#include "engine/scene_tree.hpp"
#include "engine/tile_map.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"

namespace story {

StoryScene::StoryScene(std::string name) : eng::Node2D(std::move(name)) {
    // Leaves asked from the pause menu arrive with the game paused.
    set_pause_mode(eng::PauseMode::Process);
}

bool StoryScene::fill(const std::string& file) { return eng::load_scene_file(file, *this, *this); }

void StoryScene::call_method(const std::string& name) {
    auto it = methods_.find(name);
    if (it != methods_.end()) it->second();
}

eng::Node2D* StoryScene::container() const { return get_node_as<eng::Node2D>("container"); }
eng::TileMap* StoryScene::walls() const { return get_node_as<eng::TileMap>("Walls"); }
eng::Node2D* StoryScene::floor() const { return get_node_as<eng::Node2D>("Floor"); }
eng::Node2D* StoryScene::grain() const { return get_node_as<eng::Node2D>("grain"); }
eng::AudioPlayer* StoryScene::music() const { return get_node_as<eng::AudioPlayer>("music"); }

game::OverlayApi* StoryScene::overlay() const { return game::api<game::OverlayApi>(get_node("static")); }

eng::Camera2D* StoryScene::playerCamera() const {
    auto* p = game::api<game::HubPlayerApi>(get_node("Player"));
    return p ? p->camera() : nullptr;
}

void StoryScene::hideSanityDisplay() const {
    if (game::OverlayApi* o = overlay()) {
        o->hideSanity();
        o->setSpectralShown(false);
    }
}

void StoryScene::tintPlayerLight(double r, double g, double b) const {
    eng::Node* p = get_node("Player");
    if (auto* action = game::api<game::PlayerApi>(p))
        action->tintLight(r, g, b);
    else if (auto* walker = game::api<game::HubPlayerApi>(p))
        walker->tintLight(r, g, b);
}

void StoryScene::stopPlayer() {
    if (auto* p = game::api<game::HubPlayerApi>(get_node("Player"))) p->canMove(false);
}

void StoryScene::_ready() {
    game::services().forgetCaches();
    enter();
}

// ---- pointers ------------------------------------------------------------------------------------

void StoryScene::point(const std::string& name) {
    // The dream is queued even when the scene has no marker of that name, since the flag is set
    // before the lookup; leadIntoDream() spends it later.
    if (name == "bedroom") game::services().game().queueDreamSequence = true;
    auto* marker = dynamic_cast<eng::Node2D*>(get_node(name));
    if (!marker) return;
    marker->visible = true;
    for (const auto& c : marker->children())
        if (auto* ap = dynamic_cast<eng::AnimationPlayer*>(c.get())) ap->play("default");
}

void StoryScene::hidePointer(const std::string& name) {
    if (auto* marker = dynamic_cast<eng::Node2D*>(get_node(name))) marker->visible = false;
}

// ---- leaving ---------------------------------------------------------------------------------------

void StoryScene::changeScene(const std::string& name) {
    if (leaveDone_) return;
    leaveDone_ = true;
    if (eng::SceneTree* t = get_tree()) t->change_scene(name);
}

void StoryScene::advanceStory() {
    // Checked here as well as in changeScene(): without it, a second call while the change is
    // pending would move the script pointer again and skip a story entry.
    if (leaveDone_) return;
    game::services().incScriptPointer();
    changeScene(game::services().nextLevel());
}

bool StoryScene::leadIntoDream() {
    state::GameState& g = game::services().game();
    if (!g.queueDreamSequence) return false;
    g.queueDreamSequence = false;
    advanceStory();
    return true;
}

void StoryScene::leaveToMainMenu() { changeScene("mainmenu"); }

void StoryScene::leavePolled(bool toMainMenu) {
    if (exiting_ || winScreen_ != IDLE) return;  // one way out
    if (game::OverlayApi* o = overlay()) o->showDots();
    stopPlayer();
    exiting_ = true;
    exitingGame_ = toMainMenu;
}

void StoryScene::leaveByCountdown(bool toMainMenu) {
    if (exiting_ || winScreen_ != IDLE) return;
    stopPlayer();
    winScreen_ = WIN_TIME;
    exitingGame_ = toMainMenu;
}

void StoryScene::stepLeaves(double delta) {
    game::OverlayApi* o = overlay();
    bool covering = o && o->dotsShowing();
    // Without an overlay `covering` is false, so a polled leave goes through on the next step
    // instead of waiting for a cover.
    if (exiting_ && !covering) {
        exiting_ = false;
        leaveNow();
    }
    if (winScreen_ != IDLE) {
        if (eng::timeUp(winScreen_)) {
            winScreen_ = IDLE;
            leaveNow();
        } else {
            winScreen_ -= delta;
            // WIN_TIME is 1.5, already below 2.0, so the first counted step asks for the cover;
            // `covering` keeps later steps from asking again while it shows.
            if (winScreen_ < 2.0 && !covering && o) o->showDots();
        }
    }
}

void StoryScene::_physics_process(double delta) {
    // saveSoon() sets 2: the first step lowers it to 1, the second to 0 and saves. The > 0 test
    // stops the count there, so one request gives one save.
    if (saveIn_ > 0 && --saveIn_ == 0) game::services().save();
    stepLeaves(delta);
    step(delta);
}

// ---- ambient helpers ---------------------------------------------------------------------------------

void StoryScene::followFog(eng::Node2D& fog, eng::Vec2 player, eng::Vec2 fogSize) {
    fog.set_position(player - fogSize * 0.5);
    if (!fog.material) fog.material = std::make_shared<eng::Material>();
    // A zero size is replaced by 1 to keep the division defined. For a 400 x 200 fog and the
    // player at (100, 50), the fog sits at (-100, -50) and glob_pos is (0.5, 0.25).
    double w = fogSize.x != 0.0 ? fogSize.x : 1.0, h = fogSize.y != 0.0 ? fogSize.y : 1.0;
    fog.material->params["glob_pos"] = eng::Vec2{player.x / w / 0.5, player.y / h};
}

void StoryScene::swayLight(eng::Node2D& light, double base, double tMsec) {
    light.modulate.a = float(base + std::sin(tMsec / 2500.0) / 7.0);
    light.set_position({light.get_position().x, std::sin(tMsec / 9900.0) * 200.0});
}

void StoryScene::duckForSleep(eng::AudioPlayer* music, eng::Camera2D* camera, bool asleep, double delta) {
    if (music) {
        double db = music->get_volume_db();
        // From 0 dB the fade to -15 takes 3 s and the return 0.75 s; max and min stop the volume
        // at those ends.
        music->set_volume_db(asleep ? std::max(-15.0, db - 5.0 * delta) : std::min(0.0, db + 20.0 * delta));
    }
    if (camera) {
        double target = asleep ? 0.7 : 1.0;
        // Each step covers a share of the remaining gap, so the zoom slows as it nears the target:
        // from 1.0, asleep, a delta of 0.1 brings it to 0.991.
        double z = camera->get_zoom().x + (target - camera->get_zoom().x) * 0.3 * delta;
        camera->set_zoom({z, z});
    }
}

}  // namespace story
