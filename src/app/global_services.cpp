/*
 * Answers the game-wide service calls by forwarding them to the global node, looked up anew on
 * each call, so the one service object can be installed before that node exists. Without the node,
 * state, tables and story calls run on a private fallback state, while calls for nodes, sounds,
 * pools and saving do nothing or return null or false. The talk zoom is a pair: zoomTo records
 * what it changes on the start gate and camera, and resetZoom puts it back. Clock and time scale
 * come from the current scene tree instead.
 */
#include "app/global_services.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/log.hpp"
#include "engine/node2d.hpp"
#include "engine/scene_tree.hpp"
#include "game/camera_api.hpp"
#include "game/kinds.hpp"
#include "game/level_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/services.hpp"
#include "game/types.hpp"
#include "game/object_api.hpp"
#include "state/global.hpp"
#include "state/property_lookup.hpp"
#include "state/story_progress.hpp"
#include "state/story_road.hpp"
#include "state/tables.hpp"

namespace cling {

namespace {

using namespace game;

// The running game's services: the global node of the running tree. Before
// the node is in place every call answers quietly from a state of its own.
class GlobalServices final : public game::Services {
public:
    // The reference is to whichever state answers now. Nothing here copies the fallback into the
    // global node, so don't hold the reference across the node's arrival.
    state::GameState& game() override {
        if (auto* g = global()) return g->game;
        return fallback_;
    }
    const state::Tables& tables() override {
        if (auto* g = global()) {
            // Runs before the tables are handed out on every call, so a reader never gets them
            // ahead of the setup.
            g->loadSetup();
            return g->tables;
        }
        // Built on first need and then kept, so references to the fallback tables stay valid as
        // long as this object.
        if (!fallbackTables_) fallbackTables_ = std::make_unique<state::Tables>(state::buildTables());
        return *fallbackTables_;
    }
    std::optional<bool> propBool(state::Key k) override { return lookup().getBool(k); }
    std::optional<double> propReal(state::Key k) override { return lookup().getReal(k); }
    std::optional<std::string> propText(state::Key k) override { return lookup().getText(k); }

    eng::Node* getLevel() override { return global() ? global()->getLevel() : nullptr; }
    eng::Node* getPlayer() override { return global() ? global()->getPlayer() : nullptr; }
    eng::Node* getCamera() override { return global() ? global()->getCamera() : nullptr; }
    void forgetCaches() override {
        if (auto* g = global()) g->forgetCaches();
    }
    eng::Node* cachePlayer(eng::Node* player) override {
        auto* g = global();
        if (!g) return nullptr;
        g->cachedPlayer = eng::NodeRef<eng::Node>(player);
        // The old camera is forgotten before the lookup below, so the answer is not one cached for
        // an earlier player.
        g->cachedCamera.reset();
        return g->getCamera();
    }

    void playSound(const std::string& name, double db, double pitch) override {
        if (auto* g = global()) g->playSound(name, db, pitch);
    }
    void playBoom() override {
        if (auto* g = global()) g->playBoom();
    }
    void stopSoundPlayers() override {
        if (auto* g = global()) g->stopSoundPlayers();
    }
    // Remarks and events go to the overlay; none in arcade mode.
    void emitEvent(const std::string& event, const state::EventKey& key, const state::EventKey& key2) override {
        if (!global()) return;
        // Logged ahead of the mode check, so arcade events still show in the log though the
        // overlay never hears them.
        eng::log_line("EMIT EVENT " + event);
        if (game().mode == state::Mode::Arcade) return;
        eng::log_line("CALLING STATID");
        if (OverlayApi* o = overlay()) o->emitEvent(event, key, key2);
    }
    void playerSpeak(const std::string& line, double delay) override {
        if (!global()) return;
        if (OverlayApi* o = overlay()) o->playerSpeak(line, delay);
    }

