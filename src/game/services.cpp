#include "game/services.hpp"

#include "engine/node2d.hpp"
#include "engine/scene_tree.hpp"
#include "game/camera_api.hpp"
#include "game/kinds.hpp"
#include "game/level_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/types.hpp"
#include "state/global.hpp"
#include "state/property_lookup.hpp"
#include "state/story_progress.hpp"
#include "state/story_road.hpp"
#include "state/tables.hpp"

namespace game {

LevelApi* Services::level() { return api<LevelApi>(getLevel()); }
PlayerApi* Services::player() { return api<PlayerApi>(getPlayer()); }
CameraApi* Services::camera() { return api<CameraApi>(getCamera()); }
OverlayApi* Services::overlay() {
    eng::Node* root = getLevel();
    return root ? api<OverlayApi>(root->get_node("static")) : nullptr;
}

namespace {

// The running game's services: the global node of the running tree. Without
// one (tools, unit tests that build no tree) every call answers quietly from
// a state of its own.
class GlobalServices final : public Services {
public:
    state::GameState& game() override {
        if (auto* g = global()) return g->game;
        return fallback_;
    }
    const state::Tables& tables() override {
        if (auto* g = global()) {
            g->loadSetup();
            return g->tables;
        }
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
    void emitEvent(const std::string& event, const state::EventKey& key, const state::EventKey& key2) override {
        if (auto* g = global()) g->emitEvent(event, key, key2);
    }
    void playerSpeak(const std::string& line, double delay) override {
        if (auto* g = global()) g->playerSpeak(line, delay);
    }

    bool hasLight(eng::Node* n) override { return global() ? global()->hasLight(n) : false; }
    void setRimLight(bool on, eng::Node2D* root, eng::Node2D* body, double width, double intensity,
                     double reach) override {
        if (auto* g = global()) g->setRimLight(on, root, body, width, intensity, reach);
    }
    void setMonitorable(eng::Node* area, bool on) override { state::Global::setMonitorable(area, on); }
    void zoomTo(eng::Vec2 world) override {
        if (auto* g = global()) g->zoomTo(world);
    }
    void resetZoom() override {
        if (auto* g = global()) g->resetZoom();
    }

    eng::Node2D* createPooled(state::PoolKind k, eng::Node* parent) override {
        auto* g = global();
        return g ? dynamic_cast<eng::Node2D*>(g->createPooled(k, parent)) : nullptr;
    }
    std::unique_ptr<eng::Node> makeObject(const std::string& kind) override { return makeKind(kind); }
    bool hasKind(const std::string& kind) override { return game::hasKind(kind); }

    bool save() override {
        auto* g = global();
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
        return s > 0.0 ? s : 1.0;
    }
    void setTimeScale(double s) override {
        if (auto* t = eng::SceneTree::current()) t->set_time_scale(s);
    }
    eng::Rng& rng(Stream s) override {
        switch (s) {
            case Stream::Generation: return eng::global_rng();
            case Stream::Gameplay: return eng::gameplay_rng();
            case Stream::Cosmetic: break;
        }
        return eng::cosmetic_rng();
    }

private:
    static state::Global* global() { return state::Global::current(); }
    state::PropertyLookup lookup() { return state::PropertyLookup(tables(), game()); }
    state::GameState fallback_;
    std::unique_ptr<state::Tables> fallbackTables_;
};

GlobalServices& builtIn() {
    static GlobalServices s;
    return s;
}
Services* installed = nullptr;

}  // namespace

Services& services() { return installed ? *installed : builtIn(); }

Services* installServices(Services* s) {
    Services* old = installed;
    installed = s;
    return old;
}

}  // namespace game
