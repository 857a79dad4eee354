#pragma once
// What every subsystem may ask of the level: the root of every playable
// scene (named "level"), owner of everything the generator or a scene places
// under it. Arenas are levels too. Reach it through services().level() or
// the owner a node was given.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "game/scene_api.hpp"
#include "game/types.hpp"
#include "levelgen/theme.hpp"
#include "state/pools.hpp"

namespace eng {
class AudioPlayer;
class AnimationPlayer;
class TileMap;
}  // namespace eng

namespace game {

struct BossApi;
struct MotherArmControllerApi;
struct OverlayApi;
struct StartGateApi;

// Ordered lists of nodes: the registries and the effect pools.
using NodeList = state::Pool;

struct LevelApi : SceneController {
    // ---- what the level holds, as others read it -------------------------------------------
    virtual const NodeList& getMonsters() const = 0;     // placed monsters (eggs among them)
    virtual const NodeList& getBoxes() const = 0;        // crates, barrels, smoke barrels, chests
    virtual const NodeList& getPlayerTraps() const = 0;  // traps the generator placed
    virtual const NodeList& getDoors() const = 0;        // room doors
    virtual const NodeList& getBumpers() const = 0;      // the walls a dash bounces off
    virtual eng::Node2D* getCurrentItem() const = 0;     // the held item
    virtual bool isAimMode() const = 0;                  // the player is aiming a throw of it
    virtual eng::Node2D* getAimer() const = 0;           // the player-placed turret the aim bar drives
    virtual eng::Node* getShopkeeper() const = 0;
    virtual std::optional<eng::Color> getLightColor() const = 0;  // when the level has its own
    virtual bool bossDying() const = 0;                  // while true the player cannot die
    virtual bool isGameplay() const = 0;
    virtual bool startFrozen() const = 0;                // the player waits for the level to let go
    virtual const gen::ThemeRecord& getTheme() const = 0;

    // ---- what others hand to it ----------------------------------------------------------------
    virtual void freeOnReset(eng::Node* made) = 0;       // made during play, freed at the next restart
    virtual void addItem(eng::Node* pickup) = 0;         // on the ground, or a player-placed turret
    virtual void addExplosion(eng::Node* explosion) = 0;
    // A pickup that is gone stops waiting to be held next.
    virtual void forgetBufferedItem(eng::Node* pickup) = 0;

    virtual void addMonster() = 0;
    virtual void removeMonster() = 0;
    // Every monster death; passed on to the child "boss".
    virtual void childDied(eng::Node* monster) = 0;
    virtual void alert() = 0;
    virtual void addSouls(int count, eng::Vec2 location, int most = 10, eng::Vec2 scale = {1.0, 1.0}) = 0;
    // An item pickup node; none for an unknown id. No id: drawn from "itemOdds".
    virtual std::unique_ptr<eng::Node> getItemFromRand(std::optional<int> id = std::nullopt) = 0;
    virtual std::unique_ptr<eng::Node> getPremiumItemFromRand(std::optional<int> id = std::nullopt) = 0;

    // ---- death, restart and the end ------------------------------------------------------
    virtual void playerCaught() = 0;
    // The player died of that cause (a fall, a burn, a saw, an explosion).
    virtual void playerCaught(const Kill& /*how*/) { playerCaught(); }
    virtual void bossDefeated() = 0;
    virtual void victory() = 0;
    virtual void slightPause(bool slow = true) = 0;
    virtual void reset() = 0;
    virtual void reload() = 0;
    // A death builds the scene anew instead of resetting it in place (boss arenas).
    virtual void reloadWholeOnDeath() {}
    // An arena's boss holds the room: only its own death ends the level.
    virtual void bossHoldsRoom() {}
    // The player need not wait for the level to let him go (a revisited arena).
    virtual void releaseStart() {}
    // The player waits for the level to let him go (a boss's intro).
    virtual void holdStart() {}
    virtual void setThemeVars(int /*theme*/) {}

    // ---- items, aiming and the action button -------------------------------------------
    virtual void pickedUpItem(eng::Node* pickup) = 0;
    virtual void useItem() = 0;
    virtual void throwItem(const std::string& sound = "") = 0;
    virtual void dropItem() = 0;
    virtual void exitAimMode() = 0;
    virtual void enterAimerMode(eng::Node* turret) = 0;
    virtual void exitAimerMode() = 0;
    virtual void actionButton() = 0;
    virtual void byTrapSwitch(eng::Node* sw) = 0;
    virtual void leftSwitch() = 0;

