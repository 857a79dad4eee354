#pragma once
// What every subsystem may ask of the player of levels (the scene root's
// child "Player", kind "Player") and of the walking player of hub scenes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "engine/node2d.hpp"
#include "game/types.hpp"
#include "state/game_state.hpp"

namespace eng {
class Camera2D;
}

namespace game {

// Why his sanity changes from outside.
enum class SanityCause {
    Spent,  // a purchase: the meter's lag bar runs down at once
};

struct PlayerApi {
    virtual ~PlayerApi() = default;

    // ---- what others read of him -------------------------------------------------------------
    virtual bool is_dead() const = 0;
    virtual bool is_invisible() const = 0;  // cones of sight ignore him
    virtual bool is_spectral() const = 0;
    virtual bool is_shielded() const = 0;
    virtual bool is_corrupted() const = 0;
    virtual bool is_frozen() const = 0;
    virtual double sanity() const = 0;
    virtual double maxSanity() const = 0;
    virtual bool slowDrainSanity() const = 0;
    // A cone of sight holds him, and which monster saw him last.
    virtual bool inSight() const = 0;
    virtual eng::Node* inSightMonster() const = 0;
    // Millisecond clock at the start of his run of dashes / his latest dash; 0: none yet.
    virtual uint64_t dashHash() const = 0;
    virtual uint64_t currentDashHash() const = 0;
    // Where the current dash flies to; none between dashes.
    virtual std::optional<eng::Vec2> dashTarget() const = 0;
    virtual eng::Vec2 dashStart() const = 0;
    virtual const std::vector<eng::Vec2>& scents() const = 0;  // oldest first, at most 15
    // The wall kind he clings to, and the one he lets go of.
    virtual eng::Node2D* stuckTo() const = 0;
    virtual eng::Node2D* unstickTo() const = 0;
    virtual double timeAlive() const = 0;
    virtual double timeSinceLastHit() const = 0;
    // True for the frame a dash begins.
    virtual bool dashFrame2() const = 0;
    // Where the last dash struck, while its hit effects play.
    virtual std::optional<eng::Vec2> hitPosition() const = 0;

    // ---- sight and sanity ------------------------------------------------------------------------
    // A monster sees him: its cone holds him and the meter's lag bar catches up.
    virtual void seenBy(eng::Node* monster) = 0;
    // A monster catches him at once: one drain, lag bar catching up.
    virtual void caughtBy(eng::Node* monster) = 0;
    // A monster takes aim (a shot follows); its cone does not hold him.
    virtual void targetedBy(eng::Node* monster) = 0;
    // Something unseen holds him in sight (a scream).
    virtual void heldInSight() = 0;
    virtual void outOfSight() = 0;
    virtual void changeSanity(double delta, SanityCause cause) = 0;
    // A new level starts him full.
    virtual void resetSanity(double full) = 0;
    virtual void slowDrainSanity(bool on) = 0;
    // No slow drain in this fight: off now, and not brought back when a
    // freeze that held it ends.
    virtual void stopSlowDrain() { slowDrainSanity(false); }
    // His next kill gives ten points instead of one.
    virtual void sanityBoost(bool on) = 0;
    // Invisible for `seconds`, unless the ghost form still hides him at its end.
    virtual void becomeInvisible(double seconds) = 0;
    virtual void endInvisibility() = 0;

    // ---- what the level and scenes set ---------------------------------------------------------
    virtual void doNothingOnKill(bool on) = 0;
    virtual void noMovement(bool on) = 0;
    virtual void dashBack(bool on) = 0;
    // Once forced, unfreezing ignores the level's freeze rules; never: unfreezing does nothing.
    virtual void forceUnfreeze(bool on) = 0;
    virtual void neverUnfreeze(bool on) = 0;
    virtual void adjustPhysicsSpeed(bool on) = 0;
    // The room door a ghost passed through, entered when he takes form again; none clears it.
    virtual void spectralDoor(eng::Node* door) = 0;
    virtual void clearDashFrame2() = 0;
    virtual void clearHitPosition() = 0;
    virtual void resetTimeSinceLastHit() = 0;
    // His hit mark shows where he stands: a boss took his strike.
    virtual void showHitMark() {}
    // His hit flash alone, left where it stands (the hit-stop's end hides it,
    // a cage he breaks shows it).
    virtual void showHitFlash(bool /*on*/) {}
    // His sprites (the start gate's figure stands in for him a while).
    virtual void showSprites(bool /*on*/) {}
    // The intro is over: his areas that monsters see and strike sense and
    // are sensed from now on.
    virtual void switchOnAreas() {}

