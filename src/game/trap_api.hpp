#pragma once
// What the level, the player and the switches call on traps, switches and
// turrets.
#include <optional>
#include <vector>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "game/object_api.hpp"

namespace game {

// A trap of any kind. "Trap" is answered only by the floor trap, the laser,
// the pressure plate and the crusher; the rest answer this too.
struct TrapApi : Resettable {
    static constexpr int kNoTrapId = -1;  // matched by no lever
    using NodeList = std::vector<eng::NodeRef<eng::Node>>;
    virtual bool active() const = 0;
    // A lever's trip is undone a second later.
    virtual bool untrips() const { return false; }
    virtual int trapID() const { return kNoTrapId; }
    // A composite trap's parts.
    virtual const NodeList& traps() const { return none_; }
    virtual void activate() = 0;
    virtual void unactivate() = 0;
    // Primes, then burns, switching itself off `shutoff` s after the call (0: never).
    virtual void primeAndActivate(double /*shutoff*/ = 0.0) { activate(); }
    // Burns without its particles or its lower half (a boss's grates).
    virtual void burnBare() {}
    // A beam that passes through this node (a laser over the Mother's parts).
    virtual void addException(eng::Node* /*n*/) {}

private:
    inline static const NodeList none_;
};

struct SwitchApi : Resettable {
    virtual bool active() const = 0;
    virtual int trapID() const = 0;
    // Its own traps; empty, it works the level's traps of its id.
    virtual const TrapApi::NodeList& traps() const { return none_; }
    virtual void activate() = 0;
    virtual void unactivate() = 0;

private:
    inline static const TrapApi::NodeList none_;
};

// Placement set-up of traps and props.
struct GapApi {  // trap rows, pressure plates, crushers
    virtual ~GapApi() = default;
    // type: a trap row's 0 fire / 1 saws, none drawn.
    virtual void setGap(double gap, std::optional<int> type = std::nullopt) = 0;
};

// A turret the player places (beam turret, gatling gun).
struct TurretApi {
    virtual ~TurretApi() = default;
    // The player set it down: he aims it, it neither turns nor pans by itself.
    virtual void playerActivated(bool /*on*/) {}
    virtual void rotates(bool /*on*/) {}
    virtual void pans(bool /*on*/) {}
    // The room door whose unlocking shuts a level turret off (the generator's "door").
    virtual void door(eng::NodeRef<eng::Node> /*d*/) {}
    virtual void activate() = 0;
    virtual void unactivate() = 0;
    virtual void playDrop() {}
    // The player's own copy shows no stand picture where its kind has one.
    virtual void hidePicture() {}
    // 0 turns it fully left, 1 fully right.
    virtual void aim(double /*fraction*/) {}
};

// A rocket launcher a monster carries ("rocket1", "rocket2" of the rocket
// monster): worked while its monster is awake.
struct RocketLauncherApi {
    virtual ~RocketLauncherApi() = default;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual void reset() = 0;
};

}  // namespace game
