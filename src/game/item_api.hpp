#pragma once
// What the level and the player call on pickups and thrown items.
#include <string>


namespace game {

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

}  // namespace game
