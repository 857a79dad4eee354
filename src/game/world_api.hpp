#pragma once
// What the level, the player, monsters and switches call on the world's
// objects: traps, switches, props, pickups, thrown items, turrets, clouds,
// explosions, blood, souls and the lit decorations.
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/node.hpp"

namespace gen {
struct PlacedObject;
}

namespace game {

// A placed object that reads its start-up values from the generator's record
// (it never draws them again).
struct PlacedApi {
    virtual ~PlacedApi() = default;
    virtual void applyPlacement(const gen::PlacedObject& o) = 0;
};

// Anything a level reset restores.
struct Resettable {
    virtual ~Resettable() = default;
    virtual void reset() = 0;
};

// Something that reacts to the player's light (hasLight pings it).
struct LitObject {
    virtual ~LitObject() = default;
    virtual void inLight() = 0;
};

// A trap of any kind. "Trap" is answered only by the floor trap, the laser,
// the pressure plate and the crusher; the rest answer this too.
struct TrapApi : Resettable {
    bool active = false;
    bool untrips = false;
    int trapID = -1;
    std::vector<eng::NodeRef<eng::Node>> traps;  // a composite trap's parts
    virtual void activate() = 0;
    virtual void unactivate() = 0;
};

struct SwitchApi : Resettable {
    bool active = false;
    int trapID = -1;
    std::vector<eng::NodeRef<eng::Node>> traps;
    virtual void activate() = 0;
    virtual void unactivate() = 0;
};

// Placement set-up of traps and props.
struct GapApi {  // trap rows, pressure plates, crushers
    virtual ~GapApi() = default;
    // type: a trap row's 0 fire / 1 saws, none drawn.
    virtual void setGap(double gap, std::optional<int> type = std::nullopt) = 0;
};
struct TexturedApi {  // crushers (left, right, glow), blades (base, blade), crates (7 paths)
    virtual ~TexturedApi() = default;
    virtual void setTextures(const std::vector<std::string>& paths) = 0;
};

struct BoxApi : Resettable {
    int itemID = -1;  // chests
};

struct RimLitDecoApi {
    virtual ~RimLitDecoApi() = default;
    virtual void setLightProperties(double radius, double strength) = 0;
};
struct TorchApi {
    virtual ~TorchApi() = default;
    virtual void setTorchColor(eng::Color c) = 0;
};

// ---- items ---------------------------------------------------------------------------------------

// The item record of every pickup scene under "Scenes/items/".
struct PickupApi {
    virtual ~PickupApi() = default;
    int itemId = 0;
    std::string itemName;
    std::string desc;
    std::string itemTex;
    std::string throwTex;
    int count = 1;
    int cost = 25;
    bool collidable = false;
    bool homing = false;
    std::string soundEffect;
    bool makeSound = false;
    bool throwInPlace = false;
    bool dontStop = false;
    bool endLevelItem = false;
    virtual void pickup() = 0;
    virtual void freeTouchArea() {}
};

struct ThrowableApi {
    virtual ~ThrowableApi() = default;
    bool makeSound = false;
    bool hitWalls = false;
    // The level spins a thrown copy while it flies.
    bool rotating = false;
    double rotationTime = 0.0;
    virtual void makeCollidable() = 0;
    virtual void hitWall() = 0;
    virtual void setTexture(const std::string& tex) = 0;
};

// A turret the player places (beam turret, gatling gun).
struct TurretApi {
    virtual ~TurretApi() = default;
    bool playerActivated = false;
    bool rotates = true;
    bool pans = true;
    bool active = false;
    virtual void activate() = 0;
    virtual void unactivate() = 0;
    virtual void playDrop() {}
    // 0 turns it fully left, 1 fully right.
    virtual void aim(double /*fraction*/) {}
};

struct DroneApi {
    virtual ~DroneApi() = default;
    virtual void activate() = 0;
    virtual void unactivate() = 0;
};

// ---- effects ---------------------------------------------------------------------------------------

struct StoppableApi {
    virtual ~StoppableApi() = default;
    virtual void stop() = 0;
};
struct StartableApi {
    virtual ~StartableApi() = default;
    virtual void start() = 0;
};

// Effects the level sizes to its rooms: the fog rectangle, the grain.
struct SizedApi {
    virtual ~SizedApi() = default;
    virtual void setSize(eng::Vec2 size) = 0;
};

// Smoke and gas clouds ("Smoke").
struct CloudApi : StoppableApi, StartableApi {
    eng::NodeRef<eng::Node> player;  // set when the player threw it
};

// The flashbang ripple.
struct FlashRippleApi : StoppableApi {
    bool active = false;
};

struct ExplosionApi {
    virtual ~ExplosionApi() = default;
    double radius = 200.0;
    virtual void rescale() = 0;
    virtual void trigger() = 0;
    virtual void kill() = 0;
};

// "splatter": a blood burst and squirts.
struct SplatterApi {
    virtual ~SplatterApi() = default;
    double speed = 1.0;
    double splatterDistance = 300.0;
    double splatterMin = 0.0;
    bool noDirection = false;
    std::string splatterFile;
    virtual void splatter(bool effects = true) = 0;
    virtual void squirt() {}
    virtual void reset() {}
    virtual void resetImmediate() {}
    virtual void recalcSpeeds() {}
};

// A pooled soul: rises, then flies to the player.
struct SoulApi {
    virtual ~SoulApi() = default;
    bool dead = false;
    bool playSound = false;
    virtual void reset() = 0;
};

// A pooled reset-able effect (dust puff, noise marker, gore piece).
struct ResettableEffectApi : Resettable {};

}  // namespace game
