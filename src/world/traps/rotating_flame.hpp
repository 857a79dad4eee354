#pragma once
// The player's flame item set down on the floor: it spins its head and
// sprays a swirl of pooled flames for 10 s, burning what they reach; flames
// that meet a wall stick there.
#include <vector>

#include "engine/area.hpp"
#include "engine/node2d.hpp"
#include "game/object_api.hpp"
#include "game/trap_api.hpp"
#include "world/traps/small_flame.hpp"
#include "world/traps/trap_kit.hpp"

namespace world {

class RotatingFlame : public eng::Node2D, public game::TrapApi, public game::StartableApi {
public:
    RotatingFlame();
    bool active() const override { return active_; }
    const NodeList& traps() const override { return traps_; }
    static constexpr int kMaxFlames = 200;
    static constexpr double kSpin = 1.6;         // rad/s of the head
    static constexpr double kCircleEvery = 0.5;  // s between kill circles
    static constexpr double kCircleRadius = 20.0;
    static constexpr int kCircleOffFrame = 19;
    static constexpr double kDropTime = 0.5;     // the drop animation
    static constexpr double kTipY = -160.0;      // the "flameTip" marker

    struct FlameRecord {
        eng::NodeRef<SmallFlame> flame;
        double lifetime = 0.0;
        eng::Vec2 endPos;
        double xDev = 0.0;
        double randScale = 1.0;
        double velocity = 0.0;
        double ogrot = 0.0;
        bool stuck = false;
        eng::NodeRef<eng::Area2D> circle;
    };

    double totalLife = 10.0;
    double killClock = 0.0;
    bool dropping = false;
    int circlesMade = 0;
    const std::vector<FlameRecord>& flames() const { return flames_; }
    eng::Node2D* head() const { return head_; }

    void start() override;
    void activate() override;
    void unactivate() override { reset(); }
    void reset() override;

    void _physics_process(double delta) override;
    void _exit_tree() override;
    void draw(eng::DrawList& dl) override;

private:
    void spawn();
    void burn(eng::Node* area);
    eng::Node2D* head_ = nullptr;
    eng::Node2D* tip_ = nullptr;
    LoopSound* fire_ = nullptr;
    double dropLeft_ = 0.0;
    std::vector<FlameRecord> flames_;
    bool active_ = false;
    NodeList traps_;  // itself, for whoever gathers a trap's parts
};

}  // namespace world
