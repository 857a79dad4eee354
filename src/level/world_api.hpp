#pragma once
// What the level calls on the things in it that later parts of the game
// build: monsters, traps, trap switches, props, the spawn room's character
// and the boss. Each node kind implements the operations it has; the level
// finds them with dynamic_cast and leaves alone a node that lacks one.
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/node.hpp"

namespace gen {
struct PlacedObject;
}

namespace lvl {
// A placed object that reads its parameters from the generator's record.
struct PlacedApi {
    virtual ~PlacedApi() = default;
    virtual void applyPlacement(const gen::PlacedObject& o) = 0;
};
}  // namespace lvl

namespace lvl {

// Anything a level reset restores.
struct Resettable {
    virtual ~Resettable() = default;
    virtual void reset() = 0;
};

// An ordinary monster or a critter.
struct MonsterApi : Resettable {
    bool dead = false;
    bool active = false;
    bool alertable = true;
    bool alerted = false;
    bool isEnemy = true;
    // The door out of the monster's room, which it holds locked.
    eng::NodeRef<eng::Node> door;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual void alert() = 0;
    // force: a closing door or an execution blow.
    virtual void die(bool force = false) = 0;
};

// A trap of any kind ("Trap").
struct TrapApi : Resettable {
    bool active = false;
    bool untrips = false;
    int trapID = -1;
    virtual void activate() = 0;
    virtual void unactivate() = 0;
};

// A trap switch.
struct SwitchApi : Resettable {
    bool active = false;
    int trapID = -1;
    std::vector<eng::NodeRef<eng::Node>> traps;
    virtual void activate() = 0;
    virtual void unactivate() = 0;
};

// The spawn room's character (prisoner, cultist, blade, shop entrance, note).
struct CharacterApi {
    virtual ~CharacterApi() = default;
    virtual void hidePrisoner() {}
    virtual void hello() {}
    virtual void reset() {}
};

// The level's child "boss", as far as each boss has these.
struct BossApi {
    virtual ~BossApi() = default;
    virtual void childDied(eng::Node* /*monster*/) {}
    virtual void dashDone() {}
    virtual void pause() {}
    virtual void unpause() {}
    virtual void gateDone() {}
    virtual void doneSpeaking() {}
    virtual void callTag(const std::string& /*tag*/) {}
};

// Something a thrown copy or an explosion can switch off and hide.
struct StoppableApi {
    virtual ~StoppableApi() = default;
    virtual void stop() = 0;
};

// The in-level overlay, the level's child "static". Its parts are found by
// name under it ("deathScreen", "item/Label", ...).
struct OverlayApi {
    virtual ~OverlayApi() = default;
    bool dotsShowing = false;
    bool dotsHiding = false;
    virtual void greenflash(const std::string& text = "CLEARED", eng::Color colour = {0.0f, 1.0f, 0.5f, 1.0f}) = 0;
    virtual void redflash() = 0;
    virtual void shortGreenFlash() = 0;
    virtual void flash() = 0;
    virtual void showDots(bool mute = true) = 0;
    virtual void hideDots() = 0;
    virtual void showGlitch(bool flicker = false) = 0;
    virtual void exitDialogue() = 0;
    virtual void incCombo(double c, const std::string& text = "COMBO") = 0;
    virtual void reset() = 0;
};

// Effects the level starts or sizes: the rain, the fog rectangle, explosions.
struct StartableApi {
    virtual ~StartableApi() = default;
    virtual void start() = 0;
};
struct SizedApi {
    virtual ~SizedApi() = default;
    virtual void setSize(eng::Vec2 size) = 0;
};
struct ExplosionApi {
    virtual ~ExplosionApi() = default;
    double radius = 200.0;
    virtual void rescale() = 0;
    virtual void trigger() = 0;
    virtual void kill() = 0;
};

// A held item's pickup node (every scene under "Scenes/items/").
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
    bool makeSound = false;
    bool throwInPlace = false;
    bool dontStop = false;
    bool endLevelItem = false;
    // Fades out and hides; frees its touch area.
    virtual void pickup() = 0;
    virtual void freeTouchArea() {}
};

// The flying copy of a thrown item ("Scenes/items/throwable").
struct ThrowableApi {
    virtual ~ThrowableApi() = default;
    bool makeSound = false;
    bool hitWalls = false;
    bool rotating = false;
    double rotationTime = 0.0;
    virtual void makeCollidable() = 0;
    virtual void hitWall() = 0;
    virtual void setTexture(const std::string& tex) = 0;
};

// A player-placed turret (beam turret or gatling gun).
struct TurretApi {
    virtual ~TurretApi() = default;
    bool playerActivated = false;
    bool rotates = true;
    bool pans = true;
    virtual void activate() = 0;
    virtual void unactivate() = 0;
    virtual void playDrop() {}
    virtual void aim(double /*pos*/) {}
};

// A blood splatter ("Scenes/splatter").
struct SplatterApi {
    virtual ~SplatterApi() = default;
    double speed = 1.0;
    double splatterDistance = 300.0;
    double splatterMin = 0.0;
    bool noDirection = false;
    bool recalcSpeeds = false;
    virtual void splatter(bool effects = true) = 0;
};

// A pooled soul (it rises and flies to the player).
struct SoulApi {
    virtual ~SoulApi() = default;
    bool dead = false;
    bool playSound = false;
    virtual void reset() = 0;
};

template <typename T>
T* api(eng::Node* n) {
    return n ? dynamic_cast<T*>(n) : nullptr;
}
template <typename T>
T* api(const eng::NodeRef<eng::Node>& r) {
    return api<T>(r.get());
}

}  // namespace lvl
