#pragma once
// Roles many kinds share: placed from the generator's record, reset with the
// level, lit by the player, seen through, started and stopped.
#include <optional>
#include <vector>

#include "engine/math.hpp"

namespace eng {
class Node;
}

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

// A placed object whose own areas a flying monster's cone looks past (a
// crate's contact area would otherwise blind it over the crate).
struct SeenThroughApi {
    virtual ~SeenThroughApi() = default;
    virtual std::vector<eng::Node*> sightExceptions() const = 0;
};

// Something the player rides: his aim met its "stuck" area and he stays on it.
struct RideableApi {
    virtual ~RideableApi() = default;
    // Where the rider stands (its "stuckPos"), world; none: on its own origin.
    virtual std::optional<eng::Vec2> ridePoint() const = 0;
    // The turn of its "body" within it, which the rider takes on; none: it has no body.
    virtual std::optional<double> bodyRotation() const = 0;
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
