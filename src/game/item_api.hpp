#pragma once
// What the level and the player call on pickups and thrown items.
#include <string>


namespace game {

// The item record of every pickup scene under "Scenes/items/"; the answers
// below are those of a plain record.
struct PickupApi {
    virtual ~PickupApi() = default;
    virtual int itemId() const { return 0; }
    virtual std::string itemName() const { return {}; }
    virtual std::string desc() const { return {}; }
    virtual std::string itemTex() const { return {}; }
    virtual std::string throwTex() const { return {}; }
    virtual int count() const { return 1; }
    // A dropped item carries the uses left of the one it replaces.
    virtual void count(int /*uses*/) {}
    virtual int cost() const { return 25; }
    virtual bool collidable() const { return false; }
    virtual bool homing() const { return false; }
    virtual std::string soundEffect() const { return {}; }
    virtual bool makeSound() const { return false; }
    virtual bool throwInPlace() const { return false; }
    virtual bool dontStop() const { return false; }
    virtual bool endLevelItem() const { return false; }
    virtual void pickup() = 0;
    virtual void freeTouchArea() {}
    // Lands with a bounce, where its scene has one (thrown up by a boss).
    virtual void bounce() {}
};

struct ThrowableApi {
    virtual ~ThrowableApi() = default;
    virtual bool makeSound() const = 0;
    // It sounds on impact (the item's own record says).
    virtual void makeSound(bool on) = 0;
    virtual bool hitWalls() const = 0;
    // It stops at walls (an item that does not fly through them).
    virtual void hitWalls(bool on) = 0;
    // The level spins a thrown copy while it flies, for rotationTime more seconds.
    virtual bool rotating() const = 0;
    virtual void rotating(bool on) = 0;
    virtual double rotationTime() const = 0;
    virtual void rotationTime(double t) = 0;
    virtual void makeCollidable() = 0;
    virtual void hitWall() = 0;
    virtual void setTexture(const std::string& tex) = 0;
    // The picture it flies with; the level's trail copies it.
    virtual std::string texture() const { return {}; }
    // Plays the sound file at path on the flying item.
    virtual void playSound(const std::string& /*path*/) {}
};

}  // namespace game