    // ---- death, catching and hits ----------------------------------------------------------------
    virtual void die(const Kill& k = {}) = 0;
    virtual void drainSanity() = 0;
    virtual void hit(bool slow = true, bool allowSlowTimeAgain = true,
                     std::optional<eng::Vec2> point = std::nullopt) = 0;
    virtual void killed(eng::Node* monster) = 0;
    virtual void execute(eng::Node* monster) = 0;
    virtual void squirt() {}
    virtual void pulse() {}
    virtual void destroyedBox() {}

    // ---- state and queries --------------------------------------------------------------------------
    virtual bool is_dashing() const = 0;
    virtual bool is_turning() const = 0;
    virtual bool is_walking() const = 0;
    virtual bool is_slowTime() const = 0;
    virtual bool willHitEnemy(eng::Node* enemy) const = 0;
    virtual void inSmoke() = 0;
    virtual void outSmoke() = 0;
    virtual void inGas() = 0;
    virtual void outGas() = 0;
    virtual void freezeInput(bool hide = true, bool sanity = true) = 0;
    virtual void unfreezeInput(bool force = true, bool sanity = true) = 0;
    virtual void hideUI(bool hideJoystick = false) = 0;
    virtual void resetJoystick() = 0;
    virtual void corrupt() {}
    virtual void enterSpectralMode() {}
    virtual void turnOnLight() = 0;
    virtual void turnOffLight() = 0;
    // Ends his walk so that a scene can place him; his world position and facing.
    virtual eng::Vec2 worldPosition() const = 0;
    virtual double worldRotation() const = 0;
    virtual eng::Vec2 velocity() const { return {}; }
    // The point sight rays and rockets aim at ("bodyPointer").
    virtual eng::Vec2 bodyPoint() const { return worldPosition(); }
    // Where his blade shows ("bladePos"), world; none while he or his sprites are hidden.
    virtual std::optional<eng::Vec2> bladePoint() const { return std::nullopt; }
    // Where the level shows, throws and sets down his held item, world; none
    // where his kind has no such mark: the aim mark, the root of his aim cone,
    // the item in his hand (further out when the camera is zoomed in) and the
    // spot before him where a placed turret stands.
    virtual std::optional<eng::Vec2> aimMarkPoint() const { return std::nullopt; }
    virtual std::optional<eng::Vec2> aimConePoint() const { return std::nullopt; }
    virtual std::optional<eng::Vec2> itemPoint(bool /*zoomedIn*/) const { return std::nullopt; }
    virtual std::optional<eng::Vec2> itemDropPoint() const { return std::nullopt; }
    // Lifts the red tint of a sanity catch.
    virtual void unMakeRed(double /*seconds*/) {}
    // His sprites as a reflection mirrors them: turned over (the sprite
    // container's scale.y below 0), and his walk's frame while it plays.
    struct Pose {
        bool turnedOver = false;
        std::optional<int> walkFrame;
    };
    virtual Pose pose() const { return {}; }
    // Where a drone flying with him holds station (a "drone" marker among his
    // sprites), world; none where he has no such marker.
    virtual std::optional<eng::Vec2> droneStation() const { return std::nullopt; }

