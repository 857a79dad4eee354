#pragma once
// The level node: the root of every playable scene. It owns the rooms and
// everything in them, runs the level from its first frame to its end, and is
// what every other script reaches through getLevel() of the global object or
// through its owner. Its name answers "level" whatever the node is called.
//
// The work is split over level.cpp (members, start-up, end, victory, death,
// alert, music), level_step.cpp (the physics step), level_items.cpp (held
// items, throwing, aim modes; ItemCatalogue maps ids to scenes),
// level_doors.cpp (doors, switches, the action button, the monster counts), level_reset.cpp (souls, save points, the
// reset) and level_proc.cpp (the generated level's start-up, biome looks).
// The level reaches the running game through game::services(), the player
// and its camera through their interfaces, and the things in it through
// game/world_api.hpp and game/monster_api.hpp.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "game/ambience_api.hpp"
#include "game/boss_api.hpp"
#include "game/mother_api.hpp"
#include "game/dialogue_api.hpp"
#include "game/effect_api.hpp"
#include "game/item_api.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/object_api.hpp"
#include "game/overlay_api.hpp"
#include "game/player_api.hpp"
#include "game/scene_api.hpp"
#include "game/trap_api.hpp"
#include "game/types.hpp"
#include "level/countdowns.hpp"
#include "level/held_items.hpp"
#include "level/room_registry.hpp"
#include "level/save_snapshot.hpp"
#include "level/start_gate.hpp"
#include "levelgen/generated_level.hpp"
#include "levelgen/theme.hpp"
#include "state/pools.hpp"

