#pragma once
// What killers, the level and the player call on pooled effects: clouds, the
// flash ripple, explosions, blood and puffs.
#include <cstdint>
#include <string>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "game/object_api.hpp"

namespace eng {
class Node2D;
}

namespace game {

// Whatever a smoke cloud hides besides the player (cones of sight).
struct SmokeAwareApi {
    virtual ~SmokeAwareApi() = default;
    virtual void inSmoke() = 0;
    virtual void outSmoke() = 0;
};

// Smoke and gas clouds ("Smoke").
struct CloudApi : StoppableApi, StartableApi {
    // Set when the player threw it.
    virtual void player(eng::NodeRef<eng::Node> p) = 0;
    // Each start hands out a new token; a holder that keeps a cloud stops it
    // with its token, so a cloud the pool has since given to someone else
    // is left alone.
    virtual uint64_t startToken() const { return 0; }
    virtual void stopToken(uint64_t token) {
        if (token == startToken()) stop();
    }
};

// The screen shock wave ("Scenes/impactwave"): a ring growing from where
// `source` is on screen; a start while it runs is ignored.
struct ShockWaveApi {
    virtual ~ShockWaveApi() = default;
    virtual void activate(eng::Node2D* source) = 0;
};

// The flashbang ripple.
struct FlashRippleApi : StoppableApi {
    virtual bool active() const = 0;
    // The level's ripple starts spreading (its sparkle with it).
    virtual void active(bool on) = 0;
    // The sparkle stops emitting; what it has emitted fades out.
    virtual void stopEffect() = 0;
};

struct ExplosionApi {
    virtual ~ExplosionApi() = default;
    virtual double radius() const = 0;
    // A rocket's blast is smaller than a barrel's.
    virtual void radius(double r) = 0;
    virtual int frame() const = 0;  // the blast's animation frame; its killing rays reach further as it grows
    virtual void rescale() = 0;
    virtual void trigger() = 0;
    virtual void kill() = 0;
};

// "splatter": a blood burst and squirts.
struct SplatterApi {
    virtual ~SplatterApi() = default;
    // Call recalcSpeeds() after changing speed or distances.
    virtual void speed(double s) = 0;
    virtual void splatterDistance(double d) = 0;
    virtual void splatterMin(double d) = 0;
    // Blood flies all round instead of away from the blow.
    virtual void noDirection(bool on) = 0;
    // The pieces' picture set ("puke" for a boss's vomit).
    virtual void splatterFile(const std::string& name) = 0;
    virtual void splatter(bool effects = true) = 0;
    virtual void squirt() {}
    virtual void reset() {}
    virtual void resetImmediate() {}
    virtual void recalcSpeeds() {}
};

// Something that carries its own blood burst ("splatter"): a monster, a dead
// snail's shell. None when it was made without one.
struct BleedsApi {
    virtual ~BleedsApi() = default;
    virtual SplatterApi* splatter() const = 0;
};

// The blood burst a node carries, or null.
inline SplatterApi* splatterOf(eng::Node* n) {
    auto* b = n ? dynamic_cast<BleedsApi*>(n) : nullptr;
    return b ? b->splatter() : nullptr;
}

// A pooled reset-able effect (dust puff, noise marker, gore chunk).
struct ResettableEffectApi : Resettable {};

}  // namespace game