    // ---- what the level asks of him ---------------------------------------------------------------
    virtual void reset() {}
    virtual void resetSpeed() {}
    virtual void enterAimMode(bool /*place*/ = false) {}
    virtual void exitAimMode() {}
    virtual void setAimPoint() {}
    virtual void showSanityPts(double /*pts*/, bool /*inc*/ = true) {}
    virtual void shieldUp() {}
    // A raised shield goes without absorbing anything.
    virtual void dropShield() {}
    // An arena's bright light: his light cone reaches `reach` px (kept through
    // rescaling) and its colours are multiplied by `colourMult`.
    virtual void arenaLight(double /*reach*/, double /*colourMult*/) {}
    // A level's or a scene's light: his light cone's colours are multiplied
    // by r, g and b.
    virtual void tintLight(double /*r*/, double /*g*/, double /*b*/) {}
    // The ghost form's hiding and return.
    virtual void becomeNothing() {}
    virtual void becomeSomething() {}
    // His afterimages stop (a save point takes him in).
    virtual void turnOffAfterimages() {}
    virtual void exitSpectralMode(bool /*resetAnim*/ = true, bool /*force*/ = false) {}
    // Ends the current dash where he is.
    virtual void cancelDash() {}
    // His cones of sight follow the camera's zoom.
    virtual void scaleVision(double /*zoom*/) {}
    // His own camera, which the level follows and zooms.
    virtual eng::Camera2D* camera() const { return nullptr; }
    // His footsteps, clock tick and corruption hum stop (the level's music stops).
    virtual void stopSounds() {}
    // Whether he carries his footsteps player (the level reports a player without one).
    virtual bool hasSounds() const { return false; }
};

// The walking player of hub scenes.
struct HubPlayerApi {
    virtual ~HubPlayerApi() = default;
    // How far his camera may look (a generated level widens them to its layout).
    struct CameraLimits {
        double left = -515, right = 515, top = -675, bottom = 675;
    };
    virtual bool canMove() const = 0;
    virtual void canMove(bool on) = 0;
    // Whether unfreezing shows his joystick again.
    virtual void showJoystick(bool on) = 0;
    // Taken by his camera at once.
    virtual void cameraLimits(const CameraLimits& limits) = 0;
    virtual CameraLimits cameraLimits() const = 0;
    virtual void freezeInput(bool hideJoystick = false, bool sanity = true) = 0;
    virtual void unfreezeInput(bool force = true) = 0;
    virtual void callTag(const std::string& tag) = 0;
    virtual void throwDart() {}
    // His body and the head on it (the start gate's figure stands in for him a while).
    virtual void showBody(bool /*on*/) {}
    // A scene's or a level's light: his light cone's colours are multiplied
    // by r, g and b.
    virtual void tintLight(double /*r*/, double /*g*/, double /*b*/) {}
    // Where a thrown dart leaves his hand (the marker "dartHand"), world.
    virtual eng::Vec2 dartHand() const { return {}; }
    // His own camera, which the scene he walks frames and zooms.
    virtual eng::Camera2D* camera() const { return nullptr; }
};

// The replay of the last level's dashes that the loading screen shows
// ("Scenes/dashHistory").
struct DashReplayApi {
    virtual ~DashReplayApi() = default;
    using History = std::vector<std::vector<state::DashRecord>>;
    // False while it plays.
    virtual bool done() const = 0;
    virtual void start() = 0;
    // Told once, a while after the replay ended.
    virtual void onDone(std::function<void()> told) = 0;
    virtual void setHistory(History h) = 0;
    // Fits the recorded points into the view.
    virtual void fit() = 0;
    // Silences it (the level is added over it).
    virtual void stopSound() {}
};

// The overlay's joystick, as a scene that swaps its player lets go of the old one.
struct JoystickApi {
    virtual ~JoystickApi() = default;
    // Events stop going to the player that held it.
    virtual void clearRouter() = 0;
};

// The overlay's aim bar, as the player drives a placed turret with it.
struct AimerOverlayApi {
    virtual ~AimerOverlayApi() = default;
    virtual bool aimBtnDown() const = 0;
};

}  // namespace game
