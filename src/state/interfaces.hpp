#pragma once
// What the game state, the level and the player call on the nodes that later
// parts of the game build: the overlay's relays, the player as the global
// object sees it, the cameras' talk zoom, the start gate's sync flags, the
// pool holders, the scene controllers (levels and story scenes), and the
// story scenes' own operations. A node kind implements the interfaces it
// has; callers find them with dynamic_cast and leave alone a node that lacks
// one. Optional operations have empty default bodies.
//
// The level's own registry of monsters, traps, switches, props and effects
// is in level/world_api.hpp.
#include <optional>
#include <string>
#include <variant>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "state/player_messages.hpp"

namespace state {

// The strings get_class() answers, which other code tests.
namespace kind {
inline constexpr const char* Player = "Player";
inline constexpr const char* Monster = "Monster";
inline constexpr const char* NPC = "NPC";
inline constexpr const char* Box = "Box";      // boxes, barrels, smoke barrels, chests
inline constexpr const char* Smoke = "Smoke";  // smoke and gas clouds
inline constexpr const char* Trap = "Trap";
inline constexpr const char* Door = "Door";
}  // namespace kind

// The in-level overlay (the level's child "static"), as the global object
// relays to it.
struct OverlayRelay {
    virtual ~OverlayRelay() = default;
    // Matches the event against the player's remarks (see player_messages.hpp).
    virtual void emitEvent(const std::string& event, const EventKey& key, const EventKey& key2) = 0;
    // The player says message after delay seconds.
    virtual void playerSpeak(const std::string& message, double delay) = 0;
};

// What the global object reads of the node that answers "Player".
struct PlayerView {
    virtual ~PlayerView() = default;
    virtual bool isSpectral() const = 0;
};

// An object that wants to know it was in the player's light (hasLight pings it).
struct LitObject {
    virtual ~LitObject() = default;
    virtual void inLight() = 0;
};

// The camera, as the talk zoom drives it (the level camera and the hub camera).
struct TalkCamera {
    virtual ~TalkCamera() = default;
    virtual bool isAnimating() const = 0;
    virtual void setAnimating(bool on) = 0;
    virtual void setTalkSmoothing(bool on, double speed) = 0;
    virtual double currentZoom() const = 0;
    virtual void zoomTo(double zoom, double seconds) = 0;
    // Moves the camera's target to a world point.
    virtual void moveTo(eng::Vec2 world) = 0;
    // Only the hub camera has one.
    virtual bool hasResetPosition() const { return false; }
    virtual void resetPosition(double /*seconds*/) {}
};

// The level's start-gate sequence, whose sync flags the talk zoom borrows.
struct StartGateSync {
    virtual ~StartGateSync() = default;
    bool syncPlayer = true;
    bool syncPosition = false;
    virtual bool sequenceEnded() const = 0;
};
// The level offers its start-gate sequence through this, when it has one.
struct StartGateHolder {
    virtual ~StartGateHolder() = default;
    virtual StartGateSync* startGateSequence() = 0;
};

// --- scene controllers: levels and story scenes ---

struct SceneController {
    virtual ~SceneController() = default;
    virtual void callTag(const std::string& /*tag*/) {}
    // extraDelay: seconds added before the level ends; mute: the closing
    // transition mutes the bus. Story scenes ignore both.
    virtual void end(double /*extraDelay*/ = 0.0, bool /*mute*/ = true) {}
    virtual void exit() {}
    virtual void doneSpeaking() {}
};

// Answered by story scenes only (dotsShown also by the score screen).
struct StorySceneApi {
    virtual ~StorySceneApi() = default;
    virtual void dotsShown() {}
    virtual void point(const std::string& /*target*/) {}
    virtual void hidepointer() {}
    virtual void openDoor() {}
};

// The bedroom's darts: the hub walker calls it at frame 3 of "darts".
struct BedroomApi {
    virtual ~BedroomApi() = default;
    virtual void dartThrown() = 0;
};

// --- dialogue and characters ---

struct DialogueApi {
    virtual ~DialogueApi() = default;
    virtual void loadFromFile(const std::string& file) = 0;
    virtual void loadChapter(const std::string& chapter) = 0;
    virtual void talk() = 0;
};

struct TalkerApi {
    virtual ~TalkerApi() = default;
    bool freezes = false;
    bool zoomOut = true;
    int chapterArrayIndex = -1;
    bool doNothingWhenDone = false;
    bool playerLooksAt = true;
    virtual void hello() {}
    virtual void say(const std::string& /*line*/) {}
    // Whether the start gate's figure turns to the character.
    virtual bool playerFaces() const { return true; }
};

struct CultistApi {
    virtual ~CultistApi() = default;
    virtual void die() = 0;
};

struct NoteApi {
    virtual ~NoteApi() = default;
    bool alwaysActive = false;
    bool dontDeactivate = false;
    virtual void activate() = 0;
    virtual void reset() = 0;
};

// --- monsters' parts ---

// A cone of sight (monsters' cones, the player's "vision" and "aimVision").
struct SightConeApi {
    virtual ~SightConeApi() = default;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual void scaleVision() = 0;
};

// --- world objects ---

struct TrapRowApi {
    virtual ~TrapRowApi() = default;
    // type 0 fire, 1 saws, none drawn at random.
    virtual void setGap(double gap, std::optional<int> type = std::nullopt) = 0;
};
struct GapApi {  // laser trip wire and rock crusher
    virtual ~GapApi() = default;
    virtual void setGap(double gap) = 0;
};
struct RockCrusherApi {
    virtual ~RockCrusherApi() = default;
    virtual void setTextures(const std::string& left, const std::string& right, const std::string& glow) = 0;
};
struct SpinningBladeApi {
    virtual ~SpinningBladeApi() = default;
    virtual void setTextures(const std::string& bottom, const std::string& blade) = 0;
};
struct BeamTrapApi {
    virtual ~BeamTrapApi() = default;
    eng::NodeRef<eng::Node> door;
};
struct RotatingFlameApi {
    virtual ~RotatingFlameApi() = default;
    virtual void start() = 0;
};
struct WallPlatformApi {
    virtual ~WallPlatformApi() = default;
    double speed = 0.0;
};
struct BoxApi {
    virtual ~BoxApi() = default;
    // Paths left empty keep the box's own.
    virtual void setTextures(const std::string& whole, const std::string& broken,
                             const std::string (&splinters)[4], const std::string& debris) = 0;
    virtual void reset() = 0;
};
struct ChestApi {
    virtual ~ChestApi() = default;
    int itemID = -1;
};
struct DroneApi {
    virtual ~DroneApi() = default;
    virtual void activate() = 0;
    virtual void unactivate() = 0;
};
struct RimLitDecoApi {
    virtual ~RimLitDecoApi() = default;
    std::string texture;
    double maxDistance = 300.0;
    virtual void setLightProperties(double radius, double strength) = 0;
};
struct TorchApi {
    virtual ~TorchApi() = default;
    virtual void setTorchColor(eng::Color c) = 0;
};

// --- pooled effects ---

struct SmokeCloudApi {
    virtual ~SmokeCloudApi() = default;
    eng::NodeRef<eng::Node> player;
    virtual void start() = 0;
    virtual void stop() = 0;
};
struct GasCloudApi {
    virtual ~GasCloudApi() = default;
    virtual void stop() = 0;
};
struct FlashRippleApi {
    virtual ~FlashRippleApi() = default;
    bool active = false;
    virtual void stop() = 0;
};
struct DustCloudApi {
    virtual ~DustCloudApi() = default;
    virtual void reset() = 0;
};
struct DustLayerApi {
    virtual ~DustLayerApi() = default;
    virtual void updateCameraPos(eng::Vec2 pos) = 0;
};

// --- bosses ---

struct MotherBossApi {
    virtual ~MotherBossApi() = default;
    bool INGAME = false;
};
struct ArmControllerApi {
    virtual ~ArmControllerApi() = default;
    virtual void addArm() = 0;
};

}  // namespace state
