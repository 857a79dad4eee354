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

namespace game {

struct PlayerApi {
    virtual ~PlayerApi() = default;

    // ---- fields other kinds read and set ----------------------------------------------------
    bool dead = false;
    bool invisible = false;   // cones of sight ignore him
    bool spectral = false;
    bool shielded = false;
    bool corrupted = false;
    double sanity = 0.0;
    double maxSanity = 0.0;
    bool sanityBoost = false;
    bool sanityCatchUp = false;
    bool slowDrainSanity = false;
    bool ogSlowDrainsSanity = false;
    bool inSight = false;
    eng::NodeRef<eng::Node> inSightMonster;
    // Millisecond clock at the start of his run of dashes / his latest dash; 0: none yet.
    uint64_t dashHash = 0;
    uint64_t currentDashHash = 0;
    // Where the current dash flies to; none between dashes.
    std::optional<eng::Vec2> dashTarget;
    eng::Vec2 dashStart;
    std::vector<eng::Vec2> scents;  // oldest first, at most 15
    eng::NodeRef<eng::Node2D> stuckTo, unstickTo;
    double timeAlive = 0.0;
    double timeSinceLastHit = 0.0;
    bool freeze = false;
    bool animating = false;
    bool noMovement = false;
    bool doNothingOnKill = false;
    bool forceUnfreeze = false;
    bool neverUnfreeze = false;
    bool dashBack = true;
    bool adjustPhysicsSpeed = false;
    int onGrate = 0;  // grates under him: each grate's area counts him in and out
    // The room door a ghost passed through, entered when he takes form again.
    eng::NodeRef<eng::Node> spectralDoor;
    double invisibilityCounter = 0.0;
    // Set for the frame a dash begins; the level clears dashFrame2.
    bool dashFrame = false;
    bool dashFrame2 = false;
    // Where the last dash struck, while its hit effects play.
    std::optional<eng::Vec2> hitPosition;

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
    // Lifts the red tint of a sanity catch.
    virtual void unMakeRed(double /*seconds*/) {}

    // ---- what the level asks of him ---------------------------------------------------------------
    virtual void reset() {}
    virtual void resetSpeed() {}
    virtual void enterAimMode(bool /*place*/ = false) {}
    virtual void exitAimMode() {}
    virtual void setAimPoint() {}
    virtual void showSanityPts(double /*pts*/, bool /*inc*/ = true) {}
    virtual void shieldUp() {}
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
};

// The walking player of hub scenes.
struct HubPlayerApi {
    virtual ~HubPlayerApi() = default;
    bool canMove = true;
    bool showJoystick = true;
    // How far his camera may look (a generated level widens them to its layout).
    double cameraLimitLeft = -515, cameraLimitRight = 515, cameraLimitTop = -675, cameraLimitBottom = 675;
    virtual void freezeInput(bool hideJoystick = false, bool sanity = true) = 0;
    virtual void unfreezeInput(bool force = true) = 0;
    virtual void callTag(const std::string& tag) = 0;
    virtual void throwDart() {}
    // Where a thrown dart leaves his hand (the marker "dartHand"), world.
    virtual eng::Vec2 dartHand() const { return {}; }
};

// The replay of the last level's dashes that the loading screen shows
// ("Scenes/dashHistory").
struct DashReplayApi {
    virtual ~DashReplayApi() = default;
    using History = std::vector<std::vector<state::DashRecord>>;
    // False while it plays; the owner sets it false to start it.
    bool done = true;
    // Told once, a while after the replay ended.
    std::function<void()> onDone;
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
    bool aimBtnDown = false;
};

}  // namespace game