    // ---- effects and tiles ------------------------------------------------------------------
    virtual void explode(eng::Vec2 world) = 0;
    virtual void makeDustCloud(eng::Vec2 world) = 0;
    virtual bool isRegularWall(int tile) const = 0;
    virtual bool isRoundedCorner(int tile) const = 0;
    virtual bool any_tile_at_pos(eng::Vec2 world) const = 0;
    virtual bool door_tile_at_pos(eng::Vec2 world) const = 0;
    virtual void resetMusic() = 0;
    virtual void resetMusicVolume() = 0;

    // ---- the level's parts, as other subsystems reach them ----------------------------
    virtual BossApi* boss() const = 0;                // the arena's boss, if any
    virtual MotherArmControllerApi* armController() const = 0;  // the Mother's arms, if any
    virtual eng::Node2D* playerNode() const = 0;      // the child "Player", either kind
    virtual StartGateApi* startGate() const = 0;      // the start gate, wherever it stands
    virtual eng::Node2D* decos() const = 0;
    virtual eng::Node2D* torchContainer() const = 0;
    virtual eng::AudioPlayer* music() const = 0;
    virtual eng::AudioPlayer* staticNoise() const = 0;
    virtual eng::AudioPlayer* staticNoise2() const = 0;
    // The character of the spawn room that holds the player still, if any.
    virtual eng::Node* spawnCharacter() const = 0;
    // The wall of the gate that stands as the level's own child "beginning"
    // (an arena's); none where the gate stands elsewhere or has no wall.
    virtual eng::Node2D* beginningWall() const { return nullptr; }

    // ---- what the player asks besides ---------------------------------------------------------
    // The pool of that field name ("trailGlowPool", "souls", ...), or null.
    virtual NodeList* poolByName(const std::string& /*field*/) { return nullptr; }
    // The light follows the camera's zoom (1: the default).
    virtual void updateLightSize(double /*scale*/) {}
    virtual void exitSavePoint() {}
    // An arena never counts as cleared: only its boss's death ends it.
    virtual void holdArenaOpen() {}
    // Slow time lifts the music.
    virtual void makeMusicLoud() {}
};

// A room door ("Door"): locked while its room holds live monsters.
struct DoorApi {
    virtual ~DoorApi() = default;
    virtual bool locked() const = 0;
    virtual void addMonster() = 0;
    virtual void removeMonster() = 0;
    virtual bool isOpen() const = 0;
    // One of the player's areas (or a ghost passing through) entered it.
    virtual void onAreaEntered(eng::Node* /*who*/) {}
    // The area that moves the camera as he passes; cones of sight look through it.
    virtual eng::Node* cameraArea() const { return nullptr; }
};

// A wall bumper, which throws a dash back into the room.
struct BumperApi {
    virtual ~BumperApi() = default;
    // The side a dash comes back from (its "image/facePoint"), world; none
    // where it has no such mark.
    virtual std::optional<eng::Vec2> facePoint() const = 0;
    // A dash bounces off it: its "bounce" plays where it has one.
    virtual void bounce() {}
};

// The start gate, the level's child "beginning".
struct StartGateApi {
    virtual ~StartGateApi() = default;
    virtual bool syncPlayer() const = 0;
    // Off while a scene moves the player about; on, the gate walks him in.
    virtual void syncPlayer(bool on) = 0;
    // The gate places him at its mark, without the walk.
    virtual void syncPosition(bool on) = 0;
    virtual bool sequenceEnded() const = 0;
    virtual void shake() {}
    // Whether its closing shakes the camera (a boss's intro keeps it still).
    virtual void setShakeCamera(bool /*on*/) {}
    virtual eng::AnimationPlayer* animationPlayer() const = 0;
};

// The end gate.
struct EndGateApi {
    virtual ~EndGateApi() = default;
    virtual bool isOpen() const = 0;
    virtual void openImmediately() = 0;
    virtual void reset() = 0;
    virtual void setWallTexture(const std::string& /*texture*/) {}
};

}  // namespace game
