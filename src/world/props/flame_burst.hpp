#pragma once
// The flame-burst explosion ("Scenes/explosion"): fires when it enters the
// scene, throwing 70 pooled flames outward; each burns what it touches in
// its first frames and sticks to the walls it reaches.
#include <vector>

#include "engine/area.hpp"
#include "engine/node2d.hpp"
#include "engine/tile_map.hpp"
#include "world/props/props_common.hpp"

namespace world {

class Flame;

class FlameBurst : public eng::Node2D {
public:
    static constexpr int kFlames = 70;
    static constexpr double kMaxVelocity = 0.5;
    static constexpr double kHitRadius = 20.0;
    static constexpr int kHitFrames = 6;   // a flame's area counts to this frame
    static constexpr int kLastFrame = 15;
    static constexpr double kAlertAt = 1.5;
    static constexpr double kBurnWindow = 3.0;

    FlameBurst();

    bool active = true;
    double lifetime = 0.0;
    bool dead = false;
    bool alerted = false;
    int spriteFrame = 0;
    bool spritePlaying = false;
    float spriteAlpha = 1.0f;

    void trigger();
    void kill();
    size_t flameCount() const { return flames_.size(); }

    void _ready() override;
    void _physics_process(double delta) override;
    void draw(eng::DrawList& list) override;

private:
    struct FlameRec {
        eng::NodeRef<Flame> flame;
        eng::Vec2 velocity;
        double y = 0.0;
        bool stuck = false;
        eng::NodeRef<eng::Area2D> area;
        int connection = -1;
    };
    void start();
    void burn(eng::Area2D* a);
    static void switchOff(FlameRec& f);
    std::vector<FlameRec> flames_;
    eng::TileMap* walls_ = nullptr;
    bool looked_ = false;
    double spriteTicks_ = 0.0;
};

}  // namespace world
