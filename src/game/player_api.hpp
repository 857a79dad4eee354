#pragma once
// What every subsystem may ask of the player of levels (the scene root's
// child "Player", kind "Player") and of the walking player of hub scenes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "game/types.hpp"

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
    eng::Vec2 dashTarget, dashStart;
    std::vector<eng::Vec2> scents;  // oldest first, at most 15
    eng::NodeRef<eng::Node> stuckTo, unstickTo;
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
};

// The walking player of hub scenes.
struct HubPlayerApi {
    virtual ~HubPlayerApi() = default;
    bool canMove = true;
    bool showJoystick = true;
    virtual void freezeInput() = 0;
    virtual void unfreezeInput() = 0;
    virtual void callTag(const std::string& tag) = 0;
    virtual void throwDart() {}
};

// The overlay's aim bar, as the player drives a placed turret with it.
struct AimerOverlayApi {
    virtual ~AimerOverlayApi() = default;
    bool aimBtnDown = false;
};

}  // namespace game
