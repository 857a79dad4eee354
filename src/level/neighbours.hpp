#pragma once
// Where the level meets the rest of the game: the global object (state,
// sounds, events, pools, property lookup, story progress), the sound tracks
// of a scene, the wall / floor tile maps and the level camera. The level's
// own code goes through these few functions so that each neighbour is
// reached in one place.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "level/generator/grid.hpp"
#include "state/game_state.hpp"
#include "state/level_record.hpp"

namespace state {
struct Tables;
}

namespace lvl::nb {

// ---- the global object ---------------------------------------------------------
// The running state, or a process-wide fallback when no global node exists
// (tools, unit tests), so callers never test for it.
state::GameState& game();
// Forgets the cached level, player and camera.
void forgetCaches();
// Makes the node the global object's cached player; answers the camera the
// global object then finds (null without a global node).
eng::Node* cachePlayer(eng::Node* player);
// The tables the level's properties are read from: the global object's once
// loaded, else a set built once.
const state::Tables& levelTables();
void playSound(const std::string& name, double db = 1.0, double pitch = 1.0);
void playBoom();
void emitEvent(const std::string& event, const std::optional<std::string>& key = {},
               const std::optional<std::string>& key2 = {});
// Stops every playing one-shot sound player.
void stopSoundPlayers();
// Writes the save record.
void saveGame();
void incScriptPointer();
// The scene that the current story entry names.
std::string nextLevel();
std::string getChapter();
void setChapterIfEmpty(const std::string& chapter);
// A pooled effect from the creator of that name ("createSoul", "createExplosion",
// "createSmoke", "createGas", "createDustCloud", "createFlashbang"), under parent;
// null when no such effect exists yet.
eng::Node2D* createPooled(const std::string& creator, eng::Node* parent);
// The level property of that key for the current story entry and room.
std::optional<bool> propBool(state::Key k);
std::optional<double> propReal(state::Key k);
std::optional<std::string> propText(state::Key k);
std::vector<state::ItemOdds> itemOdds();
// Where a ray from `from` to `to` first meets something on `mask`.
std::optional<eng::Vec2> rayToWall(eng::Node* level, eng::Vec2 from, eng::Vec2 to, uint32_t mask);

// A node of a scene kind by name ("Scenes/box", "Scenes/items/smokebomb"), from
// the registry of kinds; null (reported once per kind) when none is built yet.
std::unique_ptr<eng::Node> makeObject(const std::string& kind);
using Factory = std::function<std::unique_ptr<eng::Node>()>;
void registerKind(const std::string& kind, Factory make);
bool hasKind(const std::string& kind);
// Sets the text of a label node (the overlay's parts).
void setText(eng::Node* label, const std::string& text);
std::string getText(eng::Node* label);
// The view's size in pixels, and a world point on the view through a camera.
eng::Vec2 viewSize();
eng::Vec2 worldToScreen(eng::Node* cam, eng::Vec2 world);

// ---- sound tracks ("music", "audio", "stealth", ...) -------------------------------
std::unique_ptr<eng::Node> makeTrack(const std::string& name, const std::string& stream, double db = 0.0);
bool isPlaying(eng::Node* track);
void play(eng::Node* track, double from = 0.0);
void stop(eng::Node* track);
double volumeDb(eng::Node* track);
void setVolumeDb(eng::Node* track, double db);
void setStream(eng::Node* track, const std::string& stream);

// ---- tile maps ---------------------------------------------------------------------
std::unique_ptr<eng::Node2D> makeTileMap(const std::string& name, double cellSize);
// Writes every cell of the grid into the map.
void writeGrid(eng::Node* map, const gen::CellGrid& grid);
eng::Vec2i worldToMap(eng::Node* map, eng::Vec2 world);
gen::Cell getCell(eng::Node* map, eng::Vec2i cell);
void setCell(eng::Node* map, eng::Vec2i cell, int id, uint8_t flags = 0);
void setQuadrantSize(eng::Node* map, int cells);

// ---- the level camera --------------------------------------------------------------
void shake(eng::Node* cam, double duration, double frequency, double amplitude, bool vibrate = true);
eng::Vec2 defaultZoom(eng::Node* cam);
void setDefaultZoom(eng::Node* cam, eng::Vec2 z);
eng::Vec2 zoom(eng::Node* cam);
void setZoom(eng::Node* cam, eng::Vec2 z);
void setAnimating(eng::Node* cam, bool on);
void setSmoothing(eng::Node* cam, bool on);
// Stops any shake.
void resetCamera(eng::Node* cam);
void zoomTo(eng::Node* cam, double z);
void zoomout(eng::Node* cam);
void incVertical(eng::Node* cam, double amount);
double vertical(eng::Node* cam);
void setVertical(eng::Node* cam, double v);
// Aligns the view to its target at once.
void align(eng::Node* cam);
void startIncTimer(eng::Node* cam);
bool isTweening(eng::Node* cam);
void setCenterCamera(eng::Node* cam, bool on);
void setUseCamOffset(eng::Node* cam, bool on);
eng::Vec2 screenCenter(eng::Node* cam);

}  // namespace lvl::nb
