#pragma once
// What the level, the player, monsters and switches call on the world's
// objects: traps, switches, props, pickups, thrown items, turrets, clouds,
// explosions, blood, souls and the lit decorations.
#include <cstdint>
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

// What blasts, beams, turret shots and thrown items break (props, gas bubbles).
struct DestroyableApi {
    virtual ~DestroyableApi() = default;
    virtual void destroy() = 0;
};
// What crushers and spinning blades break (crates).
struct SmashableApi {
    virtual ~SmashableApi() = default;
    virtual void smash(bool viaPlayer = false, bool playSound = true) = 0;
};
// Whatever a smoke cloud hides besides the player (cones of sight).
struct SmokeAwareApi {
    virtual ~SmokeAwareApi() = default;
    virtual void inSmoke() = 0;
    virtual void outSmoke() = 0;
};

struct RimLitDecoApi {
    virtual ~RimLitDecoApi() = default;
    virtual void setLightProperties(double radius, double strength) = 0;
};
struct TorchApi {
    virtual ~TorchApi() = default;
    virtual void setTorchColor(eng::Color c) = 0;
    // Two seconds of a tall flame: the overlay's green flash on every child of
    // "torchcontainer", the first arena's boss on its "torches".
    virtual void megaFlame() {}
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
    // Plays the sound file at path on the flying item.
    virtual void playSound(const std::string& /*path*/) {}
};

// A turret the player places (beam turret, gatling gun).
struct TurretApi {
    virtual ~TurretApi() = default;
    bool playerActivated = false;
    bool rotates = true;
    bool pans = true;
    bool active = false;
    // The room door whose unlocking shuts a level turret off (the generator's "door").
    eng::NodeRef<eng::Node> door;
    virtual void activate() = 0;
    virtual void unactivate() = 0;
    virtual void playDrop() {}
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

// The level's "rain" (and the arenas' and visions' rain). Wet spells of
// time_to_be_active seconds alternate with dry spells; start() begins dry.
struct RainApi : StartableApi {
    double time_to_be_active = 30.0;
    double time_to_be_inactive = 30.0;
    bool active = false;
    virtual void activate() {}
    virtual void deactivate() {}
    // The first dry spell the generator drew (GeneratedLevel::rainFirstDry);
    // start() takes it instead of drawing one. Negative: none.
    virtual void setFirstDrySpell(int /*seconds*/) {}
};

// The level's film-grain layer "grain": the foreground ("fog", "wind",
// "none") writes its drift into the layer's material; answers the level's
// horizontal divisor of the drift (xP), unchanged for any other value.
struct GrainApi {
    virtual ~GrainApi() = default;
    virtual double applyForeground(const std::string& /*foreground*/, double xP) { return xP; }
    // The layer's corners at (-size / 2, size / 2).
    virtual void setSize(eng::Vec2 /*size*/) {}
};

// Effects the level sizes to its rooms: the fog rectangle, the grain.
struct SizedApi {
    virtual ~SizedApi() = default;
    virtual void setSize(eng::Vec2 size) = 0;
};

// Smoke and gas clouds ("Smoke").
struct CloudApi : StoppableApi, StartableApi {
    eng::NodeRef<eng::Node> player;  // set when the player threw it
    // Each start hands out a new token; a holder that keeps a cloud stops it
    // with its token, so a cloud the pool has since given to someone else
    // is left alone.
    virtual uint64_t startToken() const { return 0; }
    virtual void stopToken(uint64_t token) {
        if (token == startToken()) stop();
    }
};

// The flashbang ripple.
struct FlashRippleApi : StoppableApi {
    bool active = false;
};

struct ExplosionApi {
    virtual ~ExplosionApi() = default;
    double radius = 200.0;
    int frame = 0;  // the blast's animation frame; its killing rays reach further as it grows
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
    // Flies to this world point instead of the player, and goes quietly.
    virtual void seek(eng::Vec2 /*point*/) {}
};

// A pooled reset-able effect (dust puff, noise marker, gore chunk).
struct ResettableEffectApi : Resettable {};

}  // namespace game
