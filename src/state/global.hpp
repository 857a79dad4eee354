#pragma once
// The global node, "/root/global": made before the first scene, never
// freed. It holds the running state (GameState) and the level tables,
// answers the current level, player and camera nodes, plays named one-shot
// sounds, hands out pooled effects, and reads and writes the save record.
// What needs the game's interfaces (rim light, the talk zoom, the overlay's
// remarks) is game::services()', built over this node.
//
//     state::Global* g = state::Global::current();   // or Global::of(node)
//     g->game.scriptPointer ...; g->lookup().getRoomsForLevel();
//     g->playSound("gore"); g->createSoul(level);
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio_player.hpp"
#include "engine/node2d.hpp"
#include "state/game_state.hpp"
#include "state/player_messages.hpp"
#include "state/pools.hpp"
#include "state/property_lookup.hpp"
#include "state/save_record.hpp"
#include "state/tables.hpp"

namespace eng {
class SceneTree;
}

namespace state {

class Global : public eng::Node {
public:
    Global();
    std::string get_class() const override { return "Global"; }
    void _ready() override;
    void _physics_process(double delta) override;

    // The global of the tree n is in (nullptr outside a tree or without one).
    static Global* of(const eng::Node* n);
    // The global of the running tree.
    static Global* current();

    // --- running state and tables ---
    GameState game;
    Tables tables;
    bool setup = false;
    // Builds every table once (later calls return at once).
    void loadSetup();
    // Rebuilds the story script and the player messages.
    void loadScript();
    PropertyLookup lookup() const { return PropertyLookup(tables, game); }

    // --- node lookup ---
    eng::Node* getLevel();
    eng::Node* getPlayer();
    eng::Node* getCamera();
    eng::NodeRef<eng::Node> cachedLevel;
    eng::NodeRef<eng::Node> cachedPlayer;
    eng::NodeRef<eng::Node> cachedCamera;
    void forgetCaches();

    // --- sounds ---
    void playSound(const std::string& sound, double db = 1.0, double pitch = 1.0);
    void playWithPlayer(eng::Node* player, const std::string& sound, double inDB = 1.0, double inPitch = 1.0);
    void playBoom();
    // Stops every playing one-shot player (the level's music stop and reset).
    void stopSoundPlayers();
    std::vector<eng::NodeRef<eng::AudioPlayer>> asps;
    // Absent sound files play the engine's synthesised stand-in, so a game
    // without its sound assets still sounds; false plays nothing for them.
    bool playStandIns = true;

    // --- the talk zoom ---
    // Set while a talk zoom waits to be undone (game::services().resetZoom).
    bool shouldReset = false;

    // --- dash history ---
    void addDashPoint(eng::Vec2 s, eng::Vec2 e) { game.addDashPoint(s, e); }
    void addDashReset() { game.addDashReset(); }
    void clearDashHistory() { game.clearDashHistory(); }

    // --- utilities ---
    static void reparent(eng::Node* child, eng::Node* new_parent);
    // Both "monitorable" and "monitoring" of an area, at the end of the step.
    static void setMonitorable(eng::Node* thing, bool value);
    // "disabled" of a collision shape, at the end of the step.
    static void setDisabledState(eng::Node* thing, bool value);
    static double angle_to_angle(double from, double to) { return state::angle_to_angle(from, to); }

    // --- story progress ---
    bool incScriptPointer();
    void setChapterIfEmpty(const std::string& c);
    std::string getChapter() const;
    std::string nextLevel() const;
    // A seed from the clock, for the draws that start from one.
    static uint64_t clockSeed();

    // --- save record ---
    std::filesystem::path saveDir;  // the user's data folder unless set
    SaveResult save();
    LoadResult load_game();

    // --- pools (the current level holds them) ---
    eng::Node* createPooled(PoolKind k, eng::Node* par);
    eng::Node* createRainDrop(eng::Node* par) { return createPooled(PoolKind::RainDrop, par); }
    eng::Node* createTrailGlow(eng::Node* par) { return createPooled(PoolKind::TrailGlow, par); }
    eng::Node* createBlob(eng::Node* par) { return createPooled(PoolKind::Blob, par); }
    eng::Node* createBurst(eng::Node* par) { return createPooled(PoolKind::Burst, par); }
    eng::Node* createSoul(eng::Node* par) { return createPooled(PoolKind::Soul, par); }
    eng::Node* createSanityPts(eng::Node* par) { return createPooled(PoolKind::SanityPts, par); }
    eng::Node* createExplosion(eng::Node* par) { return createPooled(PoolKind::Explosion, par); }
    eng::Node* createFlame(eng::Node* par) { return createPooled(PoolKind::Flame, par); }
    eng::Node* createSmallFlame(eng::Node* par) { return createPooled(PoolKind::SmallFlame, par); }
    eng::Node* createFlashbang(eng::Node* par) { return createPooled(PoolKind::Flashbang, par); }
    eng::Node* createSound(eng::Node* par) { return createPooled(PoolKind::Sound, par); }
    eng::Node* createWallImpact(eng::Node* par) { return createPooled(PoolKind::WallImpact, par); }
    eng::Node* createSmoke(eng::Node* par) { return createPooled(PoolKind::Smoke, par); }
    eng::Node* createDustCloud(eng::Node* par) { return createPooled(PoolKind::DustCloud, par); }
    eng::Node* createGas(eng::Node* par) { return createPooled(PoolKind::Gas, par); }

private:
    eng::AudioPlayer* newSoundPlayer();
    eng::NodeRef<eng::AudioPlayer> boomPlayer_;
};

// Adds the global node under the tree's root when it is not there yet.
Global& installGlobal(eng::SceneTree& tree);

}  // namespace state
