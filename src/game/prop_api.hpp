#pragma once
// What blasts, crushers and the level call on props: crates, barrels, chests
// and drones.
#include <string>
#include <vector>

#include "game/object_api.hpp"

namespace game {

struct TexturedApi {  // crushers (left, right, glow), blades (base, blade), crates (7 paths)
    virtual ~TexturedApi() = default;
    virtual void setTextures(const std::vector<std::string>& paths) = 0;
};

struct BoxApi : Resettable {};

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

struct DroneApi {
    virtual ~DroneApi() = default;
    virtual void activate() = 0;
    virtual void unactivate() = 0;
};

}  // namespace game