    // Pings the node; true while the player's light is on or he is spectral.
    bool hasLight(eng::Node* n) override {
        LitObject* lit = api<LitObject>(n);
        return lit ? hasLightAt(n, *lit) : global() && playerLit();
    }
    bool hasLightAt(eng::Node*, LitObject& lit) override {
        if (!global()) return false;
        // The ping comes before the light test and happens whatever its result.
        lit.inLight();
        return playerLit();
    }
    // A rim of the player's light on body, drawn toward him from root's
    // facing while he is within reach (updated at most every 0.1 s).
    void setRimLight(bool on, eng::Node2D* root, eng::Node2D* body, double width, double intensity,
                     double reach) override {
        if (!global()) return;
        state::GameState& g = game();
        // The counter is shared by all bodies. Zero passes too, so once one body has reset it,
        // others calling before it advances are updated as well.
        if (!(g.timeSinceRimLightUpdate == 0.0 || g.timeSinceRimLightUpdate >= 0.1)) return;
        g.timeSinceRimLightUpdate = 0.0;
        if (!body || !body->material) return;
        eng::Material& mat = *body->material;
        auto* p = dynamic_cast<eng::Node2D*>(getPlayer());
        if (on && root && p && playerLit()) {
            const eng::Vec2 from = root->get_global_position();
            const eng::Vec2 to = p->get_global_position();
            const double d = (to - from).length();
            if (d < reach) {
                // Strength grows from 1 at the edge of reach to 2 at half of it or nearer;
                // standing on the same spot counts as 2 and avoids dividing by zero. With reach
                // 200 and distance 160 it is 1.25.
                const double m = d > 0.0 ? std::clamp(reach / d, 1.0, 2.0) : 2.0;
                // The angle is taken relative to root's own rotation, so the rim stays on the
                // player's side as root turns. The next step wraps 180 and above into the negative
                // half.
                double a = eng::rad2deg(state::angle_to_angle(root->get_global_rotation(), (to - from).angle()));
                if (a >= 180.0) a -= 360.0;
                const double aa = std::abs(a);
                const double x = (a > -90.0 && a < 90.0) ? (90.0 - aa) / 90.0 : -(aa - 90.0) / 90.0;
                const double y = (a > 0.0 && a < 180.0) ? (90.0 - std::abs(a - 90.0)) / 90.0
                                                        : -(90.0 - std::abs(aa - 90.0)) / 90.0;
                mat.set("enabled", 1.0);
                mat.set("direction", eng::Vec2{1.3 * x, 1.3 * y});
                mat.set("intensity", intensity * m);
                // Width starts from nothing at the edge of reach, so the rim does not pop in:
                // strength 1 gives 0, 1.25 gives half the width, 2 gives double.
                mat.set("width", width * (2.0 * m - 2.0));
                return;
            }
        }
        // Reached when the rim is switched off, the player is absent, unlit or out of reach, or
        // root is null.
        mat.set("enabled", 0.0);
    }
    void setMonitorable(eng::Node* area, bool on) override { state::Global::setMonitorable(area, on); }
    // The talk zoom: the camera eases to halfway between the player and the
    // speaker, closer in; the start gate stops holding the player meanwhile.
    void zoomTo(eng::Vec2 world) override {
        state::Global* g = global();
        if (!g) return;
        char b[64];
        std::snprintf(b, sizeof b, "(%g, %g)", world.x, world.y);
        eng::log_line(std::string("ZOOM TO ") + b);
        eng::Vec2 target = world;
        if (auto* p = dynamic_cast<eng::Node2D*>(getPlayer())) target = (world + p->get_global_position()) * 0.5;
        g->shouldReset = true;
        // Cleared first, so a talk without a start gate cannot restore a value left from an
        // earlier one.
        rememberedSync_.reset();
        if (StartGateApi* gate = startGate()) {
            rememberedSync_ = gate->syncPlayer();
            gate->syncPlayer(false);
            gate->syncPosition(true);
        }
        if (CameraApi* cam = camera()) {
            cam->setTalkSmoothing(true, 1.0);
            rememberedAnimating_ = cam->isAnimating();
            cam->setAnimating(true);
            // A camera already at the talk zoom is not eased there again, but it still moves to
            // the new target.
            if (cam->currentZoom() != 0.85) cam->zoomTo(0.85, 2.0);
            cam->moveTo(target);
        }
    }
    void resetZoom() override {
        state::Global* g = global();
        // The flag makes this work once per zoomTo; a repeated call, or one with no zoom before
        // it, leaves the camera alone.
        if (!g || !g->shouldReset) return;
        g->shouldReset = false;
        if (StartGateApi* gate = startGate()) {
            // The gate takes hold of the player again only if it held him before the talk and its
            // sequence has not ended meanwhile.
            if (!gate->sequenceEnded() && rememberedSync_.value_or(false)) {
                gate->syncPlayer(true);
                gate->syncPosition(false);
            }
        }
        if (CameraApi* cam = camera()) {
            cam->setAnimating(rememberedAnimating_);
            cam->zoomTo(1.0, 1.0);
            if (cam->hasResetPosition()) cam->resetPosition(1.0);
        }
    }

