#pragma once
// The one service object every subsystem reaches its neighbours through: the
// running state and tables, the current scene root, player and camera,
// sounds, remarks, pooled effects, saving, the story road, the clock, the
// kinds registry and the named random streams. The composition root installs
// the real one over the global node; tests install a double.
//
//     game::Services& s = game::services();
//     s.playSound("gore"); s.rng(game::Stream::Gameplay).randf();
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "engine/rng.hpp"
#include "game/types.hpp"
#include "state/game_state.hpp"
#include "state/level_record.hpp"
#include "state/player_messages.hpp"
#include "state/pools.hpp"

namespace eng {
class SceneTree;
}
namespace state {
struct Tables;
}

namespace game {

struct LevelApi;
struct PlayerApi;
struct CameraApi;
struct OverlayApi;
struct LitObject;

// Randomness by role. Generation is seeded per level and belongs to the
// generator; gameplay draws (odds, jitters during play) and cosmetic draws
// (shakes, glitches, outlines) never disturb it or each other.
enum class Stream { Generation, Gameplay, Cosmetic };

class Services {
public:
    virtual ~Services() = default;

    // ---- running state -------------------------------------------------------
    virtual state::GameState& game() = 0;
    virtual const state::Tables& tables() = 0;
    // A level property of the current story entry and room.
    virtual std::optional<bool> propBool(state::Key k) = 0;
    virtual std::optional<double> propReal(state::Key k) = 0;
    virtual std::optional<std::string> propText(state::Key k) = 0;

    // ---- the scene ---------------------------------------------------------------
    // The current scene root (its name holds "level"), the player and the camera.
    virtual eng::Node* getLevel() = 0;
    virtual eng::Node* getPlayer() = 0;
    virtual eng::Node* getCamera() = 0;
    // Forgets the cached level, player and camera (a scene starts or its player changes).
    virtual void forgetCaches() {}
    // Makes the node the cached player; answers the camera then found (or null).
    virtual eng::Node* cachePlayer(eng::Node* /*player*/) { return nullptr; }
    LevelApi* level();
    PlayerApi* player();
    CameraApi* camera();
    // The scene root's child "static", or null.
    OverlayApi* overlay();
    // Whether the loading screen a generated level came through still stands
    // at the tree's root (it stays until the level's end frees it).
    static bool loadingScreenPresent(const eng::SceneTree& tree);

    // ---- sound and remarks ---------------------------------------------------------
    virtual void playSound(const std::string& name, double db = 1.0, double pitch = 1.0) = 0;
    // The deep boom of a level's start and of the menus' big moments.
    virtual void playBoom() {}
    // Stops every playing one-shot sound.
    virtual void stopSoundPlayers() {}
    // Nothing in arcade mode.
    virtual void emitEvent(const std::string& event, const state::EventKey& key = {},
                           const state::EventKey& key2 = {}) = 0;
    virtual void playerSpeak(const std::string& line, double delay) = 0;

    // ---- light, areas and the talk zoom -----------------------------------------------
    // Pings the node's inLight; true when the player's light is on or he is spectral.
    virtual bool hasLight(eng::Node* n) = 0;
    // hasLight for a node that is `lit` itself, asked every step: no cast to find it.
    virtual bool hasLightAt(eng::Node* n, LitObject& /*lit*/) { return hasLight(n); }
    virtual void setRimLight(bool on, eng::Node2D* root, eng::Node2D* body, double width, double intensity,
                             double reach = 300.0) = 0;
    // Both "monitorable" and "monitoring" of an area, at the end of the step.
    virtual void setMonitorable(eng::Node* area, bool on) = 0;
    virtual void zoomTo(eng::Vec2 world) = 0;
    virtual void resetZoom() = 0;

    // ---- pools and kinds ---------------------------------------------------------------
    // A pooled effect from the scene root's pools, under parent; null when the
    // kind is not built.
    virtual eng::Node2D* createPooled(state::PoolKind k, eng::Node* parent) = 0;
    // A node of a scene kind by name ("Scenes/box", "Scenes/monsters/Spider");
    // null (reported once per kind) when none is registered.
    virtual std::unique_ptr<eng::Node> makeObject(const std::string& kind) = 0;
    virtual bool hasKind(const std::string& kind) = 0;

    // ---- story road and saving ---------------------------------------------------------
    virtual bool save() = 0;
    virtual void incScriptPointer() = 0;
    virtual std::string nextLevel() = 0;
    virtual std::string getChapter() = 0;
    virtual void setChapterIfEmpty(const std::string& chapter) = 0;
    virtual void clearDashHistory() = 0;

    // ---- clock and randomness ------------------------------------------------------------
    // Milliseconds since start-up on the tree's clock (simulated when headless).
    virtual uint64_t ticksMsec() = 0;
    // The engine's time scale (slow time, hit-stops); never 0.
    virtual double timeScale() = 0;
    virtual void setTimeScale(double s) = 0;
    virtual eng::Rng& rng(Stream s) = 0;

private:
    ApiMemo<LevelApi> level_;
    ApiMemo<PlayerApi> player_;
    ApiMemo<CameraApi> camera_;
};

// The installed service object; asking before one is installed stops the
// program (the game's setup installs the real one, tests their own).
Services& services();
// Installs s (not owned); null uninstalls. Returns the old one.
Services* installServices(Services* s);

// Installs a service object for the length of a scope (tests).
class ScopedServices {
public:
    explicit ScopedServices(Services& s) : old_(installServices(&s)) {}
    ~ScopedServices() { installServices(old_); }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services* old_;
};

}  // namespace game