namespace lvl {

class RoomDoor;
class EndGate;
class SavePoint;

// The floor's names the level's files use unqualified.
using game::api;
using game::BossApi;
using game::MotherArmControllerApi;
using game::ExplosionApi;
using game::MonsterApi;
using game::OverlayApi;
using game::PickupApi;
using game::PlacedApi;
using game::SizedApi;
using game::SoulApi;
using game::SplatterApi;
using game::StartableApi;
using game::StoppableApi;
using game::SwitchApi;
using game::ThrowableApi;
using game::TrapApi;
using game::TurretApi;
using CharacterApi = game::TalkerApi;
using game::Resettable;
using Part = game::LevelPart;
using game::NodeList;
using game::CORNER;
using game::DIRECTION;
using game::ORIENTATION;
using game::POINTING;

// The start of the level as the generator wrote it.
struct StartState {
    eng::Vec2 player_pos;
    double player_rot = 0.0;
    std::vector<gen::ItemRecord> items;
};

class Level : public eng::Node2D,
              public game::LevelApi,
              public game::TransitionListener,
              public state::PoolHolder,
              private HeldItems::Host {
public:
    Level();
    ~Level() override;

    std::string get_class() const override { return "Level"; }
    // getLevel() of the global object and the loading scene look for this.
    std::string get_name() const override { return "level"; }

    // ---- what the rooms hold, and the timed effects -----------------------------------
    RoomRegistry& registry() { return rooms_; }
    const RoomRegistry& registry() const { return rooms_; }
    const std::vector<EffectRecord>& timedEffects() const { return effects_; }
    void addEffect(const EffectRecord& e) override { effects_.push_back(e); }

    // ---- the level's own nodes, settings and state, as its gates, doors and tests ask ---------
    // The child "Player": the action player, or the hub walker in a level
    // whose record names another player kind (usesHubPlayer).
    eng::Node2D* player() const { return player_.get(); }
    eng::Node2D* camera() const { return camera_.get(); }
    eng::Node2D* grain() const override { return grain_.get(); }
    bool usesHubPlayer() const { return usesHubPlayer_; }
    // The camera zoom the level last sized the fog and light for.
    double lastCameraZoom() const { return lastCameraZoom_; }
    bool procgen() const { return procgen_; }
    void setProcgen(bool on) { procgen_ = on; }
    // The scene the level's end goes to instead of the next level.
    void setDirectNav(const std::string& scene) { directNav_ = scene; }
    // Off: the level does not free itself when no loading scene is there (built bare).
    void setLevelHadLoader(bool on) { levelHadLoader_ = on; }
    // A death reloads the whole scene rather than resetting the level.
    bool hardReload() const { return hardReload_; }
    bool started() const { return started_; }
    // It has left: the scene is changing under it.
    bool orphaned() const { return orphaned_; }
    int currentTheme() const { return currentTheme_; }
    // The generator's room count after this level.
    int rooms() const { return roomCount_; }
    EndGate* endGate() const;
    void setEndGate(EndGate* gate);
    // Where a reset without a save point puts the player and the items back.
    const StartState& startState() const { return state_; }
    void addStartItem(const gen::ItemRecord& item) { state_.items.push_back(item); }
    int resetCount() const { return resetCount_; }
    RoomDoor* currentDoor() const;
    // The door whose report waits for the player's frozen time to pass.
    RoomDoor* queueByDoor() const;
    SavePoint* currentSavePoint() const;
    bool inSaveSpot() const { return inSaveSpot_; }
    const NodeList& souls() const { return souls_; }
    // Seconds left of the chase track's fade-in.
    double fadeInStealth() const { return fadeInStealth_; }
    void setFadeInStealth(double seconds) { fadeInStealth_ = seconds; }
    // The lights flicker from now on, the next time after `wait` seconds.
    void flickerLights(double wait) {
        lightsFlicker_ = true;
        timeSinceLastFlicker_ = 0.0;
        timeForNextFlicker_ = wait;
    }

    // ---- game::LevelApi queries and commands ----------------------------------------------
    const NodeList& getMonsters() const override { return rooms_.monsters(); }
    const NodeList& getBoxes() const override { return rooms_.boxes(); }
    const NodeList& getPlayerTraps() const override { return rooms_.playerTraps(); }
    const NodeList& getDoors() const override { return rooms_.doors(); }
    const NodeList& getBumpers() const override { return rooms_.bumpers(); }
    eng::Node2D* getCurrentItem() const override { return held_.currentItem(); }
    eng::Node2D* getBufferedItem() const { return held_.bufferedItem(); }
    bool isAimMode() const override { return held_.aimMode(); }
    eng::Node2D* getAimer() const override { return held_.aimer(); }
    const HeldItems& heldItems() const { return held_; }
    HeldItems& heldItems() { return held_; }
    eng::Node* getShopkeeper() const override { return shopkeeper_.get(); }
    std::optional<eng::Color> getLightColor() const override { return lightColor_; }
    bool bossDying() const override { return clocks_.bossDying(); }
    bool isGameplay() const override { return isGameplay_; }
    bool startFrozen() const override { return freezeStart_; }
    const gen::ThemeRecord& getTheme() const override { return theme_; }
    void freeOnReset(eng::Node* made) override { rooms_.destroyOnReset().emplace_back(made); }
    void addItem(eng::Node* pickup) override { rooms_.items().emplace_back(pickup); }
    void addExplosion(eng::Node* explosion) override { rooms_.explosions().emplace_back(explosion); }
    void forgetBufferedItem(eng::Node* pickup) override { held_.forgetBuffered(pickup); }

    // ---- countdowns: the end, the screens, the hit-stop, the boss's death ----------
    const Countdowns& countdowns() const { return clocks_; }

    // ---- object pools (filled through the global object) ----------------------
    state::PoolSet& poolSet() override { return pools_; }
    // The pool of that field name ("smokePool", "souls", ...), or null.
    NodeList* poolByName(const std::string& field) override;

    // ---- generation ---------------------------------------------------------------
    // Builds the level's rooms (a generated level's start-up).
    void proc();
    // Writes a generated level into the tile maps and instances its objects.
    void applyGenerated(const gen::GeneratedLevel& g);
    // applyGenerated()'s steps.
    std::vector<eng::Node*> instanceObjects(const gen::GeneratedLevel& g);
    void takeRole(const gen::PlacedObject& o, eng::Node* raw);
    std::vector<RoomDoor*> setUpDoors(const gen::GeneratedLevel& g, const std::vector<eng::Node*>& made);
    void tieObjectsToDoors(const gen::GeneratedLevel& g, const std::vector<eng::Node*>& made,
                           const std::vector<RoomDoor*>& doorNodes);
    void countMonsters(const gen::GeneratedLevel& g, const std::vector<eng::Node*>& made);

    // ---- lifecycle, end, victory, death (level.cpp) -----------------------------
    void _ready() override;
    void finish();
    void end(double addTime = 0.0, bool mute = true) override;
    void exit() override;
    void doneSpeaking() override;
    bool callTag(const std::string& tag) override;
    void childDied(eng::Node* monster) override;
    void bossDefeated() override;
    void reloadWholeOnDeath() override { hardReload_ = true; }
    void bossHoldsRoom() override { rooms_.holdRoom(); }
    void releaseStart() override { freezeStart_ = false; }
    void holdStart() override { freezeStart_ = true; }
    void victory() override;
    void playerCaught() override { playerCaught(game::Kill{}); }
    void playerCaught(const game::Kill& how) override;
    void reload() override;
    void alert() override;
    void explode(eng::Vec2 pos) override;
    void slightPause(bool slowTime = true) override;
    void resetTime();
    void resetMusic() override;
    void stopMusic();
    void resetMusicVolume() override;
    void makeMusicLoud() override;
    void lowerVolumeOnTrack(eng::Node* track, double delta);
    void raiseVolumeOnTrack(eng::Node* track, double delta, double db);
    void updateLightSize(double scale) override;
    void resizeFog(eng::Vec2 size);
    void setThemeVars(int t) override;
    void loadTheme(int t);

    // ---- the frame step (level_step.cpp) ---------------------------------------
    void _physics_process(double delta) override;
    // The opening fade is over: the start gate begins (once).
    void dotsHidden() override;

    // ---- held items: the slot's work is HeldItems' ---------------------------------
    void pickedUpItem(eng::Node* item) override { held_.pickedUpItem(item); }
    void useItem() override { held_.useItem(); }
    void throwItem(const std::string& /*sound*/ = "") override { held_.throwItem(); }
    void dropItem() override { held_.dropItem(); }
    void exitAimMode() override { held_.exitAimMode(); }
    void enterAimerMode(eng::Node* turret) override { held_.enterAimerMode(turret); }
    void exitAimerMode() override { held_.exitAimerMode(); }

    // ---- the item catalogue and dust (level_items.cpp) ------------------------------
    void makeDustCloud(eng::Vec2 position) override;
    // The pickup node of the catalogue's scenes (none for an id without one).
    std::unique_ptr<eng::Node> getItemFromRand(std::optional<int> id = std::nullopt) override;
    std::unique_ptr<eng::Node> getPremiumItemFromRand(std::optional<int> id = std::nullopt) override;
    // A pickup of that id at a position, under "container", listed in `items`.
    eng::Node2D* genItem(int id, eng::Vec2 position) override;

    // ---- doors, switches, counts (level_doors.cpp) -------------------------------
    void byDoor(RoomDoor* door, bool opened);
    void byLockedDoor();
    void leftDoor();
    void byTrapSwitch(eng::Node* sw) override;
    void leftSwitch() override;
    void actionButton() override;
    void addMonster() override;
    void removeMonster() override;
    void activateMonsters();

    // ---- souls, save points, reset (level_reset.cpp) ------------------------------
    void addSouls(int count, eng::Vec2 location, int maxSouls = 10, eng::Vec2 soulScale = {1.0, 1.0}) override;
    void removeSoul(eng::Node* soul);
    void enterSavePoint(SavePoint* tub, bool save = true);
    void exitSavePoint() override;
    void holdArenaOpen() override { rooms_.holdRoom(); }
    void saveSpot();
    void reset() override;
    void resetDeferred();

private:
    // The restart's steps, in their order.
    void freeMadeDuringPlay();
    void resetMusicAndCamera();
    void resetCountsTintAndSouls();
    void resetItemsAndEffects();
    void forgetCountdownsAndReports();
    void resetOverlayParts();
    void putPlayerAtStart();
    void wakeAfterReset();
    void remarkOnRestart();

public:

    // ---- overlay seam ------------------------------------------------------------
    // The overlay node "static" and the parts of it the level drives.
    eng::Node* overlayNode() const;
    eng::Node2D* overlayPart(Part p) const override;
    void showOverlay(Part p, bool on) const override;

    // ---- helpers --------------------------------------------------------------------
    // The action player; none while the hub walker plays the level, so what
    // only the action player can do (dash, items, sanity) is skipped then.
    game::PlayerApi* getPlayerNode() const override;
    game::HubPlayerApi* hubPlayer() const;
    // The player's own camera, either kind of player.
    eng::Node2D* playerCamera() const;
    // The action player as a node (none while the hub walker plays).
    eng::Node2D* playerBody() const override;
    // Either kind of player's light cone takes a light colour.
    void tintPlayerLight(eng::Color c) const;
    // Input off and on for either kind of player.
    void freezePlayer(bool hideJoystick = false, bool x = true);
    void unfreezePlayer(bool forced = true, bool x = true);
    // The start gate: the generator's beginning, else a child "beginning".
    StartGate* startGate() const override;
    // The level's child layer by name ("container", "abovecontainer", ...).
    eng::Node2D* layer(const std::string& name) const override;

    // ---- tiles and children as other kinds ask for them ------------------------------
    bool isRegularWall(int tile) const override;
    bool isRoundedCorner(int tile) const override;
    bool any_tile_at_pos(eng::Vec2 world) const override;
    bool door_tile_at_pos(eng::Vec2 world) const override;

    // ---- the level's parts (game::LevelApi) -----------------------------------------------
    OverlayApi* overlay() const override;
    BossApi* boss() const override;
    MotherArmControllerApi* armController() const override;
    eng::Node2D* playerNode() const override;
    eng::TileMap* walls() const override;
    eng::Node2D* floor() const override;
    eng::Node2D* container() const override;
    eng::Node2D* decos() const override;
    eng::Node2D* torchContainer() const override;
    eng::AudioPlayer* music() const override;
    eng::AudioPlayer* staticNoise() const override;
    eng::AudioPlayer* staticNoise2() const override;
    eng::Node* spawnCharacter() const override;
    eng::Node2D* beginningWall() const override;

private:
    void leaveLevel();
    // Frees every root node but the global ones (the scene is changing).
    void freeSceneRoots(eng::SceneTree* tree);
    void deathOutcome();
    void stepEffects(double delta);
    void stepBossDeath(double delta);
    void stepDeathScreen(double delta);
    // The death screen's texts on a band clear of the body and the gates.
    void placeDeathTexts();
    void stepVictoryScreen(double delta);
    void stepShaders();
    // Returns true when the level has left (the step ends).
    bool stepEndCountdown(double delta);
    void stepHitStop(double delta);
    void stepUntrip(double delta);
    void stepMusic(double delta);
    void switchTraps(eng::Node* sw, bool on);
    static bool isPlatformNode(const std::string& name);
    friend class PauseWatcher;
    void openDoorAndWake(RoomDoor* door);
    // Puts the hub walker in the action player's place (a generated level
    // whose record names another player kind).
    void useHubWalker();
    void setHubCameraLimits(const gen::GeneratedLevel& g);
    // What the held items ask of the level.
    eng::Node2D& stage() override { return *this; }
    eng::Node* cameraNode() const override { return camera_.get(); }
    // ---- settings, set up by its scene or the generator ---------------------------
    std::optional<eng::Color> lightColor_;  // the level's own light colour, if any
    bool isGameplay_ = true;
    bool freezeStart_ = false;
    bool hardReload_ = false;
    eng::NodeRef<eng::Node> shopkeeper_;
    gen::ThemeRecord theme_;
    bool procgen_ = false;
    bool levelHadLoader_ = true;
    int forceTheme_ = -1;
    bool centerGrain_ = true;
    std::string sceneName_ = "proc";
    std::string chapterIfNull_;
    bool centerCamera_ = false;
    eng::Vec2 fogSize_{1200.0, 1200.0};
    // Where a hand-made level puts the player back on a reset. Unset: the
    // player's position when the level became ready.
    std::optional<eng::Vec2> handMadeStart_;
    // times (s) and volumes (dB)
    double musicDB_ = 1.0;
    double slowMusicDB_ = 10.0;
    double audioDB_ = 3.0;
    double fadeInStealth_ = 0.0;
    double fadeOutStealth_ = 0.0;
    // ---- state ---------------------------------------------------------------------
    bool exiting_ = false;
    bool orphaned_ = false;
    bool started_ = false;
    bool muteNoise_ = true;
    bool usesHubPlayer_ = false;
    // ---- its nodes --------------------------------------------------------------------
    eng::NodeRef<eng::Node2D> player_;
    eng::NodeRef<eng::Node2D> camera_;
    eng::NodeRef<eng::Node2D> wallMap_;   // "Walls"
    eng::NodeRef<eng::Node2D> floorMap_;  // "Floor"
    eng::NodeRef<eng::Node2D> deathMap_;  // "Death": the walls' shadows
    eng::NodeRef<eng::Node2D> fog_, rain_, grain_;
    eng::NodeRef<StartGate> beginning_;
    eng::NodeRef<EndGate> endGate_;  // the exit gate ("end"; the operation end() shares the name)
    eng::NodeRef<eng::Node> prisoner_;
    bool placedPrisoner_ = false;
    std::string directNav_;
    eng::Vec2 defaultCameraZoom_{1.0, 1.0};
    double lastCameraZoom_ = 1.0;
    double xP_ = 500.0;
    int resetCount_ = 0;
    // ---- object pools (filled through the global object) -------------------------------
    state::PoolSet pools_;
    NodeList& smokePool_ = pools_[state::PoolKind::Smoke];
    NodeList& gasPool_ = pools_[state::PoolKind::Gas];
    NodeList& souls_ = pools_.souls();
    // ---- theme, doors, switches, save points, the flicker, generation ---------------------
    int currentTheme_ = 0;
    eng::NodeRef<RoomDoor> currentDoor_;
    std::optional<bool> currentDoorOpened_;
    eng::NodeRef<RoomDoor> queueByDoor_;
    bool queueByDoorOpened_ = false;
    eng::NodeRef<eng::Node> currentSwitch_;
    eng::NodeRef<eng::Node> untripTrap_;
    StartState state_;
    eng::NodeRef<SavePoint> currentSavePoint_;
    bool inSaveSpot_ = false;
    bool exitingSavePoint_ = false;
    bool savedSlowDrainSanity_ = false;
    double timeSinceLastFlicker_ = 0.0;
    double timeForNextFlicker_ = 0.0;
    std::optional<bool> lightsFlicker_;
    gen::Dir comeFromDirection_ = gen::Dir::South;
    int roomCount_ = 0;
    int rainFirstDry_ = -1;  // the generated rain's first dry spell (s), -1: none drawn
    HeldItems held_{*this};
    Countdowns clocks_;
    RoomRegistry rooms_;
    SaveSnapshot snapshot_;
    std::vector<EffectRecord> effects_;
    // The player node last seen and its interfaces.
    void seePlayer() const;
    mutable const eng::Node* seenPlayer_ = nullptr;
    mutable uint64_t seenPlayerGen_ = 0;
    mutable game::PlayerApi* playerApi_ = nullptr;
    mutable game::HubPlayerApi* hubPlayerApi_ = nullptr;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lvl
