#pragma once
// A slimer's trail: a blob every tenth frame from its own pool, the newest
// first, the oldest hidden once the pool is spent; and the clock since its
// slime last caught the player.
#include <vector>

#include "engine/node2d.hpp"
#include "state/pools.hpp"

namespace monsters {

class Monster;

class MonsterSlimeTrail {
public:
    static constexpr int kSlimePool = 25;

    explicit MonsterSlimeTrail(Monster& m) : m_(m) {}

    // A blob from its own pool, under parent.
    eng::Node* createSlime(eng::Node* parent);
    int length() const { return int(slimesSprites_.size()); }
    double timeSinceSlime() const { return timeSinceSlime_; }
    void timeSinceSlime(double t) { timeSinceSlime_ = t; }
    void tick(double delta) { timeSinceSlime_ += delta; }
    // One frame: lays the next blob when it is due.
    void step();
    void clear();

private:
    friend class MonsterScene;
    Monster& m_;
    double timeSinceSlime_ = 0.0;
    state::Pool slimePool_;
    std::vector<eng::NodeRef<eng::Node>> slimesSprites_;
    int slimeToggle_ = 0;
    eng::NodeRef<eng::Node2D> slimePoint_;
};

}  // namespace monsters
