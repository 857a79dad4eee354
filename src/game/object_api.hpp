#pragma once
// Roles many kinds share: placed from the generator's record, reset with the
// level, lit by the player, started and stopped.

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

struct StoppableApi {
    virtual ~StoppableApi() = default;
    virtual void stop() = 0;
};

struct StartableApi {
    virtual ~StartableApi() = default;
    virtual void start() = 0;
};

}  // namespace game
