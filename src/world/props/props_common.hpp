#pragma once
// What the props and effects share: the fixed step, step-counted
// animations, the neighbours they reach through the services, the dash test
// of contact areas, debris and contact bursts.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/area.hpp"
#include "engine/math.hpp"
#include "engine/node2d.hpp"
#include "engine/rng.hpp"
#include "engine/shape.hpp"
#include "world/world_links.hpp"

namespace game {
struct LevelApi;
struct PlayerApi;
struct MonsterApi;
}  // namespace game

namespace world {

inline constexpr int kStepsPerSecond = 60;
// Whole steps of a time given in seconds at the fixed step.
constexpr int stepsOf(double seconds) { return int(seconds * kStepsPerSecond + 0.5); }

// Time counted in steps of the fixed 60 Hz clock: each physics step adds
// its frame time times 60, so a step at full speed adds exactly 1 and slow
// time slows the count. `reached(n)` is true from the n-th whole step on.
inline double ticksOf(double delta) { return delta * kStepsPerSecond; }
constexpr double kTickSlack = 1e-6;
inline bool reached(double ticks, double steps) { return ticks + kTickSlack >= steps; }
// Strictly beyond n steps ("past 20 s").
inline bool past(double ticks, double steps) { return ticks > steps + kTickSlack; }
inline int wholeTicks(double ticks) { return int(ticks + kTickSlack); }

// A named animation counted in steps: frame f of an animation of `fps`
// frames a second shows from step ceil(f * 60 / fps).
struct StepAnim {
    std::string name = "default";
    int frames = 1;
    int fps = 15;
    bool loop = true;
    bool playing = false;
    bool finished = false;
    double steps = 0.0;

    void play(const std::string& anim, int frameCount, int framesPerSecond, bool loops) {
        name = anim;
        frames = frameCount;
        fps = framesPerSecond;
        loop = loops;
        playing = true;
        finished = false;
        steps = 0.0;
    }
    // One step of `delta` seconds; true on the step the last frame has had its time.
    bool advance(double delta = 1.0 / kStepsPerSecond) {
        if (!playing) return false;
        steps += ticksOf(delta);
        const double length = double(frames) * kStepsPerSecond / fps;
        if (reached(steps, length)) {
            if (loop) {
                steps = 0.0;
                return true;
            }
            playing = false;
            finished = true;
            steps = length;
            return true;
        }
        return false;
    }
    int frame() const {
        int f = int((steps + kTickSlack) * fps / kStepsPerSecond);
        return f >= frames ? frames - 1 : f;
    }
    bool is(const std::string& anim) const { return name == anim; }
};

// Neighbours, through the installed services.
// One of the level's layers (&game::LevelApi::container), else the level itself.
eng::Node* layerOrLevel(eng::Node2D* (game::LevelApi::*layer)() const);
eng::Rng& cosmetic();
eng::Rng& gameplay();
eng::Vec2 playerVelocity();
void alertLevel();

// Runs fn at the end of the step (at once outside a step), unless the node
// is gone by then.
void atEndOfStep(eng::Node* n, std::function<void()> fn);

// A contact area child with one shape.
eng::Area2D* addArea(eng::Node* parent, const std::string& name, const eng::Shape2D& shape, uint32_t layer,
                     uint32_t mask, eng::Node* owner);
void setAreaBits(eng::Area2D* a, uint32_t layer, uint32_t mask);

// A dash of the player: the area's owner is the player (by node name
// "Player", or by kind when byKind), he is dashing, and the area is none of
// his look-aheads "willHit" and "willHitShort".
bool isDashContact(eng::Area2D* area, bool byKind);

// The monster's hit area: its own answer, else the area on the monster-hit
// layer that is neither "scream" nor "bumper".
bool isMonsterHitArea(const game::MonsterApi& m, const eng::Area2D* area);

// Debris and gore: `count` pooled gore chunks under the level's "decos"
// (else the level), each restarted at `at` plus jitter(rng), pushed by
// impulse(rng), showing a random frame below `frames` of `sheet`. All draws
// come from the cosmetic stream.
using VecDraw = std::function<eng::Vec2(eng::Rng&)>;
void throwPieces(eng::Vec2 at, int count, const std::string& sheet, int frames, const VecDraw& impulse,
                 const VecDraw& jitter = {});
// The crate's push: clamp(min(600, v) + u, -300 + u', 300 + u'') per axis,
// each u a fresh uniform draw in [-spread, spread].
eng::Vec2 followImpulse(eng::Rng& r, eng::Vec2 velocity, double cap, double bound, double spread);
// A pooled contact burst played from its first frame at a world point.
void contactBurst(eng::Vec2 at);

// A cloud a prop lets out: `cloud` (fresh from the pool, null when it gave
// none) starts at the prop's origin for the player, under `name`; true and
// its start token in `token` when it is a cloud.
bool startCloud(eng::Node2D* cloud, const std::string& name, uint64_t& token);
// Stops the held cloud if it still runs the start `token` names (a pooled
// cloud may have been taken again since), and lets go of it.
void stopCloud(eng::NodeRef<eng::Node2D>& cloud, uint64_t token);

// Stand-in drawing helpers.
eng::Color withAlpha(eng::Color c, float a);

}  // namespace world
