#pragma once
// What the trap kinds share: finding a victim through a touching area,
// the kill call, the flicker of glowing parts, kill areas that switch on and
// off, looping sounds, and the little world queries (player, level, tiles).
#include <memory>
#include <string>
#include <vector>

#include "engine/area.hpp"
#include "engine/audio_player.hpp"
#include "engine/collision_shape.hpp"
#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "game/level_api.hpp"
#include "game/monster_api.hpp"
#include "game/player_api.hpp"
#include "game/types.hpp"
#include "world/world_links.hpp"

namespace world {

inline constexpr double kStep = 1.0 / 60.0;
// Countdowns kept in seconds of frame time count as run out within this.
inline constexpr double kTimeEps = 1e-9;

// The owner of a touching area, when it is a monster or the player and the
// area is neither a bump sensor ("bumper") nor a scream range ("scream").
struct Victim {
    eng::Node* node = nullptr;
    game::MonsterApi* monster = nullptr;
    game::PlayerApi* player = nullptr;
    explicit operator bool() const { return node != nullptr; }
    bool flyingMonster() const { return monster && monster->flying(); }
    bool dead() const { return (monster && monster->dead()) || (player && player->is_dead()); }
};
Victim victimOf(eng::Node* area);
using game::ownerOf;
// The victim's die with the killer's flags.
void kill(const Victim& v, const game::Kill& k);
// A crate that a crusher or blade breaks: kind "Box" answering smash.
bool smashBox(eng::Node* area);
// A crusher's or blade's edge on a touching area: it saws a victim (a flying
// monster passes over), else breaks a crate.
void sawOrSmash(eng::Node* trap, eng::Node* area);

// Who stepped onto a trap while it was off, each once, so that it takes
// them when it comes on.
class WaitingVictims {
public:
    void add(eng::Node* n) {
        for (auto& w : list_)
            if (w.get() == n) return;
        list_.emplace_back(n);
    }
    void clear() { list_.clear(); }
    const std::vector<eng::NodeRef<eng::Node>>& list() const { return list_; }
    // fn(victim) for each one still there, flying monsters left out. The
    // list is emptied first: what fn sets off may add anew.
    template <class F>
    void takeEach(F&& fn) {
        auto list = std::move(list_);
        list_.clear();
        for (auto& ref : list) {
            eng::Node* n = ref.get();
            if (!n) continue;
            Victim v;
            v.node = n;
            v.monster = game::api<game::MonsterApi>(n);
            v.player = v.monster ? nullptr : game::api<game::PlayerApi>(n);
            if (v.flyingMonster()) continue;
            fn(v);
        }
    }

private:
    std::vector<eng::NodeRef<eng::Node>> list_;
};

void sound(const std::string& name, double db = 1.0);
double randRange(double lo, double hi);  // gameplay stream
double cosmeticRange(double lo, double hi);

// Falls by dt; true once it has run out (within kTimeEps).
inline bool runDown(double& t, double dt) {
    t -= dt;
    return t <= kTimeEps;
}

// A glowing part's flicker: a new countdown of 0.01 to 0.1 s whenever the
// last one runs out, and a new alpha of 0.5 to 1.
struct Flicker {
    double countdown = 0.0;
    float alpha = 1.0f;
    void step(double dt);
};

// A trap's kill area: off (layer 0, mask 0, not detecting) until armed.
class KillArea : public eng::Area2D {
public:
    KillArea(std::string name, eng::Node* owner);
    // Layer and mask, and detection through the service object (after the step).
    void arm(uint32_t layer, uint32_t mask);
    void disarm(bool detection = true);
    bool armed() const { return collision_layer() != 0 || collision_mask() != 0; }
};

// A looping sound by name, its volume set in dB.
class LoopSound : public eng::AudioPlayer {
public:
    LoopSound(std::string name, const std::string& sound, double db = 0.0);
    void start();
    bool on() const { return on_; }
    void halt();
    void setDb(double db);
    double db() const { return get_volume_db(); }

private:
    bool on_ = false;
};

// The areas a beam's ray passes through: the kill and "avoid" areas of the
// level's placed traps and of their parts.
void gatherTrapExceptions(std::vector<const eng::Node*>& out);

// Draws a trap part's stand-in: a filled rectangle with an outline.
void drawBlock(eng::DrawList& dl, eng::Rect2 r, eng::Color fill, eng::Color edge);

}  // namespace world