    eng::Node2D* createPooled(state::PoolKind k, eng::Node* parent) override {
        auto* g = global();
        // Null also when the pooled node is not a Node2D.
        return g ? dynamic_cast<eng::Node2D*>(g->createPooled(k, parent)) : nullptr;
    }
    std::unique_ptr<eng::Node> makeObject(const std::string& kind) override { return makeKind(kind); }
    // The qualifier matters: a bare hasKind would find this method and recurse without end.
    bool hasKind(const std::string& kind) override { return game::hasKind(kind); }

    bool save() override {
        auto* g = global();
        // False without a global node: the fallback state is never written out.
        return g && g->save().ok;
    }
    // The story functions run on the fallback state too, so a scene without
    // a global node still moves through the story.
    void incScriptPointer() override { state::incScriptPointer(game(), tables()); }
    std::string nextLevel() override { return state::builtStoryScene(game(), tables()); }
    std::string getChapter() override { return state::getChapter(game(), tables()); }
    void setChapterIfEmpty(const std::string& chapter) override {
        state::setChapterIfEmpty(game(), tables(), chapter);
    }
    void clearDashHistory() override { game().clearDashHistory(); }

    uint64_t ticksMsec() override {
        auto* t = eng::SceneTree::current();
        return t ? t->get_ticks_msec() : 0;
    }
    double timeScale() override {
        auto* t = eng::SceneTree::current();
        double s = t ? t->time_scale() : 1.0;
        // Zero or negative scales read as 1, so a caller can divide by the result.
        return s > 0.0 ? s : 1.0;
    }
    void setTimeScale(double s) override {
        if (auto* t = eng::SceneTree::current()) t->set_time_scale(s);
    }
    eng::Rng& rng(Stream s) override {
        switch (s) {
            case Stream::Generation: return eng::global_rng();
            case Stream::Gameplay: return eng::gameplay_rng();
            // Leaves the switch for the return below, which also catches any value not listed.
            case Stream::Cosmetic: break;
        }
        return eng::cosmetic_rng();
    }

private:
    static state::Global* global() { return state::Global::current(); }
    bool playerLit() {
        if (game().playerLight) return true;
        PlayerApi* p = player();
        return p && p->is_spectral();
    }
    StartGateApi* startGate() {
        LevelApi* l = level();
        return l ? l->startGate() : nullptr;
    }
    // What the talk zoom changed, put back by resetZoom.
    std::optional<bool> rememberedSync_;
    bool rememberedAnimating_ = false;
    // Made afresh for each read, so it follows the change from the fallback to the global node's
    // state.
    state::PropertyLookup lookup() { return state::PropertyLookup(tables(), game()); }
    state::GameState fallback_;
    std::unique_ptr<state::Tables> fallbackTables_;
};

}  // namespace

void install_services() {
    // Static because only its address is handed over: it must outlive every caller, and repeated
    // calls install the same object.
    static GlobalServices s;
    game::installServices(&s);
}

}  // namespace cling
