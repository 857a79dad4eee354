#pragma once
// What the level calls on the lit decorations, torches, rain and grain.
#include <string>

#include "engine/math.hpp"
#include "engine/node.hpp"
#include "game/object_api.hpp"

namespace game {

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

// The level's "rain" (and the arenas' and visions' rain). Wet spells of
// time_to_be_active seconds alternate with dry spells; start() begins dry.
struct RainApi : StartableApi {
    // Lengths of the spells; zero dry: it rains on without a break.
    virtual void time_to_be_active(double seconds) = 0;
    virtual void time_to_be_inactive(double seconds) = 0;
    virtual bool active() const = 0;  // a wet spell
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

}  // namespace game
