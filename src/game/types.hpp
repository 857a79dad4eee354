#pragma once
// The vocabulary every subsystem shares: directions and corners, the kill
// call, kind names, collision bits, and the one way to ask a node for an
// interface it implements.
#include <cstdint>
#include <string>

#include "engine/node.hpp"

namespace game {

// Which way the wall behind the player faces. South, West, North, East keep
// the generator's numbering (gen::Dir).
enum class ORIENTATION { South, West, North, East, None };
enum class POINTING { Up, Down, Left, Right, None };
enum class CORNER { UpLeft, UpRight, DownLeft, DownRight, None };
enum class DIRECTION { Vertical, Horizontal, Unknown };

// The one kill call shared by the player and the monsters:
// die(force, fall, trap, burn, saw, explode). Killers pass force and
// themselves as the trap; the flags choose the death.
struct Kill {
    // What the restart remark names; most deaths leave it to the flags.
    enum class Cause { None, Explosion };

    bool force = false;
    bool fall = false;          // a floor trap opened under the victim
    eng::Node* trap = nullptr;  // the killer, or none
    bool burn = false;          // fire, lasers, beams
    bool saw = false;           // crushers and blades (with explode)
    bool explode = false;       // wall spikes, blasts, bosses
    Cause cause = Cause::None;

    static Kill by(eng::Node* killer) { return Kill{true, false, killer}; }
    Kill& burning() { burn = true; return *this; }
    Kill& sawing() { saw = true; explode = true; return *this; }
    Kill& exploding() { explode = true; return *this; }
    Kill& falling() { fall = true; return *this; }
    // A blast's fire: burns, and the restart remark blames the explosion.
    Kill& blasting() { burn = true; cause = Cause::Explosion; return *this; }
};

// The event key a death's cause gives the restart remark; empty for none.
inline const char* causeKey(Kill::Cause c) { return c == Kill::Cause::Explosion ? "explosion" : ""; }

// The strings get_class() answers, which other code tests.
namespace kind {
inline constexpr const char* Player = "Player";
inline constexpr const char* Monster = "Monster";
inline constexpr const char* NPC = "NPC";      // characters, persona narrators, the blade
inline constexpr const char* Box = "Box";      // crates, barrels, smoke barrels, chests
inline constexpr const char* Smoke = "Smoke";  // smoke and gas clouds
inline constexpr const char* Trap = "Trap";    // floor trap, laser, pressure plate, crusher
inline constexpr const char* Door = "Door";
}  // namespace kind

// Collision bits several kinds rely on.
namespace layer {
inline constexpr uint32_t KILL = 1;          // flames' and traps' kill areas; the player's "detectable"
inline constexpr uint32_t MONSTER_HIT = 2;   // monsters' hit areas
inline constexpr uint32_t PLAYER_BODY = 4;   // the player's body and dash look-aheads
inline constexpr uint32_t WALLS = 32;        // the wall map and occluders
inline constexpr uint32_t CLOUDS = 128;      // smoke and gas
inline constexpr uint32_t SIGHT = WALLS | CLOUDS;  // what blocks a cone of sight
inline constexpr uint32_t AVOID = 1024;      // traps' "avoid" areas
inline constexpr uint32_t RIDE = 262144;     // "stuck" ride bodies
inline constexpr uint32_t PROP = 34;         // intact props (mask 5)
inline constexpr uint32_t BROKEN_CRATE = 524288;
}  // namespace layer

// The node a touching body or area belongs to: its owner; an ownerless one
// belongs to the node it hangs under (a door's areas). A node that is no
// collision object (the wall map) answers itself.
eng::Node* ownerOf(eng::Node* n);

// The interface T of a node, or null when its kind lacks it. Callers leave
// alone a node that does not answer.
template <typename T>
T* api(eng::Node* n) {
    return n ? dynamic_cast<T*>(n) : nullptr;
}
template <typename T, typename U>
T* api(const eng::NodeRef<U>& r) {
    return api<T>(static_cast<eng::Node*>(r.get()));
}

// api<T> for a node asked every step: the cast is made once per node (a
// node's kind never changes), as a cast across the hierarchy at every call
// would cost the step more than the work it serves.
template <typename T>
class ApiMemo {
public:
    T* operator()(eng::Node* n) {
        if (!n) return nullptr;
        if (n != node_ || n->generation() != generation_) {
            node_ = n;
            generation_ = n->generation();
            api_ = api<T>(n);
        }
        return api_;
    }

private:
    const eng::Node* node_ = nullptr;
    uint64_t generation_ = 0;
    T* api_ = nullptr;
};

}  // namespace game
